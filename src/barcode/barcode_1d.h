#pragma once

#include "barcode/barcode.h"
#include "barcode/barcode_modules.h"

#include <utility>

namespace orv {

/// A linear symbology: a row of modules with an optional caption.
class Barcode1D : public Barcode
{
public:
    /// The modules of the whole symbol, leftmost first; throws BarcodeException for text it cannot encode.
    [[nodiscard]] virtual BarcodeModules convert(const QString& data) const = 0;

    /// Height of the run of `count` modules starting at `index`.
    [[nodiscard]] virtual double getHeight(int index,
                                           int count,
                                           double width,
                                           double availableHeight,
                                           double fontHeight,
                                           double padding,
                                           bool drawText) const;

    [[nodiscard]] virtual double marginTop(double width, double fontHeight, double textTopPadding) const;
    [[nodiscard]] virtual double marginLeft(bool drawText, double width, double fontHeight) const;
    [[nodiscard]] virtual double marginRight(bool drawText, double width, double fontHeight) const;

    /// The caption of a symbol `captionWidth` wide in a box `height` high.
    virtual void makeText(const QString& data,
                          double captionWidth,
                          double height,
                          double fontHeight,
                          double lineWidth,
                          bool below,
                          BarcodeTextAlign textAlign,
                          BarcodeSink& sink) const;

    /// Width of the symbol drawn with modules `lineWidth` wide; 0 when it has no modules.
    [[nodiscard]] virtual double
    getWidth(const QString& data, bool drawText, double lineWidth, double fontHeight) const;

    /// Module width that fills `width`; 0 when the symbol has no modules.
    [[nodiscard]] virtual double
    getLineWidth(const QString& data, double width, bool drawText, double fontHeight) const;

    void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const override;

protected:
    /// Space left and right of `modules` modules drawn in a box `args.width` wide.
    [[nodiscard]] virtual std::pair<double, double> drawnMargins(const BarcodeDrawArgs& args,
                                                                 std::size_t modules) const;

    /// Whether getHeight depends on the run it is asked about; when not, it is asked once per symbol.
    [[nodiscard]] virtual bool runHeightsVary() const { return false; }

    /// The drawing of already converted modules: runs of equal modules as bars, then the caption.
    void drawModules(const QString& text,
                     const BarcodeModules& modules,
                     const BarcodeDrawArgs& args,
                     BarcodeSink& sink) const;

    /// The one-character text of `c`, shared for ASCII so captions of single characters allocate nothing.
    [[nodiscard]] static QString oneChar(QChar c);

    [[nodiscard]] static bool drawsText(const BarcodeDrawArgs& args)
    {
        return args.textPosition.value_or(0) != 0;
    }
};

} // namespace orv
