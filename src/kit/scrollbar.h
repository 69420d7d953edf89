#pragma once

#include "kit/component_state.h"
#include "kit/desktop_scrollbar_painter.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;
class QScrollBar;

namespace orv::kit {

class AnimationController;

/// A thin bar drawn over a scroll area's trailing edge in place of its own scroll bar. It shows while the
/// content scrolls or the pointer is on its thumb and fades out 1.2 s after scrolling stops. The thumb
/// drags; a click on the track beside it pages by eight tenths of the view.
class Scrollbar : public QWidget, private ComponentStateMixin
{
    Q_OBJECT

public:
    /// Decorates `area` (vertical when `orientation` says so), turning the area's own bar for that axis off.
    Scrollbar(QAbstractScrollArea* area,
              Qt::Orientation orientation = Qt::Vertical,
              double thickness = 4.0,
              double minThumbLength = 32.0,
              bool isAlwaysShown = false);

    static constexpr int kFadeDurationMs = 300;
    static constexpr int kFadeOutDelayMs = 1200;
    static constexpr int kThumbColorDurationMs = 100;
    static constexpr int kPageDurationMs = 200;

    [[nodiscard]] const DesktopScrollbarPainter& painter() const { return m_painter; }

    /// The bar's opacity factor, 0 (hidden) to 1.
    [[nodiscard]] double opacity() const;

    /// The thumb colour being shown right now, before fading.
    [[nodiscard]] QColor currentThumbColor() const;

    using ComponentStateMixin::hovered;
    using ComponentStateMixin::pressed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] ScrollMetrics currentMetrics() const;
    [[nodiscard]] QPointF toView(QPointF local) const;

    [[nodiscard]] bool isVisibleBar() const { return opacity() != 0.0; }

    [[nodiscard]] double axisCoordinate(QPointF viewPosition) const;

    void relayout();
    void watchWindow();
    void maybeTriggerScrollbar();
    void handleScrollUpdate();
    void handleScrollEnd();
    void handleMetricsChanged();
    void startFadeoutTimer();
    void fadeIn();
    void handleHoverChanged(bool hovered);
    void handlePressedChanged(bool pressed);
    void updateThumbColor();
    void handleIncrement(double step);
    void updateInteraction();

    QPointer<QAbstractScrollArea> m_area;
    QPointer<QScrollBar> m_bar;
    QPointer<QWidget> m_window;
    Qt::Orientation m_orientation;
    bool m_isAlwaysShown;
    DesktopScrollbarPainter m_painter;
    AnimationController* m_fade;
    AnimationController* m_thumbAnimation;
    QTimer m_fadeoutTimer;
    QVariantAnimation m_pageAnimation;
    std::optional<double> m_dragPosition;
    double m_dragScroll = 0.0;
    std::optional<QColor> m_thumbTarget;
};

} // namespace orv::kit
