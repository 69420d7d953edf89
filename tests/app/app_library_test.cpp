#include "app_fixture.h"
#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editpage/template_page.h"
#include "library/local_template_v1_page.h"
#include "model/template_file.h"
#include "panels/edit_menu_page.h"
#include "shell/lang_util.h"
#include "shell/shell_fixture.h"
#include "store/template_db_helper.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

namespace orv {
namespace {

using test::findVisible;

constexpr int kTimeoutMs = 10000;

// Lets the program handle what it has queued, as it does before a person's next input arrives.
void settle()
{
    QCoreApplication::processEvents();
}

QWidget* shown(QWidget* root, const QString& name)
{
    QWidget* found = nullptr;
    (void)QTest::qWaitFor(
            [&] {
                settle();
                return (found = findVisible(root, name)) != nullptr;
            },
            kTimeoutMs);
    return found;
}

// The visible widget of `object` below `root` whose label `labelObject` reads `name`, once it shows.
QWidget* namedChild(QWidget* root, const QString& object, const QString& labelObject, const QString& name)
{
    QWidget* found = nullptr;
    (void)QTest::qWaitFor(
            [&] {
                settle();
                for (QWidget* candidate : root->findChildren<QWidget*>(object)) {
                    auto* label = candidate->findChild<QLabel*>(labelObject);
                    if (candidate->isVisible() && label != nullptr && label->text() == name) {
                        found = candidate;
                        return true;
                    }
                }
                return false;
            },
            kTimeoutMs);
    return found;
}

QWidget* tileNamed(QWidget* root, const QString& name)
{
    return namedChild(root, QStringLiteral("folderTile"), QStringLiteral("folderName"), name);
}

QWidget* cardNamed(QWidget* root, const QString& name)
{
    return namedChild(root, QStringLiteral("templateCard"), QStringLiteral("cardName"), name);
}

// Every entry of the catalogue's library, walked from the top level down through the folder keys.
QList<TemplateFile> libraryEntries()
{
    QList<TemplateFile> all;
    QStringList keys{QStringLiteral("0")};
    while (!keys.isEmpty()) {
        const auto level = TemplateDbHelper::getInstance().getTemplateFileListByPaths(keys).result();
        EXPECT_TRUE(level.ok());
        keys.clear();
        for (const TemplateFile& entry : level.ok() ? *level : QList<TemplateFile>()) {
            all.append(entry);
            if (entry.dir)
                keys.append(entry.sId);
        }
    }
    return all;
}

std::optional<TemplateFile> entryNamed(const QString& name)
{
    for (const TemplateFile& entry : libraryEntries()) {
        if (entry.name == name)
            return entry;
    }
    return std::nullopt;
}

// The folder new in `page` (the library or a chooser), named by typing over the offered name.
void makeFolder(QWidget* page, const QString& name)
{
    // A user clicks once the page shows its listing.
    auto* listing = qobject_cast<LocalTemplateV1Page*>(page);
    ASSERT_NE(listing, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([listing] { return listing->isIdle(); }, kTimeoutMs));
    test::click(shown(page, QStringLiteral("newFolder")));
    auto* field = qobject_cast<QLineEdit*>(shown(page, QStringLiteral("folderRenameField")));
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_NE(tileNamed(page, name), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([listing] { return listing->isIdle(); }, kTimeoutMs));
}

// A click on the folder tile `name` of the open chooser, then its button.
void chooseFolder(QWidget* window, const QString& name)
{
    QWidget* chooser = shown(window, QStringLiteral("templateChooserPage"));
    ASSERT_NE(chooser, nullptr);
    QWidget* tile = tileNamed(chooser, name);
    ASSERT_NE(tile, nullptr);
    test::click(tile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->property("chosen").toBool(); }, kTimeoutMs));
    test::click(shown(window, QStringLiteral("chooserOk")));
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return findVisible(window, QStringLiteral("templateChooserPage")) == nullptr;
            },
            kTimeoutMs));
}

