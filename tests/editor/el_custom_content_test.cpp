/*
 * Drives the on-screen editor of an element's content, which mixes fixed text with serial and
 * quote parts drawn as tinted chips. A typical test builds an element, opens an editor on it,
 * gives the text field the focus and sends key or mouse events. It then compares two sides: what
 * the editor displays, read with shown() and markerText(), and what the element stores, read with
 * partsOf() or from its part list. Signal spies must be attached before the action they observe,
 * and the host object records toasts and whether shortcuts are enabled. Caret positions count a
 * chip as one character, however long its text is.
 */
#include "custom_content_fixture.h"
#include "kit/context_menu.h"
#include "model/typed_text_codec.h"
#include "render/text_paragraph.h"
#include "shell/translations.h"

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>

namespace orv::test {
namespace {

using Parts = std::vector<std::pair<int, QString>>;
// The kinds are plain ints so that they can stand first in a Parts pair and be compared with the
// result of partsOf().
constexpr int kFixed = CustomData::kFixedText;
constexpr int kSerial = CustomData::kSerial;
constexpr int kQuote = CustomData::kQuote;

// Builds strings from code units because the markers, such as 0x2000, are invisible or look like
// spaces when written in a literal.
QString u(std::initializer_list<char16_t> chars)
{
    QString result;
    for (char16_t c : chars)
        result.append(QChar(c));
    return result;
}

// textCursor() hands out a copy, so the new position takes effect only once the cursor is set back
// on the field. A position beyond a chip counts that chip as 1.
void moveCaret(ElCustomContent* editor, int position)
{
    QTextCursor cursor = editor->field()->textCursor();
    cursor.setPosition(position);
    editor->field()->setTextCursor(cursor);
}

TEST_F(CustomContentTest, DrawsPartsAsTextAndChipsAndKeepsTheStoredForm)
{
    // The same content has three forms here: the 6 displayed characters "A0000B", a document of 3
    // characters (A, chip, B), and a marker form where 0x2000 stands on both sides of the serial's
    // text. The - 1 below removes the final paragraph separator, which Qt includes in
    // characterCount().
    const auto element = entryElement({fixed("A"), serial("0000", 500), fixed("B")});
    ElCustomContent* editor = open(element);
    EXPECT_EQ(shown(editor), QStringLiteral("A0000B"));
    // One character per chip, no markers in the laid-out text.
    EXPECT_EQ(editor->field()->document()->characterCount() - 1, 3);
    EXPECT_EQ(editor->markerText(), u({'A', 0x2000, '0', '0', '0', '0', 0x2000, 'B'}));
    const auto parts = editor->parts();
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(parts[1].id, 500);
}

TEST_F(CustomContentTest, ChipsAreTintedByKind)
{
    // Counts exact colour matches in a rendered picture of the field. Blended pixels at glyph
    // edges do not match, so the checks ask for more than 20 hits instead of a precise area.
    const auto countTint = [](ElCustomContent* editor, QRgb tint) {
        const QImage image = editor->field()->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == tint ? 1 : 0;
        }
        return count;
    };
    ElCustomContent* serialOnly = open(entryElement({fixed("A"), serial("0000", 500)}));
    ElCustomContent* quoteOnly = open(entryElement({fixed("A"), makePart(kQuote, "41", 501)}));
    quoteOnly->move(10, 200);
    EXPECT_GT(countTint(serialOnly, TypedTextSpan::kSerialTint), 20);
    // Finding none of the other tint matters as much as finding the right one: a chip painted in
    // both colours would pass the first check alone.
    EXPECT_EQ(countTint(serialOnly, TypedTextSpan::kQuoteTint), 0);
    EXPECT_GT(countTint(quoteOnly, TypedTextSpan::kQuoteTint), 20);
    EXPECT_EQ(countTint(quoteOnly, TypedTextSpan::kSerialTint), 0);
}

TEST_F(CustomContentTest, ContentWithoutPartsIsEditedAsOneFixedText)
{
    // The element gets a bare string and no parts. The first edit must turn it into a list with
    // one fixed part and keep the plain content string equal to it.
    const auto element = entryElement({});
    element->content->setContent(Content(QStringLiteral("plain")));
    ElCustomContent* editor = open(element);
    focus(editor);
    EXPECT_EQ(shown(editor), QStringLiteral("plain"));
    QTest::keyClick(editor->field(), Qt::Key_End);
    QTest::keyClicks(editor->field(), QStringLiteral("!"));
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "plain!"}}));
    EXPECT_EQ(element->content->current->content, QStringLiteral("plain!"));
}

