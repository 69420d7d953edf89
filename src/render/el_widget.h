#pragma once

#include "base/screen_utils.h"

namespace orv {

class ElData;

/// What the element views need done to a live element before they draw it.
class ElWidget
{
public:
    /// Fits a text, date or table-cell element's box to its text: the height (the width when the element
    /// is turned a quarter) becomes the paragraph's height plus 4 dots. Other elements are left alone.
    static void setElTextWidgetSize(ElData& element, double mm1 = ScreenUtils::mm1());

    /// A date element that follows the clock takes the time of now as its only content and is resized to
    /// it. Other elements are left alone.
    static void refreshDate(ElData& element, double mm1 = ScreenUtils::mm1());
};

} // namespace orv