// The pointer rests on the tile `from` until the program has heard of it, then goes to the tile `to` and
// right-clicks there at once: the move and the click reach the program together, as they do from a quick
// hand while it is busy. The menu entry `key` is chosen. A listing may make the tiles anew meanwhile; then
// the user points again.
void rightClickFrom(QWidget* window,
                    LocalTemplateV1Page* listing,
                    const QString& from,
                    const QString& to,
                    const QString& key)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(QTest::qWaitFor([listing] { return listing->isIdle(); }, kTimeoutMs));
        const QPointer<QWidget> start(tileNamed(listing, from));
        const QPointer<QWidget> target(tileNamed(listing, to));
        ASSERT_FALSE(start.isNull() || target.isNull());
        QTest::mouseMove(window, QPoint(3, 3));
        QTest::mouseMove(start, start->rect().center());
        if (!QTest::qWaitFor([&start] { return start.isNull() || start->underMouse(); }, kTimeoutMs))
            continue;
        settle();
        if (start.isNull() || target.isNull())
            continue;
        QCursor::setPos(target->mapToGlobal(target->rect().center()));
        QTest::mouseClick(target, Qt::RightButton, {}, target->rect().center());
        test::click(shown(window, QStringLiteral("menu_") + key));
        return;
    }
    FAIL() << "the tiles kept being made anew";
}

bool alertShown(QWidget* window)
{
    settle();
    return findVisible(window, QStringLiteral("alertMessage")) != nullptr;
}

// Closes the one template tab with its close icon; true when that asked the unsaved question (which is then
// answered "Sure").
bool closeTabAsks(QWidget* window)
{
    test::click(shown(window, QStringLiteral("tabClose")));
    bool asked = false;
    EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                asked = alertShown(window);
                return asked || findVisible(window, QStringLiteral("templateTab")) == nullptr;
            },
            kTimeoutMs));
    if (asked)
        test::click(findVisible(window, QStringLiteral("alertRightButton")));
    EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return findVisible(window, QStringLiteral("templateTab")) == nullptr;
            },
            kTimeoutMs));
    return asked;
}

using AppLibraryTest = test::AppRunTest;

