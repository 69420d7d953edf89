/*
 * Opens a caller-built menu in an overlay on the anchor's window and works out where the menu and
 * its arrow go. A click on the anchor or the barrier only calls the controller; its changed signal
 * leads to updateView(), which creates or removes the overlay, so direct calls on the controller
 * take the same path. A non-null m_overlay means the menu is open, and placeOverlay() needs it
 * set. Placement runs on opening and again when the window resizes.
 */
#include "kit/custom_popup_menu.h"

#include "kit/custom_popup_menu_controller.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orv::kit {
namespace {

// Keeps the arrow that is not in use out of sight.
const QPointF kParked(-100.0, 0.0);

// The arrow overlaps the menu by a tenth of a pixel so that no seam shows between them.
constexpr double kArrowOverlap = 0.1;

/// The barrier over the whole window with the menu and its arrow on it.
class PopupOverlay : public QWidget
{
public:
    PopupOverlay(QWidget* window,
                 QWidget* content,
                 QColor barrier,
                 bool showArrow,
                 std::function<void()> onBarrier)
        : QWidget(window)
        , m_content(content)
        , m_barrier(std::move(barrier))
        , m_showArrow(showArrow)
        , m_onBarrier(std::move(onBarrier))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        // Reparenting makes the overlay delete the content with itself. It also hides the widget,
        // hence the show() that follows.
        m_content->setParent(this);
        m_content->show();
    }

    // The layout is relative to its area, and origin is where that area starts in the overlay.
    // Widgets sit on whole pixels, so the content is rounded while the arrow keeps its fraction.
    void place(const PopupMenuLayout& layout, QPointF origin)
    {
        m_layout = layout;
        m_origin = origin;
        const QPointF topLeft = origin + layout.content;
        m_content->move(static_cast<int>(std::lround(topLeft.x())),
                        static_cast<int>(std::lround(topLeft.y())));
        update();
    }

    [[nodiscard]] QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_barrier);
        if (!m_showArrow)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = CustomPopupMenu::kArrowSize;
        const bool below = isBelow(m_layout.position);
        // With s = 10 and a box at (115, 75.1), the lower triangle has its base at y 85.1 and its
        // apex at (120, 80.1). The other case is its mirror image, with the base on the top edge
        // of the box.
        const QPointF at = m_origin + (below ? m_layout.arrow : m_layout.downArrow);
        // A triangle in one half of its square box, apex towards the anchor.
        QPainterPath path;
        if (below) {
            path.moveTo(at + QPointF(0, s));
            path.lineTo(at + QPointF(s / 2, s / 2));
            path.lineTo(at + QPointF(s, s));
        } else {
            path.moveTo(at);
            path.lineTo(at + QPointF(s / 2, s / 2));
            path.lineTo(at + QPointF(s, 0));
        }
        path.closeSubpath();
        painter.fillPath(path, QColor::fromRgba(CustomPopupMenu::kArrowColor));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // An unaccepted press would go on to the window under the barrier.
        event->accept();
        m_pressed = event->button() == Qt::LeftButton;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // Clicks that the content ignores arrive here as well, and they must not close the menu.
        const bool onMenu = m_content->geometry().contains(event->position().toPoint());
        if (m_pressed && !onMenu && event->button() == Qt::LeftButton)
            m_onBarrier();
        // The callback may already have closed the pop-up; this write is valid because
        // hideOverlay() defers the deletion.
        m_pressed = false;
    }

    // Keeps the wheel from scrolling what lies under the barrier.
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    QWidget* m_content;
    QColor m_barrier;
    bool m_showArrow;
    std::function<void()> m_onBarrier;
    PopupMenuLayout m_layout;
    QPointF m_origin;
    bool m_pressed = false;
};

} // namespace

bool isBelow(MenuPosition position)
{
    return position == MenuPosition::BottomLeft || position == MenuPosition::BottomCenter
           || position == MenuPosition::BottomRight;
}

