/*
 * Runs the import page and its dialog as a user would, with mouse, key and drop events sent to
 * real widgets, and checks the outcome through the page, its grid and the static excelList. Most
 * tests copy a fixture file, open it through openAndWait, act on the table and then import or
 * leave. Files are read in the background, so results that arrive later are awaited with
 * WAIT_TRUE, while immediate ones are checked directly. The list, the file picker and the file
 * reader are shared by all pages, which is why the fixture resets them around each test.
 */
#include "sheet/excel_import_page.h"

#include "base/event_bus.h"
#include "platform/file_dialogs.h"
#include "sheet/excel_detail_page.h"
#include "sheet/excel_grid.h"
#include "sheet/sheet_limits.h"
#include "sheet/sheet_texts.h"
#include "sheet_test_env.h"
#include "shell/translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace orv {
namespace {

// Milliseconds, and a limit rather than a delay: a wait ends as soon as its condition holds, and
// the event loop keeps running meanwhile. WAIT_TRUE contains a fatal assertion, so it can stand
// only in functions that return void.
constexpr int kTimeout = 5000;

// Waits for a condition with a time-out, failing the test when it never holds.
#define WAIT_TRUE(condition)                                                                                 \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, kTimeout)) << #condition

// Gives the tests a page on screen and short ways to reach its widgets. The widgets are found by
// object name, so renaming one in the page breaks the lookups here.
class ExcelImportPageTest : public SheetTestEnv
{
protected:
    // The list is static and outlives a page, so a test must not begin with elements left by
    // another.
    void SetUp() override
    {
        SheetTestEnv::SetUp();
        ExcelImportPage::excelList().clear();
    }

    // An empty function takes the test's own picker or reader out again. Tests install lambdas
    // that capture local variables by reference, so none may stay installed once the test body has
    // ended.
    void TearDown() override
    {
        ExcelImportPage::setFilePicker({});
        ExcelImportPage::setFileReader({});
        ExcelImportPage::excelList().clear();
        SheetTestEnv::TearDown();
    }