// Folders made in the save dialog, in the move dialog and with the library's own button are renamed, moved
// and deleted from their menus with the mouse: each action reaches the folder that was right-clicked, also
// when the pointer came straight from another folder. The tab of a template that was only saved and moved
// closes without the unsaved question.
TEST_F(AppLibraryTest, FolderMenusActOnTheFolderRightClickedWhereverItWasMade)
{
    runSteps([](QMainWindow& window) {
        // A new template, saved into a folder made in the save dialog.
        test::click(shown(&window, QStringLiteral("homeNew")));
        QWidget* create = shown(&window, QStringLiteral("createPage"));
        ASSERT_NE(create, nullptr);
        auto* name = qobject_cast<QLineEdit*>(shown(create, QStringLiteral("createName")));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Crate"));
        test::click(shown(create, QStringLiteral("createConfirm")));
        auto* page = qobject_cast<TemplatePage*>(shown(&window, QStringLiteral("templatePage")));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([page] { return !page->commandBusy(); }, kTimeoutMs));
        // Ctrl+S on the canvas, after a click beside the label.
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->canvas()->hasFocus(); }, kTimeoutMs));
        settle();
        QTest::keyClick(page->canvas(), Qt::Key_S, Qt::ControlModifier);
        QWidget* saveChooser = shown(&window, QStringLiteral("templateChooserPage"));
        ASSERT_NE(saveChooser, nullptr);
        ASSERT_NO_FATAL_FAILURE(makeFolder(saveChooser, QStringLiteral("S1")));
        ASSERT_NO_FATAL_FAILURE(chooseFolder(&window, QStringLiteral("S1")));
        std::optional<TemplateFile> s1;
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    settle();
                    s1 = entryNamed(QStringLiteral("S1"));
                    const auto crate = entryNamed(QStringLiteral("Crate"));
                    return s1 && crate && crate->path == s1->sId;
                },
                kTimeoutMs));

        // In the library: into S1, and the card moves into a folder made in the move dialog.
        test::click(shown(&window, QStringLiteral("homeTab")));
        QWidget* library = shown(&window, QStringLiteral("localTemplatePage"));
        ASSERT_NE(library, nullptr);
        auto* listing = qobject_cast<LocalTemplateV1Page*>(library);
        ASSERT_NE(listing, nullptr);
        QWidget* s1Tile = tileNamed(library, QStringLiteral("S1"));
        ASSERT_NE(s1Tile, nullptr);
        QWidget* icon = s1Tile->findChild<QWidget*>(QStringLiteral("folderIcon"));
        QTest::mouseDClick(icon, Qt::LeftButton, {}, icon->rect().center());
        QTest::mouseRelease(library, Qt::LeftButton);
        QWidget* card = cardNamed(library, QStringLiteral("Crate"));
        ASSERT_NE(card, nullptr);
        // Opening the card again shows its tab.
        QTest::mouseDClick(card, Qt::LeftButton, {}, card->rect().center());
        QTest::mouseRelease(card, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    settle();
                    return findVisible(&window, QStringLiteral("templatePage")) != nullptr;
                },
                kTimeoutMs));
        test::click(shown(&window, QStringLiteral("homeTab")));
        card = cardNamed(library, QStringLiteral("Crate"));
        ASSERT_NE(card, nullptr);
        QTest::mouseMove(card, card->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([card] { return card->underMouse(); }, kTimeoutMs));
        settle();
        QTest::mouseClick(card, Qt::RightButton, {}, card->rect().center());
        test::click(shown(&window, QStringLiteral("menu_move")));
        QWidget* moveChooser = shown(&window, QStringLiteral("templateChooserPage"));
        ASSERT_NE(moveChooser, nullptr);
        ASSERT_NO_FATAL_FAILURE(makeFolder(moveChooser, QStringLiteral("F1")));
        ASSERT_NO_FATAL_FAILURE(chooseFolder(&window, QStringLiteral("F1")));
        std::optional<TemplateFile> f1;
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    settle();
                    f1 = entryNamed(QStringLiteral("F1"));
                    const auto crate = entryNamed(QStringLiteral("Crate"));
                    return f1 && crate && crate->path == f1->sId;
                },
                kTimeoutMs));

        // The tab holds nothing unsaved: it closes without asking.
        EXPECT_FALSE(closeTabAsks(&window)) << "a saved and moved template asks before its tab closes";

        // Back at the top: a third folder from the library's own button.
        test::click(shown(library, QStringLiteral("pathUp")));
        ASSERT_NE(tileNamed(library, QStringLiteral("F1")), nullptr);
        ASSERT_NO_FATAL_FAILURE(makeFolder(library, QStringLiteral("L1")));
        const std::optional<TemplateFile> l1 = entryNamed(QStringLiteral("L1"));
        ASSERT_TRUE(l1.has_value());

        // Rename the move dialog's folder, coming from the library's.
        ASSERT_NO_FATAL_FAILURE(rightClickFrom(&window,
                                               listing,
                                               QStringLiteral("L1"),
                                               QStringLiteral("F1"),
                                               QStringLiteral("localTemplates.rename")));
        auto* field = qobject_cast<QLineEdit*>(shown(library, QStringLiteral("folderRenameField")));
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("F2"));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_NE(tileNamed(library, QStringLiteral("F2")), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listing->isIdle(); }, kTimeoutMs));
        EXPECT_EQ(entryNamed(QStringLiteral("F2")).value_or(TemplateFile()).id, f1->id);
        EXPECT_TRUE(entryNamed(QStringLiteral("L1")).has_value());

        // Move the library's folder into it, coming from the save dialog's.
        ASSERT_NO_FATAL_FAILURE(rightClickFrom(
                &window, listing, QStringLiteral("S1"), QStringLiteral("L1"), QStringLiteral("move")));
        ASSERT_NO_FATAL_FAILURE(chooseFolder(&window, QStringLiteral("F2")));
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    settle();
                    return entryNamed(QStringLiteral("L1")).value_or(TemplateFile()).path == f1->sId;
                },
                kTimeoutMs));
        EXPECT_EQ(entryNamed(QStringLiteral("S1")).value_or(TemplateFile()).path, QStringLiteral("0"));

        // Delete the save dialog's folder, coming from the move dialog's: only S1 goes.
        ASSERT_NO_FATAL_FAILURE(rightClickFrom(
                &window, listing, QStringLiteral("F2"), QStringLiteral("S1"), QStringLiteral("delete")));
        test::click(shown(&window, QStringLiteral("alertRightButton")));
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    settle();
                    return !entryNamed(QStringLiteral("S1")).has_value();
                },
                kTimeoutMs));
        QStringList left;
        for (const TemplateFile& entry : libraryEntries())
            left << entry.name;
        left.sort();
        EXPECT_EQ(left, (QStringList{QStringLiteral("Crate"), QStringLiteral("F2"), QStringLiteral("L1")}));
        EXPECT_EQ(tileNamed(library, QStringLiteral("F2")) != nullptr, true);
    });
}

