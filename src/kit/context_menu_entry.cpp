/*
 * Turns pointer events on a context menu row into hover, press and tap state, and paints the row
 * from that state. The event overrides pass on to the handle methods, which update the flags and
 * ask for a repaint, and currentColor() then picks the fill. A filter on the application records
 * whether a button is down before the row's own handlers run. A completed tap closes the enclosing
 * menu first and runs the action afterwards.
 */
#include "kit/context_menu_entry.h"

#include "base/log.h"
#include "kit/context_menu.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <cmath>
#include <exception>

namespace orv::kit {

ContextMenu* ContextMenuEntry::menu() const
{
    // The search starts at the parent and climbs, because layouts and panels may stand between the
    // entry and its menu.
    for (QObject* object = parent(); object; object = object->parent()) {
        if (auto* found = qobject_cast<ContextMenu*>(object))
            return found;
    }
    return nullptr;
}

ContextMenuItem::ContextMenuItem(QWidget* label, std::function<void()> action, bool enabled, QWidget* parent)
    : ContextMenuEntry(parent)
    , m_label(label)
    , m_action(std::move(action))
    , m_enabled(enabled)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    if (m_label) {
        // The row takes every pointer event itself, wherever on it the pointer is.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_label, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // light the row.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    if (!m_enabled && m_label) {
        auto* effect = new QGraphicsOpacityEffect(m_label);
        effect->setOpacity(0.4);
        m_label->setGraphicsEffect(effect);
    }
    // Whether a button is down anywhere in the window decides if hovering lights the row.
    qApp->installEventFilter(this);
    // Gives the row a height and colours at once; painting dereferences the theme fields, so they
    // must be set before a menu supplies its own theme.
    applyTheme(ContextMenuTheme::of());
}

ContextMenuItem::ContextMenuItem(const QString& text,
                                 std::function<void()> action,
                                 bool enabled,
                                 QWidget* parent)
    : ContextMenuItem(new QLabel(text), std::move(action), enabled, parent)
{}

void ContextMenuItem::applyTheme(const ContextMenuThemeData& theme)
{
    // Fills any unset field, which makes the dereferences here and in currentColor() valid.
    m_theme = ContextMenuTheme::of(theme);
    setFixedHeight(static_cast<int>(std::lround(*m_theme.itemHeight)));
    const int padding = static_cast<int>(std::lround(*m_theme.itemHorizontalPadding));
    layout()->setContentsMargins(padding, 0, padding, 0);
    if (m_label) {
        m_label->setFont(m_theme.textStyle->font);
        // A style sheet's colour would win over the palette, so the label gets its own.
        m_label->setStyleSheet(
                QStringLiteral("color: %1;").arg(m_theme.textStyle->color.name(QColor::HexArgb)));
    }
    update();
}

QColor ContextMenuItem::currentColor() const
{
    // A pressed row is usually hovered too, so the press has to be tested first.
    if (pressed())
        return *m_theme.highlightColor;
    if (hovered())
        return *m_theme.hoverColor;
    return *m_theme.backgroundColor;
}

bool ContextMenuItem::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // buttons() is the state after the event: releasing one of two held buttons still leaves
        // this true.
        m_mouseButtonDown = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        break;
    default:
        break;
    }
    return ContextMenuEntry::eventFilter(watched, event);
}

void ContextMenuItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentColor());
}

void ContextMenuItem::enterEvent(QEnterEvent*)
{
    handleHoverEntered();
}

void ContextMenuItem::leaveEvent(QEvent*)
{
    handleHoverExited();
}

void ContextMenuItem::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled || event->button() != Qt::LeftButton) {
        // An ignored mouse event goes on to the parent widget, so the menu behind the row can
        // handle it.
        event->ignore();
        return;
    }
    m_pressPosition = event->position();
    handleTapDown();
}

void ContextMenuItem::mouseMoveEvent(QMouseEvent* event)
{
    // A press that moves past the drag distance becomes a drag: the tap is cancelled and the row loses its
    // hover, and with the button still down it does not light again.
    if (m_pressPosition && pressed()
        && (event->position() - *m_pressPosition).manhattanLength()
                   >= QGuiApplication::styleHints()->startDragDistance()) {
        // The distance is horizontal plus vertical: 6 right and 5 down make 11, which cancels the
        // tap if the drag distance is 10.
        m_pressPosition.reset();
        handleTapCancel();
        handleHoverExited();
        return;
    }
    // While a button is held, Qt keeps sending moves to the pressed row even outside it, so the
    // bounds are checked here.
    if (!rect().contains(event->position().toPoint())) {
        handleHoverExited();
        return;
    }
    // Also lights a row that was entered with a button down, on the first move after the release.
    handleHoverEntered();
}

void ContextMenuItem::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressPosition.reset();
    if (!m_enabled || event->button() != Qt::LeftButton || !pressed()) {
        event->ignore();
        return;
    }
    if (rect().contains(event->position().toPoint()))
        handleTapUp();
    else
        handleTapCancel();
}

void ContextMenuItem::handleHoverEntered()
{
    // A held button blocks hovering unless the press belongs to this row. The hovered() test
    // spares a repaint on each move.
    if (!m_enabled || hovered() || !(pressed() || !m_mouseButtonDown))
        return;
    setHovered(true);
    update();
}

void ContextMenuItem::handleHoverExited()
{
    if (!hovered())
        return;
    setHovered(false);
    update();
}

void ContextMenuItem::handleTapDown()
{
    if (pressed())
        return;
    setPressed(true);
    update();
}

void ContextMenuItem::handleTapCancel()
{
    if (!pressed())
        return;
    setPressed(false);
    update();
}

void ContextMenuItem::handleTapUp()
{
    // An item outside a menu has nothing to close, but its action still runs.
    if (ContextMenu* owner = menu())
        owner->close();
    if (!m_action)
        return;
    // Exceptions must not travel through Qt's event delivery, so a failing action ends in the log.
    try {
        m_action();
    } catch (const std::exception& error) {
        jLog(QStringLiteral("context menu action failed: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        jLog("context menu action failed");
    }
}

ContextMenuDivider::ContextMenuDivider(QWidget* parent)
    : ContextMenuEntry(parent)
{
    setFixedHeight(1);
}

// The height is fixed and nothing is painted here, so no theme value applies.
void ContextMenuDivider::applyTheme(const ContextMenuThemeData&) {}

} // namespace orv::kit
