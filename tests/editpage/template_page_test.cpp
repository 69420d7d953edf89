/*
 * Drives the editing page by clicks and keys and checks what reaches its session, the undo stack,
 * the event bus, the catalogue and the main window around it. A typical step presses a named
 * widget, drains the bus and reads the session back. Guarded commands need waitGuard() before the
 * next press, or they are ignored. Tests that open pages in a main window install a page factory
 * first and remove it once that window is gone. The tests on placed elements compare frames with
 * the label and count the page's toasts.
 */
#include "editpage/template_page.h"

#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "editor/action_manager.h"
#include "editor/canvas_widget.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editpage/el_select_indicator_view.h"
#include "editpage/template_dialogs.h"
#include "editpage/text_icon.h"
#include "editpage/tooltip_image.h"
#include "model/content.h"
#include "model/el_barcode_style.h"
#include "model/el_text_style.h"
#include "model/picture_files.h"
#include "panels/shortcut_switch.h"
#include "panels/text_content_menu.h"
#include "platform/file_dialogs.h"
#include "render/render_text_measurer.h"
#include "shell/main_page.h"
#include "shell/page_title.h"
#include "shell/title_bar.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"
#include "template_page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST_F(TemplatePageTest, TheTabTakesItsUndoStackAndDropsItWhenItCloses)
{
    // Addresses are compared: the stack registered under the set's id has to be the very object
    // the session records to, not an equal one.
    EXPECT_EQ(ActionManager::instance().getActionStack(41).get(), &page->session().actionStack());
    // The registry is shared and outlives the page, so the entry for 41 has to go when the page
    // does.
    page.reset();
    EXPECT_EQ(ActionManager::instance().getActionStack(41), nullptr);
}

// Each add-mode kind: the button arms the canvas, a click there places one element, one undo step.
TEST_F(TemplatePageTest, AddBarButtonsAddTheirKindWithOneUndoStepEach)
{
    const std::pair<const char*, ElementType> kinds[] = {
            {"addText", ElementType::Text},
            {"addBarcode", ElementType::Barcode},
            {"addQr", ElementType::QR},
            {"addDate", ElementType::Date},
            {"addLine", ElementType::Line},
            {"addShape", ElementType::Shape},
            {"addTable", ElementType::Table},
    };
    EditorSession& session = page->session();
    int placed = 0;
    for (const auto& [name, type] : kinds) {
        SCOPED_TRACE(name);
        // The guard set by the press of the round before would swallow this one.
        waitGuard();
        QToolButton* add = button(name);
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        drain();
        // Clicking the canvas earlier would be an ordinary click and place nothing.
        ORV_WAIT(session.addType() == type);
        // Every spot lies 3 further along both axes, from 5 for the first to 5 + 6 * 3 = 23 for
        // the seventh, so no two clicks fall on the same point.
        const QPointF spot = session.origin() + QPointF(5 + placed * 3, 5 + placed * 3);
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, page->canvas()->toScreen(spot).toPoint());
        drain();
        ++placed;
        const auto elements = session.elements();
        int userElements = 0;
        ElDataPtr last;
        for (const auto& element : elements) {
            // The session's list can hold a background element, which no button placed and which
            // therefore must not be counted.
            if (element->type != ElementType::Background) {
                ++userElements;
                // The last match wins, and an element of another kind leaves it null, so a button
                // that adds the wrong kind fails below even though the count is right.
                if (element->type == type)
                    last = element;
            }
        }
        EXPECT_EQ(userElements, placed);
        ASSERT_NE(last, nullptr);
        // The mode lasts for one element; the next click on the canvas must not place another.
        EXPECT_FALSE(session.addType().has_value());
    }
    // One undo per element.
    for (int i = 0; i < placed && i < 10; ++i)
        page->changeTemplate(TemplateState::Undo);
    // Seven kinds were placed, so the cap of ten in the loop is not reached. The count ends at
    // zero only if one undo takes back one whole element.
    drain();
    int left = 0;
    for (const auto& element : session.elements())
        left += element->type != ElementType::Background ? 1 : 0;
    EXPECT_EQ(left, 0);
}

TEST_F(TemplatePageTest, GuardedCommandsWithinHalfASecondAreIgnored)
{
    // Both events are counted on the bus, which shows whether a press got past the guard, whatever
    // the session then does with it.
    int copies = 0;
    int adds = 0;
    auto& bus = EventBusExt::getDefault();
    auto copied = bus.on<CopyElementEvent>([&](const CopyElementEvent&) { ++copies; });
    auto added = bus.on<AddElementEvent>([&](const AddElementEvent&) { ++adds; });
    // One flag serves every guarded command: the second copy and the add are ignored.
    QTest::mouseClick(button("copy"), Qt::LeftButton);
    // This press and the next come well within the half second that the first copy keeps the guard
    // set.
    QTest::mouseClick(button("copy"), Qt::LeftButton);
    QTest::mouseClick(button("addText"), Qt::LeftButton);
    drain();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(adds, 0);
    // Draining does not lift the guard: it runs out with time, not when the command's events have
    // been handled.
    EXPECT_TRUE(page->commandBusy());
    waitGuard();
    // The same press as before, now accepted, so the earlier one was refused by the guard and not
    // for another reason.
    QTest::mouseClick(button("addText"), Qt::LeftButton);
    drain();
    EXPECT_EQ(adds, 1);
}

TEST_F(TemplatePageTest, SaveStoresANewSetInTheLibraryAndCtrlSSavesAgain)
{
    // The set must not be stored yet, or the save below would prove nothing about storing a new
    // one.
    ASSERT_FALSE(row(41).has_value());
    QTest::mouseClick(button("save"), Qt::LeftButton);
    ORV_WAIT(row(41).has_value());
    // The row can be there before the session has finished saving, so the end of the save is
    // awaited separately before the next change.
    ORV_WAIT(!page->session().saving());
    EXPECT_EQ(row(41)->name, QStringLiteral("Shelf"));

    // A change, then Ctrl+S after the guard: the stored row follows.
    page->session().addElementAt(
            ElementType::Line, page->session().origin().x() + 3, page->session().origin().y() + 3);
    drain();
    waitGuard();
    // Read after the guard has run out and right before the key, so the only write left that can
    // change it is the second save.
    const auto before = row(41)->tm_update;
    page->canvas()->setFocus();
    QTest::keyClick(page->canvas(), Qt::Key_S, Qt::ControlModifier);
    ORV_WAIT(row(41)->tm_update != before);
}

