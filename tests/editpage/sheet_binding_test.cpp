#include "base/screen_utils.h"
#include "editor/action_stack.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_list_button.h"
#include "editpage/template_page.h"
#include "model/el_frame.h"
#include "platform/file_dialogs.h"
#include "print/print_page.h"
#include "sheet/excel_file_list.h"
#include "store/sp_utils.h"
#include "template_page_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace {

using test::TemplatePageFixture;

// The sheet of a shop's day: row 3 has no code.
constexpr const char* kShelf = "name,code\n"
                               "Row 1,E0001\n"
                               "Row 2,E0002\n"
                               "Row 3,\n"
                               "Row 4,E0004\n"
                               "Row 5,E0005\n";

/// The editing page of a 50 x 30 mm set, with spreadsheet files bound through the real import dialog.
class SheetBindingTest : public TemplatePageFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TemplatePageFixture::SetUp());
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        ExcelFileList::reset();
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
                dialog->reject();
        }
        drain();
        TemplatePageFixture::TearDown();
        ExcelFileList::reset();
        SpUtils::close();
    }

    void open(const TemplateSet& set) { ASSERT_NO_FATAL_FAILURE(openPage(set, {1280, 679})); }

    void openNew(qint64 id) { open(TemplateSet::create(id, QStringLiteral("Shelf"), 50 * 8, 30 * 8, 1, 1)); }

    EditorSession& session() { return page->session(); }

    /// A file the user has lying around, outside the program's folders.
    QString writeSheet(const QString& name, const QByteArray& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    static QWidget* visible(QWidget* root, const QString& name)
    {
        for (QWidget* widget : root->findChildren<QWidget*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        drain();
    }

    void keyOnCanvas(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        page->canvas()->setFocus();
        QTest::keyClick(page->canvas(), key, modifiers);
        drain();
    }

    void selectOnCanvas(const ElDataPtr& element)
    {
        // A click beside the label drops the selection first.
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
        drain();
        const ElFrame& frame = *element->frame;
        const QPointF centre(frame.x + frame.width() / 2, frame.y + frame.height() / 2);
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, page->canvas()->toScreen(centre).toPoint());
        drain();
        if (session().selection().size() != 1 || session().selection().front() != element)
            session().select(element);
        drain();
        ORV_WAIT(session().selection().size() == 1 && session().selection().front() == element);
    }

    /// Binds `element` through its content panel's spreadsheet tool to the column `column` (titled `title`
    /// with the first row as titles) of the sheet at `path`, which is imported into the list first when it
    /// is not there yet.
    void bind(const ElDataPtr& element, const QString& path, int column, const QString& title)
    {
        ASSERT_NO_FATAL_FAILURE(selectOnCanvas(element));
        QWidget* content = nullptr;
        ORV_WAIT((content = visible(page.get(), QStringLiteral("textContentMenu"))) != nullptr);
        click(content->findChild<QWidget*>(QStringLiteral("importExcel")));
        QWidget* dialog = nullptr;
        ORV_WAIT((dialog = visible(page.get(), QStringLiteral("excelImportDialog"))) != nullptr);
        // An empty list is hidden behind a hint until a file is imported.
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("excelFileList"));
        ASSERT_NE(list, nullptr);
        const QString name = path.section(QLatin1Char('/'), -1);
        const auto rowOf = [&]() -> QListWidgetItem* {
            for (int i = 0; i < list->count(); ++i) {
                auto* label =
                        list->itemWidget(list->item(i))->findChild<QLabel*>(QStringLiteral("excelFileName"));
                if (label != nullptr && label->text() == name)
                    return list->item(i);
            }
            return nullptr;
        };
        drain();
        if (rowOf() == nullptr) {
            FileDialogs::queueAnswer({path});
            click(visible(dialog, QStringLiteral("excelImportFile")));
            ORV_WAIT(rowOf() != nullptr);
        }
        const QPoint at = list->visualItemRect(rowOf()).center();
        const QPointer<QWidget> viewport(list->viewport());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        if (!viewport.isNull())
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        // QTest keeps the button pressed after a double-click; later moves would drag.
        if (!viewport.isNull())
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        drain();
        QTableView* grid = nullptr;
        ORV_WAIT((grid = qobject_cast<QTableView*>(visible(dialog, QStringLiteral("excelGrid")))) != nullptr);
        auto* titles = qobject_cast<QCheckBox*>(visible(dialog, QStringLiteral("excelFirstRowAsTitle")));
        ASSERT_NE(titles, nullptr);
        if (!titles->isChecked())
            click(titles);
        auto* shown = qobject_cast<QComboBox*>(visible(dialog, QStringLiteral("excelShownColumn")));
        ASSERT_NE(shown, nullptr);
        if (shown->currentIndex() != column) {
            // The arrow keys walk the closed drop-down as they do the open one.
            shown->setFocus();
            while (shown->currentIndex() < column)
                QTest::keyClick(shown, Qt::Key_Down);
            while (shown->currentIndex() > column)
                QTest::keyClick(shown, Qt::Key_Up);
            drain();
        }
        ORV_WAIT(grid->model()->headerData(0, Qt::Horizontal).toString() == title);
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 20, 10));
        drain();
        click(visible(dialog, QStringLiteral("excelImport")));
        ORV_WAIT(visible(page.get(), QStringLiteral("excelImportDialog")) == nullptr);
        drain();
    }

    /// The text an element shows on the data page shown now.
    static QString shownText(const ElDataPtr& element)
    {
        const auto& current = element->content->current;
        if (!current)
            return {};
        Content copy = *current;
        return copy.getDisplayContent();
    }

    /// What the text and the code show on each data page, through the page switcher.
    std::vector<std::pair<QString, QString>> pagesOf(const ElDataPtr& text, const ElDataPtr& code)
    {
        std::vector<std::pair<QString, QString>> shown;
        QWidget* previous = page->findChild<QWidget*>(QStringLiteral("previousPage"));
        QWidget* next = page->findChild<QWidget*>(QStringLiteral("nextPage"));
        while (session().pageIndex() > 1) {
            const int before = session().pageIndex();
            click(previous);
            if (session().pageIndex() == before)
                break;
        }
        for (int page = 1;; ++page) {
            shown.emplace_back(shownText(text), shownText(code));
            if (session().pageIndex() >= session().pageCount())
                return shown;
            click(next);
            if (session().pageIndex() != page + 1)
                return shown;
        }
    }

    /// Saves with Ctrl+S and waits for the catalogue to hold the set.
    void save(qint64 id)
    {
        ORV_WAIT(!page->commandBusy());
        const qint64 before = row(id) ? row(id)->tm_update.value_or(0) : -1;
        click(page->findChild<QWidget*>(QStringLiteral("save")));
        ORV_WAIT(row(id).has_value() && row(id)->tm_update.value_or(0) != before && !session().saving());
        drain();
    }

    /// Closes the tab's page and opens the set again from the catalogue, as the library does.
    void reopen(qint64 id)
    {
        std::optional<TemplateFile> stored = row(id);
        ASSERT_TRUE(stored.has_value());
        TemplateSet set = *stored;
        ASSERT_TRUE(TemplateDbHelper::decodePages(set).ok());
        page.reset();
        drain();
        open(set);
    }

    ElDataPtr elementOf(ElementType type)
    {
        for (const ElDataPtr& element : session().elements()) {
            if (element->type == type)
                return element;
        }
        return nullptr;
    }

    /// Opens the print page from the print button; null when it does not show.
    PrintPage* openPrintPage()
    {
        [&] { ORV_WAIT(!page->commandBusy()); }();
        click(page->findChild<QWidget*>(QStringLiteral("print")));
        PrintPage* print = nullptr;
        [&] { ORV_WAIT((print = page->findChild<PrintPage*>(QStringLiteral("printPage"))) != nullptr); }();
        return print;
    }

    void closePrintPage()
    {
        auto* dialog = page->findChild<QDialog*>(QStringLiteral("printDialog"));
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
        ORV_WAIT(page->findChild<QDialog*>(QStringLiteral("printDialog")) == nullptr);
        drain();
    }

    std::optional<TemplateFile> row(qint64 id)
    {
        auto found = m_catalogue->getTemplateSetById(id).result();
        return found.ok() ? *found : std::nullopt;
    }
};