// A tab that was never changed closes without the unsaved question; one with a change still asks.
TEST_F(AppLibraryTest, OnlyATabWithChangesAsksBeforeItCloses)
{
    runSteps([](QMainWindow& window) {
        test::click(shown(&window, QStringLiteral("homeNew")));
        QWidget* create = shown(&window, QStringLiteral("createPage"));
        ASSERT_NE(create, nullptr);
        test::click(shown(create, QStringLiteral("createConfirm")));
        ASSERT_NE(shown(&window, QStringLiteral("templatePage")), nullptr);
        EXPECT_FALSE(closeTabAsks(&window)) << "an untouched new template asks before its tab closes";

        // A text placed on the label is a change: closing asks, and "Cancel" keeps the tab.
        test::click(shown(&window, QStringLiteral("homeNew")));
        create = shown(&window, QStringLiteral("createPage"));
        ASSERT_NE(create, nullptr);
        test::click(shown(create, QStringLiteral("createConfirm")));
        auto* page = qobject_cast<TemplatePage*>(shown(&window, QStringLiteral("templatePage")));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([page] { return !page->commandBusy(); }, kTimeoutMs));
        test::click(page->findChild<QWidget*>(QStringLiteral("addBar"))
                            ->findChild<QWidget*>(QStringLiteral("addText")));
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->session().addType().has_value(); }, kTimeoutMs));
        const double mm1 = ScreenUtils::mm1();
        const QPoint at =
                page->canvas()->toScreen(page->session().origin() + QPointF(5 * mm1, 5 * mm1)).toPoint();
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([page] { return !page->session().addType().has_value(); }, kTimeoutMs));
        test::click(shown(&window, QStringLiteral("tabClose")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alertShown(&window); }, kTimeoutMs));
        test::click(findVisible(&window, QStringLiteral("alertLeftButton")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alertShown(&window); }, kTimeoutMs));
        EXPECT_NE(findVisible(&window, QStringLiteral("templatePage")), nullptr);
    });
}

// Settings -> Language switches the open editing page at once: the property column's hints with nothing
// selected and every panel title of the selected text, as the settings page's choice does.
TEST_F(AppLibraryTest, ThePropertyColumnFollowsALanguageSwitchWithThePageOpen)
{
    runSteps([](QMainWindow& window) {
        const auto restore = qScopeGuard([] { LangUtil::setLanguage(QStringLiteral("en")); });
        LangUtil::setLanguage(QStringLiteral("en"));
        test::click(shown(&window, QStringLiteral("homeNew")));
        QWidget* create = shown(&window, QStringLiteral("createPage"));
        ASSERT_NE(create, nullptr);
        test::click(shown(create, QStringLiteral("createConfirm")));
        auto* page = qobject_cast<TemplatePage*>(shown(&window, QStringLiteral("templatePage")));
        ASSERT_NE(page, nullptr);
        auto* column = page->findChild<EditMenuPage*>();
        ASSERT_NE(column, nullptr);
        const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        // The hints made for the old language go once the events are handled: one label is left.
        const auto hint = [column] {
            const auto labels = column->findChildren<QLabel*>(QStringLiteral("unSelectElement"));
            return labels.size() == 1 ? labels.front()->text() : QString();
        };
        const auto titles = [column] {
            QStringList shownTitles;
            for (auto* label : column->findChildren<QLabel*>(QStringLiteral("panelTitleText"))) {
                if (label->isVisibleTo(column))
                    shownTitles << label->text();
            }
            return shownTitles;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return settle(), hint() == QStringLiteral("No element selected"); },
                                    kTimeoutMs))
                << hint().toStdString();
        LangUtil::setLanguage(QStringLiteral("zh_CN"));
        EXPECT_TRUE(
                QTest::qWaitFor([&] { return settle(), hint() == QStringLiteral("未选中元素"); }, kTimeoutMs))
                << hint().toStdString();

        LangUtil::setLanguage(QStringLiteral("en"));
        ASSERT_TRUE(QTest::qWaitFor([page] { return !page->commandBusy(); }, kTimeoutMs));
        test::click(page->findChild<QWidget*>(QStringLiteral("addBar"))
                            ->findChild<QWidget*>(QStringLiteral("addText")));
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->session().addType().has_value(); }, kTimeoutMs));
        const double mm1 = ScreenUtils::mm1();
        QTest::mouseClick(
                page->canvas(),
                Qt::LeftButton,
                {},
                page->canvas()->toScreen(page->session().origin() + QPointF(5 * mm1, 5 * mm1)).toPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return settle(), !titles().isEmpty(); }, kTimeoutMs));
        const QStringList english = titles();
        EXPECT_FALSE(english.join(QString()).contains(chinese)) << english.join(u'|').toStdString();

        LangUtil::setLanguage(QStringLiteral("zh_CN"));
        EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    settle();
                    const QStringList now = titles();
                    return now.size() == english.size()
                           && std::all_of(now.begin(), now.end(), [&](const QString& t) {
                                  return t.contains(chinese);
                              });
                },
                kTimeoutMs))
                << titles().join(u'|').toStdString();
    });
}

} // namespace
} // namespace orv
