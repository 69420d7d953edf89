#pragma once

#include "panels/value_pair.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

namespace orv {

/// An integer spin box that keeps no value between refreshes: the owner sets the value each time, and
/// every accepted edit is reported at once through `valueChanged`. While typing, values above the maximum
/// are refused and values below the minimum are still reported; leaving the field clamps it. A value set
/// above the maximum (stored by another version or file) shows whole and stays until edited. Children:
/// "field", "up", "down".
class DesktopNumberPicker : public QWidget
{
    Q_OBJECT

public:
    DesktopNumberPicker(int minValue, int maxValue, QWidget* parent = nullptr);

    /// Shows `value` in the field, caret at the end.
    void setValue(int value);

    [[nodiscard]] int value() const { return m_value; }

    void setRereadBeforeStep(bool on) { m_rereadBeforeStep = on; }

    /// Off: a typed value is reported once it is complete (Return or leaving the field), and leaving an
    /// emptied field shows the value again; the arrows still report at once. On by default.
    void setReportWhenTyped(bool on) { m_reportWhenTyped = on; }

    void setGuardShortcuts(bool on);
    [[nodiscard]] bool canDoAction(DoAction action) const;
    void add();
    void minus();

    [[nodiscard]] QLineEdit* field() const { return m_field; }

signals:
    void valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited(const QString& text);
    void onFocusLost();
    void commitTyped();
    void step(int delta);
    void showValue(int value);

    int m_value = 0;
    bool m_reportWhenTyped = true;
    /// The field's last accepted text, for a typed value above the maximum to be taken back.
    QString m_lastText;
    int m_minValue;
    int m_maxValue;
    /// The digits a user may type; a stored value shows whole however long.
    int m_maxLength;
    bool m_rereadBeforeStep = true;
    QLineEdit* m_field;
    QToolButton* m_up;
    QToolButton* m_down;
};

/// A decimal spin box in tenths: at most one point and one digit after it, taken only once a digit
/// follows the point; values above the maximum become the maximum while typing; leaving the field clamps.
class DesktopDoubleNumberPicker : public QWidget
{
    Q_OBJECT

public:
    DesktopDoubleNumberPicker(double minValue, double maxValue, double step, QWidget* parent = nullptr);

    void setValue(double value);

    [[nodiscard]] double value() const { return m_value; }

    [[nodiscard]] bool canDoAction(DoAction action) const;
    void add();
    void minus();

    [[nodiscard]] QLineEdit* field() const { return m_field; }

    /// The text of a value: its shortest decimal form, ".0" when whole.
    [[nodiscard]] static QString format(double value);

signals:
    void valueChanged(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited(const QString& text);
    void onFocusLost();
    void stepBy(double delta);
    void showValue(double value);

    double m_value = 0;
    double m_minValue;
    double m_maxValue;
    double m_step;
    int m_maxLength;
    QString m_lastText;
    QLineEdit* m_field;
    QToolButton* m_up;
    QToolButton* m_down;
};

/// An editable font-size box (sizes in dots, 2 to 4800) with a menu of preset sizes. Children: "field",
/// "presets" (the arrow that opens the menu).
class CustomFontSizeButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinValue = 2;
    static constexpr int kMaxValue = 4800;

    explicit CustomFontSizeButton(int width, QWidget* parent = nullptr);

    void setValue(int value);

    [[nodiscard]] int value() const { return m_value; }

    /// The preset sizes with their labels for a Chinese or another interface.
    [[nodiscard]] static std::vector<ValuePair<int>> presets(bool chinese);
    /// The width of the preset menu.
    [[nodiscard]] int menuWidth() const;
    /// Opens the preset menu below the field; the entry of the current size is checked.
    void openMenu();

    [[nodiscard]] QLineEdit* field() const { return m_field; }

    /// Whether the interface is Chinese; from the system locale until the shell sets it.
    static void setChinese(bool chinese);
    [[nodiscard]] static bool isChinese();

signals:
    /// A size typed into the field.
    void sizeTyped(int value);
    /// A preset chosen from the menu.
    void presetChosen(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited(const QString& text);
    void onFocusLost();
    void showValue(int value);

    int m_value = 0;
    int m_width;
    QLineEdit* m_field;
    QToolButton* m_arrow;
};

} // namespace orv
