/*
 * Types into the number and font size controls and clicks their step buttons, then compares the
 * field text with the values the signals carried. A test first passes its control to show(), which
 * puts it in an active window; type() and leave() then move the focus between it and a spare
 * field. Reports made while typing and those made on leaving are checked apart, as the controls
 * accept, refuse or correct input at both moments.
 */
#include "panels/number_picker.h"

#include "panel_fixture.h"
#include "panels/shortcut_switch.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

/// A shown window with one control under test and a second field to take the focus.
class NumberPickerTest : public ::testing::Test
{
protected:
    // The window owns the layout and the spare field, so the raw pointers stay valid as long as
    // the window does.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        elsewhere = new QLineEdit(window.get());
        layout->addWidget(elsewhere);
        window->resize(400, 300);
    }

    // Adding the control to the layout hands it to the window, which deletes it. The window must
    // be active before a click can give a field the focus. EXPECT is used because ASSERT cannot
    // return from a function with a result.
    template <typename Control>
    Control* show(Control* control)
    {
        layout->addWidget(control);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return control;
    }

    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Empties the field before typing, so the control sees every prefix of the text: "150" arrives
    // as "1", "15" and "150". A failed wait returns from this helper but does not stop the calling
    // test.
    static void type(QLineEdit* field, const QString& text)
    {
        click(field);
        ORV_WAIT(field->hasFocus());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    void leave()
    {
        click(elsewhere);
        ORV_WAIT(elsewhere->hasFocus());
    }

    // Takes the first argument of each recorded signal, in order of emission, so a comparison also
    // catches repeated or extra reports.
    static QList<int> ints(const QSignalSpy& spy)
    {
        QList<int> values;
        for (const auto& args : spy)
            values << args.at(0).toInt();
        return values;
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* elsewhere = nullptr;
};

TEST_F(NumberPickerTest, IntegerTypingAndFocusLoss)
{
    struct Case
    {
        const char* name;
        int shown;
        QString typed;
        QString fieldAfterTyping;
        QList<int> reportedWhileTyping;
        QString fieldAfterLeaving;
        QList<int> reportedOnLeaving;
    };

    // With bounds 1 to 100, the last digit of "150" is refused and 15 stays. A typed 0 is reported
    // although it is below the minimum, and becomes 1 on leaving. The two zeros of "007" report 0
    // twice before the 7 replaces them.
    const Case cases[] = {
            {"above the maximum keeps the old value", 40, "150", "15", {1, 15}, "15", {}},
            {"zero is reported, then clamped", 40, "0", "0", {0}, "1", {1}},
            {"empty shows the minimum on leaving", 40, "", "", {}, "1", {1}},
            {"leading zeros vanish", 40, "007", "7", {0, 0, 7}, "7", {}},
    };
    auto* picker = show(new DesktopNumberPicker(1, 100));
    for (const Case& c : cases) {
        // The starting value is set before the spy exists, so nothing this call might emit is
        // counted as typing.
        picker->setValue(c.shown);
        QSignalSpy spy(picker, &DesktopNumberPicker::valueChanged);
        type(picker->field(), c.typed);
        EXPECT_EQ(picker->field()->text(), c.fieldAfterTyping) << c.name;
        EXPECT_EQ(ints(spy), c.reportedWhileTyping) << c.name;
        // Clearing here separates the typing reports from the one that focus loss may add.
        spy.clear();
        leave();
        EXPECT_EQ(picker->field()->text(), c.fieldAfterLeaving) << c.name;
        EXPECT_EQ(ints(spy), c.reportedOnLeaving) << c.name;
    }
}

TEST_F(NumberPickerTest, IntegerStepsStopAtTheBounds)
{
    auto* picker = show(new DesktopNumberPicker(0, 30));
    QSignalSpy spy(picker, &DesktopNumberPicker::valueChanged);
    picker->setValue(30);
    click(picker->findChild<QToolButton*>("up"));
    // The spy was already listening during setValue(30), so a count of zero shows that neither
    // setting the value nor stepping past the maximum reports anything.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(picker->field()->text(), "30");
    click(picker->findChild<QToolButton*>("down"));
    EXPECT_EQ(ints(spy), QList<int>({29}));
    picker->setValue(0);
    spy.clear();
    click(picker->findChild<QToolButton*>("down"));
    EXPECT_EQ(spy.count(), 0);
    // A rebuild with a new value shows it whatever was typed.
    type(picker->field(), "12");
    // The field still has the focus and holds "12" here; setValue() must replace the text all the
    // same.
    picker->setValue(3);
    EXPECT_EQ(picker->field()->text(), "3");
}

TEST_F(NumberPickerTest, DecimalInputFiltersAndSteps)
{
    auto* picker = show(new DesktopDoubleNumberPicker(1, 20, 0.1));
    picker->setValue(4.0);
    EXPECT_EQ(picker->field()->text(), "4.0");
    QSignalSpy spy(picker, &DesktopDoubleNumberPicker::valueChanged);

    // A second digit after the point and a second point cannot be typed.
    type(picker->field(), "2.55");
    EXPECT_EQ(picker->field()->text(), "2.5");
    QTest::keyClicks(picker->field(), ".");
    EXPECT_EQ(picker->field()->text(), "2.5");
    // One report for four typed characters: "2" and "2." are not yet taken, "2.5" is, and the
    // second 5 is refused.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 2.5);

    // A number without a point is not taken, and leaving reports nothing.
    picker->setValue(4.0);
    spy.clear();
    type(picker->field(), "7");
    leave();
    EXPECT_EQ(spy.count(), 0);

    // Above the maximum turns into the maximum at once.
    type(picker->field(), "25");
    // Unlike the integer picker, which drops the digit that goes too far, this one replaces the
    // whole text with the maximum. The "2" before it has no point and reports nothing.
    EXPECT_EQ(picker->field()->text(), "20.0");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 20.0);

    // Ten steps up from 4.0 pass every tenth.
    picker->setValue(4.0);
    spy.clear();
    for (int i = 0; i < 10; ++i)
        click(picker->findChild<QToolButton*>("up"));
    EXPECT_EQ(picker->field()->text(), "5.0");
    ASSERT_EQ(spy.count(), 10);
    // Index 4 is the fifth step: 4.1, 4.2, 4.3, 4.4, 4.5. Tenths have no exact binary form, so a
    // drifting sum would show here or in the final text.
    EXPECT_DOUBLE_EQ(spy.at(4).at(0).toDouble(), 4.5);
    picker->setValue(19.9);
    click(picker->findChild<QToolButton*>("up"));
    EXPECT_EQ(picker->field()->text(), "20.0");
    // Reaching 20.0 from 19.9 must count as being at the bound, or a further step would still be
    // offered. The same holds for 1.0 below.
    EXPECT_FALSE(picker->canDoAction(DoAction::Add));
    picker->setValue(1.1);
    click(picker->findChild<QToolButton*>("down"));
    EXPECT_EQ(picker->field()->text(), "1.0");
    EXPECT_FALSE(picker->canDoAction(DoAction::Minus));
}

