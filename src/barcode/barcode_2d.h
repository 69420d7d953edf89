#pragma once

#include "barcode/barcode.h"
#include "barcode/barcode_2d_matrix.h"

#include <QSizeF>

#include <optional>

namespace orv {

/// A matrix symbology. The last matrix that makeBytes, getBarSize or getLineWidth computed is cached with its
/// data, so a symbol measured once paints without encoding again; other data is encoded anew. Every failure
/// of an encoder reaches callers as a BarcodeException.
class Barcode2D : public Barcode
{
public:
    /// The module matrix; throws for data it cannot encode.
    [[nodiscard]] virtual Barcode2DMatrix convert(const QByteArray& data) const = 0;

    /// The base checks, then a trial convert whose failure is raised again as a BarcodeException.
    void verifyBytes(const QByteArray& data) const override;

    /// Scales the cached matrix into the box; only width, height and lineWidth (the module size) are used.
    void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const override;

    /// True when `data` encodes; the matrix is cached for the calls below.
    [[nodiscard]] bool encodes(const QByteArray& data) const;

    /// (moduleSize × columns, moduleSize × ratio × rows) of the cached matrix.
    [[nodiscard]] QSizeF getBarSize(const QByteArray& data, double moduleSize) const;

    /// Box width divided by the columns of the cached matrix.
    [[nodiscard]] double getLineWidth(const QByteArray& data, double width) const;

protected:
    [[nodiscard]] const Barcode2DMatrix& matrix(const QByteArray& data) const;

private:
    /// convert, with the failures of the libraries behind it raised again as BarcodeException.
    [[nodiscard]] Barcode2DMatrix convertChecked(const QByteArray& data) const;

    // The cache is the one piece of state a symbology keeps; it lets a symbol be measured once and painted
    // many times. It is keyed by its data so a symbol never shows another content's matrix.
    mutable std::optional<Barcode2DMatrix> m_matrix;
    mutable QByteArray m_matrixData;
};

} // namespace orv
