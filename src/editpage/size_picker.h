#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace orv {

/// A whole-number field with minus and plus buttons. Typing reports every value at once, refusing digits
/// that would pass the maximum; leaving the field brings its value back within the bounds.
class SizePicker : public QWidget
{
    Q_OBJECT
public:
    SizePicker(int minimum, int maximum, int value, QWidget* parent = nullptr);

    [[nodiscard]] int value() const;
    /// Shows `value` without reporting it.
    void setValue(int value);

    [[nodiscard]] QLineEdit* field() const { return m_field; }

signals:
    void valueEdited(int value);

private:
    void step(int delta);
    void clamp();

    int m_minimum;
    int m_maximum;
    QLineEdit* m_field;
    QToolButton* m_minus;
    QToolButton* m_plus;
};

} // namespace orv