TEST_F(NumberPickerTest, FontSizeTypingAndPresets)
{
    // The language is static and shared by all these buttons, so it is set here before the English
    // preset label is compared.
    CustomFontSizeButton::setChinese(false);
    auto* size = show(new CustomFontSizeButton(300));
    size->setValue(30);
    QSignalSpy typed(size, &CustomFontSizeButton::sizeTyped);
    type(size->field(), "1");
    EXPECT_EQ(size->field()->text(), "1");
    // A lone 1 is below the smallest size, so it stays in the field unreported until focus loss
    // turns it into 2.
    EXPECT_EQ(typed.count(), 0);
    leave();
    EXPECT_EQ(size->field()->text(), "2");
    EXPECT_EQ(ints(typed), QList<int>({2}));

    // 5000 is above the largest size: the field goes back to 500, taken digit by digit before.
    typed.clear();
    type(size->field(), "5000");
    EXPECT_EQ(size->field()->text(), "500");
    EXPECT_EQ(ints(typed), QList<int>({5, 50, 500}));

    // The preset of the size is the one checked in the menu.
    size->setValue(25);
    QSignalSpy chosen(size, &CustomFontSizeButton::presetChosen);
    click(size->findChild<QToolButton*>("presets"));
    QMenu* menu = nullptr;
    // The menu is looked up inside the wait, since it may not exist or be visible right after the
    // click.
    ORV_WAIT((menu = size->findChild<QMenu*>("fontSizeMenu")) && menu->isVisible());
    EXPECT_EQ(menu->width(), 300);
    QStringList checked;
    for (QAction* action : menu->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(checked, QStringList({"25 (9 pt)"}));
    menu->actions().at(6)->trigger();
    EXPECT_EQ(ints(chosen), QList<int>({34}));
    menu->close();
}

TEST(FontSizePresetsTest, LabelsByLanguageAndMenuWidth)
{
    const auto english = CustomFontSizeButton::presets(false);
    const auto chinese = CustomFontSizeButton::presets(true);
    // The sizes are asserted first because the checks below index into both lists.
    ASSERT_EQ(english.size(), 19U);
    ASSERT_EQ(chinese.size(), 19U);
    EXPECT_EQ(english[4].label, "25 (9 pt)");
    EXPECT_EQ(chinese[4].label, QString::fromUtf8("25 (小五号)"));
    EXPECT_EQ(english.back().label, "203 (72 pt)");
    EXPECT_EQ(chinese.back().label, "203 (72)");
    // Pairs are equal by value whatever their labels.
    EXPECT_EQ(english[4], chinese[4]);
    // A button 120 wide still gets a menu of 160, while one 300 wide gets a menu of its own width.
    EXPECT_EQ(CustomFontSizeButton(120).menuWidth(), 160);
    EXPECT_EQ(CustomFontSizeButton(300).menuWidth(), 300);
    // No preset for 26.
    EXPECT_TRUE(std::ranges::none_of(english, [](const ValuePair<int>& p) { return p.value == 26; }));
}

TEST_F(NumberPickerTest, TypingIntoAFieldTurnsTheShortcutsOff)
{
    auto* picker = show(new DesktopNumberPicker(0, 30));
    // The switch is a shared instance, so its state is set explicitly instead of relying on what
    // an earlier test left.
    ShortcutSwitch::instance().setEnabled(true);
    click(picker->field());
    ORV_WAIT(!ShortcutSwitch::instance().enabled());
    leave();
    EXPECT_TRUE(ShortcutSwitch::instance().enabled());
}

} // namespace
} // namespace orv::test