const std::vector<std::pair<QString, QString>> kShelfPages = {
        {QStringLiteral("Row 1"), QStringLiteral("E0001")},
        {QStringLiteral("Row 2"), QStringLiteral("E0002")},
        {QStringLiteral("Row 3"), QString()},
        {QStringLiteral("Row 4"), QStringLiteral("E0004")},
        {QStringLiteral("Row 5"), QStringLiteral("E0005")}};

// Two columns of one sheet bound one at a time once lost different rows: the code column dropped its
// empty cell, and every code after it moved up a page.
TEST_F(SheetBindingTest, EveryBoundColumnShowsItsOwnRowOnEachDataPage)
{
    const QString sheet = writeSheet(QStringLiteral("shelf.csv"), kShelf);

    struct Case
    {
        const char* name;
        bool codeFirst;
    };

    const Case cases[] = {{"name, then code", false}, {"code, then name", true}};
    qint64 id = 701;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openNew(id));
        const QPointF origin = session().origin();
        const ElDataPtr text = session().addElementAt(ElementType::Text, origin.x() + 10, origin.y() + 100);
        const ElDataPtr code = session().addElementAt(ElementType::Barcode, origin.x() + 10, origin.y() + 10);
        ASSERT_TRUE(text && code);
        drain();
        if (c.codeFirst) {
            ASSERT_NO_FATAL_FAILURE(bind(code, sheet, 1, QStringLiteral("code")));
            ASSERT_NO_FATAL_FAILURE(bind(text, sheet, 0, QStringLiteral("name")));
        } else {
            ASSERT_NO_FATAL_FAILURE(bind(text, sheet, 0, QStringLiteral("name")));
            ASSERT_NO_FATAL_FAILURE(bind(code, sheet, 1, QStringLiteral("code")));
        }
        EXPECT_EQ(session().pageCount(), 5);
        EXPECT_EQ(pagesOf(text, code), kShelfPages);

        // Stored and read again, and with the code column bound once more to the same element.
        ASSERT_NO_FATAL_FAILURE(save(id));
        ASSERT_NO_FATAL_FAILURE(reopen(id));
        const ElDataPtr readText = elementOf(ElementType::Text);
        const ElDataPtr readCode = elementOf(ElementType::Barcode);
        ASSERT_TRUE(readText && readCode);
        EXPECT_EQ(pagesOf(readText, readCode), kShelfPages);
        ASSERT_NO_FATAL_FAILURE(bind(readCode, sheet, 1, QStringLiteral("code")));
        EXPECT_EQ(session().pageCount(), 5);
        EXPECT_EQ(pagesOf(readText, readCode), kShelfPages);

        // The print page names the page whose code is empty: the third.
        PrintPage* print = openPrintPage();
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->pagesWithoutCode(), std::vector<int>{3});
        ASSERT_NO_FATAL_FAILURE(closePrintPage());
        page.reset();
        drain();
        ++id;
    }
}