    // The fixed size matters to tests that count visible columns or click near the edges. The
    // exposure check is non-fatal because a function that returns a value cannot hold a fatal
    // assertion.
    std::unique_ptr<ExcelImportPage> showPage(int mode = 1)
    {
        auto page = std::make_unique<ExcelImportPage>(mode, ElementType::Text, kExcelCodeType);
        page->resize(1000, 700);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    /// Opens a file and waits for the sheet grid.
    [[nodiscard]] static bool openAndWait(ExcelImportPage& page, const QString& path)
    {
        // The call returns before the file is read; success shows when the grid appears. A file
        // that fails to open makes this return false after the time-out, and the caller asserts on
        // that.
        page.openExcelFile(path);
        return QTest::qWaitFor([&] { return page.gridShown(); }, kTimeout);
    }

    static QTableView* table(ExcelImportPage& page)
    {
        return page.findChild<QTableView*>(QStringLiteral("excelGrid"));
    }

    // Row and column are the view's, not the sheet's: in single-column mode column 0 is whichever
    // column is shown first. The point is in viewport coordinates, so events must go to the
    // viewport.
    static QPoint cellCenter(ExcelImportPage& page, int row, int column)
    {
        QTableView* view = table(page);
        return view->visualRect(view->model()->index(row, column)).center();
    }

    // Sends no keyboard modifiers, so a toggle or area click depends on the mode that an earlier
    // key press set on the grid.
    static void clickCell(ExcelImportPage& page, int row, int column)
    {
        QTest::mouseClick(table(page)->viewport(), Qt::LeftButton, {}, cellCenter(page, row, column));
    }

    // Sends one raw mouse event, so a drag can be built step by step with the button held. A move
    // names no button as its cause and reports the held ones separately, as Qt does; a release
    // passes no held buttons.
    static void press(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type,
                          at,
                          widget->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // A hidden toast counts as no message, so a text left in the label from earlier is not taken
    // for a new one.
    static QString toast(ExcelImportPage& page)
    {
        auto* label = page.findChild<QLabel*>(QStringLiteral("excelToast"));
        return label->isVisible() ? label->text() : QString();
    }

    // Names come in the order of the label widgets, and the tests compare that order too.
    static QStringList shownNames(ExcelImportPage& page)
    {
        QStringList names;
        for (auto* label : page.findChildren<QLabel*>(QStringLiteral("excelFileName")))
            names.append(label->text());
        return names;
    }
};

// Importing one file twice must keep both copies, and a page created later must find them again.
TEST_F(ExcelImportPageTest, ImportCopiesTheFileAndReopensItFromTheList)
{
    const QString picked = fixtureCopy("libreoffice.xlsx", QStringLiteral("a.xlsx"));
    ExcelImportPage::setFilePicker([&](QWidget*) { return picked; });
    auto page = showPage();
    auto* importButton = page->findChild<QPushButton*>(QStringLiteral("excelImportFile"));
    QTest::mouseClick(importButton, Qt::LeftButton);
    QTest::mouseClick(importButton, Qt::LeftButton);
    // The second copy gets a free name, "a-1.xlsx", and is listed above the first.
    WAIT_TRUE((shownNames(*page)) == (QStringList({QStringLiteral("a-1.xlsx"), QStringLiteral("a.xlsx")})));
    EXPECT_EQ(SpUtils::getExcelPaths()->size(), 2);
    EXPECT_FALSE(page->gridShown()); // importing does not open the file

    // A new page shows what was remembered; a double-click opens the row.
    page.reset();
    page = showPage();
    auto* list = page->findChild<QListWidget*>(QStringLiteral("excelFileList"));
    WAIT_TRUE((list->count()) == (2));
    auto* hint = page->findChild<QLabel*>(QStringLiteral("excelOpenHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("Double-click a file to open it"));
    // Row 1 is the older import, "a.xlsx", because the newest stands on top.
    const QPoint row = list->visualItemRect(list->item(1)).center();
    // A real double-click: press and release, then the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    WAIT_TRUE(page->gridShown());
    // The copy in the program's own folder is opened, not the file that was picked.
    EXPECT_EQ(page->selectedPath(), fileFolder() + QStringLiteral("/a.xlsx"));
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("excelSheetTabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Zeta"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Middle"));
    EXPECT_EQ(table(*page)->model()->index(0, 0).data().toString(), QStringLiteral("Name"));
}

// Without a picker of its own the page asks the platform's file dialogs, so their queued answers reach it.
TEST_F(ExcelImportPageTest, ImportPicksThroughThePlatformFileDialogs)
{
    const QString picked = fixtureCopy("libreoffice.xlsx", QStringLiteral("c.xlsx"));
    // Answers are handed out in the order queued: the empty one stands for a cancelled dialog, the
    // next for a chosen file.
    FileDialogs::queueAnswer({});
    FileDialogs::queueAnswer({picked});
    auto page = showPage();
    auto* importButton = page->findChild<QPushButton*>(QStringLiteral("excelImportFile"));
    QTest::mouseClick(importButton, Qt::LeftButton);
    EXPECT_TRUE(shownNames(*page).isEmpty()) << "a cancelled dialog imports nothing";
    QTest::mouseClick(importButton, Qt::LeftButton);
    // The click has taken its answer by now, so the queue can be emptied before the import shows;
    // nothing is left for a later test.
    FileDialogs::clearQueuedAnswers();
    WAIT_TRUE((shownNames(*page)) == (QStringList{QStringLiteral("c.xlsx")}));
}

// Follows a selection from the grid to the static list: each selected column becomes one element
// with its kind, and each selected row one content of it.
TEST_F(ExcelImportPageTest, ConfirmLeavesExactlyTheGridsList)
{
    // Three old elements, so a confirm that appended would leave five where two are expected.
    ExcelImportPage::excelList().assign(3, ExcelElement{});
    auto page = showPage();
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("b.xlsx"))));
    QSignalSpy finished(page.get(), &ExcelImportPage::finished);

    // Column kind of the second column: barcode.
    auto* kind = page->findChild<QComboBox*>(QStringLiteral("excelColumnKind1"));
    ASSERT_NE(kind, nullptr);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand.
    kind->setCurrentIndex(1);
    emit kind->activated(1);

    // Click "Apple", then Shift-click the "2" of the row below: a two-by-two rectangle.
    clickCell(*page, 1, 0);
    QTest::keyPress(page.get(), Qt::Key_Shift);
    const ExcelGrid& grid = page->detailPage()->grid();
    // The key may be handled after keyPress returns; clicking before area mode is on would replace
    // the selection instead of extending it.
    WAIT_TRUE(grid.areaMode());
    clickCell(*page, 2, 1);
    QTest::keyRelease(page.get(), Qt::Key_Shift);
    WAIT_TRUE(!grid.areaMode());
    // Rows 1 and 2 by columns 0 and 1.
    EXPECT_EQ(grid.selectedCount(), 4);

    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("excelImport")), Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    const auto& list = ExcelImportPage::excelList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].elementType, ElementType::Text);
    EXPECT_EQ(list[1].elementType, ElementType::Barcode);
    ASSERT_EQ(list[0].contents.size(), 2u);
    EXPECT_EQ(list[0].contents[0].content, QStringLiteral("Apple"));
    EXPECT_EQ(list[0].contents[1].content, QStringLiteral("Pear"));
    EXPECT_EQ(list[1].contents[0].content, QStringLiteral("1.5"));
    EXPECT_EQ(list[1].contents[1].content, QStringLiteral("2"));
}

