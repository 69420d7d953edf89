#pragma once

#include "base/screen_utils.h"

namespace orv {

class ElData;

/// The 2D-code element's measures.
class ElQRCode
{
public:
    /// Recomputes the box of a 2D-code element from its symbol; with `qr` the style's encoder is rebuilt
    /// first. A content its type refuses, or one the encoder cannot hold, is measured as "0000".
    static void setElQRWidgetSize(ElData& element, bool qr = false, double mm1 = ScreenUtils::mm1());
};

} // namespace orv
