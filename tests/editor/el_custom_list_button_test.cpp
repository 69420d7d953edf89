/*
 * Tests the row button of the custom content list in two ways: its label shortening as a pure
 * function, then two live rows in a shown window under mouse events. The second test is one
 * continuous scenario, so each step relies on the pointer position and signal counts left by the
 * step before. Timed waits stand where layout or hover changes have to arrive first.
 */
#include "editor/el_custom_list_button.h"

#include "custom_content_fixture.h"

#include <QSignalSpy>
#include <QVBoxLayout>

namespace orv::test {
namespace {

TEST(ElCustomListButtonTest, LongLabelsAreCut)
{
    struct Case
    {
        QString text;
        QString expected;
    };

    // Fifteen characters pass whole; sixteen become the first 13 plus three dots, so the cut label
    // is itself 16 characters long.
    const Case cases[] = {
            {QString(), QString()},
            {QStringLiteral("123456789012345"), QStringLiteral("123456789012345")},
            {QStringLiteral("1234567890123456"), QStringLiteral("1234567890123...")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElCustomListButton::labelFor(c.text), c.expected) << c.text.toStdString();
}

TEST_F(CustomContentTest, ListRowShowsItsPartAndItsToolsOnHover)
{
    auto* layout = new QVBoxLayout(window.get());
    CustomData quote = makePart(CustomData::kQuote, QStringLiteral("41"), 9);
    host.quoteText = QStringLiteral("A rather long quoted text");
    auto* quoteRow = new ElCustomListButton(quote, false, 3, &host);
    auto* serialRow = new ElCustomListButton(serial(QStringLiteral("0001"), 8), true, 4, &host);
    layout->addWidget(quoteRow);
    layout->addWidget(serialRow);
    layout->addStretch();
    QTRY_VERIFY_WITH_TIMEOUT(quoteRow->isVisible() && quoteRow->height() == ElCustomListButton::kHeight,
                             2000);

    // The 25 characters are cut after 13, here at the end of a word, while the part keeps the
    // whole text.
    EXPECT_EQ(quoteRow->label(), QStringLiteral("A rather long..."));
    EXPECT_EQ(quoteRow->part().changeContent, host.quoteText);
    EXPECT_EQ(serialRow->label(), QStringLiteral("0001"));

    const auto tool = [](QWidget* row, const char* name) {
        return row->findChild<QWidget*>(QString::fromLatin1(name));
    };
    EXPECT_FALSE(tool(quoteRow, "customDelete")->isVisible());
    QTest::mouseMove(window->windowHandle(), inWindow(quoteRow, QPoint(20, 12)));
    QTRY_VERIFY_WITH_TIMEOUT(quoteRow->isMouseOver(), 2000);
    for (const char* name : {"customDelete", "customEdit", "customUp", "customDown"})
        EXPECT_TRUE(tool(quoteRow, name)->isVisible()) << name;

    QSignalSpy chosen(quoteRow, &ElCustomListButton::chosen);
    QSignalSpy deletes(quoteRow, &ElCustomListButton::deleteRequested);
    QSignalSpy edits(quoteRow, &ElCustomListButton::editRequested);
    QSignalSpy ups(quoteRow, &ElCustomListButton::moveUpRequested);
    QSignalSpy downs(quoteRow, &ElCustomListButton::moveDownRequested);
    // Sent to the window handle instead of the widget, so Qt picks the receiver under the point
    // and a covered tool would miss its click.
    const auto click = [&](QWidget* target, QPoint at) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(target, at));
    };
    for (const char* name : {"customDelete", "customEdit", "customUp", "customDown"})
        click(tool(quoteRow, name), QPoint(7, 7));
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(ups.count(), 1);
    ASSERT_EQ(downs.count(), 1);
    // The signal carries the third constructor argument, 3 for this row.
    EXPECT_EQ(downs.at(0).at(0).toInt(), 3);
    // The tools lie inside the row, so this proves that a tool click does not also choose the row.
    EXPECT_EQ(chosen.count(), 0);
    click(quoteRow, QPoint(20, 12));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 3);

    // A serial row has no edit tool; the pointer leaving the quote row hides its tools.
    QTest::mouseMove(window->windowHandle(), inWindow(serialRow, QPoint(20, 12)));
    // Both conditions are awaited together because the checks below need one row left and the
    // other entered.
    QTRY_VERIFY_WITH_TIMEOUT(serialRow->isMouseOver() && !quoteRow->isMouseOver(), 2000);
    EXPECT_FALSE(tool(quoteRow, "customDelete")->isVisible());
    EXPECT_TRUE(tool(serialRow, "customDelete")->isVisible());
    EXPECT_FALSE(tool(serialRow, "customEdit")->isVisible());
}

} // namespace
} // namespace orv::test
