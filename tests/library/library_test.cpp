/*
 * Exercises the template library at two levels: the rules for texts, tile layout, folder names and
 * thumbnail size are called directly, while the folder, recent and flat pages run as real widgets
 * over a catalogue and set folders on disk. A page test saves its rows and files, shows the page,
 * polls with waitFor until the listing has landed, drives it by mouse, keys or menu, then compares
 * the page with the stored row and the set's folder. Bus events are collected in local vectors and
 * delivered by drainBus. The catalogue instance and the action hooks are shared by the whole
 * process, so a test that swaps them puts the working ones back before it goes on.
 */
#include "library/library_actions.h"
#include "library/library_events.h"
#include "library/local_template_item.h"
#include "library/local_template_item_v1.h"
#include "library/local_template_v1_page.h"
#include "library/recent_template_page.h"
#include "library/template_card_text.h"
#include "library/template_grid.h"
#include "library_fixture.h"
#include "shell/app_events.h"
#include "shell/page_load_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace orv {
namespace {

using test::click;
using test::drainBus;
using test::findVisible;
using test::waitFor;
using test::waitResult;

// Keeps the order of the entries, so comparing the result with a list checks the sort order of a
// listing as well as its names.
QStringList namesOf(const QList<TemplateFile>& entries)
{
    QStringList names;
    for (const TemplateFile& entry : entries)
        names.append(entry.name);
    return names;
}

TEST(TemplateCardTextTest, CountsSizesAndColumnsReadAsTheCardShowsThem)
{
    // The expected texts are English, so the locale is set first. The other tests without the
    // fixture that compare texts do the same, which keeps them independent of the order they run
    // in.
    Translations::instance().setLocale(QStringLiteral("en"));

    struct Count
    {
        std::optional<qint64> count;
        const char* text;
    };

    // Below 1000 the number is shown as it is, and a missing count reads like 0. From 1000 on it
    // is divided by 1000 and rounded to one decimal, which stays even when it is zero: 1049 gives
    // 1.049 and "1.0k", 123456 gives 123.456 and "123.5k".
    for (const Count& c : {Count{std::nullopt, "0"},
                           Count{0, "0"},
                           Count{999, "999"},
                           Count{1000, "1.0k"},
                           Count{1049, "1.0k"},
                           Count{1234, "1.2k"},
                           Count{25000, "25.0k"},
                           Count{123456, "123.5k"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TemplateCardText::printCount(c.count), QLatin1String(c.text));
    }
    EXPECT_EQ(TemplateCardText::printedLine(1234), QStringLiteral("Printed: 1.2k"));
    // Eight units make a millimetre: 400 / 8 = 50 and 240 / 8 = 30.
    EXPECT_EQ(TemplateCardText::sizeText(400, 240), QStringLiteral("50x30mm"));
    // Neither value divides evenly: 203 / 8 = 25.375 reads 25 and 100 / 8 = 12.5 reads 12, so a
    // half is not rounded up.
    EXPECT_EQ(TemplateCardText::sizeText(203, 100), QStringLiteral("25x12mm"));
    EXPECT_EQ(TemplateCardText::sizeText(0, 0), QStringLiteral("0x0mm"));
    EXPECT_EQ(TemplateCardText::columnText(2), QStringLiteral("Columns 2"));
    // One column is the ordinary case and gives an empty text, the same as an unknown count. Only
    // from two columns on is there something to say.
    EXPECT_EQ(TemplateCardText::columnText(1), QString());
    EXPECT_EQ(TemplateCardText::columnText(std::nullopt), QString());
}

TEST(TemplateGridTest, TilesPerRowFollowTheWidthAndStayWithinTheMaximum)
{
    // In order: the widest a tile may get, the gap between columns, the gap between rows, and
    // width divided by height. The expected numbers below all follow from these four.
    const TileLayout cards{220, 20, 40, 0.72};

    struct Case
    {
        double width;
        int columns;
    };

    // The count is the width divided by tile plus gap (220 + 20 = 240), rounded up and at least 1.
    // So 240 still holds one tile, while 241 needs two of (241 - 20) / 2 = 110.5 each; 1000 / 240
    // = 4.17 gives five. Rounding up is what keeps a tile from growing beyond 220.
    for (const Case& c :
         {Case{0, 1}, Case{200, 1}, Case{240, 1}, Case{241, 2}, Case{480, 2}, Case{481, 3}, Case{1000, 5}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(TemplateGrid::columnsFor(c.width, cards), c.columns);
    }

    TemplateGrid grid(cards);
    for (int i = 0; i < 7; ++i)
        grid.addTile(new QWidget);
    // Seven tiles at three per row make rows of 3, 3 and 1. The height is asked for the same width
    // the grid then gets, so the placed tiles and the computed height have to agree.
    grid.resize(700, grid.heightForWidth(700));
    grid.show();
    const QList<QWidget*> tiles = grid.tiles();
    // 700 wide: three per row, each (700 - 2 × 20) / 3 = 220 wide and 220 / 0.72 high.
    EXPECT_EQ(tiles.at(2)->geometry(), QRect(480, 0, 220, 305));
    // The fourth tile opens the second row, at 220 / 0.72 + 40 = 345.56, cut to whole pixels.
    EXPECT_EQ(tiles.at(3)->geometry().topLeft(), QPoint(0, 345));
    EXPECT_EQ(grid.heightForWidth(700), 997); // three rows of 305.6 and two gaps, rounded up
    // 721 is one more than three times 240, so the count goes to four and the tiles shrink to (721
    // - 3 × 20) / 4 = 165.25. The tile at index 3 then moves up into the first row without being
    // added again.
    grid.resize(721, grid.height());
    EXPECT_EQ(grid.tiles().at(3)->geometry().top(), 0) << "four per row once three tiles and gaps fit";
}

TEST(TemplateCardTest, ACardWithoutASizeShowsZeroAndTheShareBadgeOnlyUntilOpened)
{
    Translations::instance().setLocale(QStringLiteral("en"));
    TemplateSet empty = TemplateSet::create(1, QStringLiteral("Folder-like"), 0, 0, 1, 1);
    // The column label has a text only from two columns on, so the count is raised before the card
    // is built from the set.
    empty.templates.front().colNum = 2;
    LocalTemplateItemV1 card(empty, LocalTemplateDisplayType::Local);
    card.resize(200, 280);
    card.show();
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardSize"))->text(), QStringLiteral("0x0mm"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardColumns"))->text(), QStringLiteral("Columns 2"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardPrinted"))->text(), QStringLiteral("Printed: 0"));
    // The badge belongs to shared sets: a card of the local kind has no such label at all, rather
    // than a hidden one.
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardNew")), nullptr);

    TemplateSet shared = empty;
    shared.tm_is_opened = false;
    // The card is a temporary that lives until the end of this comparison. The label found in it
    // may be checked against null here but not kept.
    EXPECT_NE(LocalTemplateItemV1(shared, LocalTemplateDisplayType::Share)
                      .findChild<QLabel*>(QStringLiteral("cardNew")),
              nullptr);
    shared.tm_is_opened = true;
    LocalTemplateItemV1 opened(shared, LocalTemplateDisplayType::Share);
    EXPECT_EQ(opened.findChild<QLabel*>(QStringLiteral("cardNew")), nullptr);
    // A shared card leaves out the print count too, although the same set shows "Printed: 0" on a
    // local card.
    EXPECT_EQ(opened.findChild<QLabel*>(QStringLiteral("cardPrinted")), nullptr);
}

TEST(LocalTemplateV1PageRulesTest, NewFolderNamesAndRenameRefusals)
{
    Translations::instance().setLocale(QStringLiteral("en"));
    const QString n = QStringLiteral("New folder");
    // Builds a folder row at the root, whose key is "0". The id also serves for both of its times,
    // and gives it a key of its own such as "k1".
    auto folder = [](qint64 id, const QString& name) {
        return TemplateFile::createDirectory(
                QStringLiteral("k%1").arg(id), id, name, QStringLiteral("0"), id, id);
    };
    EXPECT_EQ(LocalTemplateV1Page::freeFolderName({}), n);
    // The bare name is tried first, then numbers from 1 upwards with no space before them. With
    // "New folder" and "New folder1" taken, the next is "New folder2".
    EXPECT_EQ(LocalTemplateV1Page::freeFolderName({folder(1, n), folder(2, n + QLatin1Char('1'))}),
              n + QLatin1Char('2'));
    // The lowest free name wins, not one more than the highest number in use: with only "New
    // folder1" taken, the bare name is free again.
    EXPECT_EQ(LocalTemplateV1Page::freeFolderName({folder(2, n + QLatin1Char('1'))}), n);

    const QList<TemplateFile> siblings{folder(1, QStringLiteral("Labels")),
                                       folder(2, QStringLiteral("Boxes"))};

    struct Case
    {
        QString name;
        std::optional<QString> refusal;
    };

    // The limit is 20 characters inclusive, so 20 pass and 21 are refused. Duplicates are compared
    // with case, which is why "boxes" may stand beside "Boxes".
    const Case cases[] = {
            {QString(), QStringLiteral("fileNameNullHint")},
            {QString(20, QLatin1Char('a')), std::nullopt},
            {QString(21, QLatin1Char('a')), QStringLiteral("fileNameMoreHint")},
            {QStringLiteral("Boxes"), QStringLiteral("fileNameRepetitionHint")},
            {QStringLiteral("boxes"), std::nullopt},
            {QStringLiteral("Labels"), std::nullopt}, // its own name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The rename is for the folder with id 1. Its own row is among the siblings and has to be
        // left out by id, or confirming an unchanged name would be refused. A refusal comes back
        // as a text key, and no value means the name is accepted.
        EXPECT_EQ(LocalTemplateV1Page::renameRefusal(siblings, 1, c.name), c.refusal);
    }
}

using LibraryTest = test::LibraryFixture;

TEST_F(LibraryTest, NewFoldersAreNamedInTurnAndRenamedInPlace)
{
    saveTemplate(50); // a template named like nothing that matters
    auto* page = show(new LocalTemplateV1Page);
    // Idle alone does not tell that the expected rows are in the list, so the wait also asks for
    // the count. The same pair of conditions guards most listings below.
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == 1; }));

    click(findVisible(page, QStringLiteral("newFolder")));
    ASSERT_TRUE(waitFor(
            [page] { return findVisible<QLineEdit>(page, QStringLiteral("folderRenameField")) != nullptr; }));
    auto* field = findVisible<QLineEdit>(page, QStringLiteral("folderRenameField"));
    EXPECT_EQ(field->text(), QStringLiteral("New folder"));
    // The proposed name is selected as a whole, so the first key typed replaces it.
    EXPECT_EQ(field->selectedText(), field->text());
    QTest::keyClick(field, Qt::Key_Return);
    // Return on the untouched proposal is enough to keep the folder. The second one is only
    // started after this, since its proposed name depends on the names already listed.
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->folders().size() == 1; }));

    click(findVisible(page, QStringLiteral("newFolder")));
    ASSERT_TRUE(waitFor(
            [page] { return findVisible<QLineEdit>(page, QStringLiteral("folderRenameField")) != nullptr; }));
    field = findVisible<QLineEdit>(page, QStringLiteral("folderRenameField"));
    EXPECT_EQ(field->text(), QStringLiteral("New folder1"));
    // A sibling's name is refused and the name stays.
    field->selectAll();
    // "New folder" belongs to the first folder, so this runs into the duplicate rule while the
    // folder being renamed keeps its proposed "New folder1".
    QTest::keyClicks(field, QStringLiteral("New folder"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] {
        return toastText() == QStringLiteral("A folder with the same name already exists, please rename it");
    }));
    // The refusal also ends the edit: the field has to be gone before the names are read, and it
    // does not stay open for another try.
    ASSERT_TRUE(waitFor([page] {
        return page->isIdle() && findVisible(page, QStringLiteral("folderRenameField")) == nullptr;
    }));
    // The folder made last comes first, which is why first() below picks "New folder1" for the
    // rename.
    EXPECT_EQ(namesOf(page->folders()),
              (QStringList{QStringLiteral("New folder1"), QStringLiteral("New folder")}));

    // Renaming through the menu, ended by the focus leaving the field, stores the trimmed name.
    chooseFromMenu(page->findChildren<QWidget*>(QStringLiteral("folderTile")).first(),
                   QStringLiteral("localTemplates.rename"));
    ASSERT_TRUE(waitFor(
            [page] { return findVisible<QLineEdit>(page, QStringLiteral("folderRenameField")) != nullptr; }));
    field = findVisible<QLineEdit>(page, QStringLiteral("folderRenameField"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  Shelf A  "));
    // A click near the lower left corner, clear of the tiles, takes the focus from the field. No
    // Return is sent, so the loss of focus alone has to store the name.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, page->height() - 5));
    ASSERT_TRUE(waitFor([page] {
        return page->isIdle() && page->folders().size() == 2
               && page->folders().first().name == QStringLiteral("Shelf A");
    }));
    // The list may show a new name before or without storing it, so the row in the catalogue is
    // read as well.
    EXPECT_EQ(row(page->folders().first().id)->name, QStringLiteral("Shelf A"));
}

TEST_F(LibraryTest, DeletingAFolderRemovesEverythingBelowItAndNothingElse)
{
    // The chain is Top > Middle > Deep, with sets directly in Top and at the bottom in Deep.
    // Removing only the direct children would leave 3 and 13 behind. Folder Other with set 14, and
    // set 20 at the root, must survive.
    saveFolder(1, QStringLiteral("f1"), QStringLiteral("Top"));
    saveFolder(2, QStringLiteral("f2"), QStringLiteral("Middle"), QStringLiteral("f1"));
    saveFolder(3, QStringLiteral("f3"), QStringLiteral("Deep"), QStringLiteral("f2"));
    saveTemplate(11, QStringLiteral("f1"));
    saveTemplate(13, QStringLiteral("f3"));
    saveFolder(4, QStringLiteral("f4"), QStringLiteral("Other"));
    saveTemplate(14, QStringLiteral("f4"));
    saveTemplate(20);

    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->folders().size() == 2; }));
    QWidget* top = nullptr;
    // Two folders lie at the root, so the tile is found by its label instead of by position.
    // Hidden tiles are passed over, as they cannot be used for a menu.
    for (QWidget* tile : page->findChildren<QWidget*>(QStringLiteral("folderTile"))) {
        if (tile->isVisible()
            && tile->findChild<QLabel*>(QStringLiteral("folderName"))->text() == QStringLiteral("Top"))
            top = tile;
    }
    chooseFromMenu(top, QStringLiteral("delete"));
    EXPECT_EQ(alertMessage(),
              QStringLiteral("The folder and its sub-files will be deleted together. Are you sure to delete "
                             "this folder?"));
    confirmAlert();

    // The files are waited for but the rows below are read at once, so the test relies on rows
    // being gone no later than the set folders.
    ASSERT_TRUE(waitFor([this] { return !setFolderExists(13) && !setFolderExists(11); }));
    for (qint64 gone : {1, 2, 3, 11, 13})
        EXPECT_FALSE(row(gone)) << gone;
    for (qint64 kept : {4, 14, 20})
        EXPECT_TRUE(row(kept)) << kept;
    EXPECT_TRUE(setFolderExists(14));
    EXPECT_TRUE(setFolderExists(20));
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->folders().size() == 1; }));
}

