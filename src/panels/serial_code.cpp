/*
 * Edits one serial-number part of an element's contents and previews the values it counts through.
 * `showPart` keeps the context, both elements and an index rather than a pointer, and `part` looks
 * the part up again on each use. Buttons and pickers call the setters, which go through
 * `changePart`: it alters the part, rereads the fields with `refresh` and, for a new digit count,
 * also drops cached layouts and reports the change. Until `showPart` has supplied a target, the
 * setters do nothing.
 */
#include "panels/serial_code.h"

#include "editor/edit_events.h"
#include "panels/number_picker.h"
#include "panels/panel_context.h"
#include "panels/serial_math.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace orv {

// The length follows the text as typed, so "007" keeps its zeros and gives a length of 3. The size
// test alone is not enough: "9999999999999999999" has the permitted 19 digits but lies above
// 9223372036854775807, so `parseStart` refuses it. Both tests come before the first write, which
// leaves the part whole on refusal.
bool applySerialStart(CustomData& part, const QString& text)
{
    if (text.isEmpty()) {
        part.length = 1;
        part.content = QStringLiteral("1");
        return true;
    }
    if (text.size() > SerialMath::kMaxDigits || !SerialMath::parseStart(text))
        return false;
    part.length = static_cast<int>(text.size());
    part.content = text;
    return true;
}

namespace {

QToolButton* makeDirection(QWidget* parent, const QString& name, const QString& key)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // A click toggles a checkable button by itself, even the one already checked. The `refresh`
    // after each change sets both buttons from the part again, so they act as a pair without a
    // button group.
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(30);
    button->setMinimumWidth(100);
    button->setText(PropertyPanel::text(key));
    return button;
}

DesktopNumberPicker* makePicker(QWidget* parent, const QString& name, int min, int max, int height)
{
    auto* picker = new DesktopNumberPicker(min, max, parent);
    picker->setObjectName(name);
    picker->setMaximumWidth(300);
    picker->setFixedHeight(height);
    return picker;
}

} // namespace

