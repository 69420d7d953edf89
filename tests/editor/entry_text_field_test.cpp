/*
 * Tests the multi-line entry field with key input in a real, active window, where focus, layout
 * and painting behave as they do for a user. It covers three things: the selection stays painted
 * without focus, the field grows instead of scrolling, and a paste drops the formatting. Painting
 * is judged by counting pixels of the expected colour in a grabbed image. Each test builds its own
 * window, and input starts only once the field has the focus.
 */
#include "editor/entry_text_field.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orv {
namespace {

// The layout hands both children to the window, which deletes them, so the two pointers are valid
// as long as the fixture lives.
struct FieldFixture
{
    FieldFixture()
    {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        field = new EntryTextField;
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addStretch();
        window.show();
        window.activateWindow();
        // Only an active window can give a child the focus. A constructor cannot use the ASSERT
        // macros, which return from the function, so a failure here is recorded and the test goes
        // on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    EntryTextField* field;
    QLineEdit* other;
};

/// How many pixels of the field show the selection colour over white.
int highlightedPixels(EntryTextField* field)
{
    const QColor base(Qt::white);
    const QColor tint = QColor::fromRgba(EntryTextField::kSelectionColor);
    const double a = tint.alphaF();
    // Ordinary alpha blending per channel: a tint value of 0 at alpha 0.5 over 255 gives 127.5,
    // rounded to 128.
    const QColor expected(qRound(tint.red() * a + base.red() * (1 - a)),
                          qRound(tint.green() * a + base.green() * (1 - a)),
                          qRound(tint.blue() * a + base.blue() * (1 - a)));
    const QImage image = field->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Three levels per channel absorb rounding in the painting; pixels covered by glyphs
            // mostly fall outside and are not counted.
            if (std::abs(c.red() - expected.red()) <= 3 && std::abs(c.green() - expected.green()) <= 3
                && std::abs(c.blue() - expected.blue()) <= 3)
                ++count;
        }
    }
    return count;
}

TEST(EntryTextFieldTest, SelectionStaysVisibleWhenTheFieldLosesTheFocus)
{
    FieldFixture f;
    QPalette colors = f.field->palette();
    // The pixel count assumes a white ground, so the theme's own base colour has to be replaced.
    colors.setColor(QPalette::Base, Qt::white);
    f.field->setPalette(colors);
    f.field->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.field->hasFocus(), 2000);
    QTest::keyClicks(f.field, QStringLiteral("Hello labels"));
    QTest::keyClick(f.field, Qt::Key_A, Qt::ControlModifier);
    const int focused = highlightedPixels(f.field);
    // Without this lower bound, no highlight before and none after would pass as equal.
    EXPECT_GT(focused, 50);

    f.other->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!f.field->hasFocus(), 2000);
    EXPECT_TRUE(f.field->textCursor().hasSelection());
    EXPECT_EQ(highlightedPixels(f.field), focused);
}

TEST(EntryTextFieldTest, GrowsWithItsTextInsteadOfScrolling)
{
    FieldFixture f;
    f.field->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.field->hasFocus(), 2000);
    const int oneLine = f.field->minimumSizeHint().height();
    // Six words, each followed by Return, leave seven lines, well above the threshold of three.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClicks(f.field, QStringLiteral("line"));
        QTest::keyClick(f.field, Qt::Key_Return);
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.field->height() > oneLine * 3, 2000);
    EXPECT_GE(f.field->height(), f.field->minimumSizeHint().height());
    EXPECT_EQ(f.field->verticalScrollBar()->value(), 0);
    EXPECT_EQ(f.field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(EntryTextFieldTest, PasteTakesPlainTextOnly)
{
    FieldFixture f;
    f.field->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.field->hasFocus(), 2000);
    // Offers the same word in both formats; the clipboard takes ownership of the object.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(QStringLiteral("bold"));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(f.field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.field->toPlainText(), QStringLiteral("bold"));
    // The HTML would give the same plain text, so only the character format tells the two kinds of
    // paste apart.
    EXPECT_FALSE(f.field->textCursor().charFormat().font().bold());
}

} // namespace
} // namespace orv