TEST_F(LibraryTest, DeletingAnOpenSetOrItsFolderAsksToCloseItFirst)
{
    saveFolder(1, QStringLiteral("f1"), QStringLiteral("Shelf"));
    const TemplateFile inside = saveTemplate(11, QStringLiteral("f1"));
    const TemplateFile loose = saveTemplate(12);
    // Set 11 is open from inside the folder and set 12 from the root, one for each of the two ways
    // a delete can meet an open tab.
    m_main->openTemplate(inside);
    m_main->openTemplate(loose);
    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == 1; }));

    chooseFromMenu(page->findChildren<QWidget*>(QStringLiteral("folderTile")).first(),
                   QStringLiteral("delete"));
    // For a folder the usual question comes first, and only after it is confirmed do the open sets
    // below it stop the delete. The second confirmation merely closes the notice.
    confirmAlert();
    ASSERT_TRUE(waitFor([this] {
        return alertMessage()
               == QStringLiteral("The current template is already open, please save it before proceeding");
    }));
    confirmAlert();

    // For a single set there is no question beforehand: choosing delete leads straight to the
    // notice.
    chooseFromMenu(findVisible(page, QStringLiteral("templateCard")), QStringLiteral("delete"));
    ASSERT_TRUE(waitFor([this] {
        return alertMessage()
               == QStringLiteral("The current template is already open, please save it before proceeding");
    }));
    confirmAlert();
    // The folder is checked together with both sets, since a delete stopped halfway could have
    // removed the folder's row and left set 11 without a parent.
    for (qint64 kept : {1, 11, 12})
        EXPECT_TRUE(row(kept)) << kept;
    EXPECT_TRUE(setFolderExists(11));
    EXPECT_TRUE(setFolderExists(12));

    // Once closed, the set is deleted with its files.
    closeSavedTab(12);
    // If the tab were still open, the next delete would be refused again and the wait for the set
    // folder would run out with no hint of the cause.
    ASSERT_FALSE(MainPage::isOpen(12));
    chooseFromMenu(findVisible(page, QStringLiteral("templateCard")), QStringLiteral("delete"));
    EXPECT_EQ(alertMessage(), QStringLiteral("Are you sure you want to delete this template?"));
    confirmAlert();
    ASSERT_TRUE(waitFor([] { return !setFolderExists(12); }));
    EXPECT_FALSE(row(12));
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().isEmpty(); }));
}

