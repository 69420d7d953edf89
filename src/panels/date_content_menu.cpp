/*
 * Edits the time settings of one date element, with the element's ElDateStyle as the source of
 * truth and the widgets as a mirror of it. refresh copies the style into the widgets with their
 * signals blocked. A user action runs the other way: its handler decides whether the change is
 * allowed and hands it to apply, which either shows a toast and redraws, or edits the style
 * through PanelEdit and reports the change through the context. The rule kept throughout is that
 * the date part and the time part are not both switched off.
 */
#include "panels/date_content_menu.h"

#include "base/time_utils.h"
#include "model/el_date_style.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The item text doubles as the stored value: the choose handlers write itemText into the style,
// and refresh finds the row again by that text. A translated or decorated label would break both
// directions.
QComboBox* makeChoices(QWidget* parent, const QString& name, const std::vector<DatePattern>& patterns)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedHeight(32);
    for (const DatePattern& pattern : patterns)
        box->addItem(pattern.first);
    return box;
}

QLabel* makeOff(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(DateContentMenu::kNone, parent);
    label->setObjectName(name);
    label->setFixedHeight(35);
    label->setStyleSheet(QStringLiteral("background:white;border:1px solid #d9d9d9;padding-left:8px;"));
    return label;
}

// The two buttons made here are not exclusive by themselves. A click flips the button's own check
// mark before the handler runs, and the next refresh sets both marks from timeType, so pressing
// the active kind again does not leave it unchecked.
QToolButton* makeChoice(QWidget* parent, const QString& name, const QString& key)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(PropertyPanel::text(key));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

DateContentMenu::DateContentMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_now(makeChoice(body(), QStringLiteral("timeTypeNow"), QStringLiteral("templateEditNowTime")))
    , m_fixed(makeChoice(body(), QStringLiteral("timeTypeFixed"), QStringLiteral("templateEditTime")))
    , m_dateOn(new QCheckBox(body()))
    , m_dateFormat(makeChoices(body(), QStringLiteral("dateFormat"), ElDateStyle::getDateFormatMap()))
    , m_dateOff(makeOff(body(), QStringLiteral("dateOff")))
    , m_timeOn(new QCheckBox(body()))
    , m_timePattern(makeChoices(body(), QStringLiteral("timePattern"), ElDateStyle::getTimeFormatMap()))
    , m_timeOff(makeOff(body(), QStringLiteral("timeOff")))
    , m_setTimeRow(new QWidget(body()))
    , m_setTime(new QDateTimeEdit(m_setTimeRow))
    , m_setTimeText(new QLabel(m_setTimeRow))
{
    setObjectName(QStringLiteral("dateContentMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));

    column->addWidget(buildLabel(QStringLiteral("templateEditTimeType"), body()));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_now);
    kinds->addWidget(m_fixed);
    kinds->addStretch();
    column->addLayout(kinds);
    connect(m_now, &QToolButton::clicked, this, &DateContentMenu::setFollowClock);
    connect(m_fixed, &QToolButton::clicked, this, &DateContentMenu::setFixed);

    column->addWidget(buildLabel(QStringLiteral("templateEditDateTimeType"), body()));
    const auto addRow = [column](QCheckBox* check, QComboBox* choices, QLabel* off) {
        auto* row = new QHBoxLayout;
        row->addWidget(check);
        row->addWidget(choices, 1);
        row->addWidget(off, 1);
        column->addLayout(row);
    };
    m_dateOn->setObjectName(QStringLiteral("dateOn"));
    m_timeOn->setObjectName(QStringLiteral("timeOn"));
    addRow(m_dateOn, m_dateFormat, m_dateOff);
    addRow(m_timeOn, m_timePattern, m_timeOff);
    // clicked and activated fire for user actions only, unlike toggled or currentIndexChanged, so
    // setting these widgets from code starts no edit.
    connect(m_dateOn, &QCheckBox::clicked, this, &DateContentMenu::toggleDate);
    connect(m_timeOn, &QCheckBox::clicked, this, &DateContentMenu::toggleTime);
    connect(m_dateFormat, &QComboBox::activated, this, [this](int row) {
        chooseDateFormat(m_dateFormat->itemText(row));
    });
    connect(m_timePattern, &QComboBox::activated, this, [this](int row) {
        chooseTimePattern(m_timePattern->itemText(row));
    });

    m_setTimeRow->setObjectName(QStringLiteral("setTimeRow"));
    auto* setTime = new QVBoxLayout(m_setTimeRow);
    setTime->setContentsMargins(0, 0, 0, 0);
    setTime->addWidget(buildLabel(QStringLiteral("templateEditSetTime"), m_setTimeRow));
    m_setTimeText->setObjectName(QStringLiteral("setTimeText"));
    setTime->addWidget(m_setTimeText);
    m_setTime->setObjectName(QStringLiteral("setTime"));
    m_setTime->setFixedHeight(35);
    m_setTime->setCalendarPopup(true);
    m_setTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The field clamps to this range: a stored moment in 2150 is displayed as the last second of
    // 2100. Because refresh blocks signals, that clamped value is not written back to the element.
    m_setTime->setDateTimeRange(QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                                QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59)));
    setTime->addWidget(m_setTime);
    column->addWidget(m_setTimeRow);
    // This signal also fires when code sets the value, which is why refresh has to block it and
    // pickMoment compares before it edits.
    connect(m_setTime, &QDateTimeEdit::dateTimeChanged, this, &DateContentMenu::pickMoment);
    // With the picker on, a press on the text counts as a press on the down arrow and steps the moment
    // back: a click opens the picker instead.
    m_setTime->installEventFilter(this);
    // The line edit inside the field receives the presses on the text, so a filter on the field
    // alone would miss them.
    for (QWidget* inside : m_setTime->findChildren<QWidget*>())
        inside->installEventFilter(this);
}

