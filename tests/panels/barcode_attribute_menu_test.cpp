/*
 * Works the barcode panel through its real widgets and checks the style, the element's box and the
 * undo history together. A test places a barcode, may write style fields directly to reach a
 * starting state, calls settle(), then clicks or types into children found by object name. Box
 * changes are counted in bands, the strip one caption takes beside the bars, which lets one table
 * cover upright and turned elements. The element must stay the single selection, since context(),
 * and through it tapPosition(), reads the style from there.
 */
#include "panels/barcode_attribute_menu.h"

#include "base/screen_utils.h"
#include "editor/action_stack.h"
#include "editor/resize_rules.h"
#include "model/el_barcode_style.h"
#include "panel_fixture.h"
#include "panels/number_picker.h"

#include <QComboBox>
#include <QToolButton>

#include <cmath>

namespace orv::test {
namespace {

// The type code that brings up the ISBN rows. chooseType() looks it up as item data, so it must
// match an entry of the type list; findData() would otherwise give -1.
constexpr int kIsbn = 24;

struct Box
{
    double x, y, w, h;
};

class BarcodeAttributeMenuTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The setting is static, so it is put to false before each test; the tests type sizes as
        // plain numbers such as 12.
        CustomFontSizeButton::setChinese(false);
    }

    BarcodeAttributeMenu* menu() const { return shown<BarcodeAttributeMenu>(); }

    // Finishes the element before place() puts it on the page. The frame holds the sides as they
    // lie on the page, so at 90 and 270 degrees width and height change places, while 0 and 180
    // leave them alone.
    ElDataPtr barcode(const QString& text = QStringLiteral("12345678"), int rotation = 0)
    {
        const ElDataPtr element = ElData::barcode(100, 100, {Content(text)});
        element->style->rotation = rotation;
        if (rotation % 180 != 0)
            element->frame->size.transpose();
        return place(element);
    }

    static ElBarcodeStyle& style(const ElDataPtr& element) { return *element->styleAs<ElBarcodeStyle>(); }

    static Box box(const ElDataPtr& element)
    {
        const ElFrame& f = *element->frame;
        return {f.x, f.y, f.width(), f.height()};
    }

    // Turns dots into frame units, eight dots to one mm1(): dots(8) is one mm1, and a band of
    // dots(20 + 2) is 2.75 of them.
    static double dots(double n) { return n * ScreenUtils::mm1() / 8; }

    /// Presses one of the three caption-position buttons (0 top, 1 none, 2 bottom) of the shown selector.
    void tapPosition(int index)
    {
        // ISBN has a selector of its own under other object names, so the type decides which
        // button is looked up.
        const bool isbn = menu() && style(context()).barcodeType == kIsbn;
        const QString name =
                QStringLiteral("%1_%2").arg(isbn ? "isbnTextPosition" : "textPosition").arg(index);
        click(child<QToolButton>(menu(), name));
        settle();
    }

    ElDataPtr context() const { return page->context().single(); }

    // Index 0 is the newest entry. Tests compare this pointer from before and after an edit; null
    // stands for an empty history.
    const IAction* newestAction() const
    {
        return session->actionStack().size() > 0 ? session->actionStack().at(0) : nullptr;
    }

    void chooseType(int code)
    {
        auto* type = child<QComboBox>(menu(), "barcodeType");
        type->setCurrentIndex(type->findData(code));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        emit type->activated(type->currentIndex());
        settle();
    }

    static void expectBox(const Box& actual, const Box& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
        EXPECT_NEAR(actual.w, expected.w, 1e-6) << what;
        EXPECT_NEAR(actual.h, expected.h, 1e-6) << what;
    }

    bool visible(const QString& name) const
    {
        auto* widget = menu()->findChild<QWidget*>(name);
        // isVisibleTo() tells whether the row would show if the menu did, whatever the state of
        // the window. A name that is not found also gives false.
        return widget && widget->isVisibleTo(menu());
    }
};

TEST_F(BarcodeAttributeMenuTest, NewCode128ShowsItsRows)
{
    barcode();
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(visible("codeSet"));
    EXPECT_EQ(child<QComboBox>(menu(), "codeSet")->currentData().toInt(), 0);
    EXPECT_FALSE(visible("borderType"));
    EXPECT_FALSE(visible("customBorder"));
    EXPECT_TRUE(visible("textPadding"));
    EXPECT_FALSE(visible("textTopPadding"));
    EXPECT_TRUE(visible("barcodeAlign"));
}