// Edits on both sides of a chip must go to the neighbouring fixed parts and leave the chip's own
// part untouched.
TEST_F(CustomContentTest, TypingAroundChipsAndBackspaceRemovesAWholePart)
{
    const auto element = entryElement({fixed("A"), serial("0000", 500), fixed("B")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QSignalSpy edited(editor, &ElCustomContent::contentEdited);

    QTest::keyClick(editor->field(), Qt::Key_End);
    QTest::keyClicks(editor->field(), QStringLiteral("xy"));
    QTest::keyClick(editor->field(), Qt::Key_Home);
    QTest::keyClicks(editor->field(), QStringLiteral("z"));
    // The element follows the typing at once.
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "zA"}, {kSerial, "0000"}, {kFixed, "Bxy"}}));
    EXPECT_EQ(element->content->current->content, QStringLiteral("zA0000Bxy"));
    // Three characters were typed, x, y and z, and each one reports an edit. The Home and End keys
    // only move the caret and add nothing to the count.
    EXPECT_EQ(edited.count(), 3);

    // One step over the chip, then Backspace: the part goes as a whole.
    QTest::keyClick(editor->field(), Qt::Key_Right);
    // The caret stood at 1, after the z. The first step passes the A and reaches 2, the second
    // passes the whole chip and reaches 3, although the chip displays four digits.
    QTest::keyClick(editor->field(), Qt::Key_Right);
    EXPECT_EQ(editor->field()->textCursor().position(), 3);
    QTest::keyClick(editor->field(), Qt::Key_Backspace);
    // With the chip gone, "zA" and "Bxy" touch and are stored as one fixed part, not as two
    // neighbours.
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "zABxy"}}));
    EXPECT_EQ(shown(editor), QStringLiteral("zABxy"));

    // Undo in the text brings the very part back.
    QTest::keyClick(editor->field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "zA"}, {kSerial, "0000"}, {kFixed, "Bxy"}}));
    // The id shows that undo restores the original part. A newly made serial with the same digits
    // would satisfy the comparison above but lose its identity.
    EXPECT_EQ((*element->content->current->list)[1].id, 500);
}

TEST_F(CustomContentTest, TypedMarkersNeverEnterTheText)
{
    const auto element = entryElement({fixed("A")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QTest::keyClick(editor->field(), Qt::Key_End);
    // Characters a keyboard layout or input method may produce.
    for (const QChar c : u({'b', 0x2003, 'c', 0x200E}))
        QTest::sendKeyEvent(QTest::Click, editor->field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // The field's raw text is checked as well as the parts, so a character that stayed in the
    // document and was filtered only on saving would still be caught.
    EXPECT_EQ(editor->field()->toPlainText(), QStringLiteral("Abc"));
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "Abc"}}));
}

