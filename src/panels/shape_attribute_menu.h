#pragma once

#include "panels/property_panel.h"

class QCheckBox;
class QComboBox;

namespace orv {

class DesktopNumberPicker;
class ImageSingleItemSelector;

/// The attribute panel of one shape: kind (rectangle, rounded, ellipse, circle), fill, and for an
/// unfilled shape the line type and width. Each change is one undo step holding the box.
class ShapeAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit ShapeAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void applyShape(int shape);
    void applyFill(bool fill);
    void applyLineType(int type);
    void applyLineWidth(int width);

private:
    ImageSingleItemSelector* m_shape;
    QCheckBox* m_fill;
    QWidget* m_lineRows;
    QComboBox* m_type;
    DesktopNumberPicker* m_width;
};

} // namespace orv