TEST_F(LibraryTest, MovingAFolderGoesThroughTheChooserThatHidesIt)
{
    const TemplateFile a = saveFolder(2, QStringLiteral("fa"), QStringLiteral("A"));
    const TemplateFile b = saveFolder(1, QStringLiteral("fb"), QStringLiteral("B"));
    // This child shows later that a move changes one row: it names its parent by key, so it needs
    // no change when that parent moves.
    saveFolder(3, QStringLiteral("fc"), QStringLiteral("Inside B"), QStringLiteral("fb"));
    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->folders().size() == 2; }));
    QWidget* tileB = nullptr;
    for (QWidget* tile : page->findChildren<QWidget*>(QStringLiteral("folderTile"))) {
        if (tile->isVisible()
            && tile->findChild<QLabel*>(QStringLiteral("folderName"))->text() == QStringLiteral("B"))
            tileB = tile;
    }
    chooseFromMenu(tileB, QStringLiteral("move"));

    ASSERT_TRUE(waitFor(
            [this] { return findVisible(&m_window, QStringLiteral("templateChooserPage")) != nullptr; }));
    // The chooser is another page of the same class inside the main window, so it is looked up by
    // its own object name to tell it from `page`.
    auto* chooser = findVisible<LocalTemplateV1Page>(&m_window, QStringLiteral("templateChooserPage"));
    ASSERT_TRUE(waitFor([chooser] {
        return chooser->isIdle() && findVisible(chooser, QStringLiteral("folderTile")) != nullptr;
    }));
    // Offering B here would let it be moved into itself, and its whole subtree would no longer be
    // reachable from the root.
    EXPECT_EQ(namesOf(chooser->folders()), QStringList{QStringLiteral("A")})
            << "the moved folder is never offered";
    doubleClick(findVisible(chooser, QStringLiteral("folderIcon")));
    // With no folder picked, the OK button uses the folder the chooser is in, so A must have been
    // entered and listed before the click.
    ASSERT_TRUE(waitFor([chooser, &a] { return chooser->isIdle() && chooser->currentPath() == a.sId; }));
    click(findVisible(&m_window, QStringLiteral("chooserOk")));

    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Success"); }));
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->folders().size() == 1; }));
    // `path` holds the key of the parent folder, not a chain of names: B goes from the root key
    // "0" to "fa".
    EXPECT_EQ(row(b.id)->path, a.sId);
    EXPECT_EQ(row(3)->path, QStringLiteral("fb")) << "its contents move with it";
}

