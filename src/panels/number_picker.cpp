/*
 * Provides an integer box, a decimal box and a font-size box, each a text field with arrow buttons
 * or a preset menu. setValue displays what it is given and emits nothing, so an owner can refresh
 * a box without causing an edit. User input arrives by textEdited, which setText does not emit, so
 * the handlers can rewrite the field without calling themselves again. The minimum is applied
 * late: a smaller number may stand while it is typed, and leaving the field, seen by the event
 * filter, corrects it.
 */
#include "panels/number_picker.h"

#include "model/el_style.h"
#include "panels/shortcut_switch.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orv {

namespace {

// Empty text and numbers too long for 64 bits give none. The wide type lets callers compare with
// their limits before narrowing to int.
std::optional<qint64> parseInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QLineEdit* makeField(QWidget* parent, const QString& pattern, int maxLength)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("field"));
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(maxLength);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    ShortcutSwitch::guard(field);
    return field;
}

QToolButton* makeArrow(QWidget* parent, const QString& name, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // Without this an arrow click could take the focus from the field and run the focus-out
    // handling before the step.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

/// Field on the left, the two arrows stacked at its right.
void layOut(QWidget* owner, QLineEdit* field, QToolButton* up, QToolButton* down)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(field, 1);
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    row->addLayout(arrows);
}

// A stored value may have more digits than the field lets a user type: it shows whole, so that the field
// says what is stored and a step starts from it.
void showWhole(QLineEdit* field, const QString& text, int typedLength)
{
    // The limit is raised before the text is set, since setText cuts text that is longer. With a
    // typed length of 3, the value 1500 raises the limit to 4, and a later 20 brings it back to 3.
    field->setMaxLength(std::max(typedLength, static_cast<int>(text.size())));
    field->setText(text);
}

// Runs on release, when a drag has already left a selection, which is kept. Selecting waits for
// the event loop because the filter sees the release before the field does; with the field as
// context it is dropped if the field is destroyed.
void selectAllOnPress(QObject* watched, QEvent* event, QLineEdit* field)
{
    if (watched == field && event->type() == QEvent::MouseButtonRelease && !field->hasSelectedText())
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
}

} // namespace

// Integer spin box.

DesktopNumberPicker::DesktopNumberPicker(int minValue, int maxValue, QWidget* parent)
    : QWidget(parent)
    , m_minValue(minValue)
    , m_maxValue(maxValue)
    , m_maxLength(static_cast<int>(QString::number(maxValue).size()))
    , m_field(makeField(this, QStringLiteral("[0-9]*"), m_maxLength))
    , m_up(makeArrow(this, QStringLiteral("up"), Qt::UpArrow))
    , m_down(makeArrow(this, QStringLiteral("down"), Qt::DownArrow))
{
    layOut(this, m_field, m_up, m_down);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &DesktopNumberPicker::onEdited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (!m_reportWhenTyped)
            commitTyped();
    });
    connect(m_up, &QToolButton::clicked, this, &DesktopNumberPicker::add);
    connect(m_down, &QToolButton::clicked, this, &DesktopNumberPicker::minus);
    showValue(m_minValue);
    m_value = m_minValue;
}

// Takes the value as it is, with no clamping and no signal: a stored 150 in a box up to 100 is
// shown as 150.
void DesktopNumberPicker::setValue(int value)
{
    m_value = value;
    showValue(value);
}

void DesktopNumberPicker::setGuardShortcuts(bool on)
{
    if (on)
        ShortcutSwitch::guard(m_field);
    else
        m_field->setProperty("orvGuardsShortcuts", false);
}

void DesktopNumberPicker::showValue(int value)
{
    showWhole(m_field, QString::number(value), m_maxLength);
    m_field->setCursorPosition(static_cast<int>(m_field->text().size()));
    m_lastText = m_field->text();
}

