#pragma once

#include <QFuture>
#include <QList>
#include <QPointF>

#include <functional>

class QWidget;

namespace orv {

namespace kit {
class ContextMenuEntry;
class ContextMenuItem;
} // namespace kit

/// Opens the desktop context menu with the program's look (item height 40, text size 18, the primary
/// colour under the pointer) at `position` in the window of `context`: below and right of it when it fits,
/// otherwise above or to the left. Completes when it closes; the choice is known through the entries'
/// actions.
QFuture<void>
showCommonContextMenu(QWidget* context, QList<kit::ContextMenuEntry*> entries, QPointF position);

/// A menu entry with the translation of `key`, reachable by the object name "menu_" + key.
[[nodiscard]] kit::ContextMenuItem* contextMenuItem(const char* key, std::function<void()> action);

} // namespace orv
