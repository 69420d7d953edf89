#pragma once

#include "base/screen_utils.h"

namespace orv {

class ElData;

/// The 2D-code element's measures.
class ElQRCode
{
public:
    /// Sizes a 2D-code element's box to the symbol of its shown content at a module size of its line width;
    /// a turned element gets the sides swapped. A content its code type refuses, or that cannot be encoded,
    /// is measured as "0000". With `qr` the style's cached symbology is rebuilt first. Other kinds are left
    /// alone.
    static void setElQRWidgetSize(ElData& element, bool qr = false, double mm1 = ScreenUtils::mm1());
};

} // namespace orv