TEST_F(CustomContentTest, CopyAndCutLeaveNoMarkersAndPasteInsertsCleanText)
{
    const auto element = entryElement({fixed("A"), serial("0042", 500), fixed("B")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QClipboard* clipboard = QGuiApplication::clipboard();

    QTest::keyClick(editor->field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor->field(), Qt::Key_C, Qt::ControlModifier);
    // The chip contributes its displayed digits to the clipboard, so other programs receive
    // readable text and no marker or object character.
    EXPECT_EQ(clipboard->text(), QStringLiteral("A0042B"));

    // The pasted text holds a "1" between two serial markers, a lone quote marker and an object
    // replacement character. Those four are dropped, and the "1" arrives as ordinary text instead
    // of becoming a serial part.
    clipboard->setText(u({'p', 0x2000, '1', 0x2000, 'q', 0x2008, 0xFFFC, 'r'}));
    moveCaret(editor, 1);
    QTest::keyClick(editor->field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown(editor), QStringLiteral("Ap1qr0042B"));
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "Ap1qr"}, {kSerial, "0042"}, {kFixed, "B"}}));
    EXPECT_FALSE(TypedTextCodec::containsMarker(editor->field()->toPlainText()));

    // Cutting the chip with its neighbours takes its text and drops the part.
    QTextCursor cursor = editor->field()->textCursor();
    // The document is now A, p, 1, q, r, chip, B at positions 0 to 6. Selecting 3 to 7 therefore
    // covers q, r, the chip and B, which gives "qr0042B" on the clipboard and leaves "Ap1".
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    editor->field()->setTextCursor(cursor);
    QTest::keyClick(editor->field(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("qr0042B"));
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "Ap1"}}));
}

TEST_F(CustomContentTest, RightClickOnAChipEditsOrDeletesItsPart)
{
    const auto element = entryElement({fixed("AB"), serial("0007", 500), fixed("C")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QSignalSpy edits(editor, &ElCustomContent::partEditRequested);
    const auto openMenuOnChip = [&] {
        // The chip is the character at position 2, right after "AB". The click goes to the window
        // at mapped coordinates, so it takes the normal route to whichever widget lies there.
        const QRect chip = editor->field()->chipRect(2);
        EXPECT_GT(chip.width(), 5);
        QTest::mouseClick(window->windowHandle(),
                          Qt::RightButton,
                          {},
                          inWindow(editor->field()->viewport(), chip.center()));
        kit::ContextMenu* menu = window->findChild<kit::ContextMenu*>();
        // A fatal assertion cannot be used in a lambda that returns a value, so a missing menu is
        // recorded here and the null check below keeps the height test from dereferencing it.
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr) {
            EXPECT_EQ(menu->panelGeometry().height(), 2 * 48 + 2);
        }
        return menu;
    };
    const auto choose = [&](const char* name) {
        QWidget* item = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(item, item->rect().center()));
    };

    openMenuOnChip();
    choose("chipEdit");
    ASSERT_EQ(edits.count(), 1);
    // The signal carries an optional part. A chip fills it, while a tap on plain text sends it
    // empty, so it has to be tested before it is read.
    const auto part = edits.at(0).at(0).value<std::optional<CustomData>>();
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->id, 500);
    // The menu may outlive the click that closes it. Without this wait the next lookup by type
    // could find the old menu instead of the new one.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<kit::ContextMenu*>() == nullptr, 2000);

    openMenuOnChip();
    choose("chipDelete");
    // Deleting the part joins its neighbours "AB" and "C" into one fixed part, just as Backspace
    // does.
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "ABC"}}));
    EXPECT_EQ(shown(editor), QStringLiteral("ABC"));

    // A right click on plain text opens nothing.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<kit::ContextMenu*>() == nullptr, 2000);
    QTest::mouseClick(window->windowHandle(),
                      Qt::RightButton,
                      {},
                      inWindow(editor->field()->viewport(), editor->field()->cursorRect().center()));
    EXPECT_EQ(window->findChild<kit::ContextMenu*>(), nullptr);
}

TEST_F(CustomContentTest, AddSerialInsertsAtTheCaretAndAsksForItsSettings)
{
    const auto element = entryElement({fixed("AB")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QSignalSpy edits(editor, &ElCustomContent::partEditRequested);
    // Home and one step right put the caret at 1, between A and B, so the insertion has to split
    // the fixed part in two.
    QTest::keyClick(editor->field(), Qt::Key_Home);
    QTest::keyClick(editor->field(), Qt::Key_Right);
    auto* button = editor->findChild<QWidget*>(QStringLiteral("addSerialNumber"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "A"}, {kSerial, "0000"}, {kFixed, "B"}}));
    ASSERT_EQ(edits.count(), 1);
    const auto part = edits.at(0).at(0).value<std::optional<CustomData>>();
    ASSERT_TRUE(part.has_value());
    // The settings request must name the part that was really stored in the element, so the id
    // from the signal is compared with the one at index 1 of the list.
    EXPECT_EQ(part->id, (*element->content->current->list)[1].id);
    EXPECT_EQ(part->length, 4);
    EXPECT_EQ(part->transNum, 1);
    // The caret stays in the text, after the new part.
    EXPECT_TRUE(editor->field()->hasFocus());
    // Typing without a new click proves that the caret moved behind the chip: the x joins the
    // start of the following fixed part and gives "xB".
    QTest::keyClicks(editor->field(), QStringLiteral("x"));
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "A"}, {kSerial, "0000"}, {kFixed, "xB"}}));
}