// The sheet has six rows and four columns, and the drag starts at row 1, column 1. A position past
// the last cell must count as the last row and column, not as no cell.
TEST_F(ExcelImportPageTest, DraggingPastTheEdgesClampsToTheLastCell)
{
    auto page = showPage();
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("c.xlsx"))));
    QWidget* viewport = table(*page)->viewport();
    const ExcelGrid& grid = page->detailPage()->grid();
    press(viewport, QEvent::MouseButtonPress, cellCenter(*page, 1, 1), Qt::LeftButton);
    press(viewport, QEvent::MouseMove, cellCenter(*page, 2, 2), Qt::LeftButton);
    // The viewport's far corner, beyond the last row and column of the sheet.
    press(viewport, QEvent::MouseMove, QPoint(viewport->width() - 2, viewport->height() - 2), Qt::LeftButton);
    press(viewport,
          QEvent::MouseButtonRelease,
          QPoint(viewport->width() - 2, viewport->height() - 2),
          Qt::NoButton);
    // Rows 1 to 5 (the last) and columns 1 to 3 (the last): never back to row or column 0.
    EXPECT_EQ(grid.selectedCount(), 5 * 3);
    // The far corner of the rectangle is the sheet's last cell, row 5 and column 3.
    EXPECT_TRUE(grid.isSelected(grid.rowCount() - 1, grid.columnCount() - 1));
    EXPECT_FALSE(grid.isSelected(0, 0));
    EXPECT_EQ(grid.startPos(), (ExcelGridPos{1, 1}));
}

// Walks through the keys in one session: Enter, Ctrl+A, Tab, held Ctrl, Ctrl+D and Esc. What a key
// does depends on whether the file list or the grid is showing.
TEST_F(ExcelImportPageTest, KeysOfTheFileListAndTheGrid)
{
    auto page = showPage();
    QSignalSpy finished(page.get(), &ExcelImportPage::finished);
    // No file is chosen yet, so Enter answers with a message and does not finish the page.
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(toast(*page), QStringLiteral("Please select a file"));

    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("d.xlsx"))));
    const ExcelGrid& grid = page->detailPage()->grid();
    QTest::keyClick(page.get(), Qt::Key_A, Qt::ControlModifier);
    WAIT_TRUE(grid.checkAllCellSelected());
    auto* selectAll = page->findChild<QToolButton*>(QStringLiteral("excelSelectAll"));
    // The button carries the state as a property; it must follow a selection made by key as well
    // as one made by the button.
    EXPECT_TRUE(selectAll->property("allSelected").toBool());
    QTest::mouseClick(selectAll, Qt::LeftButton); // the second press clears everything
    EXPECT_EQ(grid.selectedCount(), 0);

    QTest::keyClick(page.get(), Qt::Key_Tab);
    WAIT_TRUE((grid.currentSheet()) == (1));
    // The file has three sheets, so two more presses go from sheet 1 to 2 and wrap round to 0.
    QTest::keyClick(page.get(), Qt::Key_Tab);
    QTest::keyClick(page.get(), Qt::Key_Tab);
    WAIT_TRUE((grid.currentSheet()) == (0));

    // Held Ctrl toggles single cells.
    QTest::keyPress(page.get(), Qt::Key_Control);
    // Toggling is the absence of replace mode, and it lasts while the key is down.
    WAIT_TRUE(!grid.replaceMode());
    clickCell(*page, 0, 0);
    clickCell(*page, 2, 2);
    QTest::keyRelease(page.get(), Qt::Key_Control);
    WAIT_TRUE(grid.replaceMode());
    // In replace mode the second click would have left one cell; releasing Ctrl keeps what was
    // selected.
    EXPECT_EQ(grid.selectedCount(), 2);
    QTest::keyClick(page.get(), Qt::Key_D, Qt::ControlModifier);
    WAIT_TRUE((grid.selectedCount()) == (0));

    // Enter with nothing selected keeps the page open with a message.
    QTest::keyClick(page.get(), Qt::Key_Return);
    WAIT_TRUE(toast(*page).startsWith(QStringLiteral("Nothing is selected: click a column title")));
    EXPECT_EQ(finished.count(), 0);

    // Esc goes back to the file list, a second Esc closes.
    QTest::keyClick(page.get(), Qt::Key_Escape);
    // Leaving the grid is not leaving the page, so finished stays silent until the second Esc.
    EXPECT_FALSE(page->gridShown());
    EXPECT_EQ(finished.count(), 0);
    QTest::keyClick(page.get(), Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(ExcelImportPage::excelList().empty());
}