// In the chooser a click on a folder picks it, in blue, and the button uses it; a click on another moves the
// pick. Only a double-click enters a folder.
TEST_F(LibraryTest, ASingleClickOnAFolderChoosesItForTheChooser)
{
    saveFolder(1, QStringLiteral("f1"), QStringLiteral("Shelf"));
    saveFolder(2, QStringLiteral("f2"), QStringLiteral("Cold room"));
    saveTemplate(21);
    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == 1; }));
    chooseFromMenu(findVisible(page, QStringLiteral("templateCard")), QStringLiteral("move"));
    ASSERT_TRUE(waitFor(
            [this] { return findVisible(&m_window, QStringLiteral("templateChooserPage")) != nullptr; }));
    auto* chooser = findVisible<LocalTemplateV1Page>(&m_window, QStringLiteral("templateChooserPage"));
    ASSERT_TRUE(waitFor([chooser] { return chooser->isIdle() && chooser->folders().size() == 2; }));
    // Finds a visible tile by its folder name. It returns null when there is none, which is why
    // both tiles are asserted before they are clicked.
    const auto tileNamed = [chooser](const QString& name) -> QWidget* {
        for (QWidget* tile : chooser->findChildren<QWidget*>(QStringLiteral("folderTile"))) {
            if (tile->isVisible() && tile->findChild<QLabel*>(QStringLiteral("folderName"))->text() == name)
                return tile;
        }
        return nullptr;
    };
    QWidget* shelf = tileNamed(QStringLiteral("Shelf"));
    QWidget* cold = tileNamed(QStringLiteral("Cold room"));
    ASSERT_TRUE(shelf != nullptr && cold != nullptr);
    // The pick shows: its tile is drawn with the blue frame.
    const auto framed = [](QWidget* tile) {
        // Reads one pixel two in from the left edge at half height, where the frame runs but no
        // icon or text does.
        return tile->grab().toImage().pixelColor(2, tile->height() / 2);
    };
    // The colour is taken before the first click, so the comparison needs no fixed colour value,
    // only a change.
    const QColor plain = framed(shelf);
    // The other folder is clicked first on purpose: the second click must both set the new pick
    // and clear this one.
    click(cold);
    click(shelf);
    EXPECT_TRUE(shelf->property("chosen").toBool());
    EXPECT_FALSE(cold->property("chosen").toBool());
    EXPECT_NE(framed(shelf), plain);
    EXPECT_EQ(chooser->currentPath(), QStringLiteral("0")) << "a click does not enter the folder";
    click(findVisible(&m_window, QStringLiteral("chooserOk")));
    // The row is tested before its path is read, so a missing row makes the wait go on instead of
    // being dereferenced.
    ASSERT_TRUE(waitFor([this] { return row(21) && row(21)->path == QStringLiteral("f1"); }));
    delete page;
}