void DateContentMenu::openPicker()
{
    // Qt returns a calendar here only while the calendar popup option is on and the display format
    // has a date section; the constructor sets up both.
    QCalendarWidget* calendar = m_setTime->calendarWidget();
    calendar->setSelectedDate(m_setTime->date());
    QWidget* popup = calendar->window();
    // If the calendar had no window of its own, the calls below would resize and move the whole
    // application window.
    if (popup == window())
        return;
    popup->adjustSize();
    popup->move(m_setTime->mapToGlobal(QPoint(0, m_setTime->height())));
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

bool DateContentMenu::eventFilter(QObject* watched, QEvent* event)
{
    const bool press =
            event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf is true only within one window, so presses inside the opened calendar popup are
    // not caught here and still select a day.
    if (press && widget != nullptr && (widget == m_setTime || m_setTime->isAncestorOf(widget))) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_setTime->isEnabled())
            openPicker();
        // Presses of the other buttons, and presses on a disabled field, are swallowed as well.
        // The second press of a double click is included, otherwise it would still step the
        // moment.
        return true;
    }
    return PropertyPanel::eventFilter(watched, event);
}

// Null when the context gives no single element or its style is not a date style. The pointer is
// looked up anew on each call and not stored, so handlers follow the latest context.
ElDateStyle* DateContentMenu::style() const
{
    const ElDataPtr element = context().single();
    return element ? element->styleAs<ElDateStyle>() : nullptr;
}