TEST_F(ExcelImportPageTest, SheetTabs)
{
    auto page = showPage();
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("t.xlsx"))));
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("excelSheetTabs"));
    const ExcelGrid& grid = page->detailPage()->grid();
    clickCell(*page, 0, 0);
    // The current sheet's tab keeps the selection; another tab shows its sheet afresh.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    // Clicking the tab already shown must not reload the sheet, since a reload clears the
    // selection.
    EXPECT_EQ(grid.selectedCount(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(grid.currentSheet(), 2);
    EXPECT_EQ(grid.selectedCount(), 0);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // The sheet's only cell is C3: its empty rows and columns before it are left out.
    EXPECT_EQ(table(*page)->model()->columnCount(), 1);
    EXPECT_EQ(table(*page)->model()->index(0, 0).data().toString(), QStringLiteral("lonely"));
}

TEST_F(ExcelImportPageTest, FirstRowAsTitleAndCancel)
{
    auto page = showPage();
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("e.xlsx"))));
    QTableView* view = table(*page);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Column 1"));
    QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("excelFirstRowAsTitle")), Qt::LeftButton);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // The row that held "Name" has become the titles, so "Apple" moves up from row 1 to row 0.
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Apple"));

    // A title click selects the column; a row number click the row.
    QTest::mouseClick(view->horizontalHeader()->viewport(),
                      Qt::LeftButton,
                      {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(1) + 20, 10));
    const ExcelGrid& grid = page->detailPage()->grid();
    // The count leaves out the title row, which is no longer a cell that can be selected.
    EXPECT_EQ(grid.selectedCount(), grid.rowCount());
    EXPECT_TRUE(grid.isSelected(0, 1));

    // Cancel returns to the file list and hands nothing over.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("excelCancel")), Qt::LeftButton);
    EXPECT_FALSE(page->gridShown());
    EXPECT_TRUE(ExcelImportPage::excelList().empty());
}

// Three outcomes differ: an unreadable file reports after the read, a missing one reports at once,
// and an empty csv is no failure at all.
TEST_F(ExcelImportPageTest, FilesThatCannotBeOpened)
{
    auto page = showPage();
    const QString corrupt = fixtureCopy("corrupt.xlsx", QStringLiteral("broken.xlsx"));
    page->openExcelFile(corrupt);
    WAIT_TRUE((toast(*page)) == (QStringLiteral("The file could not be opened")));
    EXPECT_FALSE(page->gridShown());
    // The failed file stays the selected one.
    EXPECT_EQ(page->selectedPath(), corrupt);

    page->openExcelFile(m_dir.filePath(QStringLiteral("nowhere.csv")));
    // Checked without waiting, because a missing file is noticed before any read starts.
    EXPECT_EQ(toast(*page), QStringLiteral("The file does not exist"));

    // An empty csv file opens on an empty sheet.
    const QString empty = m_dir.filePath(QStringLiteral("empty.csv"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Nothing was written, so the file exists with a length of zero.
    file.close();
    ASSERT_TRUE(openAndWait(*page, empty));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("excelEmptySheet"))->isVisible());
}

