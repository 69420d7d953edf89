/*
 * Lays a fading scrollbar over the edge of a scroll area and keeps the area's own QScrollBar,
 * hidden by policy, as the source of the scroll position. Drags and page steps only set that bar's
 * value; its valueChanged signal then updates the painter, fades this widget in and restarts the
 * fade-out delay. The fade also decides whether the widget takes mouse events. An event filter on
 * the area, its viewport and its window keeps the strip in place and shows the bar again. A set
 * m_dragPosition means a thumb drag is under way.
 */
#include "kit/scrollbar.h"

#include "kit/animation_controller.h"
#include "kit/scrollbar_theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace orv::kit {

// The area must not be null, as its scroll bar is fetched here. The widget is a child of the area,
// not of the viewport, so scrolling the content doesn't move it.
Scrollbar::Scrollbar(QAbstractScrollArea* area,
                     Qt::Orientation orientation,
                     double thickness,
                     double minThumbLength,
                     bool isAlwaysShown)
    : QWidget(area)
    , m_area(area)
    , m_bar(orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar())
    , m_orientation(orientation)
    , m_isAlwaysShown(isAlwaysShown)
    , m_fade(new AnimationController(kFadeDurationMs, this))
    , m_thumbAnimation(new AnimationController(kThumbColorDurationMs, this))
{
    m_painter.thickness = thickness;
    m_painter.minLength = minThumbLength;
    m_painter.rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (orientation == Qt::Vertical)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hover needs move events while no button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);

    // Each start() restarts the single shot, so the fade begins only after a full quiet delay.
    m_fadeoutTimer.setSingleShot(true);
    m_fadeoutTimer.setInterval(kFadeOutDelayMs);
    connect(&m_fadeoutTimer, &QTimer::timeout, this, [this] { m_fade->reverse(); });

    m_pageAnimation.setDuration(kPageDurationMs);
    m_pageAnimation.setEasingCurve(easeOutCurve());
    connect(&m_pageAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_bar && m_pageAnimation.state() == QAbstractAnimation::Running)
            m_bar->setValue(static_cast<int>(std::lround(value.toDouble())));
    });
    // The last step is set from the end value itself, so the page lands exactly on its target.
    connect(&m_pageAnimation, &QVariantAnimation::finished, this, [this] {
        if (m_bar)
            m_bar->setValue(static_cast<int>(std::lround(m_pageAnimation.endValue().toDouble())));
    });

    // Any fade step may make the bar visible or invisible, so its mouse handling is refreshed
    // along with the picture.
    connect(m_fade, &AnimationController::valueChanged, this, [this] {
        updateInteraction();
        update();
    });
    connect(m_thumbAnimation, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // The native bar doesn't announce when scrolling ends, so every change counts as both an
    // update and a possible end; the latest one sets the delay.
    connect(m_bar, &QScrollBar::valueChanged, this, [this] {
        handleScrollUpdate();
        handleScrollEnd();
    });
    connect(m_bar, &QScrollBar::rangeChanged, this, &Scrollbar::handleMetricsChanged);

    // Both ends are the same colour, so the first run of the animation shows no change.
    m_painter.thumbColor = {ScrollbarTheme::of().color.value(), ScrollbarTheme::of().color.value()};
    m_thumbAnimation->forward();
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    updateInteraction();
    relayout();
}

double Scrollbar::opacity() const
{
    return easeInCurve().valueForProgress(m_fade->value());
}

QColor Scrollbar::currentThumbColor() const
{
    return m_painter.thumbColor.at(m_thumbAnimation->value());
}

// If the bar or area is gone, the extents stay zero, which handleScrollUpdate() treats as nothing
// to scroll.
ScrollMetrics Scrollbar::currentMetrics() const
{
    ScrollMetrics metrics;
    metrics.axisDirection = m_orientation == Qt::Vertical ? AxisDirection::Down : AxisDirection::Right;
    if (!m_bar || !m_area)
        return metrics;
    metrics.minScrollExtent = m_bar->minimum();
    metrics.maxScrollExtent = m_bar->maximum();
    metrics.pixels = m_bar->value();
    const QSize viewport = m_area->viewport()->size();
    metrics.viewportDimension = m_orientation == Qt::Vertical ? viewport.height() : viewport.width();
    return metrics;
}