// A move or delete the catalogue does not carry out says so; the set stays where it was.
TEST_F(LibraryTest, AMoveOrDeleteTheCatalogueRefusesSaysSo)
{
    saveFolder(1, QStringLiteral("f1"), QStringLiteral("Shelf"));
    saveTemplate(21);
    // An ordinary file stands where a directory is needed. "blocked/data" can then never be
    // created below it, so the second catalogue fails to open on any platform.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TemplateDbHelper broken(m_dir.filePath(QStringLiteral("blocked/data")));
    EXPECT_FALSE(waitResult(broken.opened()).ok());

    // Moves the listed card into folder f1; `failing` swaps in the broken catalogue before the move.
    const auto moveIntoShelf = [&](bool failing) {
        auto* page = show(new LocalTemplateV1Page);
        ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == 1; }));
        chooseFromMenu(findVisible(page, QStringLiteral("templateCard")), QStringLiteral("move"));
        ASSERT_TRUE(waitFor(
                [this] { return findVisible(&m_window, QStringLiteral("templateChooserPage")) != nullptr; }));
        auto* chooser = findVisible<LocalTemplateV1Page>(&m_window, QStringLiteral("templateChooserPage"));
        ASSERT_TRUE(waitFor([chooser] {
            return chooser->isIdle() && findVisible(chooser, QStringLiteral("folderTile")) != nullptr;
        }));
        doubleClick(findVisible(chooser, QStringLiteral("folderIcon")));
        ASSERT_TRUE(waitFor(
                [chooser] { return chooser->isIdle() && chooser->currentPath() == QStringLiteral("f1"); }));
        // The catalogue is swapped or the row removed only now, with page and chooser already
        // listed. Any earlier and the listing would fail, not the move.
        if (failing)
            TemplateDbHelper::setInstance(&broken);
        else
            ASSERT_TRUE(waitResult(m_db->deleteFile(21)).ok()) << "gone from the catalogue behind the list";
        click(findVisible(&m_window, QStringLiteral("chooserOk")));
        // Toasts show for seconds: give a loaded machine room to show and hide them.
        ASSERT_TRUE(waitFor(
                [this] { return toastText() == QStringLiteral("The template could not be moved"); }, 10000));
        TemplateDbHelper::setInstance(m_db.get());
        // Both runs expect the same message. The old toast has to fade first, or the second run
        // could take it for its own.
        ASSERT_TRUE(waitFor([this] { return toastText().isEmpty(); }, 10000));
        delete page;
    };
    ASSERT_NO_FATAL_FAILURE(moveIntoShelf(true));
    EXPECT_EQ(row(21)->path, QStringLiteral("0"));
    // A set gone from the catalogue changes no row: that is no success either.
    ASSERT_NO_FATAL_FAILURE(moveIntoShelf(false));
    EXPECT_FALSE(row(21));

    saveTemplate(22);
    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == 1; }));
    chooseFromMenu(findVisible(page, QStringLiteral("templateCard")), QStringLiteral("delete"));
    // The menu is already chosen and the question is showing, so the confirmed delete is the first
    // thing that meets the broken catalogue.
    TemplateDbHelper::setInstance(&broken);
    confirmAlert();
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("The template could not be deleted"); },
                        10000));
    TemplateDbHelper::setInstance(m_db.get());
    EXPECT_TRUE(row(22));
    // The files have to outlive a failed delete: with the row still there and the folder gone, the
    // list would offer a set that cannot be opened.
    EXPECT_TRUE(setFolderExists(22));
    delete page;
}

TEST_F(LibraryTest, OpeningACardReadsItsPagesAndKeepsTheFiveTabLimit)
{
    saveTemplate(7);
    std::vector<TemplateSet> opened;
    // Declared after `opened`, so it is destroyed before the vector its handler writes to.
    Subscription heard = EventBusExt::getDefault().on<TemplateEditEvent>(
            [&opened](const TemplateEditEvent& event) { opened.push_back(event.set); });
    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] {
        return page->isIdle() && findVisible(page, QStringLiteral("templateCard")) != nullptr;
    }));
    EXPECT_TRUE(page->templates().first().undecodedPages) << "the listing leaves pages undecoded";
    QWidget* card = findVisible(page, QStringLiteral("templateCard"));

    // Fills the five tabs with sets that exist only in memory, leaving no room for the stored one.
    for (qint64 id : {101, 102, 103, 104, 105})
        m_main->openTemplate(TemplateSet::create(id, QStringLiteral("Open"), 80, 80, id, id));
    doubleClick(card);
    // Delivers whatever the double-click may have posted, so that the empty vector means a refusal
    // and not an event still waiting.
    drainBus();
    EXPECT_TRUE(opened.empty()) << "a sixth set is refused";

    closeSavedTab(105);
    doubleClick(card);
    // The pages are read before the event is fired, so the bus is drained on each poll and not
    // just once.
    ASSERT_TRUE(waitFor([&opened] {
        drainBus();
        return !opened.empty();
    }));
    EXPECT_EQ(opened.front().id, 7);
    // The same set was listed with its pages undecoded. The event must carry the decoded ones,
    // here a first page with two elements.
    EXPECT_FALSE(opened.front().undecodedPages);
    EXPECT_EQ(opened.front().templates.front().elements.size(), 2u);
}

TEST_F(LibraryTest, RecentPageShowsTheTenLastOpenedAndDeletesWithFiles)
{
    for (qint64 id = 1; id <= 11; ++id) {
        saveTemplate(id);
        // 7 and 11 share no factor, so the eleven sets get eleven different times, in an order
        // unlike that of their ids. A page that sorted by id would be caught.
        ASSERT_TRUE(waitResult(m_db->updateById(id, 1000 + (id * 7) % 11)).ok());
    }
    auto* page = show(new RecentTemplatePage);
    ASSERT_TRUE(waitFor([page] { return page->templates().size() == 10; }));
    QList<qint64> ids;
    for (const TemplateSet& set : page->templates())
        ids.append(set.id);
    // Open times 1000 + (id × 7 mod 11): id 3 has 10, id 8 has 1, id 11 has 0 and drops out.
    EXPECT_EQ(ids.first(), 3);
    EXPECT_EQ(ids.last(), 8);
    EXPECT_FALSE(ids.contains(11));

    QWidget* first = findVisible(page, QStringLiteral("templateCard"));
    ASSERT_TRUE(waitFor([&first, page] {
        first = findVisible(page, QStringLiteral("templateCard"));
        return first != nullptr;
    }));
    // The recent list's menu needs no pointer over the card first.
    chooseFromMenu(first, QStringLiteral("delete"), false);
    confirmAlert();
    ASSERT_TRUE(waitFor([] { return !setFolderExists(3); }));
    EXPECT_FALSE(row(3));

    // Saving anywhere lists again; the next one moves up.
    EventBusExt::getDefault().fire(LocalTemplateUpdateEvent{{}, 5});
    // With set 3 deleted exactly ten are left. Set 11, whose time of 1000 is the oldest, therefore
    // takes the last place.
    ASSERT_TRUE(
            waitFor([page] { return page->templates().size() == 10 && page->templates().last().id == 11; }));
}

