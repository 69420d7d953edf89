/*
 * Edits the start value and settings of one serial part, remembered by id in m_partId. A
 * CustomEditEvent picks the part through editPart; refresh then looks it up in the context's
 * single element and shows or hides the body accordingly. Typing goes through onStartEdited, which
 * writes into that part, has the texts updated and announces the change on the event bus.
 */
#include "panels/text_entry_edit_menu.h"

#include "editor/edit_events.h"
#include "editor/editor_session.h"
#include "editor/template_utils_edit.h"
#include "panels/serial_code.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orv {

TextEntryEditMenu::TextEntryEditMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_start(new QLineEdit(body()))
    , m_serialCode(new SerialCode(body()))
{
    setObjectName(QStringLiteral("textEntryEditMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("content"));
    column->addSpacing(15);
    m_start->setObjectName(QStringLiteral("entrySerialStart"));
    m_start->setMaxLength(19);
    m_start->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_start));
    column->addWidget(m_start);
    column->addSpacing(10);
    column->addWidget(m_serialCode);
    // textEdited is emitted for typing but not for setText, so the setText calls in refresh and
    // onStartEdited do not lead back into onStartEdited.
    connect(m_start, &QLineEdit::textEdited, this, &TextEntryEditMenu::onStartEdited);
    body()->hide();

    EventBus& bus = EventBusExt::getDefault();
    m_subscriptions.push_back(
            bus.on<CustomEditEvent>([this](const CustomEditEvent& e) { editPart(e.part); }));
    m_subscriptions.push_back(bus.on<SetSnContentLengthEvent>([this](const SetSnContentLengthEvent&) {
        if (context().session)
            refresh(context());
    }));
}

// Searches by id on each call, so the part may move within the list between calls. Answers -1 when
// no id is set, the context has no single element with a parts list, or no serial part there has
// the id.
int TextEntryEditMenu::partIndex() const
{
    const ElDataPtr element = context().single();
    if (!m_partId || !element || !element->content || !element->content->current
        || !element->content->current->list)
        return -1;
    const auto& list = *element->content->current->list;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == m_partId && list[i].from == CustomData::kSerial)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the element's own list: writing through it changes the element, and it
// must not be kept across a change of that list.
CustomData* TextEntryEditMenu::part() const
{
    const int index = partIndex();
    if (index < 0)
        return nullptr;
    return &(*context().single()->content->current->list)[static_cast<std::size_t>(index)];
}

void TextEntryEditMenu::refresh(const PanelContext& data)
{
    keep(data);
    const CustomData* serial = part();
    body()->setVisible(serial != nullptr);
    if (!serial)
        return;
    // While the user types, the field is left alone, since setText would move the cursor to the
    // end.
    if (!m_start->hasFocus())
        m_start->setText(serial->content);
    m_serialCode->showPart(data, data.single(), data.single(), partIndex());
}

void TextEntryEditMenu::editPart(const std::optional<CustomData>& edited)
{
    if (!context().session)
        return;
    if (!edited) {
        m_partId.reset();
    } else if (edited->from == CustomData::kSerial) {
        m_partId = edited->id;
    } else {
        // Only the tab whose element holds the part opens its quote dialog.
        const ElDataPtr element = context().single();
        const auto* list =
                element && element->content && element->content->current && element->content->current->list
                        ? &*element->content->current->list
                        : nullptr;
        if (list && std::ranges::find(*list, *edited) != list->end())
            EventBusExt::getDefault().fire(
                    AddQuoteElementEvent{{}, element, *edited, false, context().setId()});
        // Leaves before the refresh with m_partId untouched, so a serial part already shown stays
        // shown.
        return;
    }
    refresh(context());
}

void TextEntryEditMenu::onStartEdited(const QString& text)
{
    CustomData* serial = part();
    const ElDataPtr element = context().single();
    if (!serial || !element)
        return;
    // A refused start value is answered with a toast, and the field goes back to the content the
    // part still holds.
    if (!applySerialStart(*serial, text)) {
        context().toast(-1, QStringLiteral("serialStartTooLarge"));
        m_start->setText(serial->content);
        return;
    }
    dropCachedLayout(*element);
    context().changed();
    TemplateUtils::updateTextAndSerialAll(context().session->elements(), true, true);
    EventBusExt::getDefault().fire(RefreshElementContentEvent{});
    EventBusExt::getDefault().fire(SetSnContentEvent{});
}

} // namespace orv
