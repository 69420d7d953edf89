#pragma once

#include "render/render_context.h"

#include <QSizeF>

class QPainter;

namespace orv {

class ElTextStyle;

/// Draws the paragraph that a text, date or table-cell style holds; it never lays text out itself.
struct ElTextPainter
{
    /// Half the table's line width; 0 outside tables.
    double halfLine = 0;
    /// The offset that centres a cell's text vertically; 0 outside tables.
    double verticalOffset = 0;
    /// A selected table cell is tinted.
    bool selected = false;

    /// Draws `style`'s cached paragraph in a box of `size`; a table-cell style also gets its grid lines.
    void paint(QPainter& painter, const QSizeF& size, const ElTextStyle& style, const RenderContext& context) const;
};

} // namespace orv
