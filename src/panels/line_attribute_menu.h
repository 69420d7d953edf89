#pragma once

#include "panels/property_panel.h"

class QComboBox;

namespace orv {

class DesktopNumberPicker;

/// The attribute panel of one line: dash type and width. A new width fits the box across the line; each
/// change is one undo step holding the box.
class LineAttributeMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit LineAttributeMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    void applyLineType(int type);
    void applyLineWidth(int width);

    /// The drop-down of the five line types (0 solid, 1..4 dashes), shared with the shape panel.
    [[nodiscard]] static QComboBox* makeLineTypes(const QString& name, QWidget* parent);
    /// A style change of one element, with the box `change` sets, as one undo step; false when nothing
    /// changed.
    static bool recordWithBox(const PanelContext& context, const std::function<void(ElData&)>& change);

private:
    QComboBox* m_type;
    DesktopNumberPicker* m_width;
};

} // namespace orv