TEST_F(ExcelImportPageTest, RemoveIconForgetsTheRow)
{
    // A separate list object does the import, so the page shows the file only because it was
    // remembered outside the page.
    ExcelFileList list;
    ASSERT_TRUE(list.importFile(fixtureCopy("openpyxl.xlsx", QStringLiteral("f.xlsx"))));
    auto page = showPage();
    WAIT_TRUE((shownNames(*page)) == (QStringList({QStringLiteral("f.xlsx")})));
    auto* listWidget = page->findChild<QListWidget*>(QStringLiteral("excelFileList"));
    QTest::mouseClick(listWidget->viewport(),
                      Qt::LeftButton,
                      {},
                      listWidget->visualItemRect(listWidget->item(0)).center());
    // Makes sure the row was selected first; otherwise the empty path after the removal would
    // prove nothing.
    EXPECT_FALSE(page->selectedPath().isEmpty());
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("excelFileRemove")), Qt::LeftButton);
    WAIT_TRUE(shownNames(*page).isEmpty());
    EXPECT_TRUE(page->selectedPath().isEmpty());
    // Enter must behave as if no file had ever been chosen, not open the removed path.
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(toast(*page), QStringLiteral("Please select a file"));
    // Removing the row also deletes the program's copy from its folder.
    EXPECT_FALSE(QFile::exists(fileFolder() + QStringLiteral("/f.xlsx")));
}

// Every column stays visible in mode 0, but cells can be taken from one at a time. Choosing
// another moves it to the front, so view columns and sheet columns differ from then on.
TEST_F(ExcelImportPageTest, SingleColumnModeShowsEveryColumnAndImportsFromOne)
{
    auto page = showPage(0);
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("g.xlsx"))));
    QTableView* view = table(*page);
    EXPECT_EQ(view->model()->columnCount(), 4);
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), QStringLiteral("Note"));
    auto* shown = page->findChild<QComboBox*>(QStringLiteral("excelShownColumn"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->count(), 4);
    // Column 0 is shown first at the start, so this is a plain click in the shown column.
    clickCell(*page, 0, 0);
    const ExcelGrid& grid = page->detailPage()->grid();
    EXPECT_EQ(grid.selectedCount(), 1);

    // A press in another column makes it the one to import from: it moves to the front, under the
    // drop-down, which follows it.
    clickCell(*page, 1, 2);
    EXPECT_EQ(grid.shownColumn(), 2);
    EXPECT_EQ(shown->currentIndex(), 2);
    EXPECT_EQ(grid.selectedCount(), 1);
    // The grid is asked by sheet column: still column 2, though the view now draws it at place 0.
    EXPECT_TRUE(grid.isSelected(1, 2));
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Note"));
    EXPECT_EQ(view->model()->columnCount(), 4);
    // The drop-down has to sit exactly above the first section, whichever column that holds.
    EXPECT_EQ(shown->geometry().left(), view->horizontalHeader()->sectionViewportPosition(0));

    // A title click takes that column whole; the second place now holds the first column.
    QTest::mouseClick(view->horizontalHeader()->viewport(),
                      Qt::LeftButton,
                      {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(1) + 20, 10));
    // With column 2 in front the places hold 2, 0, 1, 3, so the title at place 1 belongs to column
    // 0.
    EXPECT_EQ(grid.shownColumn(), 0);
    EXPECT_EQ(grid.selectedCount(), grid.rowCount());

    // With the first row as titles the drop-down names the columns by that row.
    QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("excelFirstRowAsTitle")), Qt::LeftButton);
    // Looked up again rather than reused, so the check does not rest on the page keeping the same
    // widget when the titles change.
    shown = page->findChild<QComboBox*>(QStringLiteral("excelShownColumn"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->itemText(0), QStringLiteral("Name"));
    // Turning the first row into titles shifts the rows, and the selection is dropped with it.
    EXPECT_EQ(grid.selectedCount(), 0);
    // Row numbers do not react.
    QTest::mouseClick(view->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(grid.selectedCount(), 0);
}

TEST_F(ExcelImportPageTest, EmptyListSaysHowToAddAFileAndTakesDroppedOnes)
{
    auto page = showPage();
    auto* hint = page->findChild<QLabel*>(QStringLiteral("excelNoFiles"));
    ASSERT_NE(hint, nullptr);
    WAIT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("drop")));
    EXPECT_FALSE(page->findChild<QListWidget*>(QStringLiteral("excelFileList"))->isVisible());

    // Plays a drag from outside: the drop is sent only if the page accepted the enter event, as Qt
    // itself does. The result tells whether the page took the event, not whether it imported the
    // file.
    const auto drop = [&](const QString& path) {
        // May live on the stack because sendEvent delivers both events before it returns.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(page->width() / 2, page->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page.get(), &dropped);
        return dropped.isAccepted();
    };

    // An upper-case name is a csv file like any other.
    const QString upper = m_dir.filePath(QStringLiteral("DATA.CSV"));
    QFile file(upper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("code,name\nA1,Apple\n");
    file.close();
    ASSERT_TRUE(drop(upper));
    WAIT_TRUE((shownNames(*page)) == (QStringList{QStringLiteral("DATA.CSV")}));
    EXPECT_FALSE(hint->isVisible());
    auto* list = page->findChild<QListWidget*>(QStringLiteral("excelFileList"));
    const QPoint row = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    WAIT_TRUE(page->gridShown());
    // Without the title option "code,name" is row 0, so "Apple" stands at row 1, column 1.
    EXPECT_EQ(table(*page)->model()->index(1, 1).data().toString(), QStringLiteral("Apple"));

    // Anything else is refused with the reason.
    const QString other = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile text(other);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // The page takes the drop of a wrong type too, so that it can say why the file is refused.
    ASSERT_TRUE(drop(other));
    EXPECT_EQ(toast(*page), QStringLiteral("Only .xlsx and .csv files can be imported"));
    EXPECT_EQ(shownNames(*page), QStringList{QStringLiteral("DATA.CSV")});
}

