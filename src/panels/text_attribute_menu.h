#pragma once

#include "panels/property_panel.h"

class QComboBox;
class QToolButton;

namespace orv {

class CustomFontSizeButton;
class DesktopNumberPicker;
class ElTextStyle;
class ImageSingleItemSelector;

/// How text is drawn: font, bold, italic, underline, line-through, reverse, alignment, size, letter and
/// line spacing. On a table it acts on the selected cells (the font on the first one only); each change is
/// one undo step.
class TextAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit TextAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    /// The five toggles in their row order.
    enum class Toggle
    {
        Bold,
        Italic,
        Underline,
        LineThrough,
        Reverse,
    };

    void applyFont(int fontIndex);
    void applyToggle(Toggle toggle);
    void applyAlign(int align);
    void applySize(int size);
    void applyLetterSpacing(int spacing);
    void applyLineSpacing(int spacing);

private:
    /// The element, the style shown and the cells a change applies to (the element itself unless a table).
    struct Target
    {
        ElDataPtr element;
        ElDataPtr shown;
        std::vector<ElDataPtr> cells;
    };

    [[nodiscard]] Target target() const;
    [[nodiscard]] static ElTextStyle* styleOf(const ElDataPtr& element);
    void fillFonts();
    /// The change on every cell of a table, else on the element, as one step.
    void applyAll(const PanelEdit::StyleChange& change);

    QComboBox* m_font;
    std::vector<QToolButton*> m_toggles;
    ImageSingleItemSelector* m_align;
    CustomFontSizeButton* m_size;
    DesktopNumberPicker* m_letterSpacing;
    DesktopNumberPicker* m_lineSpacing;
    bool m_fontsAsked = false;
};

} // namespace orv
