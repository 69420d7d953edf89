/*
 * Gives the kit's context menu one fixed look and opens it at a point. Callers build their entries
 * with contextMenuItem, collect them in a list and pass that list on to the kit.
 */
#include "shell/common_context_menu.h"

#include "kit/context_menu.h"
#include "kit/context_menu_entry.h"
#include "kit/context_menu_theme.h"
#include "kit/text_theme.h"
#include "shell/app_theme.h"
#include "shell/translations.h"

#include <QApplication>

namespace orv {

QFuture<void> showCommonContextMenu(QWidget* context, QList<kit::ContextMenuEntry*> entries, QPointF position)
{
    kit::ContextMenuThemeData theme;
    theme.itemHeight = 40;
    kit::TextStyle text;
    text.font = QApplication::font();
    // Only the size changes on this copy; the family stays that of the application font.
    text.font.setPixelSize(18);
    text.color = QColor(0x33, 0x33, 0x33);
    theme.textStyle = text;
    theme.hoverColor = AppTheme::kPrimary;
    theme.highlightColor = AppTheme::kPrimary;
    theme.backgroundColor = QColor(0xF5, 0xF5, 0xF5);
    theme.borderColor = QColor(0xE0, 0xE0, 0xE0);
    // Right = left + 50 and bottom = top - 50: the menu opens below the pointer when it fits, else above.
    const QRectF anchor(QPointF(position.x(), position.y()), QPointF(position.x() + 50, position.y() - 50));
    // Position (100, 200) gives an anchor from (100, 200) to (150, 150), so its height is −50;
    // normalizing the rectangle would swap top and bottom.
    return kit::showMenu(context, theme, std::move(entries), anchor);
}

kit::ContextMenuItem* contextMenuItem(const char* key, std::function<void()> action)
{
    auto* item = new kit::ContextMenuItem(orv::tr(key), std::move(action));
    // The name comes from the key and not from the translated text, so it is the same in every
    // language.
    item->setObjectName(QStringLiteral("menu_") + QLatin1String(key));
    return item;
}

} // namespace orv
