#pragma once

#include "base/event_bus.h"
#include "panels/property_panel.h"

#include <optional>

class QLineEdit;

namespace orv {

class SerialCode;

/// The first panel of an inline text editor: empty until a serial part is picked in the editor, then its
/// start value and its settings. A quote's "edit" is handed to the quote dialog.
class TextEntryEditMenu : public PropertyPanel
{
    Q_OBJECT

public:
    explicit TextEntryEditMenu(QWidget* parent = nullptr);

    void refresh(const PanelContext& context) override;

    /// What a `CustomEditEvent` does: a serial part is shown, none empties the panel, a quote goes to the
    /// quote dialog.
    void editPart(const std::optional<CustomData>& part);

    /// The serial part being edited, by id; none shows nothing.
    [[nodiscard]] const std::optional<qint64>& editedPart() const { return m_partId; }

private:
    void onStartEdited(const QString& text);
    [[nodiscard]] CustomData* part() const;
    [[nodiscard]] int partIndex() const;

    std::optional<qint64> m_partId;
    QLineEdit* m_start;
    SerialCode* m_serialCode;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