// Example: area 300 by 400, anchor at (100, 50) sized 40 by 20, margin 5, content 120 by 80, arrow
// 10 by 10. The anchor's centre is x 120 and its bottom 70, so the menu goes below and centred:
// content at (60, 85), arrow at (115, 75.1). With the anchor at y 300 its bottom is 320, past the
// middle at 200, so the content goes to (60, 205) and the down arrow to (115, 284.9).
PopupMenuLayout layoutPopupMenu(QSizeF area,
                                QPointF anchorOffset,
                                QSizeF anchorSize,
                                double verticalMargin,
                                QSizeF content,
                                QSizeF arrowSize)
{
    // A default QSizeF is -1 by -1; counting it as zero keeps negative sizes out of the sums.
    const QSizeF arrow = arrowSize.isValid() ? arrowSize : QSizeF(0, 0);
    const double cw = std::min(content.width(), area.width());
    const double ch = std::min(content.height(), area.height());
    const double cx = anchorOffset.x() + anchorSize.width() / 2;
    const double anchorBottom = anchorOffset.y() + anchorSize.height();
    // An anchor whose bottom is exactly on the middle still opens downwards.
    const bool below = !(anchorBottom > area.height() / 2);

    enum class Side
    {
        Left,
        Center,
        Right
    };
    Side side = Side::Center;
    // The left edge is tested first, so a menu that would pass both edges starts at 0. With the
    // centre at 50 and a width of 120, the left side would be -10, so Left is chosen.
    if (cx - cw / 2 < 0)
        side = Side::Left;
    else if (cx + cw / 2 > area.width())
        side = Side::Right;

    PopupMenuLayout layout;
    // Both tables are indexed by Side, so their order must match its enumerators.
    static constexpr MenuPosition kBelow[] = {
            MenuPosition::BottomLeft, MenuPosition::BottomCenter, MenuPosition::BottomRight};
    static constexpr MenuPosition kAbove[] = {
            MenuPosition::TopLeft, MenuPosition::TopCenter, MenuPosition::TopRight};
    layout.position = (below ? kBelow : kAbove)[static_cast<int>(side)];

    const double y =
            below ? anchorBottom + verticalMargin : anchorOffset.y() - verticalMargin - arrow.height();
    const double contentTop = below ? y + arrow.height() : y - ch;
    const double contentLeft = side == Side::Left    ? 0.0
                               : side == Side::Right ? area.width() - cw
                                                     : cx - cw / 2;
    layout.content = QPointF(contentLeft, contentTop);
    // The arrow stays centred on the anchor even when the menu was pushed to an edge.
    const double x = cx - arrow.width() / 2;
    if (below) {
        layout.arrow = QPointF(x, y + kArrowOverlap);
        layout.downArrow = kParked;
    } else {
        layout.arrow = kParked;
        layout.downArrow = QPointF(x, y - kArrowOverlap);
    }
    return layout;
}

CustomPopupMenu::CustomPopupMenu(QWidget* anchor,
                                 CustomPopupMenuController* controller,
                                 std::function<QWidget*()> menuBuilder,
                                 double verticalMargin,
                                 QWidget* parent)
    : QWidget(parent)
    , m_anchor(anchor)
    , m_controller(controller)
    , m_menuBuilder(std::move(menuBuilder))
    , m_verticalMargin(verticalMargin)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the anchor a child of this widget.
    layout->addWidget(m_anchor);
    // The anchor opens the menu itself and shows no click feedback of its own.
    m_anchor->installEventFilter(this);
    if (m_controller)
        connect(m_controller, &CustomPopupMenuController::changed, this, &CustomPopupMenu::updateView);
}

CustomPopupMenu::~CustomPopupMenu()
{
    // The overlay is a child of the window, not of this widget, so it would otherwise outlive the
    // pop-up.
    hideOverlay();
}