TEST_F(CustomContentTest, EightPartsOfAKindIsTheLimit)
{
    std::vector<CustomData> parts;
    for (int i = 0; i < 8; ++i)
        parts.push_back(serial(QString::number(i), 100 + i));
    const auto element = entryElement(parts);
    ElCustomContent* editor = open(element);
    // Eight serials are already there, so this ninth one must be refused: the list stays at 8 and
    // one toast is sent to the host.
    editor->addSerial();
    EXPECT_EQ(element->content->current->list->size(), 8U);
    // The key the page translates, as the user reads it.
    ASSERT_EQ(host.toasts.size(), 1);
    EXPECT_EQ(orv::tr(host.toasts.front()), QStringLiteral("At most 8 parts of this kind can be added"));
    // The other kind still has room.
    editor->addQuote();
    // The limit is counted per kind, not for the whole list, so a quote still fits and makes 8 + 1
    // = 9 parts.
    EXPECT_EQ(element->content->current->list->size(), 9U);
}

// A quote is stored first with the placeholder "0000" and gets its real content later. The request
// for the dialog arrives after a delay, hence the wait on the spy, and the field gives up the
// focus meanwhile.
TEST_F(CustomContentTest, QuoteIsRefusedForAQuotedElementAndOtherwiseHandedToTheDialog)
{
    const auto element = entryElement({fixed("AB")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QSignalSpy quotes(editor, &ElCustomContent::addQuoteRequested);
    auto* button = editor->findChild<QWidget*>(QStringLiteral("addCitation"));
    ASSERT_NE(button, nullptr);

    host.quoted = true;
    QTest::mouseClick(button, Qt::LeftButton);
    // The host receives the translation key of the message, not the translated text. The refusal
    // must also leave the parts as they were.
    EXPECT_EQ(host.toasts, QStringList{QStringLiteral("notAllowToast")});
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "AB"}}));

    host.quoted = false;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "AB"}, {kQuote, "0000"}}));
    EXPECT_FALSE(editor->field()->hasFocus());
    QTRY_COMPARE_WITH_TIMEOUT(quotes.count(), 1, 2000);
    const auto part = quotes.at(0).at(0).value<CustomData>();

    // The dialog fills the part in the element and the canvas asks for a redraw.
    for (CustomData& p : *element->content->current->list) {
        if (p == part)
            p.content = QStringLiteral("41");
    }
    // The element was changed behind the editor's back, so the editor has to read it again. The
    // quote's content "41" is then displayed as "Lot 7", enclosed in 0x2008, the marker for
    // quotes.
    editor->refreshContent();
    EXPECT_EQ(shown(editor), QStringLiteral("ABLot 7"));
    EXPECT_EQ(editor->markerText(),
              QStringLiteral("AB") + u({0x2008}) + QStringLiteral("Lot 7") + u({0x2008}));
}

TEST_F(CustomContentTest, SpreadsheetElementRefusesNewPartsButMayBeBoundAgain)
{
    const auto element = entryElement({fixed("AB")});
    element->state->sourceType = 1;
    ElCustomContent* editor = open(element);
    QSignalSpy imports(editor, &ElCustomContent::importExcelRequested);
    for (const char* name : {"addSerialNumber", "addCitation"})
        QTest::mouseClick(editor->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
    // One toast for each of the two refused buttons. Importing stays allowed for such an element
    // and is checked separately below.
    EXPECT_EQ(host.toasts, QStringList(2, QStringLiteral("toastTemplateIsExcelTypeError")));
    EXPECT_EQ(imports.count(), 0);
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "AB"}}));

    QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("importExcel")), Qt::LeftButton);
    EXPECT_EQ(imports.count(), 1);
}

