#pragma once

#include <QSizeF>

class QPainter;

namespace orv {

/// A straight line element across the middle of its box, solid or in one of the dash patterns.
struct ElLinePainter
{
    /// Stroke width in view units.
    double lineWidth = 1;
    /// 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot; other values solid.
    int lineKind = 0;

    void paint(QPainter& painter, const QSizeF& size) const;

    [[nodiscard]] bool shouldRepaint(const ElLinePainter& old) const
    {
        return old.lineKind != lineKind || old.lineWidth != lineWidth;
    }
};

/// A free segment between opposite corners of its box, inset vertically by half its stroke.
struct ElLineSegmentPainter
{
    double lineWidth = 1;
    int lineKind = 0;
    /// True: from the top-left corner to the bottom-right one; false: from bottom-left to top-right.
    bool direction = false;

    void paint(QPainter& painter, const QSizeF& size) const;

    [[nodiscard]] bool shouldRepaint(const ElLineSegmentPainter& old) const
    {
        return old.lineKind != lineKind || old.lineWidth != lineWidth || old.direction != direction;
    }
};

} // namespace orv