// Bound again to a shorter sheet, a text kept the long sheet's page count, and the print range with it.
TEST_F(SheetBindingTest, BindingAgainToAShorterSheetTakesItsPageCount)
{
    QByteArray longSheet = "name\n";
    for (int row = 1; row <= 300; ++row)
        longSheet += "Item " + QByteArray::number(row) + '\n';
    const QString longPath = writeSheet(QStringLiteral("long.csv"), longSheet);
    const QString shortPath = writeSheet(QStringLiteral("shelf.csv"), kShelf);
    ASSERT_NO_FATAL_FAILURE(openNew(711));
    const QPointF origin = session().origin();
    ElDataPtr text = session().addElementAt(ElementType::Text, origin.x() + 10, origin.y() + 10);
    ASSERT_NE(text, nullptr);
    drain();
    ASSERT_NO_FATAL_FAILURE(bind(text, longPath, 0, QStringLiteral("name")));
    ASSERT_EQ(session().pageCount(), 300);
    ASSERT_NO_FATAL_FAILURE(save(711));
    ASSERT_NO_FATAL_FAILURE(reopen(711));
    text = elementOf(ElementType::Text);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(session().pageCount(), 300);

    ASSERT_NO_FATAL_FAILURE(bind(text, shortPath, 0, QStringLiteral("name")));
    EXPECT_EQ(session().pageCount(), 5);

    // Undone, the long binding is back with its pages; done again, the short one.
    click(page->findChild<QWidget*>(QStringLiteral("undo")));
    EXPECT_EQ(session().pageCount(), 300);
    click(page->findChild<QWidget*>(QStringLiteral("redo")));
    EXPECT_EQ(session().pageCount(), 5);

    PrintPage* print = openPrintPage();
    ASSERT_NE(print, nullptr);
    auto* to = print->findChild<QLineEdit*>(QStringLiteral("rangeTo"));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->text(), QStringLiteral("5"));
    ASSERT_NO_FATAL_FAILURE(closePrintPage());
    EXPECT_EQ(row(711)->page_size.value_or(0), 5);
}

