#pragma once

#include "barcode/barcode_ean.h"

#include <optional>

namespace orv {

/// Interleaved 2 of 5, with an optional border of bearer bars around the bars and their quiet zones.
class BarcodeItf : public BarcodeEan
{
public:
    BarcodeItf(bool addCheckDigit,
               bool padToEven,
               bool showBorder,
               std::optional<double> borderWidth,
               std::optional<int> requiredLength);

    QString name() const override { return QStringLiteral("ITF"); }

    int minLength() const override;
    int maxLength() const override;
    BarcodeModules convert(const QString& data) const override;
    void verifyBytes(const QByteArray& data) const override;
    void makeText(const QString& data,
                  double captionWidth,
                  double height,
                  double fontHeight,
                  double lineWidth,
                  bool below,
                  BarcodeTextAlign textAlign,
                  BarcodeSink& sink) const override;
    void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const override;
    double getHeight(int index,
                     int count,
                     double width,
                     double availableHeight,
                     double fontHeight,
                     double padding,
                     bool drawText) const override;
    double marginTop(double width, double fontHeight, double textTopPadding) const override;
    /// With a border: the bars, a light zone of at least 10 modules on each side, and the border.
    double getWidth(const QString& data, bool drawText, double lineWidth, double fontHeight) const override;
    double getLineWidth(const QString& data, double width, bool drawText, double fontHeight) const override;

    /// The digits that are drawn: padded and with the check digit as the settings ask.
    [[nodiscard]] QString prepare(const QString& data) const;

protected:
    [[nodiscard]] bool runHeightsVary() const override { return false; }

    /// With a border the bars are centred in the box, so both light zones are equal.
    [[nodiscard]] std::pair<double, double> drawnMargins(const BarcodeDrawArgs& args,
                                                         std::size_t modules) const override;

    /// The caption of ITF-14 and ITF-16: the full number in groups of the given sizes.
    void makeGroupedText(const QString& data,
                         std::initializer_list<int> groups,
                         double captionWidth,
                         double height,
                         double fontHeight,
                         double lineWidth,
                         bool below,
                         BarcodeTextAlign textAlign,
                         BarcodeSink& sink) const;

private:
    /// Border width for an operation given `width`; 0 without a border.
    [[nodiscard]] double border(double width) const;

    /// Modules of light zone on each side of the bars inside the border.
    [[nodiscard]] static double quietModules(std::size_t modules);

    /// Box width of a bordered symbol whose bars and light zones take `inner`.
    [[nodiscard]] double boxWidth(double inner) const;

    bool m_addCheckDigit;
    bool m_padToEven;
    bool m_showBorder;
    std::optional<double> m_borderWidth;
    std::optional<int> m_requiredLength;
};

} // namespace orv