// One shortcut and the event it has to send; the name only labels a failure.
struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    ElementState operation;
    // The flag expected in the event. It tells Shift with an arrow from the arrow alone, as both
    // send the same operation.
    bool shift;
};

// For each case three presses reach the canvas: the right one, an auto-repeat of it, and one with
// Alt added. Exactly one operation may come of them.
TEST_F(TemplatePageTest, ElementShortcutsFireOnceWithExactlyTheirModifiers)
{
    // Different keys may share an operation: Delete and Backspace, both with Ctrl, send Delete,
    // and cut goes out as Corp.
    const KeyCase cases[] = {
            {"copy", Qt::Key_C, Qt::ControlModifier, ElementState::Copy, false},
            {"paste", Qt::Key_V, Qt::ControlModifier, ElementState::Paste, false},
            {"cut", Qt::Key_X, Qt::ControlModifier, ElementState::Corp, false},
            {"delete", Qt::Key_Delete, Qt::ControlModifier, ElementState::Delete, false},
            {"backspace", Qt::Key_Backspace, Qt::ControlModifier, ElementState::Delete, false},
            {"rotate", Qt::Key_T, Qt::ControlModifier, ElementState::Rotation, false},
            {"lock", Qt::Key_L, Qt::ControlModifier, ElementState::Lock, false},
            {"all", Qt::Key_A, Qt::ControlModifier, ElementState::SelectedAll, false},
            {"none", Qt::Key_Escape, Qt::NoModifier, ElementState::UnSelectedAll, false},
            {"bold", Qt::Key_B, Qt::ControlModifier, ElementState::Bold, false},
            {"italic", Qt::Key_I, Qt::ControlModifier, ElementState::Italic, false},
            {"underline", Qt::Key_U, Qt::ControlModifier, ElementState::Underline, false},
            {"up", Qt::Key_Up, Qt::NoModifier, ElementState::Up, false},
            {"down", Qt::Key_Down, Qt::NoModifier, ElementState::Down, false},
            {"left", Qt::Key_Left, Qt::NoModifier, ElementState::Left, false},
            {"right", Qt::Key_Right, Qt::NoModifier, ElementState::Right, false},
            {"shift up", Qt::Key_Up, Qt::ShiftModifier, ElementState::Up, true},
            {"shift right", Qt::Key_Right, Qt::ShiftModifier, ElementState::Right, true},
    };
    std::vector<KeyboardElementEvent> heard;
    auto subscription = EventBusExt::getDefault().on<KeyboardElementEvent>(
            [&](const KeyboardElementEvent& e) { heard.push_back(e); });
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, since leftovers from the case before would spoil the count.
        heard.clear();
        QTest::keyPress(page->canvas(), c.key, c.modifiers);
        drain();
        // An auto-repeat and the same key with one more modifier do nothing.
        QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
        QApplication::sendEvent(page->canvas(), &repeat);
        // None of the cases uses Alt, so adding it gives a combination that belongs to no shortcut
        // in the table.
        QTest::keyPress(page->canvas(), c.key, c.modifiers | Qt::AltModifier);
        QTest::keyRelease(page->canvas(), c.key, c.modifiers);
        drain();
        std::vector<KeyboardElementEvent> operations;
        for (const auto& e : heard) {
            // The multi-select key reports through the same event type. Those events are not
            // operations and are left out of the count.
            if (e.operation != ElementState::MultiSelect)
                operations.push_back(e);
        }
        // An ASSERT, because front() below needs an entry.
        ASSERT_EQ(operations.size(), 1u);
        EXPECT_EQ(operations.front().operation, c.operation);
        EXPECT_EQ(operations.front().shift, c.shift);
        // Receivers tell pages apart by this id, so it has to be the one of the page that got the
        // key.
        EXPECT_EQ(operations.front().setId, 41);
    }

    // Nothing while a field holds the keyboard (the shortcut switch is off).
    heard.clear();
    // Pressed with a shortcut from the table above, so silence can only come from the switch.
    ShortcutSwitch::instance().setEnabled(false);
    QTest::keyClick(page->canvas(), Qt::Key_A, Qt::ControlModifier);
    drain();
    EXPECT_TRUE(heard.empty());
    // The switch is shared by the process, so it is turned on again instead of being left to the
    // next setup.
    ShortcutSwitch::instance().setEnabled(true);
}

TEST_F(TemplatePageTest, TheMultiSelectKeySendsPressAndReleaseWithTheHeldFlag)
{
    std::vector<bool> held;
    auto subscription =
            EventBusExt::getDefault().on<KeyboardElementEvent>([&](const KeyboardElementEvent& e) {
                // Other operations are passed over; only the key's own press and release are of
                // interest.
                if (e.operation == ElementState::MultiSelect)
                    held.push_back(e.multiSelectKeyHeld);
            });
    QTest::keyPress(page->canvas(), Qt::Key_Control);
    // A held key repeats, and the repeat already carries the Control modifier. It must not send a
    // second press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(page->canvas(), &repeat);
    QTest::keyRelease(page->canvas(), Qt::Key_Control);
    drain();
    // Exactly two entries in this order: true for the press, false for the release, nothing for
    // the repeat.
    EXPECT_EQ(held, (std::vector<bool>{true, false}));
}

// Shift+click adds to the selection as Ctrl+click does.
TEST_F(TemplatePageTest, ShiftClickExtendsTheSelection)
{
    EditorSession& session = page->session();
    const ElDataPtr first =
            session.addElementAt(ElementType::Shape, session.origin().x() + 4, session.origin().y() + 4);
    const ElDataPtr second =
            session.addElementAt(ElementType::Shape, session.origin().x() + 150, session.origin().y() + 100);
    drain();
    // Elements are placed in session coordinates and clicks in canvas pixels, so the middle of the
    // frame goes through toScreen().
    const auto centre = [this](const ElDataPtr& element) {
        const ElFrame& frame = *element->frame;
        return page->canvas()
                ->toScreen(QPointF(frame.x + frame.width() / 2, frame.y + frame.height() / 2))
                .toPoint();
    };
    // If the shapes overlapped, a click in the middle of one could hit the other and the count at
    // the end would mean little.
    ASSERT_FALSE(QRectF(first->frame->x, first->frame->y, first->frame->width(), first->frame->height())
                         .intersects(QRectF(second->frame->x,
                                            second->frame->y,
                                            second->frame->width(),
                                            second->frame->height())));
    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, centre(first));
    drain();
    // The plain click has to select the first shape alone; whatever adding the shapes had selected
    // is replaced.
    ASSERT_EQ(session.selection(), std::vector<ElDataPtr>{first});
    // Shift reaches the canvas twice, as from a real keyboard: as a key of its own and as a
    // modifier on the click. The drain delivers the key's event before the click.
    QTest::keyPress(page->canvas(), Qt::Key_Shift);
    drain();
    QTest::mouseClick(page->canvas(), Qt::LeftButton, Qt::ShiftModifier, centre(second));
    QTest::keyRelease(page->canvas(), Qt::Key_Shift);
    drain();
    EXPECT_EQ(session.selection().size(), 2U);
}

