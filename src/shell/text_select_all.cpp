/*
 * Selects a line edit's text, either at once or after each mouse release by way of an event
 * filter.
 */
#include "shell/text_select_all.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace orv {
namespace {

class SelectAllOnClick : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The cast holds because selectAllOnClick() installs this filter on line edits only.
            auto* field = static_cast<QLineEdit*>(watched);
            // After the field placed its caret for the click.
            QTimer::singleShot(0, field, [field] { selectAll(field); });
        }
        // The event is passed on, so the field still handles the click.
        return false;
    }
};

} // namespace

void selectAll(QLineEdit* field)
{
    if (field == nullptr || field->text().isEmpty())
        return;
    field->setSelection(0, static_cast<int>(field->text().size()));
}

void selectAllOnClick(QLineEdit* field)
{
    // The field owns its filter, which is destroyed with it.
    field->installEventFilter(new SelectAllOnClick(field));
}

} // namespace orv
