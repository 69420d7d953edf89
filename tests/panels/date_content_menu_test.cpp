/*
 * Works the date panel with real clicks and reads the outcome from the element's style, its shown
 * text and the undo history. SetUp() places one date for each test. Style changes can be read
 * right after a click, but what a widget shows is read after settle(), once the panel has taken
 * over the new state. The style and menu pointers are fetched once, so edits and undo have to
 * change those objects in place.
 */
#include "panels/date_content_menu.h"

#include "model/el_date_style.h"
#include "panel_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QToolButton>

namespace orv::test {
namespace {

class DateContentMenuTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        date = place(ElData::date(20, 20));
        style = date->styleAs<ElDateStyle>();
        menu = shown<DateContentMenu>();
        // A fatal failure in SetUp() makes the test framework skip the test body, so the tests use
        // `menu` without checking it again.
        ASSERT_NE(menu, nullptr);
    }

    QString shownText() const { return date->content->current->content.value_or(QString()); }

    template <typename W>
    W* get(const char* name) const
    {
        return child<W>(menu, QString::fromLatin1(name));
    }

    /// Chooses an entry of a drop-down with a click in its open list.
    static void choose(QComboBox* box, const QString& entry)
    {
        const int target = box->findText(entry);
        // A failed ASSERT leaves this helper and not the calling test, which then runs on without
        // the choice.
        ASSERT_GE(target, 0) << entry.toStdString();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ORV_WAIT(list->isVisible());
        const QModelIndex index = box->model()->index(target, 0);
        // With 29 date formats the entry may lie outside the visible part of the list, and
        // visualRect() gives a spot that can be clicked only after scrolling there.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        ORV_WAIT(!list->isVisible());
    }

    ElDataPtr date;
    ElDateStyle* style = nullptr;
    DateContentMenu* menu = nullptr;
};

TEST_F(DateContentMenuTest, NewDateShowsBothPartsAndNoSetTime)
{
    EXPECT_TRUE(get<QCheckBox>("dateOn")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("timeOn")->isChecked());
    EXPECT_TRUE(get<QToolButton>("timeTypeNow")->isChecked());
    EXPECT_FALSE(get<QWidget>("setTimeRow")->isVisible());
    EXPECT_EQ(get<QComboBox>("dateFormat")->count(), 29);
    EXPECT_EQ(get<QComboBox>("timePattern")->count(), 5);
}

// One of the two parts has to stay. Switching the time off is one step that keeps the width and
// must not raise the height. Switching the date off as well, by its box or by the list, gives a
// toast and no step.
TEST_F(DateContentMenuTest, BothPartsOffIsRefusedWithItsToast)
{
    const double width = date->frame->width();
    const double height = date->frame->height();
    click(get<QCheckBox>("timeOn"));
    EXPECT_EQ(style->timePattern, DateContentMenu::kNone);
    EXPECT_FALSE(shownText().contains(u':'));
    EXPECT_EQ(undoSize(), 1);
    EXPECT_EQ(date->frame->width(), width);
    EXPECT_LE(date->frame->height(), height);
    settle();
    EXPECT_TRUE(get<QLabel>("timeOff")->isVisible());

    click(get<QCheckBox>("dateOn"));
    EXPECT_EQ(host.toasts, QStringList({"-1 toastDateType"}));
    EXPECT_EQ(style->dateFormat, "yyyy-MM-dd");
    EXPECT_EQ(undoSize(), 1);
    settle();
    // The click itself had already cleared the check mark; the refresh sets it again from the
    // unchanged format.
    EXPECT_TRUE(get<QCheckBox>("dateOn")->isChecked());

    // With the time off, "无" cannot be chosen as the date format; another format is taken.
    choose(get<QComboBox>("dateFormat"), DateContentMenu::kNone);
    EXPECT_EQ(host.toasts.size(), 2);
    EXPECT_EQ(style->dateFormat, "yyyy-MM-dd");
    settle();
    choose(get<QComboBox>("dateFormat"), "yyyyMMdd");
    EXPECT_EQ(style->dateFormat, "yyyyMMdd");
    EXPECT_EQ(undoSize(), 2);
}

// The earlier format is not remembered: HH:mm is chosen, the part goes off and on, and HH:mm:ss
// comes back.
TEST_F(DateContentMenuTest, PartSwitchedBackOnTakesTheFirstFormat)
{
    choose(get<QComboBox>("timePattern"), "HH:mm");
    settle();
    click(get<QCheckBox>("timeOn"));
    settle();
    click(get<QCheckBox>("timeOn"));
    EXPECT_EQ(style->timePattern, "HH:mm:ss");
}

TEST_F(DateContentMenuTest, FixedMomentAndItsRange)
{
    // Written directly so that the expected text is known; switching to the fixed kind must keep
    // this moment.
    style->time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toMSecsSinceEpoch();
    click(get<QToolButton>("timeTypeFixed"));
    EXPECT_EQ(style->timeType, 1);
    settle();
    auto* field = get<QDateTimeEdit>("setTime");
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->dateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(field->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(field->maximumDate(), QDate(2100, 12, 31));
    EXPECT_EQ(get<QLabel>("setTimeText")->text(), "2024-05-06 07:08:09");

    // Choosing the fixed kind again and the same moment records nothing.
    const int steps = undoSize();
    click(get<QToolButton>("timeTypeFixed"));
    menu->pickMoment(field->dateTime());
    EXPECT_EQ(undoSize(), steps);

    // Another moment: the text and the step follow; the year field is typed into.
    field->setFocus();
    field->setCurrentSection(QDateTimeEdit::YearSection);
    // Up raises the current section by one, so 2024 becomes 2025 in a single edit and a single
    // step.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(shownText(), "2025-05-06 07:08:09");
    EXPECT_EQ(undoSize(), steps + 1);

    // Back to the clock: the time is now again.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    click(get<QToolButton>("timeTypeNow"));
    EXPECT_EQ(style->timeType, 0);
    EXPECT_GE(style->time, before);
}

TEST_F(DateContentMenuTest, UndoRestoresFormatTextAndBox)
{
    const QString text = shownText();
    // A copy, since edits alter the frame itself.
    const auto box = *date->frame;
    choose(get<QComboBox>("dateFormat"), QString::fromUtf8("yyyy年MM月dd日"));
    EXPECT_NE(shownText(), text);
    session->undo();
    EXPECT_EQ(style->dateFormat, "yyyy-MM-dd");
    // Compared with what the style gives for its own time and not with `text`, so the check also
    // holds if the clock has moved on.
    EXPECT_EQ(shownText(), style->getDisplayTime(style->time));
    EXPECT_EQ(date->frame->size, box.size);
}

} // namespace
} // namespace orv::test
