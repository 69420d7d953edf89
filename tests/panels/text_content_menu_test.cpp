/*
 * Tests the panel that edits what an element shows: a list of parts, each a fixed text, a serial
 * number or a quote of another element. A test sets up the parts, uses the add buttons, the row
 * tools or the editors, and then reads the element's content list and the number of undo steps.
 * Answers for the quote and spreadsheet dialogs are queued in the host before the click that asks
 * for them, and refusals are read from the host's toasts. Typing a text or a serial start records
 * no step, while adding, moving, deleting or editing a part through its row does.
 */
#include "panels/text_content_menu.h"

#include "editor/el_custom_list_button.h"
#include "model/el_table_style.h"
#include "panel_fixture.h"
#include "panels/number_picker.h"
#include "panels/shortcut_switch.h"
#include "sheet/excel_binding.h"
#include "sheet/excel_grid.h"
#include "sheet/excel_grid_fixture.h"
#include "shell/translations.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace orv::test {
namespace {

CustomData makePart(int kind, const QString& content)
{
    CustomData part;
    // The kind decides how the content is read: a fixed text as it stands, a serial number as its
    // start value, a quote as the id of the quoted element in digits.
    part.from = kind;
    part.content = content;
    return part;
}

class TextContentMenuTest : public PanelFixture
{
protected:
    TextContentMenu* menu() const { return shown<TextContentMenu>(); }

    QToolButton* tool(const char* name) const
    {
        return child<QToolButton>(menu(), QString::fromLatin1(name));
    }

    /// A text element holding the given parts, selected.
    ElDataPtr textWith(const std::vector<CustomData>& parts)
    {
        Content content;
        content.list = parts;
        const ElDataPtr element = ElData::text(20, 20, {content});
        // Given contents mark a spreadsheet binding; these are typed ones.
        element->state->sourceType = 0;
        return place(element);
    }

    static std::vector<CustomData>& parts(const ElDataPtr& element)
    {
        // Needs an element whose content has a list; where that is in doubt a test asserts it
        // first. The list is the live one and is fetched again at each call, so no reference is
        // kept across an undo.
        return *element->content->current->list;
    }

    static QStringList texts(const ElDataPtr& element)
    {
        QStringList result;
        for (const CustomData& part : parts(element))
            result << part.content;
        return result;
    }

    /// The rows of the parts list, top to bottom.
    QList<ElCustomListButton*> rows() const
    {
        QList<ElCustomListButton*> found;
        for (int i = 0;; ++i) {
            // Rows are named part0, part1 and so on. The search ends at the first one that is
            // missing or hidden, so a row left over from a longer list is not counted.
            auto* row = menu()->findChild<ElCustomListButton*>(QStringLiteral("part%1").arg(i));
            if (!row || !row->isVisible())
                return found;
            found << row;
        }
    }

