/*
 * Draws matrix symbologies from the module matrix that the subclass's convert produces. Painting
 * and measuring fetch it through matrix(), which keeps the last result with its data, while
 * verifyBytes bypasses that cache and encodes afresh. Const methods write the cache without
 * locking, so an object must not be used from several threads at once.
 */
#include "barcode/barcode_2d.h"

#include "barcode/barcode_exception.h"

#include <stdexcept>

namespace orv {

void Barcode2D::verifyBytes(const QByteArray& data) const
{
    verifyBaseBytes(data);
    (void)convertChecked(data);
}

Barcode2DMatrix Barcode2D::convertChecked(const QByteArray& data) const
{
    // Only the types listed here are translated; others, such as std::bad_alloc, pass through
    // unchanged.
    try {
        return convert(data);
    } catch (const BarcodeException& e) {
        throw BarcodeException(e.toString());
    } catch (const std::invalid_argument& e) {
        throw BarcodeException(QString::fromUtf8(e.what()));
    } catch (const std::length_error& e) {
        throw BarcodeException(QString::fromUtf8(e.what()));
    } catch (const std::out_of_range& e) {
        throw BarcodeException(QString::fromUtf8(e.what()));
    } catch (const std::domain_error& e) {
        throw BarcodeException(QString::fromUtf8(e.what()));
    }
}

const Barcode2DMatrix& Barcode2D::matrix(const QByteArray& data) const
{
    // If the conversion throws, neither member has changed, so the old matrix still matches its
    // data. The returned reference shows this data's matrix only until a call with other data
    // replaces it.
    if (!m_matrix || m_matrixData != data) {
        m_matrix = convertChecked(data);
        m_matrixData = data;
    }
    return *m_matrix;
}

bool Barcode2D::encodes(const QByteArray& data) const
{
    try {
        // The base checks run first, so data outside the length or character limits never reaches
        // the encoder.
        verifyBaseBytes(data);
        (void)matrix(data);
        return true;
    } catch (const BarcodeException&) {
        return false;
    }
}

void Barcode2D::makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
{
    const Barcode2DMatrix& m = matrix(data);
    const int columns = m.width;
    const int rows = m.height;
    if (columns <= 0 || rows <= 0)
        return;
    const double q = m.ratio;
    double fittedWidth = args.width;
    double fittedHeight = args.height;
    // The ratio q is a module's height over its width. A box wider in proportion than the symbol
    // is limited by its height: 21 by 21 modules with q 1 in a 200 by 100 box give a fitted width
    // of 100 and x0 50.
    if (args.width / args.height > columns / (rows * q))
        fittedWidth = columns * args.height / (rows * q);
    else
        fittedHeight = rows * q * args.width / columns;
    const double x0 = (args.width - fittedWidth) / 2;
    const double y0 = (args.height - fittedHeight) / 2;
    // Module size comes from lineWidth; the fitted size only centres the symbol. The two agree
    // when lineWidth is fittedWidth / columns.
    const double rowHeight = args.lineWidth * q;

    BarcodeBar bar;
    bar.height = rowHeight;
    for (int r = 0; r < rows; ++r) {
        bar.top = y0 + r * rowHeight;
        int start = 0;
        bool value = m.at(r, 0);
        for (int c = 1; c <= columns; ++c) {
            // One step past the last column the value is inverted, which closes the final run. A
            // row 1, 1, 0 sends columns 0 to 1 at c = 2 and column 2 at c = 3.
            const bool next = c < columns ? m.at(r, c) : !value;
            if (next == value)
                continue;
            bar.black = value;
            bar.left = x0 + start * args.lineWidth;
            bar.width = (c - start) * args.lineWidth;
            sink.bar(bar);
            start = c;
            value = next;
        }
    }
}

QSizeF Barcode2D::getBarSize(const QByteArray& data, double moduleSize) const
{
    const Barcode2DMatrix& m = matrix(data);
    return {moduleSize * m.width, moduleSize * m.ratio * m.height};
}

double Barcode2D::getLineWidth(const QByteArray& data, double width) const
{
    return width / matrix(data).width;
}

} // namespace orv
