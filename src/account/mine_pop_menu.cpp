/*
 * Shows the signed-in user's picture and name, with a popup menu for changing the password and
 * signing out. refresh() redraws the name and the triangle, and it runs both when the login
 * changes and when the menu opens or closes. The menu card comes from buildMenu(), which the popup
 * calls through a callback, and its entries act through LoginManager or a page dialog.
 */
#include "account/mine_pop_menu.h"

#include "account/account_rules.h"
#include "account/account_widgets.h"
#include "account/change_password_page.h"
#include "base/log.h"
#include "cloud/login_manager.h"
#include "kit/custom_popup_menu.h"
#include "kit/custom_popup_menu_controller.h"
#include "shell/page_dialog.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

namespace orv {
namespace {

QPushButton* menuEntry(const QString& name, const QString& text, const QString& colour)
{
    auto* entry = new QPushButton(text);
    entry->setObjectName(name);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(40);
    entry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 14px; }"
                                        "QPushButton:hover { background: #F2F5FB; }")
                                 .arg(colour));
    return entry;
}

} // namespace

MinePopMenu::MinePopMenu(QWidget* parent)
    : QWidget(parent)
    , m_controller(new kit::CustomPopupMenuController(this))
    , m_name(new QLabel)
    , m_triangle(new QLabel)
{
    setObjectName(QStringLiteral("minePopMenu"));
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("accountFace"));
    face->setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    auto* person = new QLabel;
    person->setAlignment(Qt::AlignCenter);
    person->setPixmap(AccountWidgets::pixmap(QStringLiteral("ic_person"), QSize(52, 52)));
    column->addWidget(person);
    auto* nameRow = new QHBoxLayout;
    nameRow->addStretch(1);
    m_name->setObjectName(QStringLiteral("accountName"));
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_triangle);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    // The menu is passed as a function, not a finished widget, so the login and the language are
    // looked up when the card is built.
    auto* popup = new kit::CustomPopupMenu(
            face, m_controller, [this] { return buildMenu(); }, 6);
    popup->setShowArrow(false);
    popup->setBarrierColor(Qt::transparent);
    // m_menuOpen is set before refresh(), which reads it to choose the direction of the triangle.
    popup->setMenuOnChange([this](bool open) {
        m_menuOpen = open;
        refresh();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(popup, 0, Qt::AlignHCenter);

    // The manager outlives this widget, but Qt drops the connection when the receiver is
    // destroyed.
    connect(&LoginManager::instance(), &LoginManager::loginChanged, this, &MinePopMenu::refresh);
    // The signal reports changes only, so a user who is already signed in has to be shown here.
    refresh();
}

QString MinePopMenu::shownName() const
{
    const auto& user = LoginManager::instance().userInfo();
    // Signed out, the name is empty while the picture and triangle stay.
    return user ? AccountRules::shortened(AccountRules::displayName(*user)) : QString();
}

void MinePopMenu::refresh()
{
    m_name->setText(shownName());
    // Loaded afresh on each call, so the half turn starts from the upright picture and repeated
    // calls do not add up. Turning a square by 180 degrees keeps its 12 by 12 size.
    QPixmap triangle = AccountWidgets::pixmap(QStringLiteral("ic_triangle_bottom"), QSize(12, 12));
    if (m_menuOpen)
        triangle = triangle.transformed(QTransform().rotate(180));
    m_triangle->setPixmap(triangle);
}

QWidget* MinePopMenu::buildMenu()
{
    const auto& user = LoginManager::instance().userInfo();
    // The menu needs a user with a non-empty username; otherwise the caller gets null and no card
    // is built.
    if (!user || !user->username || user->username->isEmpty()) {
        jLog("Please login");
        return nullptr;
    }
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("accountMenu"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, which keeps the border and rounding off the
    // buttons inside the card.
    card->setStyleSheet(QStringLiteral("#accountMenu { background: white; border: 1px solid #E5E5E5; "
                                       "border-radius: 6px; }"));
    card->setFixedWidth(130);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    auto* change = menuEntry(QStringLiteral("accountChangePassword"), orv::tr("changePassword"), "#333333");
    connect(change, &QPushButton::clicked, this, [this] {
        // The menu is closed first, so it is not left open beside the dialog.
        m_controller->hideMenu();
        changePassword();
    });
    column->addWidget(change);
    auto* logout = menuEntry(QStringLiteral("accountLogout"), orv::tr("userButton"), "#E53935");
    connect(logout, &QPushButton::clicked, this, [this] {
        // Signing out asks nothing: it is undone by signing in again.
        LoginManager::instance().logout();
        m_controller->hideMenu();
    });
    column->addWidget(logout);
    return card;
}

void MinePopMenu::changePassword()
{
    // The page closes this dialog itself after a successful change.
    showPageDialog(this, orv::tr("changePassword"), new ChangePasswordPage);
}

} // namespace orv
