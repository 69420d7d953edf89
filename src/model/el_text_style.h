#pragma once

#include "model/el_style.h"

#include <memory>

namespace orv {

/// The laid-out paragraph that the text view caches in a text style; defined by the renderer.
class TextParagraph;

/// Text and text-entry elements, and the kinds without a style of their own. Sizes are in dots.
class ElTextStyle : public ElStyle
{
public:
    ElTextStyle() = default;
    ElTextStyle(const ElTextStyle&) = default;
    ElTextStyle& operator=(const ElTextStyle&) = default;

    double fontSize = 20;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool isLineThrough = false;
    /// White text on black.
    bool isAntiWhite = false;
    double letterSpacing = 0;
    /// Steps of line height: the line is 1.3 + lineSpacing / 5 times the font size.
    double lineSpacing = 0;
    /// A font of the program's list; 0 is the default font.
    std::optional<int> fontId = 0;
    std::optional<QString> fontFamily;
    /// 0 left, 1 centre, 2 right.
    int textAlign = 0;
    /// Never stored or copied.
    Uncopied<std::shared_ptr<TextParagraph>> paragraph;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElTextStyle>(*this);
    }

    void copyStyle(const ElStyle& other) override;
    void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;
    [[nodiscard]] bool isEqual(const ElStyle& other) const override;

    /// The text part of reading, with the alignment default of the class.
    void readTextFields(const StyleReader& reader, int textAlignDefault);
    void writeTextHead(StyleWriter& writer, int textAlignDefault) const;
    void writeSpacing(StyleWriter& writer) const;
    void writeFont(StyleWriter& writer) const;
    void copyTextFields(const ElTextStyle& other);
    /// Sizes after a stored element is opened: old pixel sizes back to dots, then whole dots at dpiRatio.
    void scaleSizes(double ratio, double dpiRatio);
};

} // namespace orv