SerialCode::SerialCode(QWidget* parent)
    : QWidget(parent)
    , m_up(makeDirection(this, QStringLiteral("countUp"), QStringLiteral("templateEditOodChangePlus")))
    , m_down(makeDirection(this, QStringLiteral("countDown"), QStringLiteral("templateEditOodChangeMinus")))
    , m_copies(makePicker(this, QStringLiteral("copiesPerStep"), 1, 10, 27))
    , m_step(makePicker(this, QStringLiteral("serialStep"), 1, 999, 32))
    , m_digits(makePicker(this, QStringLiteral("serialDigits"), 1, SerialMath::kMaxDigits, 32))
    , m_preview(new QLabel(this))
{
    setObjectName(QStringLiteral("serialCode"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(PropertyPanel::buildLabel(QStringLiteral("templateEditOodChangeType"), this));
    auto* directions = new QHBoxLayout;
    directions->addWidget(m_up);
    directions->addWidget(m_down);
    directions->addStretch();
    column->addLayout(directions);
    column->addWidget(PropertyPanel::buildLabel(QStringLiteral("intervalChange"), this));
    column->addWidget(m_copies);
    column->addWidget(PropertyPanel::buildLabel(QStringLiteral("templateEditOodChangeNum"), this));
    column->addWidget(m_step);
    column->addWidget(PropertyPanel::buildLabel(QStringLiteral("templateEditOodLength"), this));
    column->addWidget(m_digits);
    column->addWidget(PropertyPanel::buildLabel(QStringLiteral("previewChange"), this));
    m_preview->setObjectName(QStringLiteral("serialPreview"));
    m_preview->setMaximumWidth(300);
    m_preview->setMinimumWidth(0);
    m_preview->setStyleSheet(QStringLiteral("background:white;padding:4px;"));
    column->addWidget(m_preview);

    connect(m_up, &QToolButton::clicked, this, [this] { setCountUp(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { setCountUp(false); });
    connect(m_copies, &DesktopNumberPicker::valueChanged, this, &SerialCode::setCopiesPerStep);
    connect(m_step, &DesktopNumberPicker::valueChanged, this, &SerialCode::setStep);
    connect(m_digits, &DesktopNumberPicker::valueChanged, this, &SerialCode::setDigits);
    // A count being typed ("1" on the way to "12") would cut the start value short.
    m_digits->setReportWhenTyped(false);
    // A hidden panel skips the event, because `showPart` rereads the part anyway when it is shown
    // again.
    m_subscription = EventBusExt::getDefault().on<SetSnContentEvent>([this](const SetSnContentEvent&) {
        if (isVisible())
            refresh();
    });
}

void SerialCode::showPart(const PanelContext& context,
                          const ElDataPtr& element,
                          const ElDataPtr& target,
                          int index)
{
    m_context = context;
    m_element = element;
    m_target = target;
    m_index = index;
    refresh();
}

// Null unless the index still lies in the shown contents and the entry there is still a serial
// part, as the contents can change between two calls. The pointer leads into the list itself, so
// use it at once and do not keep it across a change.
CustomData* SerialCode::part() const
{
    if (!m_target || !m_target->content || !m_target->content->current)
        return nullptr;
    auto& list = m_target->content->current->list;
    if (!list || m_index < 0 || m_index >= static_cast<int>(list->size()))
        return nullptr;
    CustomData& found = (*list)[static_cast<std::size_t>(m_index)];
    return found.from == CustomData::kSerial ? &found : nullptr;
}

QString SerialCode::previewText() const
{
    const CustomData* serial = part();
    return serial ? SerialMath::preview(serial->transPeriod, *serial) : QString();
}

void SerialCode::refresh()
{
    const CustomData* serial = part();
    if (!serial)
        return;
    // `setChecked` does not emit `clicked`, so the two buttons need no blocker. The pickers below
    // do, since their `valueChanged` leads to the setters and merely showing a part could
    // otherwise change it.
    m_up->setChecked(serial->transType == 1);
    m_down->setChecked(serial->transType == 0);
    const QSignalBlocker copies(m_copies);
    const QSignalBlocker step(m_step);
    const QSignalBlocker digits(m_digits);
    m_copies->setValue(serial->transPeriod);
    // The stored step is 64 bits wide and the picker takes an int, so it is clamped before the
    // cast instead of wrapping round. A missing step counts as 1, as in `SerialMath::valueAt`.
    m_step->setValue(static_cast<int>(std::clamp<qint64>(
            serial->transNum.value_or(1), std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    m_digits->setValue(serial->length.value_or(1));
    const QString preview = previewText();
    // Until the label is laid out, the room of a panel in the column.
    const int room = m_preview->isVisible() && m_preview->width() > 0 ? m_preview->width() - 8 : 270;
    // The 8 pixels taken off the label's width are the 4 pixels of style sheet padding on either
    // side. The tooltip keeps the full text when the label cuts it.
    m_preview->setText(m_preview->fontMetrics().elidedText(preview, Qt::ElideRight, room));
    m_preview->setToolTip(preview);
}

void SerialCode::changePart(const std::function<void(CustomData&)>& change, bool layout)
{
    CustomData* serial = part();
    if (!serial)
        return;
    // The element's part is the one the inline editor reads too. An open editor's contents become one
    // step when it closes, from those it opened with; elsewhere a change is a step of its own.
    const int index = m_index;
    if (m_target->type == ElementType::TextEntry)
        change(*serial);
    else
        PanelEdit::content(m_context, m_target, [index, &change](ElData& live) {
            // The element handed in here is looked into afresh, with the same checks as `part`,
            // instead of writing through the `serial` pointer found above. `change` is captured by
            // reference, so this lambda must run before `changePart` returns.
            if (!live.content || !live.content->current || !live.content->current->list)
                return;
            auto& list = *live.content->current->list;
            if (index < 0 || index >= static_cast<int>(list.size())
                || list[index].from != CustomData::kSerial)
                return;
            change(list[static_cast<std::size_t>(index)]);
        });
    refresh();
    if (layout) {
        if (m_element)
            dropCachedLayout(*m_element);
        // For a table cell the target is the cell and the element is the table, and both layouts
        // go. Otherwise the two may be the same element, which is then dropped once.
        if (m_target && m_target != m_element)
            dropCachedLayout(*m_target);
        m_context.changed();
    }
}

void SerialCode::setCountUp(bool up)
{
    // 1 counts up and 0 counts down; `SerialMath::valueAt` subtracts for every type other than 1.
    changePart([type = up ? 1 : 0](CustomData& serial) { serial.transType = type; });
}

void SerialCode::setCopiesPerStep(int copies)
{
    if (copies <= 0)
        return;
    changePart([copies](CustomData& serial) {
        serial.transPeriod = copies;
        // The remaining copies restart with the new count, so that no remainder of the old count
        // is carried on.
        serial.periodLeft = copies;
    });
}

void SerialCode::setStep(int step)
{
    if (step <= 0)
        return;
    changePart([step](CustomData& serial) { serial.transNum = step; });
}

void SerialCode::setDigits(int digits)
{
    // `changePart` does not tell whether it found a part, so this is checked here; otherwise both
    // events below would be fired with nothing changed.
    if (digits <= 0 || !part())
        return;
    changePart(
            [digits](CustomData& serial) {
                serial.length = digits;
                // Length and content change together. "12" at 4 digits becomes "0012", and "1234"
                // at 2 digits becomes "34"; going back to 4 then gives "0034", as the cut digits
                // are not kept.
                serial.content = SerialMath::updateSerialLength(serial.content, digits);
            },
            true);
    EventBusExt::getDefault().fire(RefreshElementContentEvent{});
    EventBusExt::getDefault().fire(SetSnContentLengthEvent{});
}

} // namespace orv
