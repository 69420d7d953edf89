/*
 * Shows a menu as a child widget covering the whole window, with a panel placed beside an anchor
 * rectangle. showMenu() creates it and returns a future that finishes when close() runs, for
 * instance after a left click that reaches the overlay. relayout() places everything at
 * construction and again whenever the window is resized, which the menu learns through an event
 * filter. The entries belong to the menu and are deleted with it.
 */
#include "kit/context_menu.h"

#include "kit/context_menu_entry.h"
#include "kit/scrollbar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orv::kit {
namespace {

// The panel's top when it fits neither below nor above the anchor.
constexpr double kFallbackTop = 30.0;
const QColor kShadowColor = QColor::fromRgba(0x1F000000);

QPainterPath roundedPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, ContextMenu::kCornerRadius, ContextMenu::kCornerRadius);
    return path;
}

/// The panel: background, its one-pixel border and rounded corners drawn over the items.
class ContextMenuPanel : public QWidget
{
public:
    // `theme` must have its background and border colours set, as the paint events dereference
    // them.
    ContextMenuPanel(const ContextMenuThemeData& theme, QWidget* parent)
        : QWidget(parent)
        , m_theme(theme)
    {
        m_frame = new Frame(this);
    }

    void resizeEvent(QResizeEvent*) override
    {
        m_frame->setGeometry(rect());
        m_frame->raise();
        // Items must not paint past the rounded corners.
        setMask(QRegion(roundedPath(QRectF(rect())).toFillPolygon().toPolygon()));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), *m_theme.backgroundColor);
    }

    void raiseFrame() { m_frame->raise(); }

private:
    // A separate child, because a widget's own painting lies beneath its children and the items
    // would hide the border. It lets mouse events through to them.
    class Frame : public QWidget
    {
    public:
        explicit Frame(ContextMenuPanel* panel)
            : QWidget(panel)
            , m_panel(panel)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(*m_panel->m_theme.borderColor, 1.0));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset puts the centre of the one-pixel pen in the middle of the edge
            // pixels, so the line stays sharp and inside the widget.
            painter.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        }

    private:
        ContextMenuPanel* m_panel;
    };

    ContextMenuThemeData m_theme;
    Frame* m_frame;
};

} // namespace

// Each axis is settled on its own: below the anchor, else above, else the fallback; left edges
// aligned, else right edges, else 0. In an 800 by 600 overlay, an anchor at (700, 500) of 80 by 30
// leaves 70 below and 100 to the right, so a panel of 200 by 150 goes to left 580, top 350.
QPointF contextMenuPosition(QSizeF overlay, QSizeF panel, const QRectF& anchor)
{
    double top = kFallbackTop;
    if (panel.height() <= overlay.height() - anchor.bottom())
        top = anchor.bottom();
    else if (panel.height() <= anchor.top())
        top = anchor.top() - panel.height();
    double left = 0.0;
    if (panel.width() <= overlay.width() - anchor.left())
        left = anchor.left();
    else if (panel.width() <= anchor.right())
        left = anchor.right() - panel.width();
    return {left, top};
}

ContextMenu::ContextMenu(QWidget* window,
                         const ContextMenuThemeData& theme,
                         QList<ContextMenuEntry*> entries,
                         const QRectF& rect)
    : QWidget(window)
    , m_window(window)
    , m_theme(ContextMenuTheme::of(theme))
    , m_entries(std::move(entries))
    , m_anchor(rect)
{
    // Started before result() is handed out, so the future counts as running until close().
    m_promise.start();
    setAttribute(Qt::WA_NoSystemBackground);
    // A page's style sheet must not paint over the menu: it draws its own backgrounds.
    setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));

    auto* panel = new ContextMenuPanel(m_theme, this);
    m_panel = panel;
    m_scrollArea = new QScrollArea(m_panel);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->viewport()->setAutoFillBackground(false);

    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (ContextMenuEntry* entry : std::as_const(m_entries)) {
        entry->applyTheme(m_theme);
        // The layout makes the entry a child of the column, which the scroll area takes over
        // below; this is how the menu comes to own it.
        layout->addWidget(entry);
    }
    m_scrollArea->setWidget(column);
    // setWidget() switches auto-fill on, so it has to be switched off again for the panel's
    // background to show through.
    column->setAutoFillBackground(false);
    m_scrollbar = new Scrollbar(m_scrollArea, Qt::Vertical, 4.0, 32.0, false);
    // The scroll area was created after the frame and lies above it until the frame is raised.
    panel->raiseFrame();

    // A child widget does not follow its parent's size by itself, so the menu has to watch for
    // resizes.
    window->installEventFilter(this);
    relayout();
    raise();
    show();
}

