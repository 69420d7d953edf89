/*
 * Drives a shown FeedbackTextInput with synthetic key presses and compares the caret, the picture
 * count and the text it gives back. Inside the editor a picture takes one caret position, while
 * text() writes it out again as a full tag, so caret numbers and string lengths do not match once
 * a picture is present.
 */
#include "feedback/feedback_text_input.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orv {
namespace {

class FeedbackTextInputTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes the framework skip the test body, so no keys are sent to a window
    // that never appeared.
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
    // Typing X moved the caret to 4 and Left brought it back to 3, just behind the picture, so a
    // single Backspace removes the whole tag.
    QTest::keyClick(&input, Qt::Key_Backspace);
    EXPECT_EQ(input.text(), QStringLiteral("abXcd"));
    EXPECT_EQ(input.pictureCount(), 0);
}

TEST_F(FeedbackTextInputTest, TypedTagBecomesAPictureOnceFinished)
{
    QTest::keyClicks(&input, QStringLiteral("hi<img/tmp/q.png"));
    EXPECT_EQ(input.pictureCount(), 0);
    QTest::keyClicks(&input, QStringLiteral("/>"));
    // Waits because the conversion need not be done by the time the key press returns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return input.pictureCount() == 1; }, 2000));
    QTest::keyClicks(&input, QStringLiteral("!"));
    EXPECT_EQ(input.text(), QStringLiteral("hi<img/tmp/q.png/>!"));
    // Typed, not picked.
    EXPECT_FALSE(input.picked(QStringLiteral("/tmp/q.png")));
    input.addPicture(QStringLiteral("/tmp/r.png"));
    EXPECT_TRUE(input.picked(QStringLiteral("/tmp/r.png")));
    EXPECT_EQ(input.text(), QStringLiteral("hi<img/tmp/q.png/>!<img/tmp/r.png/>"));
    // Five positions: h, i, the typed picture, the exclamation mark and the added picture.
    EXPECT_EQ(caret(), 5);
}

// A picture beside the text is decoded once, not on every paint a keystroke makes, and still shows.
TEST_F(FeedbackTextInputTest, TypingBesideAPictureDecodesItOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage photo(1200, 900, QImage::Format_RGB32);
    photo.fill(Qt::magenta);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(path, "JPG"));
    input.addPicture(path);
    const auto paint = [this] { return input.viewport()->grab().toImage(); };
    paint();
    // The first paint sets the baseline of one decode; the 13 keystrokes below, each followed by a
    // forced paint, must not raise it.
    ASSERT_EQ(input.pictures().decodes(), 1);

    for (const QChar c : QStringLiteral("it still jams")) {
        QTest::keyClicks(&input, QString(c));
        paint();
    }
    EXPECT_EQ(input.text(), QStringLiteral("<img") + path + QStringLiteral("/>it still jams"));
    EXPECT_EQ(input.pictures().decodes(), 1);
    // The picture is drawn in its whole box, not the grey box of an unreadable one.
    const QImage shown = paint();
    int magenta = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // JPEG is lossy, so magenta is matched by range and not by exact colour.
            const QColor colour = shown.pixelColor(x, y);
            magenta += colour.red() > 200 && colour.blue() > 200 && colour.green() < 60 ? 1 : 0;
        }
    }
    // The grabbed image is measured in device pixels, so the side of the box is scaled by the
    // pixel ratio. A tenth of the area may miss the colour range.
    const int side = FeedbackPictureObject::kSide * int(shown.devicePixelRatio());
    EXPECT_GE(magenta, side * side * 9 / 10);
}

} // namespace
} // namespace orv