// A click on a button of the bars or the panels leaves the keyboard with the canvas: Ctrl+Z still undoes.
TEST_F(TemplatePageTest, ShortcutsWorkAfterAClickOnAnyButton)
{
    EditorSession& session = page->session();
    const ElDataPtr text =
            session.addElementAt(ElementType::Text, session.origin().x() + 4, session.origin().y() + 4);
    drain();
    // The selection brings up the text panel, which holds one of the buttons to be clicked.
    session.select(text);
    drain();
    QWidget* panel = nullptr;
    // The panel may be created or shown later than the selection; the assignment inside the
    // condition keeps the pointer once it is found.
    ORV_WAIT((panel = page->findChild<QWidget*>(QStringLiteral("textAttributeMenu"))) && panel->isVisible());
    auto* bold = panel->findChild<QAbstractButton*>(QStringLiteral("bold"));
    ASSERT_NE(bold, nullptr);
    const auto* style = text->styleAs<ElTextStyle>();
    // Bold must be off at first, since the test ends by checking that undo has turned it off
    // again.
    ASSERT_FALSE(style->bold);
    for (const char* name : {"zoomIn", "alignLeft", "bold"}) {
        SCOPED_TRACE(name);
        // Bold is taken from the visible text panel, so a widget of the same name elsewhere in the
        // page cannot be picked by mistake. The other two are looked up in the whole page.
        QWidget* target = std::string_view(name) == "bold" ? bold : button<QWidget>(name);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        drain();
        // Checked after every click, so the trace names the button that kept the keyboard.
        ORV_WAIT(QApplication::focusWidget() == page->canvas());
    }
    // Read through the element again and not through the earlier pointer, in case the edit has put
    // a new style object in place.
    ORV_WAIT(text->styleAs<ElTextStyle>()->bold);
    // Sent to whatever holds the focus and not straight to the canvas; a button that had kept the
    // keyboard would get the key instead. Bold was clicked last, so one undo has to take it back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    drain();
    EXPECT_FALSE(text->styleAs<ElTextStyle>()->bold);
}

TEST_F(TemplatePageTest, ZoomKeysStepByOneWithinOneToTwenty)
{
    // Steps of 1 are cut at the limits: 19.5 + 1 = 20.5 becomes 20, and 1.5 - 1 = 0.5 becomes 1.
    // At 20 and at 1 the keys leave the zoom as it is, and 3.4 shows that a fraction is kept.
    const struct
    {
        double start;
        Qt::Key key;
        double expected;
    } cases[] = {
            {19.5, Qt::Key_Equal, 20},
            {20, Qt::Key_Equal, 20},
            {3.4, Qt::Key_Equal, 4.4},
            {1.5, Qt::Key_Minus, 1},
            {1, Qt::Key_Minus, 1},
    };

    for (const auto& c : cases) {
        page->setZoom(c.start);
        QTest::keyClick(page->canvas(), c.key, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(page->zoom(), c.expected) << c.start;
        EXPECT_EQ(page->canvas()->scrollController().pan(), QPointF());
        // The slider holds whole tenths, so a zoom of 4.4 is 44. Rounding matters because 4.4 * 10
        // in floating point need not be exactly 44.
        EXPECT_EQ(page->findChild<QSlider*>(QStringLiteral("zoomSlider"))->value(), qRound(c.expected * 10));
    }
}

TEST_F(TemplatePageTest, UndoAndRedoKeysReplayTheStack)
{
    EditorSession& session = page->session();
    session.addElementAt(ElementType::Shape, session.origin().x() + 2, session.origin().y() + 2);
    drain();
    // Counts shapes alone, so a background element in the list does not disturb the numbers.
    const auto count = [&] {
        int n = 0;
        for (const auto& element : session.elements())
            n += element->type == ElementType::Shape ? 1 : 0;
        return n;
    };
    ASSERT_EQ(count(), 1);
    page->canvas()->setFocus();
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    drain();
    EXPECT_EQ(count(), 0);
    // There is no second shape to take back. This press must do no harm and must leave the redo
    // below usable.
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    drain();
    EXPECT_EQ(count(), 0);
    QTest::keyClick(page->canvas(), Qt::Key_Y, Qt::ControlModifier);
    drain();
    EXPECT_EQ(count(), 1);
}

// The picture road a user takes: add a picture from the file dialog, select it, pick another one in the
// property column, reset its size, and undo both steps with the keyboard.
TEST_F(TemplatePageTest, PicturePanelReplacesAndResetsThePicture)
{
    const QString first = m_dir.filePath(QStringLiteral("first.png"));
    const QString second = m_dir.filePath(QStringLiteral("second.png"));
    // The two pictures have opposite proportions, 2 to 1 and 1 to 2, so the frame's shape tells
    // which of them it was sized for. The pixels are left unset, since only the size matters.
    ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(first));
    ASSERT_TRUE(QImage(20, 40, QImage::Format_RGB32).save(second));
    // Connects the real file functions, so that picked pictures are stored as files; teardown puts
    // empty ones back.
    PictureFiles::install({FileUtils::getFile, FileUtils::createMaterialFileName});
    EditorSession& session = page->session();
    // Both answers are queued ahead and taken in order: the first by the add button, the second by
    // the change button in the panel.
    FileDialogs::queueAnswer({first});
    FileDialogs::queueAnswer({second});

    waitGuard();
    QTest::mouseClick(button("addImage"), Qt::LeftButton);
    drain();
    // The picker comes before placing: only once a picture has been chosen is the canvas armed for
    // it.
    ORV_WAIT(session.addType() == ElementType::Image);
    const QPointF spot = session.origin() + QPointF(5, 5);
    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, page->canvas()->toScreen(spot).toPoint());
    drain();
    // The new element must be selected by itself, since the panel used below works on the
    // selection.
    ASSERT_EQ(session.selection().size(), 1U);
    const ElDataPtr image = session.selection().front();
    ASSERT_EQ(image->type, ElementType::Image);
    // Kept for the end of the test, where the second undo has to bring back exactly this content.
    const QString added = image->content->current->content.value_or(QString());
    const QSizeF addedSize = image->frame->size;
    // The first picture is 40 x 20, so the frame must be twice as wide as high, whatever its scale
    // on the label.
    EXPECT_NEAR(addedSize.height() * 2, addedSize.width(), 1e-9);

    QWidget* panel = nullptr;
    ORV_WAIT((panel = page->findChild<QWidget*>(QStringLiteral("imageAttributeMenu"))) && panel->isVisible());
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("templateImageChange")), Qt::LeftButton);
    drain();
    const QString replaced = image->content->current->content.value_or(QString());
    EXPECT_NE(replaced, added);
    // The element refers to a file in the set's own folder, not to the place the user picked it
    // from.
    EXPECT_TRUE(replaced.startsWith(FileUtils::getTemplateSetDirPath(41)));
    // Replacing swaps the picture and keeps the frame. The new one stays in the old proportions
    // until the size is reset.
    EXPECT_EQ(image->frame->size, addedSize);

    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("templateImageInitialize")),
                      Qt::LeftButton);
    drain();
    // After the reset the frame follows the second picture, 20 x 40: twice as high as wide.
    EXPECT_NEAR(image->frame->height(), image->frame->width() * 2, 1e-9);

    page->canvas()->setFocus();
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    drain();
    // The first undo takes back the reset alone. The replaced picture stays, which shows that the
    // two were recorded as separate steps.
    EXPECT_EQ(image->frame->size, addedSize);
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    drain();
    EXPECT_EQ(image->content->current->content, added);
}

