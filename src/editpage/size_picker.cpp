/*
 * Keeps a bounded whole number in a text field whose text is the only store of the value: value()
 * parses it and setValue() writes it silently. Typing, stepping and finishing an edit therefore
 * each emit valueEdited themselves. Typing may report a number below the minimum, which clamp()
 * raises later. The minimum must not exceed the maximum, because std::clamp needs ordered bounds.
 */
#include "editpage/size_picker.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace orv {

SizePicker::SizePicker(int minimum, int maximum, int value, QWidget* parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_field(new QLineEdit(this))
    , m_minus(new QToolButton(this))
    , m_plus(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_minus->setText(QStringLiteral("−"));
    m_minus->setObjectName(QStringLiteral("minus"));
    m_plus->setText(QStringLiteral("+"));
    m_plus->setObjectName(QStringLiteral("plus"));
    m_field->setObjectName(QStringLiteral("value"));
    m_field->setAlignment(Qt::AlignCenter);
    // Zero may be typed on the way to another number; values above the maximum are refused outright.
    m_field->setValidator(new QIntValidator(0, maximum, m_field));
    row->addWidget(m_minus);
    row->addWidget(m_field, 1);
    row->addWidget(m_plus);
    setValue(value);
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        const int typed = this->value();
        emit valueEdited(typed);
        // No further digit brings a value above the maximum back: show the maximum at once.
        if (typed > m_maximum) {
            setValue(m_maximum);
            emit valueEdited(m_maximum);
        }
    });
    connect(m_field, &QLineEdit::editingFinished, this, &SizePicker::clamp);
    connect(m_minus, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { step(1); });
}

int SizePicker::value() const
{
    return m_field->text().toInt();
}

void SizePicker::setValue(int value)
{
    const QSignalBlocker blocker(m_field);
    m_field->setText(QString::number(value));
}

void SizePicker::step(int delta)
{
    // Empty text counts as 0. With bounds 0 to 50, minus on an empty field gives 0 again, so the
    // extra test for empty text is what makes the field show and report 0.
    const int next = std::clamp(value() + delta, m_minimum, m_maximum);
    if (next == value() && !m_field->text().isEmpty())
        return;
    setValue(next);
    emit valueEdited(next);
}

void SizePicker::clamp()
{
    const int current = value();
    // With bounds 5 to 90, a typed 3 has already been reported as 3; finishing the edit writes 5
    // and reports 5.
    const int bounded = std::clamp(current, m_minimum, m_maximum);
    if (bounded == current && !m_field->text().isEmpty())
        return;
    setValue(bounded);
    emit valueEdited(bounded);
}

} // namespace orv