// The csv has five lines of four fields. Two blank lines and the two blank columns on the left go,
// which leaves "Name" and "Qty" over "Apple" and "Pear".
TEST_F(ExcelImportPageTest, EmptyLeadingColumnsAreLeftOutLikeEmptyRows)
{
    const QString path = m_dir.filePath(QStringLiteral("offset.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(",,,\n,,Name,Qty\n,,Apple,3\n,,,\n,,Pear,\n");
    file.close();
    auto page = showPage();
    ASSERT_TRUE(openAndWait(*page, path));
    QTableView* view = table(*page);
    ASSERT_EQ(view->model()->columnCount(), 2);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Column 1"));
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Name"));
    QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("excelFirstRowAsTitle")), Qt::LeftButton);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qty"));
    // Three filled rows, less the one used for titles.
    ASSERT_EQ(view->model()->rowCount(), 2);

    // What is imported is what was shown.
    QTest::mouseClick(view->horizontalHeader()->viewport(),
                      Qt::LeftButton,
                      {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(0) + 20, 10));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("excelImport")), Qt::LeftButton);
    const auto& list = ExcelImportPage::excelList();
    // One column was clicked, so one element comes back with a content for each data row, none of
    // it from the dropped columns or rows.
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].contents.size(), 2u);
    EXPECT_EQ(list[0].contents[0].content, QStringLiteral("Apple"));
    EXPECT_EQ(list[0].contents[1].content, QStringLiteral("Pear"));
}

TEST_F(ExcelImportPageTest, ImportWithNothingSelectedSpeaksTheUsersLanguage)
{
    // As start-up wires it: the page's texts come from the program's translations.
    Translations::instance().setLocale(QStringLiteral("zh"));
    // orv::tr gives back the key itself when it knows no text; that is turned into an empty
    // string, so a missing translation is not shown as a key.
    SheetTexts::setTranslator([](const QString& key) {
        const QString text = orv::tr(key);
        return text == key ? QString() : text;
    });
    // Locale and translator are shared by the whole program. The guard restores them even when a
    // fatal assertion leaves the test early.
    const auto restore = qScopeGuard([] {
        SheetTexts::setTranslator({});
        Translations::instance().setLocale(QStringLiteral("en"));
    });
    auto page = showPage();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("excelNoFiles"))->text(),
              CodegenLoader::load(QStringLiteral("zh")).value(QStringLiteral("excelNoFiles")));
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("z.xlsx"))));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("excelImport")), Qt::LeftButton);
    const QString said = toast(*page);
    // The expected text is read from the translation table, so rewording it does not break the
    // test.
    EXPECT_EQ(said, CodegenLoader::load(QStringLiteral("zh")).value(QStringLiteral("excelSelectCells")));
    // Two missing texts would be equal as well, so the message must also have content.
    EXPECT_FALSE(said.isEmpty());
    // A Latin letter would mean that English had slipped into the message.
    EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << said.toStdString();
    EXPECT_TRUE(ExcelImportPage::excelList().empty());
}

