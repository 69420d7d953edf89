#pragma once

#include "base/screen_utils.h"

namespace orv {

class ElTableStyle;

/// The arithmetic of a table's grid shared by the table view, its panel, its undo actions and the table
/// factory. Pixel results take the pixels per millimetre to draw at.
class ElTableViewState
{
public:
    /// Gives a table without rows or columns its default grid: 3 rows of 40 dots, 2 columns of 80 dots,
    /// six blank centred cells with the first selected.
    static void initCells(ElTableStyle& style, double mm1 = ScreenUtils::mm1());

    /// The table's width in pixels: every column and every grid line.
    [[nodiscard]] static double calculateTotalWidth(const ElTableStyle& style,
                                                    double mm1 = ScreenUtils::mm1());

    /// The table's height in pixels: every row and every grid line.
    [[nodiscard]] static double calculateTotalHeight(const ElTableStyle& style,
                                                     double mm1 = ScreenUtils::mm1());
};

} // namespace orv