TEST_F(LibraryTest, CardsShowTheirThumbnailAndTheCachedCopyAfterwards)
{
    TemplateFile set = saveTemplate(5);
    // The thumbnail is stored as a relative path inside the set's folder. getFile turns it into
    // the real location for writing the picture.
    const QString relative = FileUtils::getTemplateSetDirPath(5) + QStringLiteral("/thumb_red.png");
    QImage red(80, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(*FileUtils::getFile(relative)));
    set.thumbnail = relative;

    auto centreIsRed = [](QWidget* card) {
        const QImage shot = card->grab().toImage();
        // The picture box is a square with a margin of 8, so on a card 200 wide its centre lies at
        // (200 - 16) / 2 + 8 = 100 from the top. The limits on red and green leave room for
        // scaling and smoothing.
        const QColor centre = shot.pixelColor(shot.width() / 2, (card->width() - 16) / 2 + 8);
        return centre.red() > 200 && centre.green() < 60;
    };
    // The second round builds a new card for the same set once the first has shown its picture, so
    // a cached copy has to look the same as the loaded one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* card = show(new LocalTemplateItemV1(set, LocalTemplateDisplayType::Local));
        card->resize(200, 280);
        ASSERT_TRUE(waitFor([&] { return centreIsRed(card); }));
        delete card;
    }
}

TEST_F(LibraryTest, FlatLocalPageListsTemplatesNewestFirstAndNeverFolderRows)
{
    saveFolder(1, QStringLiteral("f1"), QStringLiteral("Shelf"));
    saveTemplate(2, QStringLiteral("f1"));
    saveTemplate(3);
    auto* page = show(new RecentTemplatePage(RecentTemplatePage::Kind::Local));
    // Set 2 lies in a folder and is listed all the same, while the folder itself adds no entry:
    // two sets, not three rows.
    ASSERT_TRUE(waitFor([page] { return page->templates().size() == 2; }));
    EXPECT_EQ(page->templates().first().id, 3);
    EXPECT_EQ(page->templates().last().id, 2);
    ASSERT_TRUE(waitFor([page] {
        int cards = 0;
        for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("localTemplateItem")))
            cards += card->isVisible() ? 1 : 0;
        return cards == 2;
    }));
}

TEST(LocalTemplateItemTest, TheThumbnailKeepsTheLabelsProportionsAndASizelessSetGetsASquare)
{
    const QRectF panel(0, 0, 220, 120);

    // A margin of 10 leaves 200 × 100 of the panel. 200 × 400 is scaled by 100 / 400 to 50 × 100
    // and centred at 10 + (200 - 50) / 2 = 85. If either side is 0 there are no proportions to
    // keep, and a square of 100 starts at 10 + (200 - 100) / 2 = 60.
    const struct
    {
        int width;
        int height;
        QRectF expected;
    } cases[] = {
            {400, 200, QRectF(10, 10, 200, 100)},
            {200, 400, QRectF(85, 10, 50, 100)},
            {0, 0, QRectF(60, 10, 100, 100)},
            {400, 0, QRectF(60, 10, 100, 100)},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
        EXPECT_EQ(LocalTemplateItem::thumbnailRect(panel, c.width, c.height), c.expected);
    }
}

TEST_F(LibraryTest, FlatPageCardsShowTheirButtonsUnderThePointerAndDeleteAfterAsking)
{
    saveTemplate(2);
    saveTemplate(3);
    std::vector<qint64> opened;
    int loginAsked = 0;
    Subscription edits = EventBusExt::getDefault().on<TemplateEditEvent>(
            [&opened](const TemplateEditEvent& event) { opened.push_back(event.set.id); });
    Subscription logins = EventBusExt::getDefault().on<ShowLoginEvent>(
            [&loginAsked](const ShowLoginEvent&) { ++loginAsked; });
    auto* page = show(new RecentTemplatePage(RecentTemplatePage::Kind::Local));
    auto cards = [page] {
        QList<LocalTemplateItem*> shown;
        for (auto* card : page->findChildren<LocalTemplateItem*>()) {
            if (card->isVisible())
                shown << card;
        }
        return shown;
    };
    ASSERT_TRUE(waitFor([&cards] { return cards().size() == 2; }));
    LocalTemplateItem* newest = cards().first();
    EXPECT_EQ(newest->templateSet().id, 3);
    LocalTemplateItem* older = cards().last();
    // The pointer goes to the older card first, so the second move also proves that a card gives
    // up its buttons when the pointer leaves it.
    QTest::mouseMove(older, older->rect().center());
    ASSERT_TRUE(waitFor([older] { return older->hovered(); }));
    QTest::mouseMove(newest, newest->rect().center());
    ASSERT_TRUE(waitFor([newest, older] { return newest->hovered() && !older->hovered(); }));
    for (const char* button :
         {"ic_item_edit", "ic_item_print", "ic_share", "ic_item_upload", "ic_item_delete"}) {
        EXPECT_NE(findVisible(newest, QLatin1String(button)), nullptr) << button;
        EXPECT_EQ(findVisible(older, QLatin1String(button)), nullptr) << "only under the pointer: " << button;
    }

    click(findVisible(newest, QStringLiteral("ic_share")));
    drainBus();
    EXPECT_EQ(loginAsked, 1) << "sharing needs a signed-in user";

    click(findVisible(newest, QStringLiteral("ic_item_edit")));
    drainBus();
    EXPECT_EQ(opened, std::vector<qint64>{3});

    // The listing left the pages undecoded; what is printed has them all.
    std::vector<TemplateSet> printed;
    LibraryActions::setHooks(
            {[&printed](QWidget*, const TemplateSet& set) { printed.push_back(set); }, {}, {}});
    // The edit click may have left set 3 open in a tab. It is closed here because the delete at
    // the end needs a set that is not open.
    closeSavedTab(3);
    click(findVisible(newest, QStringLiteral("ic_item_print")));
    // The hook holds a reference to the local vector, so it is taken out right after the click.
    // This also means printing has to call it before the click returns.
    LibraryActions::setHooks({});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_FALSE(printed.front().undecodedPages);
    EXPECT_EQ(printed.front().templates.front().elements.size(), 2u);

    click(findVisible(newest, QStringLiteral("ic_item_delete")));
    confirmAlert();
    ASSERT_TRUE(waitFor([&cards] { return cards().size() == 1; }));
    ASSERT_TRUE(waitFor([] { return !setFolderExists(3); }));
    EXPECT_FALSE(row(3));
    EXPECT_TRUE(row(2)) << "only the chosen set goes";
}