TEST_F(CustomContentTest, SeveralColumnsHideTheQuoteTool)
{
    ElCustomContent* single = open(entryElement({fixed("A")}));
    ElCustomContent* several = open(entryElement({fixed("A")}), true);
    // isVisible() also depends on the parents being shown, so this positive check proves that the
    // false result of the next line comes from the editor's mode.
    EXPECT_TRUE(single->findChild<QWidget*>(QStringLiteral("addCitation"))->isVisible());
    EXPECT_FALSE(several->findChild<QWidget*>(QStringLiteral("addCitation"))->isVisible());
}

TEST_F(CustomContentTest, WideTypedPartIsCutAndFixedTextIsNot)
{
    const QString longText(60, u'7');
    const auto element = entryElement({fixed(QString(60, u'x')), serial(longText, 500)});
    // The frame is far narrower than either run of 60 characters. Only the serial is shortened
    // with dots, while the fixed text is displayed in full.
    element->frame->size.setWidth(120);
    ElCustomContent* editor = open(element);
    const QString text = shown(editor);
    EXPECT_TRUE(text.startsWith(QString(60, u'x')));
    EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
    // Uncut, the text would have 60 + 60 = 120 characters, so a smaller size shows that digits
    // were really left out.
    EXPECT_LT(text.size(), 60 + 60);
    // The cut is only shown: the part keeps its value.
    EXPECT_EQ(editor->parts()[1].content, longText);
}

TEST_F(CustomContentTest, PartsWithoutTextAreNotDrawnAndDropAtTheNextEdit)
{
    // Two parts have nothing to display: the serial with empty content and the quote that still
    // holds the placeholder "0000".
    const auto element =
            entryElement({fixed("A"), serial("", 500), makePart(kQuote, "0000", 501), fixed("B")});
    ElCustomContent* editor = open(element);
    focus(editor);
    EXPECT_EQ(shown(editor), QStringLiteral("AB"));
    // Opening and focusing do not write to the element, so all 4 parts are still stored. The first
    // typed character rebuilds the list from the text, which drops both undrawn parts and joins A,
    // B and c.
    EXPECT_EQ(element->content->current->list->size(), 4U);
    QTest::keyClick(editor->field(), Qt::Key_End);
    QTest::keyClicks(editor->field(), QStringLiteral("c"));
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "ABc"}}));
}