// Events are only observed: each path returns the base result, so the watched widgets still handle
// them.
bool Scrollbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // A new window size shows a scrollable bar again, as when it first appeared.
        if (event->type() == QEvent::Resize && m_area && m_area->isVisible())
            maybeTriggerScrollbar();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutDirectionChange:
        relayout();
        // A viewport resize only moves the strip; a resize of the area itself also brings the bar
        // into view.
        if (watched == m_area && m_area->isVisible())
            maybeTriggerScrollbar();
        break;
    case QEvent::Show:
        if (watched == m_area) {
            // The area may have been moved to another window since it was last shown, so the
            // window is looked up again.
            watchWindow();
            maybeTriggerScrollbar();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Scrollbar::watchWindow()
{
    QWidget* window = m_area ? m_area->window() : nullptr;
    // An area that is its own window is already filtered. Storing it as m_window would send its
    // events into the window branch of eventFilter() and skip relayout().
    if (window == m_window || window == m_area)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void Scrollbar::relayout()
{
    if (!m_area)
        return;
    m_painter.rightToLeft = m_area->layoutDirection() == Qt::RightToLeft;
    // The viewport's geometry is in the area's coordinates, the same ones setGeometry() uses for
    // this widget.
    const QRect viewport = m_area->viewport()->geometry();
    const int thickness = static_cast<int>(std::ceil(m_painter.thickness));
    // Only the strip along the trailing edge is ours, so clicks elsewhere reach the content.
    QRect strip = viewport;
    if (m_orientation == Qt::Vertical) {
        if (m_painter.rightToLeft)
            strip.setWidth(thickness);
        else
            strip.setLeft(viewport.right() + 1 - thickness);
    } else {
        strip.setTop(viewport.bottom() + 1 - thickness);
    }
    setGeometry(strip);
    // The viewport is a sibling and would cover the strip if it were above it.
    raise();
    m_painter.update(currentMetrics());
    update();
}

// Both positions are relative to the area, so their difference shifts a strip point into the
// viewport: with the strip at x 197 and the viewport at x 1, local 2 becomes 198.
QPointF Scrollbar::toView(QPointF local) const
{
    return local + QPointF(pos() - (m_area ? m_area->viewport()->pos() : QPoint()));
}

double Scrollbar::axisCoordinate(QPointF viewPosition) const
{
    return m_orientation == Qt::Vertical ? viewPosition.y() : viewPosition.x();
}

void Scrollbar::maybeTriggerScrollbar()
{
    // Waiting for the event loop lets the resize or show in progress finish, so the metrics are
    // read afterwards. Passing this as context drops the call if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        handleScrollUpdate();
        startFadeoutTimer();
    });
}

void Scrollbar::handleScrollUpdate()
{
    const ScrollMetrics metrics = currentMetrics();
    // With an empty range the bar fades away, but the painter still gets the metrics so that it
    // doesn't keep a stale thumb.
    if (metrics.maxScrollExtent <= metrics.minScrollExtent) {
        m_fade->reverse();
        m_painter.update(metrics);
        update();
        return;
    }
    // A fade-in that is running or complete is left alone; one that is fading out is turned round.
    if (m_fade->status() != AnimationController::Status::Forward
        && m_fade->status() != AnimationController::Status::Completed)
        m_fade->forward();
    // The timer stays stopped here; callers start it again when the bar may fade.
    m_fadeoutTimer.stop();
    m_painter.update(metrics);
    update();
}

void Scrollbar::handleScrollEnd()
{
    // During a drag the bar stays up even if the pointer rests; the release starts the delay.
    if (!m_dragPosition)
        startFadeoutTimer();
}

// A changed range only corrects the thumb and doesn't bring a faded bar back.
void Scrollbar::handleMetricsChanged()
{
    m_painter.update(currentMetrics());
    update();
}

void Scrollbar::startFadeoutTimer()
{
    if (m_isAlwaysShown)
        return;
    m_fadeoutTimer.start();
}

void Scrollbar::fadeIn()
{
    m_fadeoutTimer.stop();
    m_fade->forward();
}

// Call this after the hover or pressed flag has changed, as it reads both, with pressed winning.
// The blend starts from the previous target; the first call has none and starts from the new
// colour itself.
void Scrollbar::updateThumbColor()
{
    const ScrollbarThemeData theme = ScrollbarTheme::of();
    const QColor target = pressed() ? *theme.highlightColor : hovered() ? *theme.hoverColor : *theme.color;
    m_painter.thumbColor = {m_thumbTarget.value_or(target), target};
    m_thumbTarget = target;
}

void Scrollbar::handleHoverChanged(bool newHovered)
{
    // Mouse moves call this repeatedly, so an unchanged state must not restart the colour
    // animation.
    if (newHovered == hovered())
        return;
    if (newHovered)
        fadeIn();
    else
        startFadeoutTimer();
    setHovered(newHovered);
    updateThumbColor();
    m_thumbAnimation->forwardFrom(0.0);
}