// Paging showed another row of the data yet was recorded as an edit: Ctrl+Z went back a page.
TEST_F(TemplatePageTest, DataPageSwitcherMovesBetweenPagesWithoutUndoSteps)
{
    EditorSession& session = page->session();
    // With a single page there is nothing to switch to, so the switcher stays hidden.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("pageSwitcher"))->isVisible());
    // One column of three values bound to one text: each value becomes a data page.
    session.addExcelData(
            {{{Content(QStringLiteral("a")), Content(QStringLiteral("b")), Content(QStringLiteral("c"))},
              ElementType::Text,
              99}});
    drain();
    ASSERT_EQ(session.pageCount(), 3);
    ORV_WAIT(page->findChild<QWidget*>(QStringLiteral("pageSwitcher"))->isVisible());
    ActionStack& stack = session.actionStack();
    // Counted after the import, whose own step is wanted; nothing that follows up to the undo may
    // add to it.
    const int steps = stack.size();

    // Previous does nothing on the first page and looks disabled.
    EXPECT_FALSE(button<TooltipImage>("previousPage")->enable());
    EXPECT_EQ(button<TooltipImage>("previousPage")->imageName(), QStringLiteral("ico_custom_last_page2"));
    QTest::mouseClick(button("previousPage"), Qt::LeftButton);
    drain();
    // Pages count from 1, so this is the first page, and the press on the inactive arrow has not
    // moved from it.
    EXPECT_EQ(session.pageIndex(), 1);

    QTest::mouseClick(button("nextPage"), Qt::LeftButton);
    drain();
    EXPECT_EQ(session.pageIndex(), 2);
    // The arrow comes alive as soon as there is a page before the current one.
    EXPECT_TRUE(button<TooltipImage>("previousPage")->enable());
    EXPECT_EQ(button<TooltipImage>("previousPage")->imageName(), QStringLiteral("ico_custom_last_page"));

    // The menu's page 3, then the page shown again.
    choosePage(3);
    EXPECT_EQ(session.pageIndex(), 3);
    EXPECT_FALSE(button<TooltipImage>("nextPage")->enable());
    EXPECT_EQ(button<TooltipImage>("nextPage")->imageName(), QStringLiteral("ico_custom_next_page2"));
    // Choosing the page already shown must be harmless too: no move and no recorded step.
    choosePage(3);
    EXPECT_EQ(session.pageIndex(), 3);
    // After one press on the arrow and two choices in the menu the stack is as long as it was, and
    // nothing is waiting to be redone.
    EXPECT_EQ(stack.size(), steps);
    EXPECT_FALSE(stack.canDo());

    // Ctrl+Z takes back the last edit, the import, and Redo lights for it alone.
    page->canvas()->setFocus();
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    drain();
    // Undo removes the data itself. Page 3 no longer exists then, so the page index has to fall
    // back to 1.
    EXPECT_EQ(session.pageCount(), 1);
    EXPECT_EQ(session.pageIndex(), 1);
    EXPECT_EQ(button<TextIcon>("redo")->iconName(), QStringLiteral("ico_custom_forward_black"));
    QTest::keyClick(page->canvas(), Qt::Key_Y, Qt::ControlModifier);
    drain();
    // Redo brings the three pages back, and with that nothing more is left to redo.
    EXPECT_EQ(session.pageCount(), 3);
    EXPECT_FALSE(stack.canDo());
}

/// Binds a new text to the rows "1" to `rows`: as many data pages.
void bindNumberedRows(EditorSession& session, int rows)
{
    std::vector<Content> contents;
    contents.reserve(rows);
    for (int i = 1; i <= rows; ++i)
        contents.emplace_back(QString::number(i));
    session.addExcelData({{std::move(contents), ElementType::Text, 99}});
    // The import is announced on the bus; delivering it here lets callers look at the page right
    // away.
    EventBusExt::getDefault().drain();
    QCoreApplication::processEvents();
    // This ASSERT returns only from the helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(session.pageCount(), rows);
}