// Works in two modes. With m_reportWhenTyped a number up to the maximum is taken and reported at
// once, even one below the minimum; otherwise typing only changes the text, and commitTyped takes
// it on Return or focus loss.
void DesktopNumberPicker::onEdited(const QString& text)
{
    if (!m_reportWhenTyped) {
        const auto typed = parseInteger(text);
        // With a maximum of 100, typing a 5 after 10 gives 105, and the field returns to 10.
        if (typed && *typed > m_maxValue)
            m_field->setText(m_lastText);
        else
            m_lastText = text;
        return;
    }
    const auto number = parseInteger(text);
    if (!number)
        return;
    if (*number <= m_maxValue) {
        m_value = static_cast<int>(*number);
        showValue(m_value);
        emit valueChanged(m_value);
        return;
    }
    showValue(m_value);
}

void DesktopNumberPicker::commitTyped()
{
    const auto number = parseInteger(m_field->text());
    if (!number) {
        showValue(m_value);
        return;
    }
    // A stored value beyond the range stays until it is edited.
    if (*number == m_value)
        return;
    const int value = static_cast<int>(std::clamp<qint64>(*number, m_minValue, m_maxValue));
    showValue(value);
    // With limits 1 to 100 and value 1, a typed 0 becomes 1: the field is corrected but no change
    // is reported.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void DesktopNumberPicker::onFocusLost()
{
    if (!m_reportWhenTyped) {
        commitTyped();
        return;
    }
    const auto number = parseInteger(m_field->text());
    int reported = 0;
    // In typing mode only the ends of the range are left to enforce: empty or too small gives the
    // minimum, too large the maximum. A stored value above the maximum is spared as long as the
    // field still shows it.
    if (!number || *number < m_minValue)
        reported = m_minValue;
    else if (*number > m_maxValue && *number != m_value)
        reported = m_maxValue;
    else
        return;
    showValue(reported);
    emit valueChanged(reported);
}

bool DesktopNumberPicker::canDoAction(DoAction action) const
{
    // Each direction checks only its own limit, so a value outside the range can still step back:
    // 150 in a box up to 100 refuses add and allows minus.
    return action == DoAction::Add ? m_value + 1 <= m_maxValue : m_value - 1 >= m_minValue;
}

void DesktopNumberPicker::step(int delta)
{
    if (!canDoAction(delta > 0 ? DoAction::Add : DoAction::Minus))
        return;
    if (m_rereadBeforeStep) {
        // Steps from typed text that has not been taken yet: with value 10 and 50 in the field,
        // add gives 51 instead of 11.
        if (const auto number = parseInteger(m_field->text()))
            m_value = static_cast<int>(*number);
    }
    m_value += delta;
    showValue(m_value);
    emit valueChanged(m_value);
}

void DesktopNumberPicker::add()
{
    step(1);
}

void DesktopNumberPicker::minus()
{
    step(-1);
}

bool DesktopNumberPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        onFocusLost();
    selectAllOnPress(watched, event, m_field);
    return QWidget::eventFilter(watched, event);
}

// Decimal spin box.

DesktopDoubleNumberPicker::DesktopDoubleNumberPicker(double minValue,
                                                     double maxValue,
                                                     double step,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_minValue(minValue)
    , m_maxValue(maxValue)
    , m_step(step)
    , m_maxLength(static_cast<int>(format(maxValue).size()))
    , m_field(makeField(this, QStringLiteral("[0-9.]*"), m_maxLength))
    , m_up(makeArrow(this, QStringLiteral("up"), Qt::UpArrow))
    , m_down(makeArrow(this, QStringLiteral("down"), Qt::DownArrow))
{
    layOut(this, m_field, m_up, m_down);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &DesktopDoubleNumberPicker::onEdited);
    connect(m_up, &QToolButton::clicked, this, &DesktopDoubleNumberPicker::add);
    connect(m_down, &QToolButton::clicked, this, &DesktopDoubleNumberPicker::minus);
    setValue(minValue);
}

QString DesktopDoubleNumberPicker::format(double value)
{
    return StyleCodec::formatReal(value);
}