void Scrollbar::handlePressedChanged(bool newPressed)
{
    if (newPressed == pressed())
        return;
    setPressed(newPressed);
    updateThumbColor();
    // Starting at 0.5 makes the press colour begin halfway through the blend, so it arrives sooner
    // than a hover colour.
    m_thumbAnimation->forwardFrom(0.5);
}

void Scrollbar::updateInteraction()
{
    // A fully faded bar lets every pointer through to the content.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isVisibleBar());
}

void Scrollbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The painter works in viewport coordinates. Shifting by the strip's offset puts a thumb at x
    // 196 on local x 0 when the strip starts there.
    painter.translate(-toView(QPointF()));
    const QSizeF viewSize = m_area ? QSizeF(m_area->viewport()->size()) : QSizeF(size());
    // Painting also lays the bar out and stores the thumb's place, which the mouse handlers use
    // later.
    m_painter.paint(painter, viewSize, m_thumbAnimation->value(), opacity());
}

namespace {

// Mouse events made from a touch (by Qt or the system) carry the touch screen that sent them.
PointerKind pointerKindOf(const QMouseEvent& event)
{
    const QPointingDevice* device = event.pointingDevice();
    const bool touch = (device != nullptr && device->type() == QInputDevice::DeviceType::TouchScreen)
                       || event.source() != Qt::MouseEventNotSynthesized;
    return touch ? PointerKind::Touch : PointerKind::Mouse;
}

} // namespace

void Scrollbar::mousePressEvent(QMouseEvent* event)
{
    const QPointF position = toView(event->position());
    const PointerKind kind = pointerKindOf(*event);
    if (event->button() != Qt::LeftButton || !m_bar) {
        event->ignore();
        return;
    }
    // The thumb is tested before the whole bar, so a press on it drags instead of paging.
    if (m_painter.hitTestOnlyThumbInteractive(position, kind, isVisibleBar())) {
        // A running page step would keep setting the value against the drag.
        m_pageAnimation.stop();
        fadeIn();
        m_dragPosition = axisCoordinate(position);
        m_dragScroll = m_bar->value();
        handlePressedChanged(true);
        return;
    }
    if (m_painter.hitTestInteractive(position, kind, isVisibleBar())) {
        // A press beside the thumb moves 80% of the viewport towards the pointer: 400 pixels for a
        // viewport of 500, leaving some of the old content in view.
        const double viewport = currentMetrics().viewportDimension;
        const bool before = axisCoordinate(position) < m_painter.thumbOffset();
        handleIncrement(before ? -0.8 * viewport : 0.8 * viewport);
        return;
    }
    event->ignore();
}

void Scrollbar::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = toView(event->position());
    if (m_dragPosition && m_bar) {
        const double coordinate = axisCoordinate(position);
        const double delta = coordinate - *m_dragPosition;
        // Kept as a real number so slow drags over a long list still add up to whole pixels.
        m_dragScroll = std::clamp(m_dragScroll + m_painter.trackToScroll(delta),
                                  double(m_bar->minimum()),
                                  double(m_bar->maximum()));
        m_bar->setValue(static_cast<int>(std::lround(m_dragScroll)));
        // The next move is measured from here, since m_dragScroll already holds the distance so
        // far.
        m_dragPosition = coordinate;
        return;
    }
    handleHoverChanged(
            m_painter.hitTestOnlyThumbInteractive(position, pointerKindOf(*event), isVisibleBar()));
}

void Scrollbar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press that paged set no drag position, so its release has nothing to end.
    if (!m_dragPosition)
        return;
    startFadeoutTimer();
    // The drag ends before hover is tested again: the pointer may have left the thumb meanwhile,
    // and the colour then goes to hover or normal.
    m_dragPosition.reset();
    handlePressedChanged(false);
    handleHoverChanged(m_painter.hitTestOnlyThumbInteractive(
            toView(event->position()), pointerKindOf(*event), isVisibleBar()));
}

void Scrollbar::leaveEvent(QEvent*)
{
    // A dragged thumb keeps its state when the pointer leaves the strip; the release settles it.
    if (!m_dragPosition)
        handleHoverChanged(false);
}

void Scrollbar::handleIncrement(double step)
{
    if (!m_bar)
        return;
    // The target counts from the current value, even in the middle of an earlier step, and is held
    // in range: at 100, a step of -400 goes to 0.
    const double target =
            std::clamp(double(m_bar->value()) + step, double(m_bar->minimum()), double(m_bar->maximum()));
    m_pageAnimation.stop();
    // Real-number ends make the animation interpolate in fractions; rounding happens when the bar
    // is set.
    m_pageAnimation.setStartValue(double(m_bar->value()));
    m_pageAnimation.setEndValue(target);
    m_pageAnimation.start();
}

} // namespace orv::kit