void DateContentMenu::refresh(const PanelContext& data)
{
    // The context is kept before style() is called, since style() reads it.
    keep(data);
    const ElDateStyle* date = style();
    body()->setVisible(date != nullptr);
    if (!date)
        return;
    // The early return above comes before the blocking, so each block is matched by the unblock at
    // the end. A new widget that signals on programmatic changes belongs in both lists.
    for (QWidget* w : std::initializer_list<QWidget*>{
                 m_now, m_fixed, m_dateOn, m_timeOn, m_dateFormat, m_timePattern, m_setTime}) {
        w->blockSignals(true);
    }
    m_now->setChecked(date->timeType == 0);
    m_fixed->setChecked(date->timeType == 1);
    const bool dateOn = date->dateFormat != kNone;
    const bool timeOn = date->timePattern != kNone;
    m_dateOn->setChecked(dateOn);
    m_timeOn->setChecked(timeOn);
    m_dateFormat->setVisible(dateOn);
    m_dateOff->setVisible(!dateOn);
    m_timePattern->setVisible(timeOn);
    m_timeOff->setVisible(!timeOn);
    // On a list that cannot be edited, a text without a matching row leaves the current row as it
    // was. When a part is off, its list is hidden anyway and the label stands in.
    m_dateFormat->setCurrentText(date->dateFormat);
    m_timePattern->setCurrentText(date->timePattern);
    m_shown = QDateTime::fromMSecsSinceEpoch(date->time);
    m_setTimeRow->setVisible(date->timeType == 1);
    m_setTime->setDateTime(m_shown);
    m_setTimeText->setText(date->getDisplayTime(date->time));
    for (QWidget* w : std::initializer_list<QWidget*>{
                 m_now, m_fixed, m_dateOn, m_timeOn, m_dateFormat, m_timePattern, m_setTime}) {
        w->blockSignals(false);
    }
}

void DateContentMenu::apply(bool refused, const std::function<void(ElDateStyle&)>& change)
{
    if (!style())
        return;
    // By now the clicked check box or list already shows the refused state, so the panel is
    // redrawn from the unchanged style. Nothing is edited and no change is reported.
    if (refused) {
        context().toast(-1, QStringLiteral("toastDateType"));
        refresh(context());
        return;
    }
    PanelEdit::style(context(), context().single(), [&change](ElStyle& s) {
        if (auto* date = dynamic_cast<ElDateStyle*>(&s))
            change(*date);
    });
    context().changed();
}

void DateContentMenu::setFollowClock()
{
    const qint64 now = TimeUtils::currentTimeMillis();
    apply(false, [now](ElDateStyle& s) {
        s.timeType = 0;
        s.time = now;
    });
}

void DateContentMenu::setFixed()
{
    // The stored time is left alone, so a fixed date starts from the moment last written, for
    // example by setFollowClock.
    apply(false, [](ElDateStyle& s) { s.timeType = 1; });
}

void DateContentMenu::toggleDate()
{
    const ElDateStyle* date = style();
    if (!date)
        return;
    // Refused when the date is on and the time is off, since switching the date off would leave
    // nothing to show. Switching on takes the first format of the map; the format used before is
    // not remembered.
    apply(date->dateFormat != kNone && date->timePattern == kNone, [](ElDateStyle& s) {
        s.dateFormat = s.dateFormat == kNone ? ElDateStyle::getDateFormatMap().front().first : kNone;
    });
}

void DateContentMenu::toggleTime()
{
    const ElDateStyle* date = style();
    if (!date)
        return;
    apply(date->timePattern != kNone && date->dateFormat == kNone, [](ElDateStyle& s) {
        s.timePattern = s.timePattern == kNone ? ElDateStyle::getTimeFormatMap().front().first : kNone;
    });
}

void DateContentMenu::chooseDateFormat(const QString& format)
{
    const ElDateStyle* date = style();
    if (!date)
        return;
    // The same rule reached through the list: only the choice of kNone can be refused, and only
    // while the other part is off.
    apply(date->timePattern == kNone && format == kNone, [format](ElDateStyle& s) { s.dateFormat = format; });
}

void DateContentMenu::chooseTimePattern(const QString& pattern)
{
    const ElDateStyle* date = style();
    if (!date)
        return;
    apply(date->dateFormat == kNone && pattern == kNone,
          [pattern](ElDateStyle& s) { s.timePattern = pattern; });
}

void DateContentMenu::pickMoment(const QDateTime& moment)
{
    m_shown = moment;
    const ElDateStyle* date = style();
    const qint64 millis = moment.toMSecsSinceEpoch();
    // An unchanged moment ends here, so setting the field to the stored value makes no edit.
    if (!date || millis == date->time)
        return;
    apply(false, [millis](ElDateStyle& s) { s.time = millis; });
}

} // namespace orv
