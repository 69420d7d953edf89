#pragma once

#include "kit/context_menu_theme.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QRectF>
#include <QWidget>

class QScrollArea;

namespace orv::kit {

class ContextMenuEntry;
class Scrollbar;

/// Where a context menu panel of `panel` size goes in an overlay of `overlay` size next to `anchor`:
/// below the anchor when it fits, else above, else at top 30; at the anchor's left when it fits, else
/// with its right on the anchor's right, else at 0.
[[nodiscard]] QPointF contextMenuPosition(QSizeF overlay, QSizeF panel, const QRectF& anchor);

/// A shown context menu: it covers the whole window, swallows every click, and closes on the first left
/// click, on an item (whose action then runs) or anywhere else.
class ContextMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 180;
    static constexpr double kCornerRadius = 10.0;

    ContextMenu(QWidget* window,
                const ContextMenuThemeData& theme,
                QList<ContextMenuEntry*> entries,
                const QRectF& rect);
    ~ContextMenu() override;

    /// Completes when the menu closes, however it closes.
    [[nodiscard]] QFuture<void> result() { return m_promise.future(); }

    [[nodiscard]] bool isClosed() const { return m_closed; }

    /// The panel's rectangle in the window.
    [[nodiscard]] QRect panelGeometry() const;

    [[nodiscard]] const QList<ContextMenuEntry*>& entries() const { return m_entries; }

    [[nodiscard]] Scrollbar* scrollbar() const { return m_scrollbar; }

    [[nodiscard]] QScrollArea* scrollArea() const { return m_scrollArea; }

    /// Takes the menu off the window and completes its result.
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();

    QPointer<QWidget> m_window;
    ContextMenuThemeData m_theme;
    QList<ContextMenuEntry*> m_entries;
    QRectF m_anchor;
    QWidget* m_panel;
    QScrollArea* m_scrollArea;
    Scrollbar* m_scrollbar;
    QPromise<void> m_promise;
    bool m_closed = false;
    bool m_pressed = false;
};

/// Shows a menu of `entries` (which it takes over) next to `rect`, given in the coordinates of the window
/// that holds `context`, above everything in that window. The result completes when the menu closes; a
/// choice is known only through its item's action.
QFuture<void> showMenu(QWidget* context,
                       const ContextMenuThemeData& themeData,
                       QList<ContextMenuEntry*> entries,
                       const QRectF& rect);

} // namespace orv::kit