TEST_F(ExcelImportPageTest, DialogHandsBackTheImportedColumns)
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    // Stays unset until the callback runs, which tells an empty result from no result at all.
    std::optional<std::vector<ExcelElement>> received;
    ExcelImportDialog* dialog = ExcelImportDialog::open(
            &window, 1, ElementType::Text, kExcelCodeType, [&](const std::vector<ExcelElement>& list) {
                received = list;
            });
    WAIT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), window.size());
    ASSERT_TRUE(openAndWait(*dialog->page(), fixtureCopy("libreoffice.xlsx", QStringLiteral("h.xlsx"))));
    QTest::keyClick(dialog->page(), Qt::Key_A, Qt::ControlModifier);
    WAIT_TRUE(dialog->page()->detailPage()->grid().checkAllCellSelected());
    QTest::keyClick(dialog->page(), Qt::Key_Return);
    WAIT_TRUE(received.has_value());
    // Every cell was selected, so the four columns come back with six contents each.
    EXPECT_EQ(received->size(), 4u);
    EXPECT_EQ(received->front().contents.size(), 6u);
    // Handed over, not kept: a large import is held only by the elements made from it.
    EXPECT_TRUE(ExcelImportPage::excelList().empty());
}

// A window as large as its screen opens a dialog that still fits the screen with the frame the window
// manager adds, its Import button in sight.
TEST_F(ExcelImportPageTest, DialogFitsTheScreenItOpensOn)
{
    QWidget window;
    const QRect available = window.screen()->availableGeometry();
    // Larger than the free screen area in both directions, so a dialog that copied the window's
    // size would not fit.
    window.resize(available.size() + QSize(200, 200));
    window.show();
    ExcelImportDialog* dialog = ExcelImportDialog::open(&window, 1, ElementType::Text, kExcelCodeType, {});
    WAIT_TRUE(dialog->isVisible());
    // A widget's width and height leave out the window frame, so room is kept for it on top of
    // them.
    EXPECT_LE(dialog->width() + 16, available.width());
    EXPECT_LE(dialog->height() + 48, available.height());
    EXPECT_TRUE(available.contains(dialog->geometry()));
    auto* importButton = dialog->findChild<QPushButton*>(QStringLiteral("excelImportFile"));
    ASSERT_NE(importButton, nullptr);
    // The button's corner is mapped into the dialog's coordinates first, because its own position
    // is relative to its parent.
    EXPECT_TRUE(
            dialog->rect().contains(QRect(importButton->mapTo(dialog, QPoint(0, 0)), importButton->size())));
    // No callback was given to this dialog, so closing it must work without one.
    dialog->close();
}

// Keys come through the dialog's window as the user types them: Ctrl+A selects every cell and Tab shows the
// next sheet whether the page holds the keyboard or, once the pointer has left it, the dialog does (whose
// Tab once moved the focus instead).
TEST_F(ExcelImportPageTest, KeysFromTheWindowWorkWhereverTheKeyboardIs)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ExcelImportDialog* dialog = ExcelImportDialog::open(&window, 1, ElementType::Text, kExcelCodeType, {});
    // Keys sent to a window go to whichever widget has the focus, so the dialog must be active
    // before the first one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    ExcelImportPage* page = dialog->page();
    ASSERT_TRUE(openAndWait(*page, fixtureCopy("libreoffice.xlsx", QStringLiteral("k.xlsx"))));
    const ExcelGrid& grid = page->detailPage()->grid();
    auto* selectAll = page->findChild<QToolButton*>(QStringLiteral("excelSelectAll"));
    // Sending to the window rather than to the page lets Qt route each key as it does for real
    // typing, which is what the test is about.
    QWindow* keys = dialog->windowHandle();
    // Ctrl is pressed and released as a key of its own, so the page also passes through its toggle
    // mode on the way and has to leave it again.
    const auto chord = [keys](Qt::Key key) {
        QTest::keyPress(keys, Qt::Key_Control);
        QTest::keyClick(keys, key, Qt::ControlModifier);
        QTest::keyRelease(keys, Qt::Key_Control);
    };

    for (const bool pointerLeft : {false, true}) {
        SCOPED_TRACE(pointerLeft ? "the dialog has the keyboard" : "the page has the keyboard");
        if (pointerLeft) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(page, &leave);
            // After the pointer leaves, no widget in the page or dialog holds the focus, and keys
            // arrive at the dialog itself.
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), page);
        }
        // Starts from a single cell, so Ctrl+A has something to change in each round.
        clickCell(*page, 1, 1);
        EXPECT_EQ(grid.selectedCount(), 1);
        chord(Qt::Key_A);
        WAIT_TRUE(grid.checkAllCellSelected());
        EXPECT_TRUE(selectAll->property("allSelected").toBool());
        chord(Qt::Key_D);
        WAIT_TRUE((grid.selectedCount()) == (0));
        // The order ends on sheet 0, so the second round begins on the same sheet as the first.
        for (const int sheet : {1, 2, 0}) {
            QTest::keyClick(keys, Qt::Key_Tab);
            WAIT_TRUE((grid.currentSheet()) == (sheet));
        }
    }
    dialog->close();
}