bool CustomPopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The window is filtered only while the menu is open. The resize is not consumed, so the
    // window still handles it.
    if (m_overlay && watched == m_anchor->window() && event->type() == QEvent::Resize)
        placeOverlay();
    if (watched != m_anchor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click and has to count as a press too.
    case QEvent::MouseButtonDblClick:
        m_anchorPressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        // Returning true keeps the click from the anchor widget itself.
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool tap = m_anchorPressed && mouse->button() == Qt::LeftButton
                         && m_anchor->rect().contains(mouse->position().toPoint());
        m_anchorPressed = false;
        if (tap && m_controller)
            m_controller->showMenu();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void CustomPopupMenu::updateView(bool shown)
{
    if (m_menuOnChange)
        m_menuOnChange(shown);
    // The controller also signals when its flag has not changed, so both branches must tolerate
    // repeats: one returns if an overlay exists, the other if none does.
    if (shown)
        showOverlay();
    else
        hideOverlay();
}

void CustomPopupMenu::showOverlay()
{
    QWidget* window = m_anchor->window();
    // One menu at a time per pop-up, even when asked to open twice.
    if (m_overlay || !window || !m_menuBuilder)
        return;
    QWidget* content = m_menuBuilder();
    if (!content)
        return;
    auto* overlay = new PopupOverlay(window, content, m_barrierColor, m_showArrow, [this] {
        // Closing through the controller keeps its flag and its other listeners in step with the
        // overlay.
        if (m_controller)
            m_controller->hideMenu();
    });
    // Must come before placeOverlay(), which reads the member. Placing before show() keeps the
    // menu from appearing first in the wrong spot.
    m_overlay = overlay;
    window->installEventFilter(this);
    placeOverlay();
    overlay->raise();
    overlay->show();
}

void CustomPopupMenu::placeOverlay()
{
    // The cast holds because showOverlay() is the only place that stores a widget here, and it
    // stores a PopupOverlay.
    auto* overlay = static_cast<PopupOverlay*>(m_overlay.data());
    QWidget* window = m_anchor->window();
    QWidget* content = overlay->content();
    overlay->setGeometry(window->rect());
    // The area leaves 10 pixels free on each side: a window 400 wide gives 380. A window narrower
    // than both margins gives 0, not a negative width.
    const QSizeF area(std::max(0.0, window->width() - 2 * kHorizontalMargin), window->height());
    const QPoint anchorInWindow = m_anchor->mapTo(window, QPoint(0, 0));
    // Converts to area coordinates: an anchor at x 100 becomes 90, and the origin passed to
    // place() adds the 10 back. The result is negative for an anchor inside the left margin.
    const QPointF anchorOffset(anchorInWindow.x() - kHorizontalMargin, anchorInWindow.y());
    // The menu's natural size, within its own limits and the area.
    const QSize natural =
            content->sizeHint().expandedTo(content->minimumSize()).boundedTo(content->maximumSize());
    const QSizeF contentSize = QSizeF(natural).boundedTo(area);
    content->resize(contentSize.toSize());
    // A hidden arrow takes no room, so the menu moves closer to the anchor.
    const QSizeF arrow = m_showArrow ? QSizeF(kArrowSize, kArrowSize) : QSizeF(0, 0);
    const PopupMenuLayout layout = layoutPopupMenu(
            area, anchorOffset, QSizeF(m_anchor->size()), m_verticalMargin, contentSize, arrow);
    overlay->place(layout, QPointF(kHorizontalMargin, 0));
}

void CustomPopupMenu::hideOverlay()
{
    if (!m_overlay)
        return;
    if (QWidget* window = m_anchor->window())
        window->removeEventFilter(this);
    m_overlay->hide();
    // This can run inside the overlay's own mouse handler, so deletion waits for the event loop.
    // Clearing the pointer right away lets a new overlay open before then.
    m_overlay->deleteLater();
    m_overlay = nullptr;
}

} // namespace orv::kit
