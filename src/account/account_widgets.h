#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace orv {

class CodeCountdown;

/// The pieces the account pages share.
namespace AccountWidgets {

inline const QColor kIconGrey = QColor(0x99, 0x99, 0x99);

/// Makes the account area's pictures and texts (":/account/...") readable; cheap after the first call.
void initResources();

/// A picture of the account area ("ic_person") drawn in `color`; the original colours when `color` is
/// invalid.
[[nodiscard]] QIcon icon(const QString& name, const QColor& color = {});
[[nodiscard]] QPixmap pixmap(const QString& name, QSize size, const QColor& color = {});

/// The left half of the account forms: the sign-in picture on white.
[[nodiscard]] QWidget* sidePicture();

/// The right half of the account forms, on light grey, named `name`.
[[nodiscard]] QWidget* formHalf(const QString& name);

/// The main button of an account form: blue, paler while inactive.
[[nodiscard]] QPushButton* mainButton(const QString& name);

/// Fills `page` with a frameless vertically scrolling area and answers the widget inside it.
[[nodiscard]] QWidget* scrollingBody(QWidget* page);

/// A text link: flat, blue, with a pointing hand.
[[nodiscard]] QPushButton* linkButton(const QString& name);

/// An http or https address with a host.
[[nodiscard]] bool isWebAddress(const QString& address);

/// Hands an http or https address to the system's browser; anything else is ignored.
bool openWebLink(const QString& address);

} // namespace AccountWidgets

/// A password field: letters a–z, A–Z and digits only, the text hidden until the eye button shows it.
class PasswordField : public QWidget
{
    Q_OBJECT
public:
    /// Object names: `name` for the field, `name` + "Eye" for the eye button.
    explicit PasswordField(const QString& name, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* edit() const { return m_edit; }

    [[nodiscard]] bool textVisible() const { return m_visible; }

    void setTextVisible(bool visible);

private:
    QLineEdit* m_edit;
    QToolButton* m_eye;
    bool m_visible = false;
};

/// The get-code button: the countdown's text, blue with white text while a code can be asked for, faint
/// grey while counting down or while a request for a code runs.
class GetCodeButton : public QPushButton
{
    Q_OBJECT
public:
    GetCodeButton(CodeCountdown* countdown, const QString& name, QWidget* parent = nullptr);

    /// A request for a code is under way.
    void setBusy(bool busy);

    [[nodiscard]] bool busy() const { return m_busy; }

    void refresh();

private:
    CodeCountdown* m_countdown;
    bool m_busy = false;
};

} // namespace orv