    /// Points at a row so its tools show, then clicks one of them.
    void clickRowTool(int row, const char* name)
    {
        // The row must exist. It is looked up by position at each call, because an earlier tool
        // may have changed the rows.
        ElCustomListButton* target = rows().at(row);
        // Rows made anew under a still pointer are not hovered: the pointer comes in from outside.
        QTest::mouseMove(window->windowHandle(), elsewhere->mapTo(window.get(), QPoint(5, 5)));
        QTest::mouseMove(window->windowHandle(), target->mapTo(window.get(), QPoint(20, 12)));
        ORV_WAIT(target->isMouseOver());
        // The tools show while the pointer is over the row, so the code waits first for the hover
        // and then for the button before it clicks.
        auto* button = target->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        ORV_WAIT(button->isVisible());
        click(button);
        // Lets the panel show the changed list before the caller looks up a row again.
        settle();
    }
};

TEST_F(TextContentMenuTest, AddButtonsStopAtEightParts)
{
    const ElDataPtr element = textWith({makePart(CustomData::kFixedText, "a")});
    for (int i = 0; i < 4; ++i)
        click(tool("addText"));
    for (int i = 0; i < 3; ++i)
        click(tool("addSerialNumber"));
    // One part at the start, four texts and three serial numbers make eight. Each of the seven
    // additions is a step of its own.
    ASSERT_EQ(parts(element).size(), 8U);
    EXPECT_EQ(undoSize(), 7);
    // At eight parts the buttons do nothing at all: no part, no step and no toast.
    for (const char* name : {"addText", "addSerialNumber", "addCitation"})
        click(tool(name));
    EXPECT_EQ(parts(element).size(), 8U);
    EXPECT_EQ(undoSize(), 7);
    EXPECT_TRUE(host.toasts.isEmpty());
    settle();
    ASSERT_EQ(rows().size(), 8);
    // The current part stays where it was.
    EXPECT_EQ(menu()->currentIndex(), 0);
    EXPECT_TRUE(rows().at(0)->isSelected());
    // One undo takes the last part away again.
    session->undo();
    EXPECT_EQ(parts(element).size(), 7U);
}

TEST_F(TextContentMenuTest, DeleteAndMoveThroughTheRows)
{
    const ElDataPtr element = textWith({makePart(CustomData::kFixedText, "a"),
                                        makePart(CustomData::kFixedText, "b"),
                                        makePart(CustomData::kFixedText, "c")});
    // Moving the first part up and the last down changes nothing.
    clickRowTool(0, "customUp");
    clickRowTool(2, "customDown");
    EXPECT_EQ(texts(element), QStringList({"a", "b", "c"}));
    EXPECT_EQ(undoSize(), 0);

    clickRowTool(2, "customUp");
    EXPECT_EQ(texts(element), QStringList({"a", "c", "b"}));
    // The index stays at 2, where "b" stands now, although the moved part "c" went to 1.
    EXPECT_EQ(menu()->currentIndex(), 2);
    EXPECT_TRUE(rows().at(2)->isSelected());
    clickRowTool(0, "customDown");
    EXPECT_EQ(texts(element), QStringList({"c", "a", "b"}));

    clickRowTool(1, "customDelete");
    EXPECT_EQ(texts(element), QStringList({"c", "b"}));
    EXPECT_EQ(menu()->currentIndex(), 0);
    // The move up, the move down and the deletion; the two moves at the ends of the list were not
    // counted.
    EXPECT_EQ(undoSize(), 3);
    clickRowTool(0, "customDelete");
    // The first press removed "c" and left "b" alone. The last part cannot be deleted, so this
    // press adds no step and the count stops at four.
    clickRowTool(0, "customDelete");
    EXPECT_EQ(texts(element), QStringList({"b"}));
    EXPECT_EQ(undoSize(), 4);

    // Undo brings the parts back in their order.
    session->undo();
    session->undo();
    // The first undo brings back "c", the second "a" between the other two.
    EXPECT_EQ(texts(element), QStringList({"c", "a", "b"}));
}

TEST_F(TextContentMenuTest, EmptiedFixedTextKeepsTheTextOfItsKind)
{
    struct Case
    {
        const char* name;
        ElDataPtr element;
        QString expected;
    };

    // A plain text may stay empty, but an emptied barcode or QR code goes back to "0000". The
    // table cell further down gets a single space instead.
    std::vector<Case> cases = {
            {"text", ElData::text(20, 20), ""},
            {"barcode", ElData::barcode(20, 60), "0000"},
            {"qr", ElData::qr(20, 120), "0000"},
    };
    for (Case& c : cases) {
        place(c.element);
        auto* editor = child<QPlainTextEdit>(menu(), "fixedText");
        typeInto(editor, "");
        // The replacement text is checked after the field is left, not while it is still being
        // edited.
        leaveField();
        // parts() reads the list without asking whether there is one, so this has to come first.
        ASSERT_TRUE(c.element->content->current->list) << c.name;
        EXPECT_EQ(parts(c.element).front().content, c.expected) << c.name;
    }

    std::vector<ElDataPtr> cells;
    const ElDataPtr table = ElData::table(20, 180);
    auto* grid = table->styleAs<ElTableStyle>();
    // The panel edits the selected cell of a table, so one is selected before the table is placed.
    grid->selectedCells = {grid->cells.front()};
    place(table);
    typeInto(child<QPlainTextEdit>(menu(), "fixedText"), "");
    leaveField();
    EXPECT_EQ(parts(grid->cells.front()).front().content, " ");
}

TEST_F(TextContentMenuTest, DefaultTextIsReplacedByTheFirstKeyAndMarkersNeverStay)
{
    const ElDataPtr element = textWith({makePart(CustomData::kFixedText, "DoubleClickInput")});
    auto* editor = child<QPlainTextEdit>(menu(), "fixedText");
    click(editor);
    // The default text is selected as a whole after the click. Without this wait the "x" could
    // arrive first and be added to the default text instead of replacing it.
    ORV_WAIT(editor->textCursor().hasSelection());
    QTest::keyClicks(editor, "x");
    EXPECT_EQ(parts(element).front().content, "x");

    // U+2000 is a wide space and U+200F an invisible direction mark. Both are dropped on paste, so
    // "abc" joins the "x" already there.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\u2000b\u200Fc"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(parts(element).front().content, "xabc");
    // The field is checked as well as the model, since a character removed from one could remain
    // in the other.
    EXPECT_EQ(editor->toPlainText(), "xabc");
    // While the field holds the keyboard, Delete and the arrows are not the canvas's.
    EXPECT_FALSE(ShortcutSwitch::instance().enabled());
    leaveField();
    EXPECT_TRUE(ShortcutSwitch::instance().enabled());
    // Typing records nothing.
    EXPECT_EQ(undoSize(), 0);
}

TEST_F(TextContentMenuTest, CodeTextRefreshesThePageOnceAfterTyping)
{
    const ElDataPtr code = place(ElData::qr(20, 20));
    int refreshes = 0;
    Subscription heard = EventBusExt::getDefault().on<RefreshPageEvent>(
            [&refreshes](const RefreshPageEvent&) { ++refreshes; });
    auto* editor = child<QPlainTextEdit>(menu(), "fixedText");
    click(editor);
    // A code's "0000" is selected whole, so typing replaces it.
    ORV_WAIT(editor->textCursor().hasSelection());
    // Placing the code and clicking the editor may cause refreshes of their own. They are let
    // through before the count starts again at zero.
    drain();
    refreshes = 0;
    QTest::keyClicks(editor, "abc");
    drain();
    // No refresh has come straight after the three keys. It follows later, and the wait below ends
    // at a count of exactly one for all of them.
    EXPECT_EQ(refreshes, 0);
    ORV_WAIT((refreshes) == (1));
    EXPECT_EQ(parts(code).front().content, "abc");
    // A plain text element refreshes at each keystroke.
    place(ElData::text(20, 120));
    // The panel now belongs to another element, so the editor is looked up again.
    editor = child<QPlainTextEdit>(menu(), "fixedText");
    click(editor);
    ORV_WAIT(editor->hasFocus());
    drain();
    refreshes = 0;
    QTest::keyClicks(editor, "ab");
    drain();
    EXPECT_EQ(refreshes, 2);
}

TEST_F(TextContentMenuTest, SpreadsheetBoundElementRefusesPartsButMayBeBoundAgain)
{
    const ElDataPtr element = place(ElData::text(20, 20));
    // A sourceType of 1 marks the element as bound to a spreadsheet, and 0 as typed. It is set by
    // hand here because the element was made without contents.
    element->state->sourceType = 1;
    int imports = 0;
    Subscription heard = EventBusExt::getDefault().on<ImportExcelElementEvent>(
            [&imports](const ImportExcelElementEvent&) { ++imports; });
    for (const char* name : {"addText", "addSerialNumber", "addCitation"})
        click(tool(name));
    drain();
    // One toast for each refused button. Its text starts with the level, -1, followed by a space
    // and the key of the message.
    EXPECT_EQ(host.toasts.size(), 3);
    EXPECT_TRUE(std::ranges::all_of(
            host.toasts, [](const QString& t) { return t == "-1 toastTemplateIsExcelTypeError"; }));
    EXPECT_EQ(imports, 0);
    EXPECT_EQ(undoSize(), 0);

    click(tool("importExcel"));
    drain();
    // Importing stays allowed: it sends its event and adds no fourth toast.
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(host.toasts.size(), 3);
}

// A bound element lists its rows' part as the column it came from, with the spreadsheet's icon; a template
// read from its file no longer knows the column's name and shows the spreadsheet alone.
TEST_F(TextContentMenuTest, BoundPartShowsItsSpreadsheetColumn)
{
    ExcelGrid grid(1);
    grid.readSheets(makeWorkbook({{"S", {{"name", "code"}, {"Tea", "111"}, {"Jam", "222"}}}}));
    // The first row becomes the column titles, so "code" names the column and "111" is its first
    // value.
    grid.setFirstRowAsTitle(true);
    // Columns count from 0, so this is the second one, "code".
    grid.handleColumnSelect(1);
    const auto columns = ExcelBinding::addExcelElement(grid, 1'000);
    ASSERT_TRUE(columns.has_value());
    ASSERT_EQ(columns->size(), 1U);
    // The host answers the import button with these columns, so no dialog is needed.
    host.spreadsheets.push_back(*columns);

    const ElDataPtr element = textWith({makePart(CustomData::kFixedText, "typed")});
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().front()->label(), QStringLiteral("typed"));
    click(tool("importExcel"));
    settle();
    // The import replaces the typed part with the first row's value from the column.
    ASSERT_EQ(texts(element), QStringList{QStringLiteral("111")});
    // The import leaves nothing selected; the user picks the element again.
    session->select(element);
    settle();
    ASSERT_NE(menu(), nullptr);

    // Drawn at 15 × 15, since the comparison below is pixel by pixel and an image of another size
    // would never be equal.
    const QImage sheetIcon =
            QIcon(QStringLiteral(":/images/ico_operation_insert_excel.svg")).pixmap(15, 15).toImage();
    const auto showsColumn = [&](const QString& name) {
        const QList<ElCustomListButton*> shownRows = rows();
        // Returns false and does not assert, because the wait calls it again and again while the
        // rows may still be changing.
        if (shownRows.size() != 1)
            return false;
        auto* icon = shownRows.front()->findChild<QLabel*>(QStringLiteral("customIcon"));
        return shownRows.front()->label() == name && icon != nullptr && icon->pixmap().toImage() == sheetIcon;
    };
    ORV_WAIT(showsColumn(QStringLiteral("code")));

    // Rows of a template read from its file: bound, but the column's title was never stored.
    Content row;
    row.list = std::vector<CustomData>{makePart(CustomData::kFixedText, "222")};
    const ElDataPtr reread = place(ElData::text(20, 20, {row}));
    // Making an element from given contents marks it as bound, which is why textWith() sets the
    // mark back to 0.
    ASSERT_EQ(reread->state->sourceType, 1);
    ORV_WAIT(showsColumn(PropertyPanel::text(QStringLiteral("titleExcel"))));
}

TEST_F(TextContentMenuTest, QuotesAreRefusedForQuotedElementsAndHiddenForColumns)
{
    const ElDataPtr quoted = place(ElData::text(20, 20));
    Content quoting;
    CustomData quote = makePart(CustomData::kQuote, QString::number(quoted->id));
    quoting.list = std::vector<CustomData>{quote};
    const ElDataPtr quoter = ElData::text(20, 100, {quoting});
    quoter->state->sourceType = 0;
    // Added without place(), so that the quoted element can be selected next and not the one that
    // quotes it.
    session->addNewElements({quoter}, false);
    session->select(quoted);
    settle();
    click(tool("addCitation"));
    // An element that is quoted by another may not quote in turn. The click ends in this one
    // toast.
    EXPECT_EQ(host.toasts, QStringList({"-1 notAllowToast"}));

    // A new quote answered by the dialog fills the part.
    const ElDataPtr other = place(ElData::text(20, 160));
    host.quotes.push_back(QuoteChoice{QString::number(quoted->id), QStringLiteral("quoted")});
    click(tool("addCitation"));
    drain();
    // The new text element had one part of its own, and the quote joins it as the second. Its
    // content is the id taken from the queued answer.
    ASSERT_EQ(parts(other).size(), 2U);
    EXPECT_EQ(parts(other).back().from, CustomData::kQuote);
    EXPECT_EQ(parts(other).back().content, QString::number(quoted->id));

    // Written straight into the template. With two columns the quote button goes away, while the
    // text button stays.
    session->templateSet()->templates.front().colNum = 2;
    settle();
    EXPECT_FALSE(tool("addCitation")->isVisible());
    EXPECT_TRUE(tool("addText")->isVisible());
}

TEST_F(TextContentMenuTest, TablePartGoesToTheFirstSelectedCellAndUndoRemovesIt)
{
    const ElDataPtr table = ElData::table(20, 20);
    auto* grid = table->styleAs<ElTableStyle>();
    // Selected in the opposite order to their place in the table, so the test can tell the first
    // selected cell from the first cell.
    grid->selectedCells = {grid->cells.at(1), grid->cells.at(0)};
    place(table);
    click(tool("addSerialNumber"));
    const ElDataPtr first = grid->cells.at(1);
    ASSERT_TRUE(first->content->current->list);
    EXPECT_EQ(parts(first).size(), 2U);
    EXPECT_EQ(parts(first).back().from, CustomData::kSerial);
    // The other cell may have no list at all or a list with one part; more than one would mean the
    // serial number went there too.
    EXPECT_FALSE(grid->cells.at(0)->content->current->list && parts(grid->cells.at(0)).size() > 1);
    session->undo();
    // Undo may leave one part or no list. Both count as the old state, so a missing list is read
    // as an empty one.
    EXPECT_LE(first->content->current->list.value_or(std::vector<CustomData>{}).size(), 1U);
}

// Editing a quote through its row once recorded two steps, the first of them changing nothing.
TEST_F(TextContentMenuTest, EditingAQuoteThroughItsRowIsOneStep)
{
    const ElDataPtr element =
            textWith({makePart(CustomData::kFixedText, "No. "), makePart(CustomData::kQuote, "11")});
    // Counted here and not taken as zero, so that the check below covers the edit alone.
    const int steps = undoSize();
    host.quotes.push_back(QuoteChoice{QStringLiteral("12"), QStringLiteral("twelve")});
    clickRowTool(1, "customEdit");
    drain();
    EXPECT_EQ(parts(element)[1].content, "12");
    EXPECT_EQ(undoSize(), steps + 1);
    session->undo();
    EXPECT_EQ(parts(element)[1].content, "11");
}

TEST_F(TextContentMenuTest, SerialStartAndDigits)
{
    CustomData serial = makePart(CustomData::kSerial, "0000");
    const ElDataPtr element = textWith({makePart(CustomData::kFixedText, "No. "), serial});
    // The serial editors belong to the current part, and at the start that is the fixed text. The
    // click on the second row makes the serial number current.
    click(rows().at(1));
    settle();
    auto* start = child<QLineEdit>(menu(), "serialStart");
    ASSERT_TRUE(start->isVisible());
    EXPECT_TRUE(child<QWidget>(menu(), "serialCode")->isVisible());

    struct Case
    {
        QString typed;
        QString content;
        int length;
    };

    // The length follows the number of digits typed, leading zeros included. An emptied field
    // counts as "1", and the last case is the largest signed 64-bit number, with 19 digits.
    const Case cases[] = {
            {"0012", "0012", 4},
            {"", "1", 1},
            {"9223372036854775807", "9223372036854775807", 19},
    };
    for (const Case& c : cases) {
        typeInto(start, c.typed);
        EXPECT_EQ(parts(element)[1].content, c.content) << c.typed.toStdString();
        EXPECT_EQ(parts(element)[1].length, c.length) << c.typed.toStdString();
    }
    EXPECT_TRUE(host.toasts.isEmpty());
    // A 19-digit start past the 64-bit range is refused with a toast; the start stays.
    typeInto(start, "9999999999999999999");
    // The keys arrive one by one. Eighteen nines still fit and are stored; the nineteenth would
    // pass the limit, so it is refused and the eighteen remain.
    EXPECT_EQ(parts(element)[1].content.left(18), "999999999999999999");
    {
        // Each toast's key as the page translates it: what the user reads, with its level.
        QStringList shown;
        // Splits at the first space: the level before it is kept, and the key after it is
        // translated.
        for (const QString& toast : std::as_const(host.toasts))
            shown << toast.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
                             + orv::tr(toast.section(QLatin1Char(' '), 1));
        EXPECT_EQ(shown.count(QStringLiteral("-1 The start number is too large")), 1)
                << shown.join('|').toStdString();
    }
    EXPECT_LT(parts(element)[1].content.size(), 19);
    leaveField();

    // Digits from 4 to 2 on 0012 give 12; the panel shows it after the length event.
    typeInto(start, "0012");
    leaveField();
    settle();
    auto* digits = child<DesktopNumberPicker>(menu(), "serialDigits");
    typeInto(digits->field(), "2");
    // Return completes the entry here. For the second count, leaving the field does the same.
    QTest::keyClick(digits->field(), Qt::Key_Return);
    EXPECT_EQ(parts(element)[1].content, "12");
    drain();
    // The model is cut at once, but the start field follows later, hence the wait.
    ORV_WAIT((start->text()) == (QStringLiteral("12")));
    typeInto(digits->field(), "5");
    leaveField();
    // More digits add zeros in front: "12" at five digits becomes "00012". The two zeros that were
    // cut before are not remembered; they are simply filled in anew.
    EXPECT_EQ(parts(element)[1].content, "00012");
    // Each count is one step; the typed starts are not.
    EXPECT_EQ(undoSize(), 2);
}

} // namespace
} // namespace orv::test
