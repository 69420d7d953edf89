#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace orv {

enum class BarcodeTextAlign
{
    Left,
    Center,
    Right
};

/// A rectangle in the caller's box, in the caller's unit.
struct BarcodeElement
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

/// A run of equal modules; the painter fills only the dark ones.
struct BarcodeBar : BarcodeElement
{
    bool black = false;
};

/// A caption; `height` is the font height.
struct BarcodeText : BarcodeElement
{
    QString text;
    BarcodeTextAlign align = BarcodeTextAlign::Left;
};

using BarcodeOperation = std::variant<BarcodeBar, BarcodeText>;

/// Receives the drawing operations of one symbol, in order, as the encoder produces them.
class BarcodeSink
{
public:
    virtual ~BarcodeSink() = default;
    virtual void bar(const BarcodeBar& bar) = 0;
    virtual void text(const BarcodeText& text) = 0;
};

/// Keeps every operation, for callers that want them as a list.
class BarcodeOperationList : public BarcodeSink
{
public:
    void bar(const BarcodeBar& bar) override { operations.emplace_back(bar); }

    void text(const BarcodeText& text) override { operations.emplace_back(text); }

    std::vector<BarcodeOperation> operations;
};

/// The drawing arguments shared by every symbology. 2D symbols use only width, height and lineWidth.
struct BarcodeDrawArgs
{
    BarcodeTextAlign textAlign = BarcodeTextAlign::Center;
    std::optional<double> fontHeight;
    double height = 0;
    /// Width of one module (the narrowest bar); for 2D symbols the module size.
    double lineWidth = 1;
    /// Gap between the bars and a caption below them.
    double textPadding = 0;
    /// 0 no caption, 1 caption above the bars, 2 caption below; absent counts as 0.
    std::optional<int> textPosition;
    /// Gap between a caption above and the bars.
    double textTopPadding = 0;
    double width = 0;
};

[[nodiscard]] QString toString(BarcodeTextAlign align);
[[nodiscard]] QString toString(const BarcodeBar& bar);
[[nodiscard]] QString toString(const BarcodeText& text);
[[nodiscard]] QString toString(const BarcodeOperation& operation);

} // namespace orv