// Esc while a file is being read closes the dialog and stops the read, which would otherwise run on.
TEST_F(ExcelImportPageTest, EscStopsTheReadInProgress)
{
    // Both flags are written by the reader on a worker thread and read by the test, hence atomic.
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false;
    ExcelImportPage::setFileReader([&](const QString&, std::stop_token stop) -> std::optional<ExcelData> {
        started = true;
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        // The predicate never holds, so the wait ends on a stop request or after 30 seconds. It
        // returns the predicate's value, false, and the token's own state then tells a stop from a
        // time-out. The 30 seconds lie beyond the test's limit, so a read that is not stopped
        // fails the test.
        stopped = woken.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; })
                  || stop.stop_requested();
        return std::nullopt;
    });
    QWidget window;
    window.resize(800, 600);
    window.show();
    bool closed = false;
    ExcelImportDialog* dialog = ExcelImportDialog::open(
            &window, 1, ElementType::Text, kExcelCodeType, [&](const std::vector<ExcelElement>&) {
                closed = true;
            });
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->page()->openExcelFile(fixtureCopy("libreoffice.xlsx", QStringLiteral("slow.xlsx")));
    // Esc has to arrive while the reader is already running, not before it was started.
    WAIT_TRUE(started.load());
    EXPECT_TRUE(dialog->page()->findChild<QLabel*>(QStringLiteral("excelLoading"))->isVisible());

    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    WAIT_TRUE(closed);
    WAIT_TRUE(stopped.load());
    // The reader refers to local variables of this test, so the pool must be idle before they go
    // out of scope.
    QThreadPool::globalInstance()->waitForDone();
}

// One value in column XFD makes every row 16,384 columns wide: the title strip holds drop-downs for the
// columns in view only, and the far columns get theirs as they scroll in.
TEST_F(ExcelImportPageTest, WideSheetMakesDropDownsForTheVisibleColumnsOnly)
{
    // "code,name" holds one comma and kMaxSheetColumns - 2 follow, so the line has one comma fewer
    // than the column limit and "far" lands in the last allowed column.
    QByteArray csv = "code,name" + QByteArray(kMaxSheetColumns - 2, ',') + "far\n";
    for (int row = 0; row < 30; ++row)
        csv += "c" + QByteArray::number(row) + ",n" + QByteArray::number(row) + "\n";
    const QString path = m_dir.filePath(QStringLiteral("wide.csv"));
    {
        // The block closes the file, so its content is written out before the page reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
    }
    auto page = showPage();
    ASSERT_TRUE(openAndWait(*page, path));
    const ExcelGrid& grid = page->detailPage()->grid();
    ASSERT_EQ(grid.columnCount(), kMaxSheetColumns);
    auto* strip = page->findChild<QWidget*>(QStringLiteral("excelKindStrip"));
    // Counts afresh at each call, because scrolling creates and removes drop-downs.
    const auto dropDowns = [&] { return strip->findChildren<QComboBox*>().size(); };
    // A thousand pixels show eight columns of 134.
    EXPECT_LE(dropDowns(), 12);
    ASSERT_NE(page->findChild<QComboBox*>(QStringLiteral("excelColumnKind0")), nullptr);

    QTableView* view = table(*page);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QComboBox* last = nullptr;
    // The last of 16,384 columns has index 16,383. Its drop-down is made after the scroll, so the
    // lookup is repeated until it succeeds.
    WAIT_TRUE((last = page->findChild<QComboBox*>(QStringLiteral("excelColumnKind16383"))) != nullptr);
    EXPECT_TRUE(last->isVisible());
    // The first column is out of view, and its drop-down is gone with it; otherwise the number
    // would grow with scrolling.
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("excelColumnKind0")), nullptr);
    EXPECT_LE(dropDowns(), 12);
    last->setCurrentIndex(2);
    emit last->activated(2);
    // The choice is stored in the grid by column, so it does not depend on the widget that made
    // it.
    EXPECT_EQ(grid.columnType(16383).elementType, ElementType::QR);

    // Back at the start the first column shows its own kind again, not the far column's.
    view->horizontalScrollBar()->setValue(0);
    QComboBox* first = nullptr;
    WAIT_TRUE((first = page->findChild<QComboBox*>(QStringLiteral("excelColumnKind0"))) != nullptr);
    EXPECT_EQ(first->currentData().toInt(), int(ElementType::Text));
}

} // namespace
} // namespace orv
