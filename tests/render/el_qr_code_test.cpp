/*
 * Checks how setElQRWidgetSize writes the size of a two-dimensional code into its element's frame.
 * The size follows from the symbol's module count, the dots per module and the pixels per
 * millimetre passed last. Content that cannot be encoded still gets a usable box, and elements of
 * another kind keep theirs.
 */
#include "render/el_qr_code.h"

#include "model/el_data.h"
#include "model/el_qr_code_style.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The 1 × 1 frame matches no expected result, so a call that leaves the size alone is noticed.
ElDataPtr qrElement(const QString& text)
{
    const ElDataPtr element = ElData::qr(0, 0, {Content(text)});
    element->frame->size = QSizeF(1, 1);
    return element;
}

TEST(ElQRCodeTest, BoxIsTheSymbolAtTheModuleSize)
{
    // Version 1 is 21 modules; 4-dot modules at 8 pixels per millimetre are 4 pixels.
    const ElDataPtr small = qrElement(QStringLiteral("0000"));
    ElQRCode::setElQRWidgetSize(*small, false, 8);
    EXPECT_EQ(small->frame->size, QSizeF(84, 84));
    ElQRCode::setElQRWidgetSize(*small, false, 4);
    EXPECT_EQ(small->frame->size, QSizeF(42, 42));

    // Version 3 (29 modules) holds 53 bytes at low correction.
    const ElDataPtr larger = qrElement(QString(50, u'x'));
    ElQRCode::setElQRWidgetSize(*larger, true, 8);
    EXPECT_EQ(larger->frame->size, QSizeF(116, 116));
}

TEST(ElQRCodeTest, TurnedElementsSwapSides)
{
    const ElDataPtr pdf = qrElement(QStringLiteral("PDF417 symbol text"));
    pdf->styleAs<ElQRCodeStyle>()->qrType = ElQRCodeStyle::kPdf417;
    ElQRCode::setElQRWidgetSize(*pdf, true, 8);
    const QSizeF upright = pdf->frame->size;
    // A square symbol would pass the swap check below without any swap, so the sides must differ
    // first.
    ASSERT_NE(upright.width(), upright.height());
    pdf->style->rotation = 90;
    ElQRCode::setElQRWidgetSize(*pdf, true, 8);
    EXPECT_EQ(pdf->frame->size, upright.transposed());
}

TEST(ElQRCodeTest, RefusedContentIsMeasuredAsThePlaceholder)
{
    // The text 0000 is what the placeholder measures as; both refused contents must end with this
    // same size.
    const ElDataPtr reference = qrElement(QStringLiteral("0000"));
    ElQRCode::setElQRWidgetSize(*reference, true, 8);

    // A version-1 QR code cannot hold 200 characters.
    const ElDataPtr tooLong = qrElement(QString(200, u'x'));
    tooLong->styleAs<ElQRCodeStyle>()->qrTypeNumber = 1;
    ElQRCode::setElQRWidgetSize(*tooLong, true, 8);
    EXPECT_EQ(tooLong->frame->size, reference->frame->size);

    const ElDataPtr empty = qrElement(QString());
    ElQRCode::setElQRWidgetSize(*empty, true, 8);
    EXPECT_EQ(empty->frame->size, reference->frame->size);
}

TEST(ElQRCodeTest, OtherKindsAreLeftAlone)
{
    const ElDataPtr shape = ElData::shape(0, 0);
    ElQRCode::setElQRWidgetSize(*shape, true, 8);
    // 50 × 50 is the size the shape was created with.
    EXPECT_EQ(shape->frame->size, QSizeF(50, 50));
}

} // namespace
} // namespace orv
