/*
 * Builds a scrollable list from a fixed table of shortcuts, each row holding its keys and then a
 * description. The constructor walks rows(), has caps() cut the platform's text into pieces and
 * makes one label per piece. The row key serves twice, as input to the translation and as part of
 * the row's object name, so it must stay unique. sizeHint() follows the height of the window that
 * holds the page.
 */
#include "editor/shortcut_map_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

const std::vector<ShortcutMapPage::Row>& ShortcutMapPage::rows()
{
    // The texts are shown as they stand: the macOS ones begin with a space, and "＋" and "－" are the
    // full-width signs.
    static const std::vector<Row> table = {
            {"k-c-n", " ⌘+N", "Ctrl+N"},
            {"k-c-o", " ⌘+O", "Ctrl+O"},
            {"k-c-s", " ⌘+S", "Ctrl+S"},
            {"k-c-c", " ⌘+C", "Ctrl+C"},
            {"k-c-v", " ⌘+V", "Ctrl+V"},
            {"k-c-x", " ⌘+X", "Ctrl+X"},
            {"k-c-p", " ⌘+P", "Ctrl+P"},
            {"k-c-=", " ⌘+＋", "Ctrl+ ＋"},
            {"k-c--", " ⌘+－", "Ctrl+ －"},
            {"k-c-l", " ⌘+L", "Ctrl+L"},
            {"k-c-a", " ⌘+A", "Ctrl+A"},
            {"k-c-t", "Option+TAB", "Ctrl+TAB"},
            {"k-c-b", " ⌘+B", "Ctrl+B"},
            {"k-c-i", " ⌘+I", "Ctrl+I"},
            {"k-c-u", " ⌘+U", "Ctrl+U"},
            {"k-c-t1", " ⌘+T", "Ctrl+T"},
            {"k-c-z", " ⌘+Z", "Ctrl+Z"},
            {"k-c-y", " ⌘+Y", "Ctrl+Y"},
            {"k-d", " ⌘+Delete/Backspace", "Ctrl+Delete/Backspace"},
            {"k-e", "Esc", "Esc"},
            {"k-c", " ⌘", "Ctrl"},
            {"k-u", "Up", "Up"},
            {"k-d1", "Down", "Down"},
            {"k-l", "Left", "Left"},
            {"k-r", "Right", "Right"},
            {"ke-c", " ⌘", "Ctrl"},
            {"ke-s", "Shift", "Shift"},
            {"ke-c-a", " ⌘+A", "Ctrl+A"},
            {"ke-t", "Tab", "Tab"},
            {"ke-c-d", " ⌘+D", "Ctrl+D"},
            {"ke-e", "Esc", "Esc"},
            {"ke-e1", "Enter", "Enter"},
    };
    return table;
}

QStringList ShortcutMapPage::caps(const Row& row)
{
#ifdef Q_OS_MACOS
    const QString text = QString::fromUtf8(row.macText);
#else
    const QString text = QString::fromUtf8(row.otherText);
#endif
    // Only the ASCII plus separates: "Ctrl+N" gives "Ctrl" and "N", and "Esc" stays one cap. The
    // full-width sign survives, so "Ctrl+ ＋" gives "Ctrl" and " ＋", while "Ctrl++" would give two
    // empty caps.
    return text.split(QLatin1Char('+'));
}

ShortcutMapPage::ShortcutMapPage(std::function<QString(const QString&)> translate, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shortcutMap"));
    auto* scroll = new QScrollArea(this);
    // Lets the list take the full width of the viewport, which gives the stretch in each row room
    // to push the description to the far edge.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(10, 10, 10, 10);
    for (const Row& row : rows()) {
        const QString key = QString::fromUtf8(row.key);
        auto* line = new QWidget(list);
        line->setObjectName(QStringLiteral("shortcutRow_") + key);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 5, 0, 5);
        layout->setSpacing(20);
        for (const QString& cap : caps(row)) {
            auto* label = new QLabel(cap, line);
            label->setObjectName(QStringLiteral("keyCap"));
            label->setStyleSheet(QStringLiteral("QLabel { background: #EEEEEE; border-radius: 5px; padding: "
                                                "5px; color: #212121; font-size: 18px; }"));
            layout->addWidget(label);
        }
        layout->addStretch(1);
        // Calling an empty function would throw, so it is tested first.
        auto* description = new QLabel(translate ? translate(key) : key, line);
        description->setObjectName(QStringLiteral("shortcutDescription"));
        description->setStyleSheet(QStringLiteral("QLabel { color: grey; font-size: 16px; }"));
        layout->addWidget(description);
        column->addWidget(line);
    }
    column->addStretch(1);
    // The list goes in once its layout is set, as the scroll area requires, and from then on
    // belongs to the scroll area.
    scroll->setWidget(list);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QSize ShortcutMapPage::sizeHint() const
{
    // With no parent the height counts as 0 and the minimum of 200 applies; a window 700 high
    // gives 600, one 250 high gives 200.
    const QWidget* top = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const int windowHeight = top != nullptr ? top->height() : 0;
    return {520, std::max(200, windowHeight - 100)};
}

} // namespace orv