TEST_F(CustomContentTest, EmptiedTextKeepsThePlaceholderOfItsKindOnClose)
{
    struct Case
    {
        // The style selects the element's kind, and expected is the text of the single fixed part
        // that must remain after closing.
        const char* name;
        std::shared_ptr<ElStyle> style;
        QString expected;
    };

    const Case cases[] = {
            {"text", std::make_shared<ElTextStyle>(), QString()},
            {"table cell", std::make_shared<ElTableCellStyle>(), QStringLiteral(" ")},
            {"barcode", std::make_shared<ElBarcodeStyle>(), QStringLiteral("0000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto element = entryElement({fixed("AB"), serial("0001", 500)}, c.style);
        ElCustomContent* editor = open(element);
        QSignalSpy finished(editor, &ElCustomContent::finished);
        focus(editor);
        QTest::keyClick(editor->field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor->field(), Qt::Key_Delete);
        // While editing goes on, emptied content is one fixed part with empty text, not an empty
        // list. The placeholder is filled in only by finish().
        EXPECT_EQ(partsOf(*element), (Parts{{kFixed, ""}}));
        editor->finish();
        EXPECT_EQ(partsOf(*element), (Parts{{kFixed, c.expected}}));
        ASSERT_EQ(finished.count(), 1);
        // Argument 0 is the content before editing and argument 1 tells whether anything changed.
        EXPECT_TRUE(finished.at(0).at(1).toBool());
        // The contents before editing come along for the undo record.
        const auto before = finished.at(0).at(0).value<ElContent>();
        ASSERT_TRUE(before.current && before.current->list);
        EXPECT_EQ(before.current->list->size(), 2U);
        delete editor;
    }
}

TEST_F(CustomContentTest, TypingIntoATableCellDropsItsLaidOutText)
{
    auto style = std::make_shared<ElTableCellStyle>();
    style->paragraph.value = std::make_shared<TextParagraph>(QStringLiteral("old"), ParagraphStyle(), 100);
    // Holding a second reference keeps the old paragraph alive, so the pointer comparison below
    // cannot be fooled by a new object at the same address.
    const auto paragraph = style->paragraph.value;
    const auto element = entryElement({fixed("old")}, style);
    // Measuring the editor's box leaves the cell's own layout alone.
    EXPECT_GT(ElData::getRichTextContent(*element, 1), 0);
    EXPECT_EQ(style->paragraph.value, paragraph);
    ElCustomContent* editor = open(element);
    focus(editor);
    // No End key is sent, so this relies on the caret already standing at the end of the text once
    // the editor has the focus.
    QTest::keyClicks(editor->field(), QStringLiteral("er"));
    // The stored layout still describes "old", so an edit has to clear it or the cell would go on
    // using outdated text.
    EXPECT_EQ(style->paragraph.value, nullptr);
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "older"}}));
}

TEST_F(CustomContentTest, ClosingWithoutAChangeLeavesTheContentAlone)
{
    // Two fixed parts stand side by side on purpose. Any rewrite of the list would join them, so
    // finding 3 parts and id 10 afterwards proves that nothing was written.
    const auto element = entryElement({fixed("A", 10), fixed("B", 11), serial("0001", 500)});
    ElCustomContent* editor = open(element);
    QSignalSpy finished(editor, &ElCustomContent::finished);
    focus(editor);
    editor->refreshContent();
    // Deleting an editor without calling finish() also closes it, so finished must be emitted once
    // during destruction.
    delete editor;
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    ASSERT_EQ(element->content->current->list->size(), 3U);
    EXPECT_EQ((*element->content->current->list)[0].id, 10);

    // Typing and taking it back is no change either.
    editor = open(element);
    QSignalSpy again(editor, &ElCustomContent::finished);
    focus(editor);
    QTest::keyClick(editor->field(), Qt::Key_End);
    QTest::keyClicks(editor->field(), QStringLiteral("x"));
    QTest::keyClick(editor->field(), Qt::Key_Backspace);
    editor->finish();
    ASSERT_EQ(again.count(), 1);
    // The flag describes the net result, not whether keys were pressed: adding an x and removing
    // it again counts as unchanged.
    EXPECT_FALSE(again.at(0).at(1).toBool());
    delete editor;
}

TEST_F(CustomContentTest, ShortcutsAreOffWhileTheTextHasTheFocus)
{
    const auto element = entryElement({fixed("A")});
    ElCustomContent* editor = open(element);
    QLineEdit other(window.get());
    other.show();
    focus(editor);
    EXPECT_FALSE(host.shortcutsEnabled);
    other.setFocus();
    // The focus change may take effect only after events are processed, so the host's state is
    // polled for up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(host.shortcutsEnabled, 2000);
    editor->field()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!host.shortcutsEnabled, 2000);
    // The editor is deleted while it has the focus. It must switch the shortcuts on again itself,
    // or they would stay off for the rest of the program.
    delete editor;
    EXPECT_TRUE(host.shortcutsEnabled);
}

