/*
 * Makes the building blocks of the account pages: pictures drawn from SVG resources, styled
 * buttons and page halves, web links, the password field and the get-code button. The factory
 * functions return widgets without a parent, which the caller places in a layout. The two classes
 * each route their changes through one method, setTextVisible() and refresh(), so that state and
 * looks stay in step.
 */
#include "account/account_widgets.h"

#include "account/code_countdown.h"
#include "platform/url_launcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found in
// the global one.
static void initAccountResources()
{
    Q_INIT_RESOURCE(account);
}

namespace orv {

namespace AccountWidgets {

void initResources()
{
    // The static is initialised on the first call only, so later calls cost nothing; the comma
    // expression just turns the call into a value.
    static const bool registered = (initAccountResources(), true);
    (void)registered;
}

// Draws at twice the logical size for sharp results on dense screens: a 24 x 24 icon has 48 x 48
// pixels, while the painter still works in 24 x 24 coordinates. Without a valid colour the picture
// keeps its own.
QPixmap pixmap(const QString& name, QSize size, const QColor& color)
{
    // Called here too, so a picture can be drawn before AccountPages::install() has run.
    initResources();
    const qreal ratio = 2.0;
    QPixmap result(size * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QStringLiteral(":/account/images/") + name + QStringLiteral(".svg"))
            .render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    if (color.isValid()) {
        // SourceIn keeps the transparency of what is already drawn and replaces its colour, so the
        // fill tints the shape and leaves the background clear.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
    }
    // The painter must release the pixmap before it is returned.
    painter.end();
    return result;
}

QIcon icon(const QString& name, const QColor& color)
{
    return QIcon(pixmap(name, QSize(24, 24), color));
}

QWidget* sidePicture()
{
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("accountPicture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(pixmap(QStringLiteral("ic_login"), QSize(320, 320)));
    picture->setStyleSheet(QStringLiteral("background: white;"));
    return picture;
}

QWidget* formHalf(const QString& name)
{
    auto* half = new QWidget;
    half->setObjectName(name);
    half->setAttribute(Qt::WA_StyledBackground);
    // The rule names this one widget, so the grey is not applied to the fields and buttons inside
    // it.
    half->setStyleSheet(QStringLiteral("#%1 { background: #F5F6F8; }").arg(name));
    return half;
}

QPushButton* mainButton(const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #397CE8; color: white; border: none; "
                                         "border-radius: 6px; font-size: 16px; }"
                                         "QPushButton:disabled { background: #A9C4F3; }"));
    return button;
}

// The page must not have a layout yet, as it gets one here. The returned body has none: the caller
// adds its own and fills it. The scroll area owns the body and resizes it with the page.
QWidget* scrollingBody(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return body;
}

QPushButton* linkButton(const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #397CE8; border: none; padding: 2px; }"));
    return button;
}

// Requires a full address: one without "http" or "https" in front fails, and so does one with an
// empty host. Strict mode refuses malformed text instead of repairing it.
bool isWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openWebLink(const QString& address)
{
    if (!isWebAddress(address))
        return false;
    // Parsed in the same way as in the check, so the address that opens is the one that passed.
    return UrlLauncher::launch(QUrl(address.trimmed(), QUrl::StrictMode).toString());
}

} // namespace AccountWidgets

PasswordField::PasswordField(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit)
    , m_eye(new QToolButton)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit->setObjectName(name);
    // Only letters and digits can be typed or pasted; spaces never reach a password.
    m_edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9]*")), m_edit));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMinimumHeight(44);
    row->addWidget(m_edit, 1);
    m_eye->setObjectName(name + QStringLiteral("Eye"));
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    // A click on the eye leaves the cursor in the password field.
    m_eye->setFocusPolicy(Qt::NoFocus);
    connect(m_eye, &QToolButton::clicked, this, [this] { setTextVisible(!m_visible); });
    row->addWidget(m_eye);
    // Gives the eye its first icon, so it must come after both children exist.
    setTextVisible(false);
}

// The flag, the echo mode and the icon change together here; the text itself stays as typed.
void PasswordField::setTextVisible(bool visible)
{
    m_visible = visible;
    m_edit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(
            AccountWidgets::icon(visible ? QStringLiteral("ic_eye_open") : QStringLiteral("ic_eye_closed"),
                                 AccountWidgets::kIconGrey));
}

// The countdown is only referenced and must live as long as the button, since each refresh reads
// it.
GetCodeButton::GetCodeButton(CodeCountdown* countdown, const QString& name, QWidget* parent)
    : QPushButton(parent)
    , m_countdown(countdown)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(110, 44);
    // Each change of the countdown updates the caption, the state and the colours together.
    connect(m_countdown, &CodeCountdown::changed, this, &GetCodeButton::refresh);
    refresh();
}

void GetCodeButton::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

// The button is usable only when the countdown allows it and no request runs. Being busy turns it
// grey but leaves the caption alone, which depends on the countdown.
void GetCodeButton::refresh()
{
    const bool usable = m_countdown->enabled() && !m_busy;
    setText(m_countdown->text());
    setEnabled(usable);
    setStyleSheet(usable ? QStringLiteral("QPushButton { background: #397CE8; color: white; border: none; "
                                          "border-radius: 4px; padding: 0 12px; }")
                         : QStringLiteral("QPushButton { background: #EEEEEE; color: #999999; border: none; "
                                          "border-radius: 4px; padding: 0 12px; }"));
}

} // namespace orv
