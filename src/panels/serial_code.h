#pragma once

#include "base/event_bus.h"
#include "panels/property_panel.h"

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace orv {

class DesktopNumberPicker;
struct CustomData;

/// The settings of one serial-number part: direction, copies per step, step, digits and a preview of the
/// first values. Each change is one undo step on the element. Rebuilds on `SetSnContentEvent`.
class SerialCode : public QWidget
{
    Q_OBJECT

public:
    explicit SerialCode(QWidget* parent = nullptr);

    /// Shows part `index` of `target`'s shown contents; `element` is the selected element whose layout a
    /// change of digits drops (the table for a cell).
    void showPart(const PanelContext& context, const ElDataPtr& element, const ElDataPtr& target, int index);

    void setCountUp(bool up);
    void setCopiesPerStep(int copies);
    void setStep(int step);
    void setDigits(int digits);

    [[nodiscard]] QString previewText() const;

private:
    [[nodiscard]] CustomData* part() const;
    void refresh();
    /// Changes the part in the element's contents as one undo step; `layout` drops the cached text layout.
    void changePart(const std::function<void(CustomData&)>& change, bool layout = false);

    PanelContext m_context;
    ElDataPtr m_element;
    ElDataPtr m_target;
    int m_index = -1;
    QToolButton* m_up;
    QToolButton* m_down;
    DesktopNumberPicker* m_copies;
    DesktopNumberPicker* m_step;
    DesktopNumberPicker* m_digits;
    QLabel* m_preview;
    Subscription m_subscription;
};

/// Applies a typed start value to a serial part: an empty text starts at "1" with 1 digit, digits set
/// the value and its length. False, changing nothing, for a value past the 64-bit range.
bool applySerialStart(CustomData& part, const QString& text);

} // namespace orv
