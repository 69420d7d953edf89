#pragma once

#include <QColor>
#include <QSizeF>

#include <vector>

class QPainter;
class QPainterPath;

namespace orv {

/// A rectangle, rounded rectangle, ellipse or circle filling its box, its stroke kept inside the box.
struct ElShapePainter
{
    static constexpr double kShapeCornerRadius = 15;
    static constexpr double kOutlineCornerRadius = 5;

    double lineWidth = 1;
    /// 0 solid, 1 to 4 dashed.
    int lineKind = 0;
    /// 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 circle.
    int shapeKind = 0;
    bool fill = false;
    QColor color = Qt::black;
    /// Corner radius of a solid rounded rectangle.
    double cornerRadius = kShapeCornerRadius;

    void paint(QPainter& painter, const QSizeF& size) const;

    /// The dashed form of `path` for `lineKind` at stroke `width`; the path itself for a solid kind.
    [[nodiscard]] static QPainterPath changePath(const QPainterPath& path, int lineKind, double width);

private:
    void paintBounded(QPainter& painter, const QSizeF& size) const;

public:
    [[nodiscard]] bool shouldRepaint(const ElShapePainter& old) const
    {
        return old.lineKind != lineKind || old.lineWidth != lineWidth || old.shapeKind != shapeKind
               || old.fill != fill;
    }
};

} // namespace orv