TEST_F(TemplatePageTest, DataPageSwitcherShowsUnderTheCanvasAndItsListOfAnyLengthOpensAtOnce)
{
    // The main window's width at its first start.
    page->resize(1166, 679);
    EditorSession& session = page->session();
    // So many pages that a list with one widget for each would show at once in the child count
    // below.
    constexpr int kPages = 100000;
    ASSERT_NO_FATAL_FAILURE(bindNumberedRows(session, kPages));
    auto* switcher = page->findChild<QWidget*>(QStringLiteral("pageSwitcher"));
    ORV_WAIT(switcher->isVisible());

    // Wholly in sight, below the canvas.
    const QRect canvas(page->canvas()->mapTo(page.get(), QPoint(0, 0)), page->canvas()->size());
    const QRect shown(switcher->mapTo(page.get(), QPoint(0, 0)), switcher->size());
    EXPECT_TRUE(page->rect().contains(shown)) << shown.x() << "," << shown.y();
    EXPECT_GE(shown.top(), canvas.bottom());
    // The visible region equals the whole switcher only if no parent clips it and no sibling
    // covers part of it.
    EXPECT_EQ(switcher->visibleRegion().boundingRect(), switcher->rect());

    // The list holds every page yet builds only what it shows; the last page is chosen like any other.
    QWidget* box = page->findChild<QWidget*>(QStringLiteral("pageBox"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QListView* menu = nullptr;
    // The condition assigns the pointer on each try, so it is valid as soon as the wait ends.
    ORV_WAIT((menu = page->findChild<QListView*>(QStringLiteral("pageMenu"))) != nullptr
             && menu->isVisible());
    // The model knows every row while the view has fewer than 50 child widgets, so the rows are
    // painted and not built as widgets.
    EXPECT_EQ(menu->model()->rowCount(), kPages);
    EXPECT_LT(menu->findChildren<QWidget*>().size(), 50);
    const QModelIndex last = menu->model()->index(kPages - 1, 0);
    // The last row is far outside the view, and a row has to be visible before its rectangle can
    // be clicked.
    menu->scrollTo(last);
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(last).center());
    drain();
    ORV_WAIT(page->findChild<QListView*>(QStringLiteral("pageMenu")) == nullptr);
    EXPECT_EQ(session.pageIndex(), kPages);
    // Only the start of the text is compared, since the box may show more after the page's own
    // text.
    ORV_WAIT(page->findChild<QLabel*>(QStringLiteral("pageBox"))
                     ->text()
                     .startsWith(TemplatePage::pageText(kPages)));
}

// The data-page drop-down answers the keyboard: far pages are a key or a typed number away.
TEST_F(TemplatePageTest, DataPageMenuAnswersEndHomePageKeysReturnAndTypedNumbers)
{
    EditorSession& session = page->session();
    constexpr int kPages = 100000;
    ASSERT_NO_FATAL_FAILURE(bindNumberedRows(session, kPages));
    QWidget* box = page->findChild<QWidget*>(QStringLiteral("pageBox"));
    ORV_WAIT(box->isVisible());

    // Keys to press, the page to start from, and the lowest and highest page accepted as the
    // result. Both bounds are the same where the target is exact.
    struct Case
    {
        const char* keys;
        QList<Qt::Key> presses;
        int from;
        int lowest;
        int highest;
    };

    // Page Down and Page Up move by as many rows as the list shows, which depends on its height,
    // so a range is allowed: 2 to 20 from the first page, 99980 to 99999 from the last. Typing
    // 999999 passes the last page and must stop at 100000. Return alone keeps page 7.
    const Case cases[] = {
            {"End", {Qt::Key_End, Qt::Key_Return}, 1, kPages, kPages},
            {"Home", {Qt::Key_Home, Qt::Key_Enter}, kPages, 1, 1},
            {"PageDown", {Qt::Key_PageDown, Qt::Key_Return}, 1, 2, 20},
            {"PageUp", {Qt::Key_PageUp, Qt::Key_Return}, kPages, kPages - 20, kPages - 1},
            {"typed 42000",
             {Qt::Key_4, Qt::Key_2, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_Return},
             1,
             42000,
             42000},
            {"typed past the last page",
             {Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_Return},
             1,
             kPages,
             kPages},
            {"Return alone", {Qt::Key_Return}, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The case before may already have left the session on the right page; it is moved only
        // when needed.
        if (session.pageIndex() != c.from) {
            session.goToDataPage(c.from);
            drain();
        }
        ASSERT_EQ(session.pageIndex(), c.from);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QListView* menu = nullptr;
        // Being visible is not enough here: the keys go to the focused widget, so the list must
        // have the focus before the first of them.
        ORV_WAIT((menu = page->findChild<QListView*>(QStringLiteral("pageMenu"))) != nullptr
                 && menu->isVisible() && menu->hasFocus());
        // The focus is asked for anew at each key, so the keys keep reaching the right widget
        // should the focus move while a number is typed.
        for (const Qt::Key key : c.presses)
            QTest::keyClick(QApplication::focusWidget(), key);
        drain();
        // The last key, Return or Enter, closes the list; the page is read only after it has gone.
        ORV_WAIT(page->findChild<QListView*>(QStringLiteral("pageMenu")) == nullptr);
        EXPECT_GE(session.pageIndex(), c.lowest);
        EXPECT_LE(session.pageIndex(), c.highest);
        EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("pageBox"))
                            ->text()
                            .startsWith(TemplatePage::pageText(session.pageIndex())));
        // The label's shortcuts work again at once.
        EXPECT_TRUE(page->canvas()->hasFocus());
    }
}

// A code the symbology refuses says why under it on the canvas, page by page.
TEST_F(TemplatePageTest, RefusedCodeSaysWhyOnTheCanvas)
{
    EditorSession& session = page->session();
    // Four values for four pages: a wrong check digit, letters among the digits, a correct code,
    // and an empty one.
    session.addExcelData({{{Content(QStringLiteral("4006381333932")),
                            Content(QStringLiteral("40063813339AB")),
                            Content(QStringLiteral("4006381333931")),
                            Content(QString())},
                           ElementType::Barcode,
                           16}});
    drain();
    ASSERT_EQ(session.pageCount(), 4);
    // The imported barcode as EAN-13.
    auto* style = session.elements().back()->styleAs<ElBarcodeStyle>();
    // Null would mean that the element at the back of the list is not a barcode.
    ASSERT_NE(style, nullptr);
    style->barcodeType = 16;
    // The type was written straight into the style, which repaints nothing, so a repaint is asked
    // for here.
    page->canvas()->update();
    // A label that does not exist and one that is hidden both read as empty: either way nothing is
    // shown.
    const auto note = [this]() -> QString {
        auto* label = page->canvas()->findChild<QLabel*>(QStringLiteral("codeRefusalNote"));
        return label != nullptr && label->isVisible() ? label->text() : QString();
    };
    // Weighted 1 and 3 in turn, the first twelve digits give 20 + 3 * 23 = 89. One more makes 90,
    // so the check digit has to be 1 and the 2 at the end is refused; the message names both.
    ORV_WAIT(note() == orv::tr("codeCheckDigit").arg(QStringLiteral("2"), QStringLiteral("1")))
            << note().toStdString();
    QTest::mouseClick(button("nextPage"), Qt::LeftButton);
    drain();
    ORV_WAIT(note() == orv::tr("codeDigitsOnly").arg(QStringLiteral("EAN-13")));
    QTest::mouseClick(button("nextPage"), Qt::LeftButton);
    drain();
    // The third value ends in the right digit, so the note from the page before has to disappear.
    ORV_WAIT(note().isEmpty());
    QTest::mouseClick(button("nextPage"), Qt::LeftButton);
    drain();
    // An empty value has a text of its own and is not reported as a wrong digit or a stray letter.
    ORV_WAIT(note() == orv::tr("codeEmpty"));
}

