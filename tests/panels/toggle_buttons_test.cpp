/*
 * Clicks through two kinds of image button row and checks both what they show and what they
 * signal. Each test builds a row of three entries, waits until its window is exposed, and then
 * alternates mouse clicks or state setters with reads of the buttons' checked flags. A signal spy
 * counts the reports, so a press that changes the display and a press that is merely reported can
 * be told apart.
 */
#include "panels/toggle_buttons.h"

#include "panel_fixture.h"

#include <QSignalSpy>
#include <QToolButton>

namespace orv::test {
namespace {

// Values start at 10 so that an index and its value cannot be confused: pressing entry 2 must
// signal index 2 with value 12.
std::vector<ValuePair<int>> items(const char* face)
{
    std::vector<ValuePair<int>> result;
    for (int i = 0; i < 3; ++i)
        result.push_back(
                {QStringLiteral(":/images/%1_%2.svg").arg(QString::fromLatin1(face)).arg(i), 10 + i});
    return result;
}

std::vector<bool> checked(const MToggleButtons& row)
{
    std::vector<bool> flags;
    for (int i = 0; i < row.count(); ++i)
        flags.push_back(row.button(i)->isChecked());
    return flags;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST(ToggleButtonsTest, SingleSelectorKeepsItsChoiceAndReportsOnlyChanges)
{
    ImageSingleItemSelector selector(items("normal"), items("chosen"));
    selector.resize(300, 28);
    selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy spy(&selector, &ImageSingleItemSelector::changed);
    EXPECT_EQ(checked(selector), std::vector<bool>({true, false, false}));
    click(selector.button(2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 12);
    // Pressing the entry already chosen neither clears it nor signals again, so the count stays at
    // 1.
    click(selector.button(2));
    EXPECT_EQ(spy.count(), 1);
    // A negative index keeps the entry shown before.
    selector.setIndex(-1);
    EXPECT_EQ(checked(selector), std::vector<bool>({false, false, true}));
    selector.setIndex(1);
    EXPECT_EQ(checked(selector), std::vector<bool>({false, true, false}));
}

TEST(ToggleButtonsTest, SecondSelectorShowsTheExtraEntryAndReportsEveryPress)
{
    ImageSingleItemSelector2 selector(items("normal"), items("chosen"));
    selector.resize(300, 28);
    selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy spy(&selector, &ImageSingleItemSelector2::changed);
    selector.setState(1, true, 2);
    EXPECT_EQ(checked(selector), std::vector<bool>({false, true, true}));
    // Here -1 does not keep the former entry: with the extra entry off, the first button is
    // checked.
    selector.setState(-1, false, 2);
    EXPECT_EQ(checked(selector), std::vector<bool>({true, false, false}));
    click(selector.button(0));
    click(selector.button(0));
    EXPECT_EQ(spy.count(), 2);
    // The owner decides what is shown: a press alone changes nothing.
    EXPECT_EQ(checked(selector), std::vector<bool>({true, false, false}));
}

} // namespace
} // namespace orv::test