// The column's title showed while the template was open, only "Spreadsheet" once it was read back.
TEST_F(SheetBindingTest, ABoundPartShowsItsColumnAfterTheTemplateIsReadBack)
{
    const QString sheet = writeSheet(QStringLiteral("shelf.csv"), kShelf);
    ASSERT_NO_FATAL_FAILURE(openNew(731));
    const QPointF origin = session().origin();
    ElDataPtr text = session().addElementAt(ElementType::Text, origin.x() + 10, origin.y() + 10);
    ASSERT_NE(text, nullptr);
    drain();
    ASSERT_NO_FATAL_FAILURE(bind(text, sheet, 0, QStringLiteral("name")));
    const auto partLabel = [&]() -> QString {
        QWidget* content = visible(page.get(), QStringLiteral("textContentMenu"));
        auto* part = content ? content->findChild<ElCustomListButton*>(QStringLiteral("part0")) : nullptr;
        return part != nullptr && part->isVisible() ? part->label() : QString();
    };
    ASSERT_NO_FATAL_FAILURE(selectOnCanvas(text));
    ORV_WAIT(partLabel() == QStringLiteral("name"));

    ASSERT_NO_FATAL_FAILURE(save(731));
    ASSERT_NO_FATAL_FAILURE(reopen(731));
    text = elementOf(ElementType::Text);
    ASSERT_NE(text, nullptr);
    ASSERT_NO_FATAL_FAILURE(selectOnCanvas(text));
    ORV_WAIT(partLabel() == QStringLiteral("name"));
}

// After the print page, undoing a move left the element a fraction of a printer dot short.
TEST_F(SheetBindingTest, UndoAfterThePrintPagePutsAnElementBackExactly)
{
    ASSERT_NO_FATAL_FAILURE(openNew(741));
    const QPointF origin = session().origin();
    const ElDataPtr shape =
            session().addElementAt(ElementType::Shape, origin.x() + 10.37, origin.y() + 10.71);
    ASSERT_NE(shape, nullptr);
    drain();
    const QPointF start(shape->frame->x, shape->frame->y);
    // The place is not a whole printer dot, which is all a stored template keeps.
    const double dots = (start.x() - origin.x()) * 8 / ScreenUtils::mm1();
    ASSERT_GT(std::abs(dots - std::round(dots)), 0.05);
    ASSERT_NO_FATAL_FAILURE(selectOnCanvas(shape));
    keyOnCanvas(Qt::Key_Right);
    keyOnCanvas(Qt::Key_Down);
    ASSERT_NE(shape->frame->x, start.x());

    ASSERT_NE(openPrintPage(), nullptr);
    ASSERT_NO_FATAL_FAILURE(closePrintPage());
    click(page->findChild<QWidget*>(QStringLiteral("undo")));
    click(page->findChild<QWidget*>(QStringLiteral("undo")));
    EXPECT_NEAR(shape->frame->x, start.x(), 1e-9);
    EXPECT_NEAR(shape->frame->y, start.y(), 1e-9);
}

} // namespace
} // namespace orv