TEST_F(TemplatePageTest, LockButtonAndUndoLookFollowTheSelectionAndTheStack)
{
    EditorSession& session = page->session();
    // Icon and text colour are compared as one pair, so a button that changes only one of them
    // fails.
    const auto face = [this](const char* name) {
        auto* command = button<TextIcon>(name);
        return std::make_pair(command->iconName(), command->textColour());
    };
    const QColor dark(0x1A, 0x1A, 0x1A);
    const QColor grey(0xB2, 0xB2, 0xB2);
    // Nothing to undo or redo: both grey, yet they still react.
    EXPECT_EQ(face("undo"), std::make_pair(QStringLiteral("ico_custom_retreat_white"), grey));
    EXPECT_EQ(face("redo"), std::make_pair(QStringLiteral("ico_custom_forward_white"), grey));
    // With an empty stack this press must be harmless. It leaves nothing to redo, as the grey redo
    // button below confirms.
    QTest::mouseClick(button("undo"), Qt::LeftButton);
    auto first = session.addElementAt(ElementType::Shape, session.origin().x() + 2, session.origin().y() + 2);
    auto second =
            session.addElementAt(ElementType::Shape, session.origin().x() + 9, session.origin().y() + 9);
    drain();
    EXPECT_EQ(face("undo"), std::make_pair(QStringLiteral("ico_custom_retreat_black"), dark));
    // Adding elements gives something to undo but nothing to redo, so only the undo button changes
    // its look.
    EXPECT_EQ(face("redo"), std::make_pair(QStringLiteral("ico_custom_forward_white"), grey));
    QTest::mouseClick(button("undo"), Qt::LeftButton);
    drain();
    EXPECT_EQ(face("redo"), std::make_pair(QStringLiteral("ico_custom_forward_black"), dark));
    // Brings the second shape back. It must return as the same object, because the pointer from
    // before the undo is read again after locking.
    QTest::mouseClick(button("redo"), Qt::LeftButton);
    drain();
    session.selectAll();
    drain();
    EXPECT_EQ(button("lock")->text(), orv::tr("lock"));
    EXPECT_EQ(button<TextIcon>("lock")->iconName(), QStringLiteral("ico_custom_lock"));
    waitGuard();
    QTest::mouseClick(button("lock"), Qt::LeftButton);
    drain();
    // Both are checked, since the button has to lock the whole selection and not just one element
    // of it.
    EXPECT_TRUE(first->state->isLock && second->state->isLock);
    // The button's text follows the state of the selection, so the next press on the same button
    // unlocks.
    ORV_WAIT(button("lock")->text() == orv::tr("unlock"));
    EXPECT_EQ(button<TextIcon>("lock")->iconName(), QStringLiteral("ico_custom_unlock"));
    waitGuard();
    QTest::mouseClick(button("lock"), Qt::LeftButton);
    drain();
    EXPECT_FALSE(first->state->isLock || second->state->isLock);
}

TEST_F(TemplatePageTest, TheMainWindowOpensAnEditingPagePerTemplateTab)
{
    // The factory is shared by all main windows, so it is taken away again at the end of the test.
    MainPage::setTemplatePageFactory(
            [](const TemplateSet& set) -> QWidget* { return new TemplatePage(set); });
    {
        // The block ends the window's life before the factory is removed and before the stack is
        // looked for again.
        MainPage main;
        main.resize(1280, 720);
        main.show();
        main.openTemplate(TemplateSet::create(77, QStringLiteral("Jar"), 40 * 8, 20 * 8, 1, 1));
        // The first template opened sits at tab index 1.
        auto* opened = qobject_cast<TemplatePage*>(main.tabPage(1));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->setId(), 77);
        EXPECT_NE(ActionManager::instance().getActionStack(77), nullptr);
        drain();
    }
    MainPage::setTemplatePageFactory({});
    // Runs what closing the window has left on the bus before the registry is read.
    drain();
    // The stack is gone, which shows that the window took the page with it: the factory created
    // the page without a parent.
    EXPECT_EQ(ActionManager::instance().getActionStack(77), nullptr);
}

