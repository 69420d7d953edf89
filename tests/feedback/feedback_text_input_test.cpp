#include "feedback/feedback_text_input.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orv {
namespace {

class FeedbackTextInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input.resize(400, 200);
        input.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&input));
        input.activateWindow();
        input.setFocus();
    }

    int caret() const { return input.textCursor().position(); }

    FeedbackTextInput input;
};

TEST_F(FeedbackTextInputTest, CaretStepsOverAPictureAsOneUnitAndDeletesItWhole)
{
    input.setText(QStringLiteral("ab<img/tmp/p.png/>cd"));
    EXPECT_EQ(input.pictureCount(), 1);
    EXPECT_EQ(input.text(), QStringLiteral("ab<img/tmp/p.png/>cd"));

    QTest::keyClick(&input, Qt::Key_Home);
    QTest::keyClick(&input, Qt::Key_Right);
    QTest::keyClick(&input, Qt::Key_Right);
    EXPECT_EQ(caret(), 2);
    // One step crosses the whole picture.
    QTest::keyClick(&input, Qt::Key_Right);
    EXPECT_EQ(caret(), 3);
    QTest::keyClicks(&input, QStringLiteral("X"));
    EXPECT_EQ(input.text(), QStringLiteral("ab<img/tmp/p.png/>Xcd"));
    QTest::keyClick(&input, Qt::Key_Left);
    QTest::keyClick(&input, Qt::Key_Backspace);
    EXPECT_EQ(input.text(), QStringLiteral("abXcd"));
    EXPECT_EQ(input.pictureCount(), 0);
}

TEST_F(FeedbackTextInputTest, TypedTagBecomesAPictureOnceFinished)
{
    QTest::keyClicks(&input, QStringLiteral("hi<img/tmp/q.png"));
    EXPECT_EQ(input.pictureCount(), 0);
    QTest::keyClicks(&input, QStringLiteral("/>"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return input.pictureCount() == 1; }, 2000));
    QTest::keyClicks(&input, QStringLiteral("!"));
    EXPECT_EQ(input.text(), QStringLiteral("hi<img/tmp/q.png/>!"));
    // Typed, not picked.
    EXPECT_FALSE(input.picked(QStringLiteral("/tmp/q.png")));
    input.addPicture(QStringLiteral("/tmp/r.png"));
    EXPECT_TRUE(input.picked(QStringLiteral("/tmp/r.png")));
    EXPECT_EQ(input.text(), QStringLiteral("hi<img/tmp/q.png/>!<img/tmp/r.png/>"));
    EXPECT_EQ(caret(), 5);
}

} // namespace
} // namespace orv