void DesktopDoubleNumberPicker::setValue(double value)
{
    m_value = value;
    showValue(value);
}

void DesktopDoubleNumberPicker::showValue(double value)
{
    showWhole(m_field, format(value), m_maxLength);
    m_field->setCursorPosition(static_cast<int>(m_field->text().size()));
    m_lastText = m_field->text();
}

void DesktopDoubleNumberPicker::onEdited(const QString& edited)
{
    const auto point = edited.indexOf(u'.');
    // At most one point and one decimal: in 1.25 two characters follow the point, so the field
    // goes back to 1.2.
    const bool refused = edited.count(u'.') > 1 || (point >= 0 && edited.size() - point - 1 > 1);
    if (refused) {
        m_field->setText(m_lastText);
        return;
    }
    m_lastText = edited;
    if (edited.isEmpty())
        return;
    QString text = edited;
    bool ok = false;
    if (const double typed = text.toDouble(&ok); ok && typed > m_maxValue)
        text = format(m_maxValue);
    const auto dot = text.indexOf(u'.');
    // Text without a point, or ending in one, is left as it stands, so 12 and 12. can grow into
    // 12.5, which is then reported.
    if (text.count(u'.') != 1 || dot == text.size() - 1)
        return;
    const double number = text.toDouble(&ok);
    if (ok && number <= m_maxValue && number != m_value) {
        m_value = number;
        showValue(m_value);
        emit valueChanged(m_value);
        return;
    }
    showValue(m_value);
}

void DesktopDoubleNumberPicker::onFocusLost()
{
    bool ok = false;
    const double number = m_field->text().toDouble(&ok);
    double reported = 0;
    if (!ok || number < m_minValue)
        reported = m_minValue;
    else if (number > m_maxValue && number != m_value)
        reported = m_maxValue;
    else
        return;
    showValue(reported);
    emit valueChanged(reported);
}

bool DesktopDoubleNumberPicker::canDoAction(DoAction action) const
{
    // Compared in tenths, so 19.9 + 0.1 reaches 20.0.
    const auto tenths = [](double v) { return std::llround(v * 10); };
    return action == DoAction::Add ? tenths(m_value + m_step) <= tenths(m_maxValue)
                                   : tenths(m_value - m_step) >= tenths(m_minValue);
}

void DesktopDoubleNumberPicker::stepBy(double delta)
{
    if (!canDoAction(delta > 0 ? DoAction::Add : DoAction::Minus))
        return;
    bool ok = false;
    // The field wins over m_value, so a typed 12 goes to 12.1 with a step of 0.1; unreadable text
    // leaves m_value as the start.
    if (const double number = m_field->text().toDouble(&ok); ok)
        m_value = number;
    // Rounded to tenths, so repeated steps do not pile up binary error: 0.1 + 0.2 is kept as 0.3
    // and not as 0.30000000000000004.
    m_value = std::round((m_value + delta) * 10) / 10;
    showValue(m_value);
    emit valueChanged(m_value);
}

void DesktopDoubleNumberPicker::add()
{
    stepBy(m_step);
}

void DesktopDoubleNumberPicker::minus()
{
    stepBy(-m_step);
}

bool DesktopDoubleNumberPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        onFocusLost();
    selectAllOnPress(watched, event, m_field);
    return QWidget::eventFilter(watched, event);
}

// Font-size box.

namespace {
// Empty until setChinese is called; until then the default locale decides.
std::optional<bool>& chineseSetting()
{
    static std::optional<bool> chinese;
    return chinese;
}
} // namespace

void CustomFontSizeButton::setChinese(bool chinese)
{
    chineseSetting() = chinese;
}

bool CustomFontSizeButton::isChinese()
{
    return chineseSetting().value_or(QLocale().language() == QLocale::Chinese);
}

