/*
 * Builds the home tab as three columns and keeps them in step with the chosen route, the login and
 * the configuration. A choice goes through chooseRoute, which records it in m_route, lets
 * showRoute find or build the page, and then rebuilds the left column so the highlight follows.
 * The left column keeps no state of its own: rebuildLeft discards it and derives it again from
 * m_route, the user, the hidden menus and the configuration, on login, configuration and language
 * events. The library routes must be registered by install before showRoute can build their pages.
 */
#include "library/home_page.h"

#include "cloud/cloud_events.h"
#include "cloud/login_manager.h"
#include "cloud/role.h"
#include "library/home_setting_page.h"
#include "library/library_events.h"
#include "library/private_template_page.h"
#include "library/public_template_page.h"
#include "library/recent_template_page.h"
#include "library/share_template_page.h"
#include "library/template_list_page.h"
#include "shell/app_events.h"
#include "shell/application.h"
#include "shell/create_template_dialog.h"
#include "shell/lang_util.h"
#include "shell/launch_link.h"
#include "shell/main_page.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/router.h"
#include "shell/translations.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

// Declared outside the namespace so that the call in install reaches the global function; a
// declaration inside orv would name a different one.
void initShellResources();

namespace orv {
namespace {

// Two full turns of the 600 ms animation, so the icon stops close to where it began. The time is
// fixed: it does not wait for a page to finish loading.
constexpr int kRefreshMs = 1200;

// The configuration names what to hide, not what to show, so an id that is absent from the list
// counts as shown.
bool shown(const char* id)
{
    return !Application::hideMenus().contains(QLatin1String(id));
}

// Both the user and the role may be absent; either gap counts as not an administrator. The answer
// is not kept, so rebuildLeft asks again each time it runs.
bool isAdmin()
{
    const auto& user = Application::state().user;
    return user && user->role && user->role->roleId == QLatin1String(kAdminRoleId);
}

// Gives a value only for a non-empty string, so callers can use the result itself as the test for
// showing an entry. The type is checked before get, which would throw on a number or null:
// {"mall": 5} yields nullopt, just as a missing key does.
std::optional<QString> configText(const char* key)
{
    const auto& config = Application::state().pConfig;
    if (!config || !config->is_object())
        return std::nullopt;
    const auto it = config->find(key);
    if (it == config->end() || !it->is_string() || it->get<std::string>().empty())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The app button: the pointer over it shows the download code.
class AppButton : public QPushButton
{
public:
    AppButton()
    {
        setObjectName(QStringLiteral("homeAppButton"));
        setIcon(QIcon(QStringLiteral(":/images/ic_home_left_app.svg")));
        setText(QStringLiteral("App"));
        setFlat(true);
    }

protected:
    // The button only announces the hover on the event bus; HomePage owns the picture and places
    // it. The button can thus be discarded and rebuilt with the left column without holding a
    // pointer to the picture.
    void enterEvent(QEnterEvent* event) override
    {
        QPushButton::enterEvent(event);
        EventBusExt::getDefault().fire(DisplayDownloadAppQRCode{{}, true});
    }

    void leaveEvent(QEvent* event) override
    {
        QPushButton::leaveEvent(event);
        EventBusExt::getDefault().fire(DisplayDownloadAppQRCode{{}, false});
    }
};

} // namespace

// Registers factories, not pages: nothing is built until a route is first asked for. The
// administrators' routes used further down are not registered here, which is why the callers of
// build check for null.
void HomePage::install()
{
    initShellResources();
    Router& router = GlobalRouters::appRouter();
    router.add(QLatin1String(GlobalRouters::kRecent), [] { return new RecentTemplatePage; });
    router.add(QLatin1String(GlobalRouters::kList), [] { return new TemplateListPage; });
    // The same class serves two routes; the kind passed here is what tells the local list from the
    // recent one.
    router.add(QLatin1String(GlobalRouters::kLocal),
               [] { return new RecentTemplatePage(RecentTemplatePage::Kind::Local); });
    router.add(QLatin1String(GlobalRouters::kPrivate), [] { return new PrivateTemplatePage; });
    router.add(QLatin1String(GlobalRouters::kPublic), [] { return new PublicTemplatePage; });
    router.add(QLatin1String(GlobalRouters::kShare), [] { return new ShareTemplatePage; });
    MainPage::setHomePageFactory([] { return new HomePage; });
}

// The widgets made without a parent are adopted when their layouts are attached to this page. The
// download code gets its parent here instead, because it joins no layout and floats over the
// columns.
HomePage::HomePage(QWidget* parent)
    : JState(parent)
    , m_route(QLatin1String(GlobalRouters::kList))
    , m_left(new QWidget)
    , m_entries(new QVBoxLayout)
    , m_right(new QStackedWidget)
    , m_refresh(new QToolButton)
    , m_turn(new QVariantAnimation(this))
    , m_qrCode(new QLabel(this))
    , m_settings(new HomeSettingPage)
{
    setObjectName(QStringLiteral("homePage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_left->setObjectName(QStringLiteral("homeLeftSide"));
    m_left->setFixedWidth(200);
    auto* leftColumn = new QVBoxLayout(m_left);
    leftColumn->addLayout(m_entries);
    leftColumn->addStretch(1);
    row->addWidget(m_left);

    auto* rightArea = new QWidget;
    rightArea->setObjectName(QStringLiteral("homeRightSide"));
    auto* rightColumn = new QVBoxLayout(rightArea);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 6, 10, 0);
    m_refresh->setObjectName(QStringLiteral("homeRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(20, 20));
    m_refresh->setProperty("turning", false);
    // One turn in 600 ms while a refresh runs.
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(600);
    // A loop count of -1 repeats until stop is called, so the end of the turning is decided by the
    // timer in refresh alone.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        drawRefreshIcon(value.toReal());
    });
    // The button has no icon until one is drawn, and the animation draws only while it runs.
    drawRefreshIcon(0);
    connect(m_refresh, &QToolButton::clicked, this, &HomePage::refresh);
    bar->addWidget(m_refresh);
    bar->addStretch(1);
    rightColumn->addLayout(bar);
    rightColumn->addWidget(m_right, 1);
    row->addWidget(rightArea, 1);

    m_settings->setFixedWidth(300);
    row->addWidget(m_settings);

    m_qrCode->setObjectName(QStringLiteral("homeDownloadQr"));
    m_qrCode->hide();

    EventBus& bus = EventBusExt::getDefault();
    // The handlers capture this, so the subscriptions are held in a member and end with the page.
    m_subscriptions.push_back(bus.on<ChangeLanguageEvent>([this](const ChangeLanguageEvent&) {
        // Every cached page is rebuilt in the new language; the shown one at once, and reloaded.
        const QString route = m_route;
        for (const auto& page : std::as_const(m_pages))
            delete page.second.data();
        // The deleted pages leave null pointers in the list. showRoute would pass over them, but
        // without this each language change would add another dead entry for the same route.
        m_pages.clear();
        showRoute(route);
        // Fired after showRoute, so that the page it is meant for has already been built.
        EventBusExt::getDefault().fire(TemplateRefreshEvent{route});
        rebuildLeft();
    }));
    m_subscriptions.push_back(bus.on<LoginSucceedEvent>([this](const LoginSucceedEvent&) { rebuildLeft(); }));
    m_subscriptions.push_back(bus.on<ConfigChangeEvent>([this](const ConfigChangeEvent&) { rebuildLeft(); }));
    m_subscriptions.push_back(bus.on<DisplayDownloadAppQRCode>([this](const DisplayDownloadAppQRCode& e) {
        m_qrCode->setVisible(e.show);
        if (e.show) {
            // Worked out at each showing, since the window may have been resized in between. With
            // a page 800 high and a code 150 high, the top edge lies at 800 - 150 - 60 = 590,
            // leaving 60 pixels below it.
            m_qrCode->move(20, height() - m_qrCode->height() - 60);
            m_qrCode->raise();
        }
    }));
    connect(&LoginManager::instance(), &LoginManager::loginChanged, this, &HomePage::rebuildLeft);
    // The texts and the download code now, not only when the language later changes.
    retranslate();
    // showRoute is enough here: retranslate has just built the left column with m_route already
    // set, so chooseRoute would only build it a second time.
    showRoute(m_route);
}

// The event handlers are dropped first, so none of them can run against a page that is partly torn
// down.
HomePage::~HomePage()
{
    m_subscriptions.clear();
}

void HomePage::retranslate()
{
    rebuildLeft();
    m_refresh->setToolTip(orv::tr("refresh"));
    const QPixmap code(LangUtil::isChinese() ? QStringLiteral(":/images/ic_download_app.png")
                                             : QStringLiteral(":/images/ic_download_app_en.png"));
    // When the picture cannot be loaded the pixmap is null, and a text takes its place.
    if (!code.isNull())
        m_qrCode->setPixmap(code);
    else
        m_qrCode->setText(orv::tr("downloadApp"));
    // No layout sizes this label, so it must take the size of its new content itself; the hover
    // handler relies on that height to place it.
    m_qrCode->adjustSize();
}

// Pages are appended when first built, which gives the order of first use. An entry whose page has
// been destroyed elsewhere holds a null pointer and is left out.
QStringList HomePage::cachedRoutes() const
{
    QStringList routes;
    for (const auto& page : m_pages) {
        if (page.second)
            routes.append(page.first);
    }
    return routes;
}

// m_route has to change before rebuildLeft runs, as the highlight is found by comparing each
// entry's route with it.
void HomePage::chooseRoute(const QString& route)
{
    m_route = route;
    showRoute(route);
    rebuildLeft();
}

// A page already built is only brought to the front, with its scroll position and other state as
// they were; nothing is reloaded. This method does not touch m_route or the left column, which is
// the caller's part.
void HomePage::showRoute(const QString& route)
{
    for (const auto& page : std::as_const(m_pages)) {
        if (page.first == route && page.second) {
            m_right->setCurrentWidget(page.second);
            return;
        }
    }
    QWidget* page = GlobalRouters::appRouter().build(route);
    // With no page for the route, the work area keeps showing what it had and nothing is cached,
    // so a later call tries again.
    if (page == nullptr)
        return;
    m_pages.append({route, page});
    m_right->addWidget(page);
    m_right->setCurrentWidget(page);
}

// Announces the refresh with the current route and turns the icon for a fixed time. m_refreshing
// is the lock, and the turning property mirrors it on the button, where it can be read from
// outside the class.
void HomePage::refresh()
{
    // A click while the icon turns is ignored.
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_refresh->setProperty("turning", true);
    m_turn->start();
    EventBusExt::getDefault().fire(TemplateRefreshEvent{m_route});
    // With this as context, the timer's callback is dropped if the page is destroyed before the
    // time is up.
    QTimer::singleShot(kRefreshMs, this, [this] {
        m_refreshing = false;
        m_turn->stop();
        m_refresh->setProperty("turning", false);
        // stop leaves the icon at whatever angle it had reached, so it is drawn upright again.
        drawRefreshIcon(0);
    });
}

// Draws the icon afresh for each animation step. The pixmap is measured in device pixels but
// painted in logical ones: at a ratio of 2 it holds 40 x 40 pixels, while the coordinates still
// run from 0 to 20, which keeps the icon sharp.
void HomePage::drawRefreshIcon(qreal degrees)
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rotation turns about the origin, so the centre (10, 10) is moved there first and moved back
    // afterwards; without this the icon would swing around its top left corner.
    painter.translate(10, 10);
    painter.rotate(degrees);
    painter.translate(-10, -10);
    QSvgRenderer(QStringLiteral(":/images/ic_home_refresh.svg")).render(&painter, QRectF(0, 0, 20, 20));
    painter.end();
    m_refresh->setIcon(QIcon(pixmap));
}

void HomePage::rebuildLeft()
{
    // After a sign-out the administrators' page gives way to the library.
    if (m_route == QLatin1String(GlobalRouters::kServiceProvidersList) && !Application::state().user) {
        // The route changes at once, so the entries built below already highlight the library. The
        // page itself is switched on the next pass of the event loop, because chooseRoute calls
        // rebuildLeft and would otherwise re-enter it halfway through.
        m_route = QLatin1String(GlobalRouters::kList);
        QTimer::singleShot(0, this, [this] { chooseRoute(QLatin1String(GlobalRouters::kList)); });
    }
    // Empties the column, stretches included; for those widget() is null. Deleting a layout item
    // does not delete its widget, so the two are disposed of separately.
    while (QLayoutItem* item = m_entries->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // This often runs inside the clicked signal of one of these very buttons. Deleting it
            // at once would destroy the sender, and the route captured by its handler, during the
            // call; hiding it first keeps it from showing until it goes.
            widget->deleteLater();
        }
        delete item;
    }
    // Adds one button. A route makes it an entry that can be selected and opens in the work area;
    // with an empty route, the action runs instead and the entry is never highlighted.
    auto entry = [this](const QString& name,
                        const QString& text,
                        const QString& route,
                        std::function<void()> action) {
        static const QHash<QString, QString> icons{
                {QStringLiteral("homeNew"), QStringLiteral("ic_home_new")},
                {QStringLiteral("homeRecent"), QStringLiteral("ic_home_recent")},
                {QStringLiteral("homeTemplates"), QStringLiteral("ic_home_templates")},
                {QStringLiteral("homeShare"), QStringLiteral("ic_home_share")},
                {QStringLiteral("homeEditVendor"), QStringLiteral("ic_home_vendor")},
                {QStringLiteral("homeAdminFeedback"), QStringLiteral("ic_home_feedback")},
                {QStringLiteral("homeTutorial"), QStringLiteral("ic_home_tutorial")},
                {QStringLiteral("homeContactUs"), QStringLiteral("ic_home_contact")},
                {QStringLiteral("homeMall"), QStringLiteral("ic_home_mall")},
        };
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(icons.value(name))));
        button->setIconSize(QSize(20, 20));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        const bool selected = !route.isEmpty() && route == m_route;
        button->setProperty("selected", selected);
        button->setStyleSheet(
                selected ? QStringLiteral("text-align: left; padding: 10px 16px; color: #397CE8; "
                                          "background: #EAF1FD; border: none; border-radius: 6px;")
                         : QStringLiteral("text-align: left; padding: 10px 16px; color: #333; "
                                          "border: none;"));
        connect(button, &QPushButton::clicked, this, [this, route, action] {
            if (!route.isEmpty())
                chooseRoute(route);
            else if (action)
                action();
        });
        m_entries->addWidget(button);
    };
    entry(QStringLiteral("homeNew"), orv::tr("fragmentTemplateNew"), {}, [this] {
        // Counted at the click, not when the button is built, since sets are opened and closed in
        // the meantime.
        if (MainPage::templateSetList().size() >= MainPage::kMaxOpenSets) {
            toast(this, orv::tr("windowLimitToast"), kToastError);
            return;
        }
        showCreateTemplateDialog(this);
    });
    entry(QStringLiteral("homeRecent"), orv::tr("home.latestUse"), QLatin1String(GlobalRouters::kRecent), {});
    entry(QStringLiteral("homeTemplates"), orv::tr("mineTemplates"), QLatin1String(GlobalRouters::kList), {});
    if (shown("0-1"))
        entry(QStringLiteral("homeShare"),
              orv::tr("shareTemplates"),
              QLatin1String(GlobalRouters::kShare),
              {});
    if (isAdmin()) {
        entry(QStringLiteral("homeEditVendor"),
              orv::tr("vendor.changeVendor"),
              QLatin1String(GlobalRouters::kServiceProvidersList),
              {});
        // Opens in a dialog with a page built anew each time, so it takes no place in the page
        // cache and leaves m_route alone.
        entry(QStringLiteral("homeAdminFeedback"), QStringLiteral("用户反馈"), {}, [this] {
            if (QWidget* page =
                        GlobalRouters::appRouter().build(QLatin1String(GlobalRouters::kAdminUserFeedback)))
                showPageDialog(this, QStringLiteral("用户反馈"), page);
        });
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E5E5E5;"));
    m_entries->addWidget(divider);
    // The title key is captured as a bare pointer, so it must outlive the button, as string
    // literals do. It is translated at the click rather than when the entry is built.
    auto pageDialog = [this](const char* titleKey, const QString& route) {
        return [this, titleKey, route] {
            if (QWidget* page = GlobalRouters::appRouter().build(route))
                showPageDialog(this, orv::tr(titleKey), page);
        };
    };
    if (shown("0-2"))
        entry(QStringLiteral("homeTutorial"),
              orv::tr("tutorial"),
              {},
              pageDialog("tutorial", QStringLiteral("/app/tutorial")));
    if (shown("0-3"))
        entry(QStringLiteral("homeContactUs"),
              orv::tr("contactUs"),
              {},
              pageDialog("contactUs", QStringLiteral("/app/contactUs")));
    // The address is copied into the handler; a changed configuration reaches it because
    // ConfigChangeEvent rebuilds the column.
    if (const std::optional<QString> mall = configText("mall"))
        entry(QStringLiteral("homeMall"), orv::tr("mineInfoShop"), {}, [this, mall] {
            LaunchLink::launcher(this, *mall);
        });

    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("homeLeftButtons"));
    auto* buttonRow = new QHBoxLayout(buttons);
    const std::optional<QString> website = configText("homeWebsite");
    // Needs both: the menu must not be hidden and the configuration must give an address to open.
    if (shown("0-4") && website) {
        auto* site = new QPushButton(QStringLiteral("Web"));
        site->setObjectName(QStringLiteral("homeWebsiteButton"));
        site->setIcon(QIcon(QStringLiteral(":/images/ic_home_web.svg")));
        site->setFlat(true);
        connect(site, &QPushButton::clicked, this, [this, website] { LaunchLink::launcher(this, *website); });
        buttonRow->addWidget(site);
    }
    if (shown("0-5"))
        buttonRow->addWidget(new AppButton);
    buttonRow->addStretch(1);
    m_entries->addStretch(1);
    m_entries->addWidget(buttons);
}

} // namespace orv
