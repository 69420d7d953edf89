/*
 * Carries a symbol's content and settings from the caller to the drawing code. The factories fill
 * a BarcodeWidgetValues, build() derives from it the BarcodePainter to show, and that painter
 * creates the RenderBarcode that paints; paintBarcode runs the whole path in one call. The error
 * flag decides what build() returns: the painter unchanged, placeholder content, or a painter
 * without a symbology.
 */
#include "barcode/barcode_painter.h"

#include "barcode/barcode_1d.h"
#include "barcode/render_barcode.h"

#include <QGuiApplication>

namespace orv {

// Bytes win when both members are set; with neither, the result is an empty array, the same as for
// empty content.
QByteArray BarcodePainter::data() const
{
    if (bytes)
        return *bytes;
    return text ? text->toUtf8() : QByteArray();
}

QFont BarcodePainter::captionFont() const
{
    const QFont ambient = QGuiApplication::font();
    return captionStyle ? captionStyle->resolve(ambient) : ambient;
}

double BarcodePainter::fontHeight() const
{
    // QFont reports a pixel size of -1 when its size was set in points, hence the test for a
    // positive value.
    const QFont font = captionFont();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

RenderBarcode BarcodePainter::createRenderObject() const
{
    return RenderBarcode(*this);
}

bool BarcodePainter::updateRenderObject(RenderBarcode& render) const
{
    return render.update(*this);
}

// A field added to BarcodePainter must be compared here too, or painters that differ only in it
// count as the same drawing.
bool BarcodePainter::sameDrawing(const BarcodePainter& other) const
{
    // A shared buffer passes without a look at its contents; separate buffers are compared byte by
    // byte.
    const bool sameBytes =
            bytes.has_value() == other.bytes.has_value()
            && (!bytes || bytes->constData() == other.bytes->constData() || *bytes == *other.bytes);
    return sameBytes && text == other.text && barcode == other.barcode && color == other.color
           && textPosition == other.textPosition && captionStyle == other.captionStyle
           && textPadding == other.textPadding && textTopPadding == other.textTopPadding
           && lineWidth == other.lineWidth && textAlign == other.textAlign && error == other.error;
}

BarcodeWidgetValues BarcodeWidgetValues::fromBytes(int textAlign,
                                                   std::shared_ptr<const Barcode> barcode,
                                                   const QByteArray& bytes,
                                                   bool isEditPage,
                                                   double lineWidth,
                                                   bool error,
                                                   std::optional<QFont> captionStyle,
                                                   double textPadding,
                                                   int textPosition,
                                                   double textTopPadding)
{
    BarcodeWidgetValues values;
    values.painter.bytes = bytes;
    values.painter.barcode = std::move(barcode);
    values.painter.textAlign = textAlign;
    values.painter.lineWidth = lineWidth;
    values.painter.error = error;
    values.painter.captionStyle = std::move(captionStyle);
    values.painter.textPadding = textPadding;
    values.painter.textPosition = textPosition;
    values.painter.textTopPadding = textTopPadding;
    values.isEditPage = isEditPage;
    return values;
}

// boxHeight and boxWidth have the same type and stand apart in the list, so the compiler accepts
// them swapped.
BarcodeWidgetValues BarcodeWidgetValues::matrix(std::shared_ptr<const Barcode> barcode,
                                                const QString& text,
                                                std::optional<double> boxHeight,
                                                bool isEditPage,
                                                double moduleSize,
                                                bool error,
                                                std::optional<double> boxWidth)
{
    BarcodeWidgetValues values;
    values.painter.text = text;
    values.painter.barcode = std::move(barcode);
    values.painter.lineWidth = moduleSize;
    values.painter.error = error;
    values.painter.textPosition = 0;
    values.painter.textPadding = 5;
    values.painter.textTopPadding = 5;
    values.painter.textAlign = 1;
    values.boxWidth = boxWidth;
    values.boxHeight = boxHeight;
    values.isEditPage = isEditPage;
    return values;
}

BarcodePainter BarcodeWidgetValues::build() const
{
    if (!painter.error)
        return painter;
    BarcodePainter placeholder = painter;
    if (!isEditPage) {
        // Printed or exported, a placeholder would be a valid-looking symbol of another content.
        placeholder.barcode.reset();
        placeholder.error = false;
        return placeholder;
    }
    // data() prefers bytes to text, so bytes left here would hide the placeholder text.
    placeholder.bytes.reset();
    placeholder.text = QStringLiteral("0000");
    // The placeholder stays linear for a linear symbology. Anything else becomes a QR code, a null
    // barcode included, since dynamic_cast of null gives null.
    placeholder.barcode = dynamic_cast<const Barcode1D*>(painter.barcode.get()) != nullptr
                                  ? Barcode::code128()
                                  : Barcode::qrCode();
    placeholder.error = true;
    return placeholder;
}

// Each fixed side replaces only its own dimension: a boxWidth of 80 without a boxHeight, in 200 by
// 50, passes 80 by 50 to computeSize.
QSizeF BarcodeWidgetValues::boxSize(QSizeF available) const
{
    return RenderBarcode::computeSize(
            QSizeF(boxWidth.value_or(available.width()), boxHeight.value_or(available.height())));
}

void paintBarcode(QPainter& painter, const BarcodeWidgetValues& values, QPointF offset, QSizeF available)
{
    // The temporary painter and render object live until the end of this statement, so they
    // outlast the paint call.
    values.build().createRenderObject().paint(painter, offset, values.boxSize(available));
}

} // namespace orv