// Selecting is no change: the tab stays saved and closes without a question; a move marks it.
TEST_F(TemplatePageTest, SelectingLeavesTheTabSavedAndOnlyAChangeMarksIt)
{
    MainPage::setTemplatePageFactory(
            [](const TemplateSet& set) -> QWidget* { return new TemplatePage(set); });
    // Put in a lambda so that a failed ASSERT or wait returns only from it, and the factory below
    // is removed in any case.
    const auto run = [this] {
        MainPage main;
        main.resize(1280, 720);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        // Opens the set, adds a shape, marks the tab saved and selects the shape by a click. Both
        // halves of the test start from here with the same id, so the first tab has to be closed
        // before the second call.
        const auto open = [&] {
            main.openTemplate(TemplateSet::create(79, QStringLiteral("Tin"), 40 * 8, 20 * 8, 1, 1));
            drain();
            auto* tab = qobject_cast<TemplatePage*>(main.tabPage(1));
            EditorSession& session = tab->session();
            const ElDataPtr shape = session.addElementAt(
                    ElementType::Shape, session.origin().x() + 4, session.origin().y() + 4);
            // As after a save.
            EventBusExt::getDefault().fire(TemplateSaveOrChangeEvent{{}, 79, false});
            // Adding the shape was a change; the event just sent clears the mark, and it must be
            // delivered before the click so that only the selection is judged.
            drain();
            EXPECT_TRUE(main.isSaved(1));
            const ElFrame& frame = *shape->frame;
            const QPoint inside =
                    tab->canvas()
                            ->toScreen(QPointF(frame.x + frame.width() / 2, frame.y + frame.height() / 2))
                            .toPoint();
            QTest::mouseClick(tab->canvas(), Qt::LeftButton, {}, inside);
            drain();
            // Confirms that the click hit the shape. A miss would leave the tab saved for the
            // wrong reason.
            EXPECT_EQ(session.selection().size(), 1U);
            return tab;
        };
        TemplatePage* tab = open();
        EXPECT_TRUE(main.isSaved(1));
        QTest::mouseClick(main.findChild<QWidget*>(QStringLiteral("tabClose")), Qt::LeftButton);
        drain();
        // A question would hold the tab open, so the list running empty already shows that none
        // was waiting.
        ORV_WAIT(main.titleBar()->tabs().empty());
        EXPECT_EQ(main.findChild<QWidget*>(QStringLiteral("alertMessage")), nullptr);

        // A new page and a new session. Pointers from the first round are dead by now, so the tab
        // is taken from the call again.
        tab = open();
        tab->canvas()->setFocus();
        // The shape is still selected from the call above, so the arrow key moves it, and that is
        // a real change.
        QTest::keyClick(tab->canvas(), Qt::Key_Right);
        drain();
        ORV_WAIT(!main.isSaved(1));
    };
    run();
    MainPage::setTemplatePageFactory({});
    drain();
}

TEST_F(TemplatePageTest, ARenameInTheTemplateSettingsReachesTheTab)
{
    MainPage::setTemplatePageFactory(
            [](const TemplateSet& set) -> QWidget* { return new TemplatePage(set); });
    // Connects the page to the real dialog, so the whole way from the settings button to the tab's
    // title is covered.
    TemplatePage::setTemplateSizeDialog(
            [](QWidget* context, std::shared_ptr<TemplateSet> set, std::function<void()> done) {
                showTemplateSizeDialog(context, std::move(set), std::move(done));
            });
    {
        MainPage main;
        main.resize(1280, 720);
        main.show();
        main.openTemplate(TemplateSet::create(78, QStringLiteral("Jar"), 40 * 8, 20 * 8, 1, 1));
        drain();
        ASSERT_EQ(main.titleBar()->tabs().size(), 1);
        // The same title object is read before and after the rename; the tab is to be renamed, not
        // replaced.
        PageTitle* tab = main.titleBar()->tabs().front();
        EXPECT_EQ(tab->title(), QStringLiteral("Jar"));
        // As after a save.
        EventBusExt::getDefault().fire(TemplateSaveOrChangeEvent{{}, 78, false});
        drain();
        ASSERT_TRUE(main.isSaved(1));

        // Opens the settings by the button and gives back the name field, or null when it does not
        // appear in time.
        const auto openSettings = [&] {
            QTest::mouseClick(main.tabPage(1)->findChild<TextIcon*>(QStringLiteral("templateSettings")),
                              Qt::LeftButton);
            drain();
            QLineEdit* name = nullptr;
            // The wait contains an ASSERT and needs a function returning void, while the outer
            // lambda returns a pointer; hence the inner one.
            [&] {
                ORV_WAIT((name = main.findChild<QLineEdit*>(QStringLiteral("createName"))) != nullptr
                         && name->isVisible());
            }();
            // A QPointer turns null when the field is deleted, so the test can still ask about it
            // once the dialog has gone.
            return QPointer<QLineEdit>(name);
        };
        const auto closedBy = [&](const QPointer<QLineEdit>& name, const char* button) {
            QTest::mouseClick(main.findChild<QWidget*>(QString::fromLatin1(button)), Qt::LeftButton);
            drain();
            // The dialog may delete the field or only hide it; either counts as closed.
            ORV_WAIT(name.isNull() || !name->isVisible());
            drain();
        };
        // Closing the settings without confirming keeps the tab saved.
        QPointer<QLineEdit> name = openSettings();
        ASSERT_FALSE(name.isNull());
        closedBy(name, "pageDialogClose");
        EXPECT_TRUE(main.isSaved(1));
        EXPECT_EQ(tab->title(), QStringLiteral("Jar"));

        name = openSettings();
        ASSERT_FALSE(name.isNull());
        name->setFocus();
        // Selecting everything first makes the typed name replace the old one instead of being
        // added to it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Honey jar"));
        closedBy(name, "createConfirm");
        ORV_WAIT(tab->title() == QStringLiteral("Honey jar"));
        EXPECT_FALSE(main.isSaved(1)) << "closing the tab must ask before the new name is lost";
        // The new name has to arrive in three places: the tab's title, the main window's record of
        // the set, and the page's own session.
        EXPECT_EQ(MainPage::getTemplate(78)->name, QStringLiteral("Honey jar"));
        EXPECT_EQ(qobject_cast<TemplatePage*>(main.tabPage(1))->session().templateSet()->name,
                  QStringLiteral("Honey jar"));
    }
    TemplatePage::setTemplateSizeDialog({});
    MainPage::setTemplatePageFactory({});
    drain();
}

