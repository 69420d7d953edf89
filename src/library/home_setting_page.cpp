/*
 * Fills the right column from the signed-in user, the configuration and the unread feedback count.
 * Nearly all drawing goes through refresh, which reads these sources afresh and can be called at
 * any time; the constructor calls it once the widgets exist, and login, configuration and language
 * changes call it again. The unread count is fetched separately by checkUnread, on first show and
 * after a restored login, and its answer leads back to refresh. A feedback-read event takes a
 * shorter way and updates the badge alone.
 */
#include "library/home_setting_page.h"

#include "base/async.h"
#include "cloud/cloud_events.h"
#include "cloud/feedback_utils.h"
#include "cloud/login_manager.h"
#include "cloud/nav_image_entity.h"
#include "shell/app_events.h"
#include "shell/application.h"
#include "shell/cache_web_image.h"
#include "shell/launch_link.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/router.h"
#include "shell/serial_number_image.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {
namespace {

// Pages of the account area; it registers them in the route table.
constexpr auto kSettingRoute = "/user/setting";
constexpr auto kFeedbackRoute = "/user/feedback";

// A function-local static is created on first use, so the factory can be installed at any point of
// the start without depending on initialisation order. It is empty until then, and refresh tests
// for that.
std::function<QWidget*()>& accountMenuFactory()
{
    static std::function<QWidget*()> factory;
    return factory;
}

// A missing key and a value of another type both give an empty string; get would throw on the
// latter, and the configuration comes from outside the program.
QString textOf(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

bool isWebAddress(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// A banner: the picture (an address or a local file), opening its link when it has one.
class Banner : public CacheWebImage
{
public:
    Banner(const QString& address, QString link)
        : CacheWebImage(address)
        , m_link(std::move(link))
    {
        setObjectName(QStringLiteral("homeBanner"));
        setMinimumHeight(120);
        // The member is tested, not the parameter, which has been moved from by now.
        if (!m_link.isEmpty())
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && !m_link.isEmpty())
            LaunchLink::launcher(this, m_link);
    }

private:
    QString m_link;
};

// A click on an item's picture is a click on its caption.
class ClickThrough : public QObject
{
public:
    // Owned by the picture it watches, so it needs no other owner. The caption may be destroyed
    // first, which is why it is held by a QPointer and tested on each event.
    ClickThrough(QAbstractButton* button, QWidget* picture)
        : QObject(picture)
        , m_button(button)
    {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The order matters: the cast to a mouse event is valid only once the type has been
        // checked. Other events return false and reach the picture as usual.
        if (event->type() != QEvent::MouseButtonRelease || m_button == nullptr
            || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // click() emits the button's own signal, so the picture needs no handlers of its own, and
        // a disabled caption ignores both ways of clicking.
        m_button->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_button;
};

// An item of the user area: its picture centred over its caption.
QVBoxLayout* itemColumn(QWidget* item, QWidget* picture, QPushButton* caption)
{
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    // Not leaked: it makes itself a child of the picture.
    new ClickThrough(caption, picture);
    return column;
}

} // namespace

HomeSettingPage::HomeSettingPage(QWidget* parent)
    : JState(parent)
    , m_accountArea(new QWidget)
    , m_account(new QPushButton)
    , m_setting(new QPushButton)
    , m_feedback(new QWidget)
    , m_feedbackButton(new QPushButton)
    , m_badge(new SerialNumberImage(QStringLiteral("ic_feedback"), 0, 40))
    , m_banners(new QVBoxLayout)
{
    setObjectName(QStringLiteral("homeSettingPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    m_accountArea->setObjectName(QStringLiteral("homeAccountArea"));
    m_account->setObjectName(QStringLiteral("homeAccount"));
    m_account->setFlat(true);
    // The user is looked up at the click. Once someone is signed in, the button only shows the
    // name and does nothing.
    connect(m_account, &QPushButton::clicked, this, [] {
        if (!Application::state().user)
            EventBusExt::getDefault().fire(ShowLoginEvent{});
    });
    auto* person = new SerialNumberImage(QStringLiteral("ic_person"), 0, 52);
    person->setObjectName(QStringLiteral("homeAccountPicture"));
    itemColumn(m_accountArea, person, m_account);
    column->addWidget(m_accountArea);
    column->addSpacing(10);

    // Settings and feedback: each a picture of the same size over its caption, so both captions line up.
    auto* buttons = new QHBoxLayout;
    auto* settingArea = new QWidget;
    settingArea->setObjectName(QStringLiteral("homeSettingArea"));
    m_setting->setObjectName(QStringLiteral("homeSetting"));
    m_setting->setFlat(true);
    connect(m_setting, &QPushButton::clicked, this, [this] {
        if (QWidget* page = GlobalRouters::appRouter().build(QLatin1String(kSettingRoute))) {
            PageDialogOptions options;
            options.titleKey = QStringLiteral("mineInfoSet");
            showPageDialog(this, QString(), page, options);
        }
    });
    auto* settingPicture = new SerialNumberImage(QStringLiteral("ic_setting"), 0, 40);
    settingPicture->setObjectName(QStringLiteral("homeSettingPicture"));
    itemColumn(settingArea, settingPicture, m_setting);
    buttons->addWidget(settingArea, 1);
    m_feedback->setObjectName(QStringLiteral("homeFeedbackArea"));
    m_badge->setObjectName(QStringLiteral("homeFeedbackBadge"));
    m_feedbackButton->setObjectName(QStringLiteral("homeFeedback"));
    m_feedbackButton->setFlat(true);
    // Signed out, the user gets a message; an account without a username is passed over silently,
    // and no page is built in either case.
    connect(m_feedbackButton, &QPushButton::clicked, this, [this] {
        const auto& user = Application::state().user;
        if (!user) {
            toast(this, orv::tr("toastLoginFirst"), kToastError);
            return;
        }
        if (!user->username || user->username->isEmpty())
            return;
        QWidget* page = GlobalRouters::appRouter().build(QLatin1String(kFeedbackRoute));
        if (page == nullptr)
            return;
        DialogHandle handle = showPageDialog(this, orv::tr("mineInfoSuggestion"), page);
        // Replies may have been read while the dialog was open, so the badge is drawn again when
        // it closes.
        handle.result.then(this, Async::reported([this](const QVariant&) { refresh(); }));
    });
    itemColumn(m_feedback, m_badge, m_feedbackButton);
    buttons->addWidget(m_feedback, 1);
    column->addLayout(buttons);

    auto* bannerArea = new QWidget;
    bannerArea->setLayout(m_banners);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("homeBanners"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(bannerArea);
    column->addWidget(scroll, 1);

    // Changes of the configuration can affect the hidden feedback entry as well as the banners,
    // hence the full redraw.
    m_subscriptions.push_back(
            EventBusExt::getDefault().on<ConfigChangeEvent>([this](const ConfigChangeEvent&) { refresh(); }));
    m_subscriptions.push_back(
            EventBusExt::getDefault().on<FeedbackReadEvent>([this](const FeedbackReadEvent&) {
                // Only the number has changed, so the banners are not rebuilt for it. Signed out,
                // the badge shows 0 whatever count is still stored.
                m_badge->setCount(Application::state().user ? FeedbackUtils::unreadCount() : 0);
            }));
    connect(&LoginManager::instance(), &LoginManager::loginChanged, this, &HomeSettingPage::refresh);
    // The login restored at start arrives from the keyring after the column may be drawn.
    // The unread check of the first show found nobody signed in then; it runs again for the restored user.
    connect(&LoginManager::instance(), &LoginManager::userRestored, this, [this] {
        refresh();
        if (Application::state().user)
            checkUnread();
    });
    refresh();
}

// Only stores the factory. A page that is already drawn takes it up at its next refresh with a
// user signed in.
void HomeSettingPage::setAccountMenuFactory(std::function<QWidget*()> factory)
{
    accountMenuFactory() = std::move(factory);
}

HomeSettingPage::~HomeSettingPage()
{
    m_subscriptions.clear();
}

void HomeSettingPage::onFirstInit()
{
    checkUnread();
}

void HomeSettingPage::checkUnread()
{
    // The answer may come after the page has been closed; the pointer is then null and the answer
    // is dropped.
    const QPointer<HomeSettingPage> self(this);
    FeedbackUtils::getUnreadMessageCount([self] {
        if (!self)
            return;
        // The count arrives after the first drawing: the badge shows it now.
        self->refresh();
        if (FeedbackUtils::unreadCount() > 0)
            toast(self, orv::tr("feedbackNewMsg"), kToastInfo);
    });
}

void HomeSettingPage::retranslate()
{
    refresh();
}

void HomeSettingPage::refresh()
{
    const auto& user = Application::state().user;
    // The menu is made once, at the first refresh that finds both a user and a factory. After a
    // sign-out it is hidden and kept for the next login.
    if (user && m_accountMenu == nullptr && accountMenuFactory()) {
        m_accountMenu = accountMenuFactory()();
        // Goes directly below the account area: with the area at index 0, the menu is inserted at
        // 1. Only one of the two is visible at a time.
        if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
            column->insertWidget(column->indexOf(m_accountArea) + 1, m_accountMenu);
    }
    if (m_accountMenu != nullptr)
        m_accountMenu->setVisible(user.has_value());
    // Without a menu, the plain account area stays visible for a signed-in user too and shows the
    // name.
    m_accountArea->setVisible(!user || m_accountMenu == nullptr);
    if (user) {
        // The nickname comes first, then the username; with neither, the caption is empty.
        const QString name = user->nickname.value_or(user->username.value_or(QString()));
        m_account->setText(name);
    } else {
        m_account->setText(orv::tr("homeLoginHint"));
    }
    m_setting->setText(orv::tr("mineInfoSet"));
    m_feedbackButton->setText(orv::tr("mineInfoSuggestion"));
    m_feedback->setVisible(!Application::hideMenus().contains(QStringLiteral("0-6")));
    m_badge->setCount(user ? FeedbackUtils::unreadCount() : 0);
    rebuildBanners();
}

// Discards the banners and builds them again from the configuration. Each level is checked for its
// JSON type, so a missing or malformed banner list leaves an empty column and a malformed entry is
// skipped alone.
void HomeSettingPage::rebuildBanners()
{
    while (QLayoutItem* item = m_banners->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto& config = Application::state().pConfig;
    if (config && config->is_object()) {
        const auto it = config->find("banner");
        if (it != config->end() && it->is_array()) {
            for (const auto& banner : *it) {
                if (!banner.is_object())
                    continue;
                // The copy downloaded at start when there is one: the picture is not fetched again.
                // Otherwise only a web address is shown: the service must not make us read local files.
                NavImageEntity entry;
                entry.image = textOf(banner, "image");
                QString shown = entry.downloadedCopy().value_or(QString());
                if (shown.isEmpty() && isWebAddress(entry.image))
                    shown = entry.image;
                m_banners->addWidget(new Banner(shown, textOf(banner, "link")));
            }
        }
    }
    // Keeps the banners at the top. The loop above removes this stretch along with them, so it is
    // added again every time.
    m_banners->addStretch(1);
}

} // namespace orv