// The area the home page leaves its library in a 1366 × 768 window: the left column (200) and the settings
// column (300) beside it, the tab bar above.
const QSize kSmallLibrary(866, 700);

// Only visible cards count. A page may hold further cards that are made but not shown, and callers
// want those a user could click.
QList<LocalTemplateItemV1*> shownCards(QWidget* page)
{
    QList<LocalTemplateItemV1*> shown;
    for (auto* card : page->findChildren<LocalTemplateItemV1*>(QStringLiteral("templateCard"))) {
        if (card->isVisible())
            shown.append(card);
    }
    return shown;
}

// Compares the label's full text, so a name cut short on screen is still found. Null means that no
// such card is shown now, not that the set is missing from the list.
LocalTemplateItemV1* cardNamed(QWidget* page, const QString& name)
{
    for (LocalTemplateItemV1* card : shownCards(page)) {
        if (card->findChild<QLabel*>(QStringLiteral("cardName"))->text() == name)
            return card;
    }
    return nullptr;
}

// Turns the wheel over the list until it stops moving.
void wheelToTheEnd(QScrollArea* scroll)
{
    QWidget* viewport = scroll->viewport();
    const QPoint at = viewport->rect().center();
    // One notch of -120 per step, with events processed in between so the page can make and drop
    // cards on the way. The maximum is read again each time, as it may change with the contents,
    // and the cap of 500 ends the loop if the bar never moves.
    for (int step = 0;
         step < 500 && scroll->verticalScrollBar()->value() < scroll->verticalScrollBar()->maximum();
         ++step) {
        QWheelEvent wheel(at,
                          viewport->mapToGlobal(at),
                          QPoint(),
                          QPoint(0, -120),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
        QApplication::processEvents();
    }
}

TEST_F(LibraryTest, AFolderOfManyTemplatesMakesCardsForWhatIsShownAndASaveRemakesOnlyWhatChanged)
{
    constexpr int kMany = 160;
    saveFolder(1, QStringLiteral("f1"), QStringLiteral("Shelf"));
    // Ids run from 100 to 259 and the newest comes first, so "Set 259" heads the list and "Set
    // 100" is the very last card.
    for (qint64 id = 100; id < 100 + kMany; ++id)
        saveTemplate(id, QStringLiteral("f1"));
    auto* page = show(new LocalTemplateV1Page);
    page->resize(kSmallLibrary);
    ASSERT_TRUE(waitFor(
            [page] { return page->isIdle() && findVisible(page, QStringLiteral("folderIcon")) != nullptr; }));
    doubleClick(findVisible(page, QStringLiteral("folderIcon")));
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == kMany; }));
    ASSERT_TRUE(waitFor([page] { return cardNamed(page, QStringLiteral("Set 259")) != nullptr; }))
            << "the newest first";
    // Four cards a row and about two rows a screen: cards for the screen and the next half, not 160.
    EXPECT_LT(page->findChildren<QWidget*>(QStringLiteral("templateCard")).size(), 32);

    auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("libraryScroll"));
    ASSERT_TRUE(waitFor([scroll] { return scroll->verticalScrollBar()->maximum() > 8000; })) << "40 rows";
    wheelToTheEnd(scroll);
    ASSERT_TRUE(waitFor([page] { return cardNamed(page, QStringLiteral("Set 100")) != nullptr; }));
    EXPECT_EQ(cardNamed(page, QStringLiteral("Set 259")), nullptr);
    // Dropping cards may come some time after the scrolling, so the count is polled. Without it a
    // list scrolled once from end to end would keep all 160.
    ASSERT_TRUE(waitFor([page] {
        return page->findChildren<QWidget*>(QStringLiteral("templateCard")).size() < 48;
    })) << "cards far behind are let go";
    LocalTemplateItemV1* last = cardNamed(page, QStringLiteral("Set 100"));
    EXPECT_TRUE(page->rect().contains(last->mapTo(page, last->rect().center())));

    // One set renamed and saved: the page lists again in place, and only that card is made anew.
    const int position = scroll->verticalScrollBar()->value();
    // A QPointer turns null when its card is destroyed, so it can tell a card that was kept from a
    // new one with the same name. The card about to be renamed is left out, since it is meant to
    // be replaced.
    QList<QPointer<LocalTemplateItemV1>> kept;
    for (LocalTemplateItemV1* card : shownCards(page)) {
        if (card != last)
            kept.append(card);
    }
    // With no cards collected, the loop below would pass without having checked anything.
    ASSERT_FALSE(kept.isEmpty());
    // The name is changed straight in the catalogue, so the page can only learn of it from the
    // event fired next.
    ASSERT_TRUE(waitResult(m_db->renameFileNameById(100, QStringLiteral("Renamed"))).ok());
    EventBusExt::getDefault().fire(LocalTemplateUpdateEvent{{}, 100});
    ASSERT_TRUE(waitFor(
            [page] { return page->isIdle() && cardNamed(page, QStringLiteral("Renamed")) != nullptr; }));
    EXPECT_EQ(cardNamed(page, QStringLiteral("Set 100")), nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), position);
    for (const QPointer<LocalTemplateItemV1>& card : kept) {
        ASSERT_FALSE(card.isNull());
        EXPECT_TRUE(card->isVisible());
    }

    // The menu and a double-click act on a card made on the way down.
    std::vector<qint64> opened;
    Subscription heard = EventBusExt::getDefault().on<TemplateEditEvent>(
            [&opened](const TemplateEditEvent& event) { opened.push_back(event.set.id); });
    doubleClick(cardNamed(page, QStringLiteral("Renamed")));
    ASSERT_TRUE(waitFor([&opened] {
        drainBus();
        return !opened.empty();
    }));
    EXPECT_EQ(opened.front(), 100);
    chooseFromMenu(cardNamed(page, QStringLiteral("Set 101")), QStringLiteral("delete"));
    confirmAlert();
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->templates().size() == kMany - 1; }));
    EXPECT_FALSE(row(101));
    ASSERT_TRUE(waitFor([page] { return cardNamed(page, QStringLiteral("Set 101")) == nullptr; }));
    // Set 102 comes just before the deleted one in the list, so its card shows that the neighbours
    // outlast the new listing.
    EXPECT_NE(cardNamed(page, QStringLiteral("Set 102")), nullptr);

    // A folder entered again starts at its top.
    scroll->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(waitFor([page] { return findVisible(page, QStringLiteral("pathUp")) != nullptr; }));
    click(findVisible(page, QStringLiteral("pathUp")));
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && page->currentPath() == QStringLiteral("0"); }));
    ASSERT_TRUE(waitFor([page] { return findVisible(page, QStringLiteral("folderIcon")) != nullptr; }));
    // The root is left scrolled as far as it goes, so that an offset carried over into the folder
    // would show.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    doubleClick(findVisible(page, QStringLiteral("folderIcon")));
    ASSERT_TRUE(waitFor(
            [page] { return page->isIdle() && cardNamed(page, QStringLiteral("Set 259")) != nullptr; }));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(LibraryTest, CardCaptionsStayWholeAndApartInASmallWindow)
{
    struct Entry
    {
        qint64 id;
        QString name;
        qint64 printed;
    };

    // A long name with spaces to break at, a short one, and one of wide characters without any
    // space. The counts 123456 and 999 read "123.5k" and "999", which gives print lines of
    // different length.
    const Entry entries[] = {
            {1, QStringLiteral("Cold storage shelf label with a very long name indeed"), 123456},
            {2, QStringLiteral("Price"), 999},
            {3, QString(40, QChar(0x6807)), 25000}, // a long Chinese name
    };
    for (const Entry& entry : entries) {
        TemplateFile set = saveTemplate(entry.id);
        set.name = entry.name;
        set.tm_count = entry.printed;
        // Without a second column the column label would have no text, and one of the four
        // captions could not be measured.
        set.templates.front().colNum = 2;
        ASSERT_TRUE(waitResult(m_db->save(set)).ok());
    }
    auto* page = show(new LocalTemplateV1Page);
    page->resize(kSmallLibrary);
    ASSERT_TRUE(waitFor([page] { return page->isIdle() && shownCards(page).size() == 3; }));
    for (LocalTemplateItemV1* card : shownCards(page)) {
        auto* name = card->findChild<QLabel*>(QStringLiteral("cardName"));
        SCOPED_TRACE(name->text().toStdString());
        const QRect picture = card->thumbnailBox();
        QList<QRect> taken;
        for (const char* part : {"cardName", "cardColumns", "cardSize", "cardPrinted"}) {
            auto* label = card->findChild<QLabel*>(QLatin1String(part));
            ASSERT_NE(label, nullptr) << part;
            ASSERT_TRUE(label->isVisible()) << part;
            // Label positions are relative to their own parent, so each is mapped to the card
            // before it is compared with the card's edges and the other labels.
            const QRect box(label->mapTo(card, QPoint(0, 0)), label->size());
            EXPECT_TRUE(card->rect().contains(box)) << part;
            EXPECT_GE(box.top(), picture.bottom()) << part << ": below the thumbnail";
            EXPECT_GE(box.height(), label->fontMetrics().height()) << part << ": whole lines";
            // Each label is compared with those before it, which by the last one has covered every
            // pair.
            for (const QRect& other : std::as_const(taken))
                EXPECT_FALSE(box.intersects(other)) << part;
            taken.append(box);
            // Every text but the name is shown whole; the name ends in "…" where it is too long.
            if (label != name) {
                EXPECT_GE(box.width(), label->fontMetrics().horizontalAdvance(label->text())) << part;
            }
        }
    }
    // The long name still reads whole where it matters: in the label's text and its tooltip.
    auto* longName = cardNamed(page, entries[0].name);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->findChild<QLabel*>(QStringLiteral("cardName"))->toolTip(), entries[0].name);
}

