#pragma once

#include "panels/property_panel.h"

#include <QElapsedTimer>

class QComboBox;
class QToolButton;

namespace orv {

class CustomFontSizeButton;
class DesktopNumberPicker;
class ElBarcodeStyle;
class ImageSingleItemSelector;
class ImageSingleItemSelector2;

/// The attribute panel of one linear barcode: symbology, bar width, code set, ITF border, caption position
/// and gaps, caption font, weight, slant, alignment and size. Every change is one undo step that also holds
/// the box, so undo puts the frame back exactly.
class BarcodeAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit BarcodeAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void applyType(int code);
    void applyBarWidth(int width);
    void applyCodeSet(int value);
    void applyBorderType(int value);
    void applyBorder(int width);
    void applyTopGap(int gap);
    void applyBottomGap(int gap);
    void applyFont(int fontIndex);
    void applyBold();
    void applyItalic();
    void applyAlign(int align);
    void applySize(int size);
    /// A tap on the caption-position selector: 1 top, 0 none, 2 bottom.
    void applyPosition(int position);

private:
    [[nodiscard]] ElBarcodeStyle* style() const;
    /// One recorded step: `change` edits the live element, its box included; the box is measured after.
    void record(const std::function<void(ElData&, ElBarcodeStyle&)>& change);
    void applyIsbnPosition(int position);

    QWidget* m_codeSetRow;
    QWidget* m_borderTypeRow;
    QWidget* m_borderRow;
    QWidget* m_topGapRow;
    QWidget* m_bottomGapRow;
    QWidget* m_captionSection;
    QWidget* m_alignRow;
    QComboBox* m_type;
    DesktopNumberPicker* m_barWidth;
    QComboBox* m_codeSet;
    QComboBox* m_borderType;
    DesktopNumberPicker* m_border;
    ImageSingleItemSelector* m_position;
    ImageSingleItemSelector2* m_isbnPosition;
    DesktopNumberPicker* m_topGap;
    DesktopNumberPicker* m_bottomGap;
    QComboBox* m_font;
    QToolButton* m_bold;
    QToolButton* m_italic;
    ImageSingleItemSelector* m_align;
    CustomFontSizeButton* m_size;
    /// Runs while the caption-size hint may not show again.
    QElapsedTimer m_hintShown;
};

} // namespace orv