std::vector<ValuePair<int>> CustomFontSizeButton::presets(bool chinese)
{
    struct Preset
    {
        int value;
        const char* chinese;
        const char* other;
    };

    static const Preset table[] = {
            {14, "八号", "5 pt"},    {16, "七号", "5.5 pt"},  {18, "小六号", "6.5 pt"},
            {20, "六号", "7.5 pt"},  {25, "小五号", "9 pt"},  {30, "五号", "10.5 pt"},
            {34, "小四号", "12 pt"}, {40, "四号", "14 pt"},   {42, "小三号", "15 pt"},
            {45, "三号", "16 pt"},   {51, "小二号", "18 pt"}, {62, "二号", "22 pt"},
            {68, "小一", "24 pt"},   {73, "一号", "26 pt"},   {102, "小初", "36 pt"},
            {119, "初号", "42 pt"},  {152, "特号", "54 pt"},  {177, "大特号", "63 pt"},
            {203, "72", "72 pt"},
    };
    std::vector<ValuePair<int>> result;
    for (const Preset& preset : table) {
        const QString name = QString::fromUtf8(chinese ? preset.chinese : preset.other);
        // Value 40 reads "40 (四号)" in Chinese and "40 (14 pt)" otherwise; the number in front is
        // the value that gets reported.
        result.push_back({QStringLiteral("%1 (%2)").arg(preset.value).arg(name), preset.value});
    }
    return result;
}

CustomFontSizeButton::CustomFontSizeButton(int width, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_field(makeField(this, QStringLiteral("[0-9]*"), 4))
    , m_arrow(makeArrow(this, QStringLiteral("presets"), Qt::DownArrow))
{
    // At most `width`: a panel narrower than that keeps the box inside it.
    setMaximumWidth(width);
    setFixedHeight(34);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_field, 1);
    row->addWidget(m_arrow);
    m_field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &CustomFontSizeButton::onEdited);
    connect(m_arrow, &QToolButton::clicked, this, &CustomFontSizeButton::openMenu);
}

int CustomFontSizeButton::menuWidth() const
{
    // A box of 180 or less gets a menu 160 wide, so the menu of a narrow box, say 100, is wider
    // than the box itself.
    return m_width > 180 ? m_width : 160;
}

void CustomFontSizeButton::setValue(int value)
{
    m_value = value;
    showValue(value);
}

void CustomFontSizeButton::showValue(int value)
{
    m_field->setText(QString::number(value));
    m_field->setCursorPosition(static_cast<int>(m_field->text().size()));
}

void CustomFontSizeButton::onEdited(const QString& text)
{
    const auto number = parseInteger(text);
    if (!number)
        return;
    if (*number <= kMaxValue) {
        m_value = static_cast<int>(*number);
        // A number under the minimum is kept but not reported, since it may be the first digit of
        // a larger one.
        if (m_value >= kMinValue)
            emit sizeTyped(m_value);
    }
    showValue(m_value);
}

void CustomFontSizeButton::onFocusLost()
{
    const auto number = parseInteger(m_field->text());
    int reported = 0;
    // Leaving with a size out of range reports the nearest limit; an empty field counts as too
    // small.
    if (!number || *number < kMinValue)
        reported = kMinValue;
    else if (*number > kMaxValue)
        reported = kMaxValue;
    else
        return;
    showValue(reported);
    emit sizeTyped(reported);
}

void CustomFontSizeButton::openMenu()
{
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // when it closes. Building it for each opening keeps the labels and the check mark current.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fontSizeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFixedWidth(menuWidth());
    for (const ValuePair<int>& preset : presets(isChinese())) {
        QAction* action = menu->addAction(preset.label);
        action->setCheckable(true);
        action->setChecked(preset.value == m_value);
        const int value = preset.value;
        // Only reports the choice; neither m_value nor the field changes here.
        connect(action, &QAction::triggered, this, [this, value] { emit presetChosen(value); });
    }
    menu->popup(mapToGlobal(QPoint(0, height())));
}

bool CustomFontSizeButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        onFocusLost();
    selectAllOnPress(watched, event, m_field);
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