TEST(TemplatePageTexts, SizeAndReadout)
{
    // With 8 units to the millimetre, 580 is 72.5 mm and is shown as 72, while 400 is exactly 50.
    TemplateSet set = TemplateSet::create(1, QStringLiteral("x"), 580, 400, 1, 1);
    EXPECT_EQ(TemplatePage::sizeText(set), QStringLiteral("72mm x 50mm"));
    // The readout cuts after the first decimal instead of rounding: -0.0999 gives zero, not -0.1.
    // What comes out as zero must lose its minus sign, the negative zero included.
    const std::pair<double, const char*> values[] = {{-0.05, "0.0"},
                                                     {-0.0999, "0.0"},
                                                     {-0.0, "0.0"},
                                                     {-0.1, "-0.1"},
                                                     {12.5, "12.5"},
                                                     {0, "0.0"},
                                                     {-3, "-3.0"}};
    for (const auto& [value, text] : values)
        EXPECT_EQ(ElSelectIndicatorView::formatValue(value), QString::fromLatin1(text)) << value;
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Adds what the tests on placed elements share: placing by a click, counting toasts by their text,
// and comparing an element's frame with the label.
class TemplatePageElementsTest : public TemplatePageTest
{
protected:
    // The text is read as a property, so the toast's label may be of any widget class that has
    // one. Toasts with other texts are not counted.
    [[nodiscard]] int toastsReading(const char* key) const
    {
        int count = 0;
        for (const QWidget* label : page->findChildren<QWidget*>(QStringLiteral("toastText")))
            count += label->property("text").toString() == orv::tr(key) ? 1 : 0;
        return count;
    }

    /// Adds an element of the add bar's `name` by a click at `spot` on the canvas, as a user does.
    ElDataPtr addByClick(const char* name, ElementType type, const QPointF& spot)
    {
        EditorSession& session = page->session();
        waitGuard();
        QTest::mouseClick(button(name), Qt::LeftButton);
        drain();
        // A wait by ORV_WAIT cannot stand here, because the function returns a value. Null tells
        // the caller instead, who has to check it.
        if (!QTest::qWaitFor([&] { return session.addType() == type; }, 10000))
            return nullptr;
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, page->canvas()->toScreen(spot).toPoint());
        drain();
        // A new element is expected to be the only one selected. No selection or several give
        // null, since it would not be clear which one was added.
        return session.selection().size() == 1 ? session.selection().front() : nullptr;
    }

    // Widened by half a unit on every side, so that rounding at an edge is not taken for an
    // element lying outside.
    [[nodiscard]] QRectF labelRect() const
    {
        return QRectF(page->session().origin(), page->session().labelSize()).adjusted(-0.5, -0.5, 0.5, 0.5);
    }

    static QRectF box(const ElData& element)
    {
        return {element.frame->x, element.frame->y, element.frame->width(), element.frame->height()};
    }
};

// A click near the label's right or bottom edge places the new element inside the label, every handle in
// reach.
TEST_F(TemplatePageElementsTest, NewElementsComeInsideTheLabel)
{
    const struct
    {
        const char* name;
        ElementType type;
    } kinds[] = {
            {"addShape", ElementType::Shape},
            {"addQr", ElementType::QR},
            {"addBarcode", ElementType::Barcode},
            {"addTable", ElementType::Table},
    };

    EditorSession& session = page->session();
    const QSizeF label = session.labelSize();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Two units short of the lower right corner, where an element that started at the click
        // would reach past both edges.
        const QPointF nearCorner = session.origin() + QPointF(label.width() - 2, label.height() - 2);
        const ElDataPtr element = addByClick(kind.name, kind.type, nearCorner);
        ASSERT_NE(element, nullptr);
        // contains() demands the whole frame, so one that is moved inside along one axis only
        // still fails.
        EXPECT_TRUE(labelRect().contains(box(*element)))
                << box(*element).right() << " " << box(*element).bottom() << " in " << labelRect().right()
                << " " << labelRect().bottom();
    }
}

// Shapes and tables do not turn: the rotate button is inactive while one is selected, and turns the rest.
TEST_F(TemplatePageElementsTest, RotateIsInactiveForShapesAndTurnsOtherElements)
{
    EditorSession& session = page->session();
    const ElDataPtr shape = addByClick("addShape", ElementType::Shape, session.origin() + QPointF(5, 5));
    ASSERT_NE(shape, nullptr);
    auto* rotate = button<TextIcon>("rotate");
    // The button follows the selection by way of the bus, so its state is awaited and not read at
    // once.
    ORV_WAIT(!rotate->isEnabled());
    EXPECT_EQ(rotate->textColour(), QColor(0xB2, 0xB2, 0xB2));
    waitGuard();
    // Pressed all the same: an inactive button must neither turn the shape nor explain itself with
    // a toast.
    QTest::mouseClick(rotate, Qt::LeftButton);
    drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(toastsReading("toastWidgetNoNonsupport"), 0);
    EXPECT_EQ(shape->style->rotation, 0);

    const ElDataPtr text = addByClick("addText", ElementType::Text, session.origin() + QPointF(40, 40));
    ASSERT_NE(text, nullptr);
    // Adding the text moves the selection from the shape to it, and the button has to come back by
    // itself.
    ORV_WAIT(rotate->isEnabled());
    EXPECT_EQ(rotate->textColour(), QColor(0x1A, 0x1A, 0x1A));
    waitGuard();
    QTest::mouseClick(rotate, Qt::LeftButton);
    drain();
    // One press is a quarter turn, from 0 to 90.
    ORV_WAIT(text->style->rotation == 90);
}

// A 2D code grows with its content; once it reaches past the label's edge the page says so, once.
TEST_F(TemplatePageElementsTest, ACodeGrowingPastTheLabelSaysSo)
{
    EditorSession& session = page->session();
    // Placed at 60 percent of the width, so the small code still fits while the growing one soon
    // meets the right edge.
    const ElDataPtr code = addByClick(
            "addQr", ElementType::QR, session.origin() + QPointF(session.labelSize().width() * 0.6, 2));
    ASSERT_NE(code, nullptr);
    // The code must start inside, or the toast could come from the placing and not from the
    // growth.
    ASSERT_TRUE(labelRect().contains(box(*code)));
    QPlainTextEdit* field = nullptr;
    // Several panels may hold a field of this name, so the visible one is picked and not the first
    // found.
    ORV_WAIT((field = [this]() -> QPlainTextEdit* {
                 for (auto* edit : page->findChildren<QPlainTextEdit*>(QStringLiteral("fixedText"))) {
                     if (edit->isVisible())
                         return edit;
                 }
                 return nullptr;
             }())
             != nullptr);
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    // Selects the present content, so the long text replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // 31 characters and 160 digits, 191 in all, need a far larger code than the short content it
    // started with.
    QTest::keyClicks(field,
                     QStringLiteral("https://shop.example/item?code=") + QString(160, QLatin1Char('7')));
    ORV_WAIT(toastsReading("toastCodePastLabel") == 1);
    EXPECT_FALSE(labelRect().contains(box(*code)));
    // The code is already past the edge, so further typing changes the content but not what there
    // is to say.
    QTest::keyClicks(field, QStringLiteral("88"));
    // Typing is gathered for a while before the code is rebuilt. Twice that time makes sure the
    // last two keys have been dealt with before the toasts are counted.
    QTest::qWait(2 * TextContentMenu::kCodeDebounceMs);
    drain();
    // At most one and not exactly one, because the first toast may have faded by now.
    EXPECT_LE(toastsReading("toastCodePastLabel"), 1) << "said once, not at every key";
}

} // namespace
} // namespace orv
