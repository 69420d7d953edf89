#pragma once

#include "barcode/barcode.h"
#include "barcode/barcode_2d_matrix.h"

#include <QSizeF>

#include <optional>

namespace orv {

/// A matrix symbology. The first matrix that makeBytes, getBarSize or getLineWidth computes is cached and
/// used by every later call whatever data it gets, so one object serves one content.
class Barcode2D : public Barcode
{
public:
    /// The module matrix; throws for data it cannot encode.
    [[nodiscard]] virtual Barcode2DMatrix convert(const QByteArray& data) const = 0;

    /// The base checks, then a trial convert whose failure is raised again as a BarcodeException.
    void verifyBytes(const QByteArray& data) const override;

    /// Scales the cached matrix into the box; only width, height and lineWidth (the module size) are used.
    void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const override;

    /// (moduleSize × columns, moduleSize × ratio × rows) of the cached matrix.
    [[nodiscard]] QSizeF getBarSize(const QByteArray& data, double moduleSize) const;

    /// Box width divided by the columns of the cached matrix.
    [[nodiscard]] double getLineWidth(const QByteArray& data, double width) const;

protected:
    [[nodiscard]] const Barcode2DMatrix& matrix(const QByteArray& data) const;

private:
    // The cache is the one piece of state a symbology keeps; it lets a symbol be measured once and painted
    // many times.
    mutable std::optional<Barcode2DMatrix> m_matrix;
};

} // namespace orv
