#pragma once

#include "barcode/barcode.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace orv {

class RenderBarcode;

/// The drawing values of one symbol: content (bytes of a linear symbol or text of a 2D one), symbology and
/// caption settings.
struct BarcodePainter
{
    /// Content of a linear symbol; absent for a 2D symbol.
    std::optional<QByteArray> bytes;
    /// Content of a 2D symbol; absent for a linear symbol.
    std::optional<QString> text;
    std::shared_ptr<const Barcode> barcode;
    QColor color = Qt::black;
    /// 0 no caption, 1 above, 2 below.
    int textPosition = 0;
    /// Family, weight and style of the caption; its pixel size is the caption's font height. Attributes it
    /// leaves unset come from the application font.
    std::optional<QFont> captionStyle;
    double textPadding = 0;
    double textTopPadding = 0;
    double lineWidth = 1;
    /// 0 left, 2 right, anything else centre.
    int textAlign = 1;
    /// The content failed its checks: draw the error mark.
    bool error = false;

    /// The content bytes, or the UTF-8 of the content text.
    [[nodiscard]] QByteArray data() const;

    /// The caption font after merging with the application font.
    [[nodiscard]] QFont captionFont() const;

    /// The caption's font height: the caption font's pixel size (its point size when it has none).
    [[nodiscard]] double fontHeight() const;

    [[nodiscard]] RenderBarcode createRenderObject() const;

    /// Copies the values into `render` unless they are equal; true when it must repaint.
    bool updateRenderObject(RenderBarcode& render) const;

    /// Content and symbology compared by identity, the rest by value.
    [[nodiscard]] bool sameDrawing(const BarcodePainter& other) const;
};

/// What a symbol view shows: the painter of its values or, when the content failed its checks, "0000" with
/// the error mark on the editing page and no symbol anywhere else.
struct BarcodeWidgetValues
{
    BarcodePainter painter;
    /// Fixed box of a 2D symbol.
    std::optional<double> boxWidth;
    std::optional<double> boxHeight;
    bool isEditPage = false;

    /// A linear symbol of `bytes`.
    [[nodiscard]] static BarcodeWidgetValues fromBytes(int textAlign,
                                                       std::shared_ptr<const Barcode> barcode,
                                                       const QByteArray& bytes,
                                                       bool isEditPage,
                                                       double lineWidth,
                                                       bool error,
                                                       std::optional<QFont> captionStyle,
                                                       double textPadding,
                                                       int textPosition,
                                                       double textTopPadding);

    /// A 2D symbol of `text` in a box; `moduleSize` is its lineWidth.
    [[nodiscard]] static BarcodeWidgetValues matrix(std::shared_ptr<const Barcode> barcode,
                                                    const QString& text,
                                                    std::optional<double> boxHeight,
                                                    bool isEditPage,
                                                    double moduleSize,
                                                    bool error,
                                                    std::optional<double> boxWidth);

    /// The painter to draw: the values' own, the placeholder, or one without a symbology (draws nothing).
    [[nodiscard]] BarcodePainter build() const;

    /// The box the symbol is drawn in, given the space available (infinite for unbounded).
    [[nodiscard]] QSizeF boxSize(QSizeF available) const;
};

/// Draws what a symbol view shows at `offset` in the space `available`, exactly as BarcodeWidget does;
/// for page captures and printing, where there is no widget.
void paintBarcode(QPainter& painter, const BarcodeWidgetValues& values, QPointF offset, QSizeF available);

} // namespace orv