ContextMenu::~ContextMenu() = default;

QRect ContextMenu::panelGeometry() const
{
    return m_panel->geometry();
}

void ContextMenu::relayout()
{
    if (!m_window)
        return;
    // Comes first, because the height limit and the position below use the overlay's new size.
    setGeometry(m_window->rect());
    int contentHeight = 0;
    for (const ContextMenuEntry* entry : std::as_const(m_entries))
        contentHeight += entry->minimumHeight() > 0 ? entry->minimumHeight() : entry->sizeHint().height();
    // The 2 extra pixels are the border, which the scroll area leaves free on each side. Entries
    // of 300 pixels ask for 302; in a window 250 high the panel gets 250 and the entries scroll.
    const int height = std::min(contentHeight + 2, this->height());
    const QPointF position = contextMenuPosition(QSizeF(size()), QSizeF(kWidth, height), m_anchor);
    m_panel->setGeometry(QRect(
            QPoint(static_cast<int>(std::lround(position.x())), static_cast<int>(std::lround(position.y()))),
            QSize(kWidth, height)));
    m_scrollArea->setGeometry(m_panel->rect().adjusted(1, 1, -1, -1));
    // The shadow is painted by the overlay, outside the panel, so it must be redrawn when the
    // panel moves.
    update();
}

void ContextMenu::close()
{
    // The object lives on until deleteLater() takes effect, and a second call must not finish the
    // promise again.
    if (m_closed)
        return;
    m_closed = true;
    if (m_window)
        m_window->removeEventFilter(this);
    hide();
    // Deferred because close() can run inside one of the menu's own mouse handlers.
    deleteLater();
    // Last, so that whoever waits on the future finds the menu already hidden.
    m_promise.finish();
}

bool ContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    // The resize is only observed; the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void ContextMenu::paintEvent(QPaintEvent*)
{
    // The panel's shadow: one pixel all round, one more below, no blur.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A panel at (10, 20) of 100 by 50 gets a shadow spanning x 9 to 111 and y 20 to 72.
    const QRectF shadow = QRectF(m_panel->geometry()).adjusted(-1, -1, 1, 1).translated(0, 1);
    painter.fillPath(roundedPath(shadow), kShadowColor);
}

void ContextMenu::mousePressEvent(QMouseEvent* event)
{
    // Every click is ours: nothing under the menu sees it.
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ContextMenu::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release counts only after a left press seen here, so one left over from an earlier press
    // does not close the menu.
    if (event->button() == Qt::LeftButton && m_pressed)
        close();
}

void ContextMenu::wheelEvent(QWheelEvent* event)
{
    // Scrolling the page would move the anchor away from the open menu.
    event->accept();
}

QFuture<void> showMenu(QWidget* context,
                       const ContextMenuThemeData& themeData,
                       QList<ContextMenuEntry*> entries,
                       const QRectF& rect)
{
    QWidget* window = context ? context->window() : nullptr;
    if (!window) {
        // The caller has handed the entries over, so they are deleted here when no menu can take
        // them.
        qDeleteAll(entries);
        QPromise<void> promise;
        promise.start();
        // An already finished future lets the caller go on as if the menu had been closed.
        promise.finish();
        return promise.future();
    }
    // Not kept anywhere here: the window is its parent, and close() schedules its deletion.
    auto* menu = new ContextMenu(window, themeData, std::move(entries), rect);
    return menu->result();
}

} // namespace orv::kit
