#pragma once

#include <QWidget>

namespace orv {

class TemplateScrollController;

/// One scroll bar of the canvas: an 8-pixel track along the viewport with a thumb whose length and place
/// come from the scroll controller. Dragging the thumb scrolls by the drag's distance along the bar.
class TemplateScrollBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThickness = 8;

    TemplateScrollBar(TemplateScrollController& scroll, bool isVertical, QWidget* parent = nullptr);

    /// The thumb in the bar's own coordinates.
    [[nodiscard]] QRectF thumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TemplateScrollController& m_scroll;
    bool m_vertical;
    bool m_dragging = false;
    QPointF m_last;
};

} // namespace orv