TEST_F(CustomContentTest, ClickIntoTheTextPlacesTheCaretAndReportsATap)
{
    const auto element = entryElement({fixed("ABCD")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QSignalSpy edits(editor, &ElCustomContent::partEditRequested);
    QTextCursor cursor = editor->field()->textCursor();
    // Only a copy of the cursor is moved, to find the point between B and C. The field's caret can
    // reach 2 only through the click.
    cursor.setPosition(2);
    const QPoint at = inWindow(editor->field()->viewport(), editor->field()->cursorRect(cursor).center());
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    // The element must not be draggable while the button is held in the text, and the release has
    // to make it movable again.
    EXPECT_FALSE(element->state->isMovable);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(element->state->isMovable);
    EXPECT_EQ(editor->field()->textCursor().position(), 2);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_FALSE(edits.at(0).at(0).value<std::optional<CustomData>>().has_value());
}

TEST_F(CustomContentTest, TwoEditorsInTwoTabsKeepTheirPartsApart)
{
    auto* tabs = new QTabWidget(window.get());
    tabs->setGeometry(0, 0, 640, 400);
    tabs->show();
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, QStringLiteral("one"));
    tabs->addTab(second, QStringLiteral("two"));
    // The ids differ between the two elements, so a part that strayed from one editor to the other
    // would be recognised.
    const auto a = entryElement({fixed("a"), serial("0001", 1001)});
    const auto b = entryElement({serial("0900", 2001), fixed("b")});
    ElCustomContent* editorA = open(a, false, first);
    ElCustomContent* editorB = open(b, false, second);

    // Both draw their first serial with the same marker, yet each keeps its own part.
    EXPECT_EQ(editorA->markerText().at(1), QChar(0x2000));
    EXPECT_EQ(editorB->markerText().at(0), QChar(0x2000));

    tabs->setCurrentIndex(0);
    editorA->field()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(editorA->field()->hasFocus(), 2000);
    QTest::keyClick(editorA->field(), Qt::Key_End);
    QTest::keyClicks(editorA->field(), QStringLiteral("x"));
    editorA->addSerial();

    // A widget on a hidden tab cannot take the keyboard focus, so the tab is switched before the
    // second field is focused.
    tabs->setCurrentIndex(1);
    editorB->field()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(editorB->field()->hasFocus(), 2000);
    QTest::keyClick(editorB->field(), Qt::Key_End);
    QTest::keyClicks(editorB->field(), QStringLiteral("y"));

    const auto& partsA = *a->content->current->list;
    const auto& partsB = *b->content->current->list;
    // The expected order in the first element is "a", serial 1001, the typed "x" and the newly
    // added serial, which makes 4 parts.
    ASSERT_EQ(partsA.size(), 4U);
    EXPECT_EQ(partsA[1].id, 1001);
    EXPECT_EQ(partsA[3].from, kSerial);
    ASSERT_EQ(partsB.size(), 2U);
    EXPECT_EQ(partsB[0].id, 2001);
    EXPECT_EQ(partsB[0].content, QStringLiteral("0900"));
    EXPECT_EQ(partsB[1].content, QStringLiteral("by"));

    // Id 2001 belongs to the other editor's element, so this call must change neither list. The
    // same call on the owning editor then removes the part.
    editorA->deletePart(2001);
    EXPECT_EQ(b->content->current->list->size(), 2U);
    editorB->deletePart(2001);
    EXPECT_EQ(partsOf(*b), (Parts{{kFixed, "by"}}));
    EXPECT_EQ(a->content->current->list->size(), 4U);
}

TEST_F(CustomContentTest, EditingGrowsTheFrameAndAsksForALayout)
{
    const auto element = entryElement({fixed("A")});
    ElCustomContent* editor = open(element);
    focus(editor);
    QSignalSpy layouts(editor, &ElCustomContent::pageRefreshRequested);
    // The height is taken before typing because the editor enlarges the element's own frame as the
    // text grows.
    const double before = element->frame->height();
    QTest::keyClick(editor->field(), Qt::Key_End);
    QTest::keyClick(editor->field(), Qt::Key_Return);
    QTest::keyClicks(editor->field(), QStringLiteral("second line"));
    EXPECT_GT(element->frame->height(), before);
    EXPECT_GT(layouts.count(), 0);
    // The Return key starts a new line inside the same fixed part, stored as "\n", and does not
    // begin another part.
    EXPECT_EQ(partsOf(*element), (Parts{{kFixed, "A\nsecond line"}}));
}

} // namespace
} // namespace orv::test
