#pragma once

#include "kit/component_state.h"
#include "kit/context_menu_theme.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace orv::kit {

class ContextMenu;

/// Anything that can stand in a context menu. The menu gives each entry its complete theme.
class ContextMenuEntry : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void applyTheme(const ContextMenuThemeData& theme) = 0;

    /// Whether the menu marks this entry as selected; the kit's menus never do.
    [[nodiscard]] bool selected() const { return false; }

protected:
    /// The menu this entry stands in, or null before it is shown.
    [[nodiscard]] ContextMenu* menu() const;
};

/// One row: a label and the action that runs after the menu has closed.
class ContextMenuItem : public ContextMenuEntry, private ComponentStateMixin
{
    Q_OBJECT

public:
    ContextMenuItem(QWidget* label,
                    std::function<void()> action,
                    bool enabled = true,
                    QWidget* parent = nullptr);
    ContextMenuItem(const QString& text,
                    std::function<void()> action,
                    bool enabled = true,
                    QWidget* parent = nullptr);

    void applyTheme(const ContextMenuThemeData& theme) override;

    [[nodiscard]] bool isItemEnabled() const { return m_enabled; }

    /// The background the row shows for its state.
    [[nodiscard]] QColor currentColor() const;

    using ComponentStateMixin::hovered;
    using ComponentStateMixin::pressed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void handleHoverEntered();
    void handleHoverExited();
    void handleTapDown();
    void handleTapCancel();
    void handleTapUp();

    QWidget* m_label;
    std::function<void()> m_action;
    bool m_enabled;
    bool m_mouseButtonDown = false;
    /// Where the row was pressed, until the press ends or turns into a drag.
    std::optional<QPointF> m_pressPosition;
    ContextMenuThemeData m_theme;
};

/// A one-pixel gap between groups of items; it shows the menu's background.
class ContextMenuDivider : public ContextMenuEntry
{
    Q_OBJECT

public:
    explicit ContextMenuDivider(QWidget* parent = nullptr);

    void applyTheme(const ContextMenuThemeData& theme) override;
};

} // namespace orv::kit