TEST_F(LibraryTest, AFailingCatalogueShowsTheRetryViewInsteadOfSpinning)
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TemplateDbHelper broken(m_dir.filePath(QStringLiteral("blocked/data")));
    EXPECT_FALSE(waitResult(broken.opened()).ok());
    // Set before the pages are made, so their very first listing fails and no earlier contents can
    // hide the placeholder.
    TemplateDbHelper::setInstance(&broken);

    auto* page = show(new LocalTemplateV1Page);
    ASSERT_TRUE(waitFor([page] { return findVisible(page, QStringLiteral("pageFailed")) != nullptr; }));
    auto* recent = show(new RecentTemplatePage);
    ASSERT_TRUE(waitFor([recent] { return findVisible(recent, QStringLiteral("pageFailed")) != nullptr; }));

    // Once the catalogue answers, a tap on the placeholder lists again.
    TemplateDbHelper::setInstance(m_db.get());
    // Saved after the working catalogue is back, so the retry has a card to show. An empty list
    // would not tell a successful retry from one that found nothing.
    saveTemplate(9);
    recent->hide();
    click(findVisible(page, QStringLiteral("pageFailed")));
    ASSERT_TRUE(waitFor([page] { return findVisible(page, QStringLiteral("templateCard")) != nullptr; }));
    // Both pages were made while `broken` was the instance, so they are deleted before it goes out
    // of scope.
    delete recent;
    delete page;
}

} // namespace
} // namespace orv