// When a strip is added or removed the bars keep their place on the page, so a strip on the left
// or upper side moves the origin as well as the size. At 180 degrees the bottom caption lies at
// the upper edge: y falls by one band and the height grows by one.
TEST_F(BarcodeAttributeMenuTest, CaptionBandsFollowRotationAndUndoRestoresTheFrame)
{
    struct Case
    {
        int rotation;
        // The stored position counts differently from the selector: here 0 is none and 2 is
        // bottom, while button 1 means none.
        int from;
        int tap;               // selector index: 0 top, 1 none, 2 bottom
        double dx, dy, dw, dh; // in bands
    };

    const Case cases[] = {
            {0, 2, 1, 0, 0, 0, -1},  // bottom to none: shorter, y kept
            {0, 2, 0, 0, 0, 0, 0},   // bottom to top: unchanged
            {90, 0, 2, -1, 0, 1, 0}, // add bottom at 90: wider, x moves left
            {90, 0, 0, 0, 0, 1, 0},  // add top at 90: wider, x kept
            {180, 0, 2, 0, -1, 0, 1},
            {270, 0, 0, -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const ElDataPtr element = barcode(QStringLiteral("12345678"), c.rotation);
        style(element).textPosition = c.from;
        settle();
        const Box before = box(element);
        const IAction* newest = newestAction();
        tapPosition(c.tap);
        const double t = dots(20 + 2);
        expectBox(box(element),
                  {before.x + c.dx * t, before.y + c.dy * t, before.w + c.dw * t, before.h + c.dh * t},
                  "after");
        // Every row records a step, even bottom to top, where the position changes and the box
        // does not.
        ASSERT_NE(newestAction(), newest) << c.rotation;
        session->undo();
        expectBox(box(element), before, "undone");
        session->deleteSelection();
        settle();
    }
}

// The outer buttons switch two texts, and the two fields together hold the state: (0,false) none,
// (1,true) the heading alone, (2,false) the lower text alone, (2,true) both. Tapping the button of
// the last text left changes nothing; it takes the middle button to clear it. The table covers
// four states times three buttons.
TEST_F(BarcodeAttributeMenuTest, IsbnStateTable)
{
    struct Case
    {
        int position;
        bool heading;
        int tap; // 0 top, 1 none, 2 bottom
        int position2;
        bool heading2;
        // The heading lies above the bars, so y moves with it: from (2,true) to (0,false) y gains
        // one band and the height loses two, 44 dots.
        double dy, dh; // in bands, rotation 0
    };

    const Case cases[] = {
            {0, false, 0, 1, true, -1, 1},
            {0, false, 1, 0, false, 0, 0},
            {0, false, 2, 2, false, 0, 1},
            {1, true, 0, 1, true, 0, 0},
            {1, true, 1, 0, false, 1, -1},
            {1, true, 2, 2, true, 0, 1},
            {2, false, 0, 2, true, -1, 1},
            {2, false, 1, 0, false, 0, -1},
            {2, false, 2, 2, false, 0, 0},
            {2, true, 0, 2, false, 1, -1},
            {2, true, 1, 0, false, 1, -2},
            {2, true, 2, 1, true, 0, -1},
    };
    for (const Case& c : cases) {
        const ElDataPtr element = barcode(QStringLiteral("9780306406157"));
        style(element).barcodeType = kIsbn;
        style(element).textPosition = c.position;
        style(element).drawIsbn = c.heading;
        settle();
        const Box before = box(element);
        const IAction* newest = newestAction();
        tapPosition(c.tap);
        const QString what = QStringLiteral("(%1,%2) tap %3").arg(c.position).arg(c.heading).arg(c.tap);
        EXPECT_EQ(style(element).textPosition, c.position2) << what.toStdString();
        EXPECT_EQ(style(element).drawIsbn, c.heading2) << what.toStdString();
        const double t = dots(20 + 2);
        EXPECT_NEAR(element->frame->y, before.y + c.dy * t, 1e-6) << what.toStdString();
        EXPECT_NEAR(element->frame->height(), before.h + c.dh * t, 1e-6) << what.toStdString();
        const bool changed = c.position != c.position2 || c.heading != c.heading2;
        // The history is capped, so a new entry shows as a new newest one, not as a longer stack.
        ASSERT_EQ(newestAction() != newest, changed) << what.toStdString();
        // Three rows leave both fields as they were and must add no step, so an undo there would
        // take back something else.
        if (changed) {
            session->undo();
            EXPECT_EQ(style(element).textPosition, c.position);
            expectBox(box(element), before, "undone");
        }
        session->deleteSelection();
        settle();
    }
}

// Choosing ISBN turns on both texts, the (2,true) state of the table above, so the top and bottom
// buttons are checked together instead of excluding one another.
TEST_F(BarcodeAttributeMenuTest, SwitchingToIsbnShowsBothTextsAndHidesAlignment)
{
    barcode(QStringLiteral("9780306406157"));
    chooseType(kIsbn);
    const ElDataPtr element = context();
    EXPECT_EQ(style(element).textPosition, 2);
    EXPECT_TRUE(style(element).drawIsbn);
    EXPECT_TRUE(visible("isbnTextPosition"));
    EXPECT_FALSE(visible("textPosition"));
    EXPECT_TRUE(child<QToolButton>(menu(), "isbnTextPosition_0")->isChecked());
    EXPECT_TRUE(child<QToolButton>(menu(), "isbnTextPosition_2")->isChecked());
    EXPECT_FALSE(visible("barcodeAlign"));
    EXPECT_TRUE(visible("textPadding"));
    EXPECT_TRUE(visible("textTopPadding"));
}

// The box shrinks by the change in size once per band: from 20 to 12 is 8 dots, or one mm1, and
// ISBN with both texts loses 16 dots.
TEST_F(BarcodeAttributeMenuTest, CaptionSizeShrinksTheBandsAndOneUndoRestores)
{
    struct Case
    {
        int type;
        int position;
        bool heading;
        int rotation;
        double bands;
    };

    // The ISBN heading alone is one band (it used to count as two).
    const Case cases[] = {
            {10, 2, false, 0, 1},
            {10, 2, false, 90, 1},
            {kIsbn, 2, true, 0, 2},
            {kIsbn, 1, true, 0, 1},
    };
    for (const Case& c : cases) {
        const ElDataPtr element = barcode(QStringLiteral("9780306406157"), c.rotation);
        style(element).barcodeType = c.type;
        style(element).textPosition = c.position;
        style(element).drawIsbn = c.heading;
        settle();
        const Box before = box(element);
        typeInto(child<CustomFontSizeButton>(menu(), "barcodeFontSize")->field(), "12");
        // "1" is below the least size and is not applied; "12" is one step.
        EXPECT_DOUBLE_EQ(style(element).fontSize, 12) << c.type;
        // Bands add up across the reading direction, which is the page's width once the element is
        // turned by 90 degrees.
        const double cross = c.rotation == 90 ? element->frame->width() : element->frame->height();
        EXPECT_NEAR(cross, (c.rotation == 90 ? before.w : before.h) - c.bands * dots(8), 1e-6)
                << c.type << " " << c.position;
        session->undo();
        expectBox(box(element), before, "undone");
        EXPECT_DOUBLE_EQ(style(element).fontSize, 20);
        leaveField();
        session->deleteSelection();
        settle();
    }
}

// Calls applySize() directly, twice in a row, so that both refusals fall within the second that
// shares one hint. A refusal leaves the size, the box and the undo history as they were.
TEST_F(BarcodeAttributeMenuTest, TooLargeCaptionIsRefusedWithOneHintASecond)
{
    const ElDataPtr element = barcode(QStringLiteral("1"));
    const Box before = box(element);
    const int depth = undoSize();
    menu()->applySize(400);
    menu()->applySize(300);
    EXPECT_DOUBLE_EQ(style(element).fontSize, 20);
    expectBox(box(element), before, "refused");
    EXPECT_EQ(undoSize(), depth);
    EXPECT_EQ(host.toasts.count(QStringLiteral("0 barcodeSizeHint")), 1);
}

// An automatic border takes over the bar width. Here it goes from 1 to 4, and as it counts on two
// sides the height grows by 2 * 3 = 6 dots. One undo takes back the border and the box together.
TEST_F(BarcodeAttributeMenuTest, ItfAutomaticBorderFollowsTheBarWidth)
{
    const ElDataPtr element = barcode(QStringLiteral("1234567890123"));
    chooseType(20);
    ASSERT_TRUE(visible("borderType"));
    EXPECT_FALSE(visible("customBorder"));
    const Box before = box(element);
    typeInto(child<DesktopNumberPicker>(menu(), "barWidth")->findChild<QLineEdit*>("field"), "4");
    EXPECT_DOUBLE_EQ(style(element).lineWidth, 4);
    EXPECT_DOUBLE_EQ(style(element).borderWidth, 4);
    EXPECT_NEAR(element->frame->height(), before.h + 2 * dots(3), 1e-6);
    session->undo();
    expectBox(box(element), before, "undone");
    EXPECT_DOUBLE_EQ(style(element).borderWidth, 1);
    leaveField();

    // With the custom border only the bar width changes.
    style(element).itfType = 1;
    settle();
    EXPECT_TRUE(visible("customBorder"));
    typeInto(child<DesktopNumberPicker>(menu(), "barWidth")->findChild<QLineEdit*>("field"), "3");
    EXPECT_DOUBLE_EQ(style(element).borderWidth, 1);
    EXPECT_NEAR(element->frame->height(), before.h, 1e-6);
}

// A gap or border of 100 taken back from a box dragged to its least size once left it 54 dots high the
// wrong way round: stored so and printed wrongly.
TEST_F(BarcodeAttributeMenuTest, TakingBackAGapOrBorderNeverShrinksTheBoxBelowItsLeast)
{
    struct Case
    {
        const char* name;
        int type;
        const char* field;
    };

    const Case cases[] = {{"top gap", 0, "textTopPadding"}, {"itf border", 20, "customBorder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElDataPtr element = barcode(QStringLiteral("1234567890123"));
        if (c.type != 0)
            chooseType(c.type);
        // itfType 1 brings up the custom border field and textPosition 1 the top gap field. They
        // are written after the type is chosen, because choosing a type can set style fields
        // itself, as it does for ISBN.
        style(element).itfType = 1;
        style(element).textPosition = 1;
        settle();
        ASSERT_TRUE(visible(c.field));
        auto* field = child<DesktopNumberPicker>(menu(), c.field)->findChild<QLineEdit*>("field");
        typeInto(field, "100");
        leaveField();
        // The user drags the bottom handle up as far as it goes.
        ResizeRules::resize(*element, HandleAlignment::BottomCenter, 0, -10000, ScreenUtils::mm1());
        // The least size is worked out while the 100 is still in the style. The drag of 10000 goes
        // far past it, so the resize has to stop exactly there.
        const double least = ResizeRules::barcodeLeastAcross(*element, ScreenUtils::mm1());
        ASSERT_NEAR(element->frame->height(), least, 1e-6);
        // Simply taking the 100 off again would push a box that is already at its least below it,
        // so the height has to be held.
        typeInto(field, "0");
        leaveField();
        EXPECT_GE(element->frame->height(), least - 1e-6);
        session->undo();
        EXPECT_NEAR(element->frame->height(), least, 1e-6) << "undo brings back the box as it was";
    }
}

// Bold and italic are clicked with no refresh in between, so the second click must build on the
// style the first one left. None of the three changes may move or resize the box.
TEST_F(BarcodeAttributeMenuTest, BoldItalicAndAlignmentKeepTheBox)
{
    const ElDataPtr element = barcode();
    const Box before = box(element);
    click(child<QToolButton>(menu(), "barcodeBold"));
    click(child<QToolButton>(menu(), "barcodeItalic"));
    settle();
    click(child<QToolButton>(menu(), "barcodeAlign_0"));
    settle();
    EXPECT_TRUE(style(element).bold);
    EXPECT_TRUE(style(element).italic);
    EXPECT_EQ(style(element).textAlign, 0);
    expectBox(box(element), before, "styled");
    EXPECT_FALSE(child<QToolButton>(menu(), "barcodeUnderline")->isEnabled());
}

} // namespace
} // namespace orv::test
