/*
 * Drives the library's home page and its settings column as live widgets in the fixture's window,
 * and checks what a person would see. A test writes the signed-in user and the configuration into
 * the shared application state, builds a page, then clicks or hovers and reads widgets back by
 * object name. Visibility and page switches can lag behind the input, so steps wait on a condition
 * or drain the event bus before checking. State has to be in place before the page is built, or be
 * followed by a refresh or an event.
 */
#include "library/home_page.h"

#include "cloud/feedback_utils.h"
#include "cloud/role.h"
#include "library/home_setting_page.h"
#include "library/template_list_page.h"
#include "library_fixture.h"
#include "shell/app_events.h"
#include "shell/cache_web_image.h"
#include "shell/router.h"
#include "shell/serial_number_image.h"
#include "store/file_utils.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace orv {
namespace {

using test::click;
using test::drainBus;
using test::findVisible;
using test::waitFor;

// Builds an account whose role id is the only part the cases vary.
UserModel user(const char* roleId)
{
    UserModel account;
    account.username = QStringLiteral("someone@example.com");
    Role role;
    role.roleId = QLatin1String(roleId);
    account.role = role;
    return account;
}

class HomePageTest : public test::LibraryFixture
{
protected:
    void SetUp() override
    {
        // The base set-up resets the application state and clears the home page factory, so the
        // home page is installed after it, not before.
        test::LibraryFixture::SetUp();
        HomePage::install();
        FeedbackUtils::setUnreadCount(0);
    }

    void TearDown() override
    {
        // The factory and the unread count are set through static calls and would outlive this
        // test, so both are put back while the base fixture is still up.
        MainPage::setHomePageFactory({});
        FeedbackUtils::setUnreadCount(0);
        test::LibraryFixture::TearDown();
    }

    // Names come back in the order findChildren yields them, so comparing with a list checks order
    // as well as content. The page must already be on screen: isVisible() is false while an
    // ancestor is hidden, and the left column must exist because it is used without a null check.
    [[nodiscard]] QStringList leftEntries(const HomePage* home) const
    {
        QStringList names;
        const QWidget* left = home->findChild<QWidget*>(QStringLiteral("homeLeftSide"));
        for (const QPushButton* button : left->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->objectName().startsWith(QLatin1String("home")))
                names.append(button->objectName());
        }
        return names;
    }
};

TEST_F(HomePageTest, LeftColumnFollowsHiddenIdsAndTheAdministratorRole)
{
    struct Case
    {
        const char* name;
        std::optional<UserModel> user;
        std::optional<nlohmann::ordered_json> config;
        QStringList entries;
    };

    // These three lead the expected list in all the cases, whatever the role or the hidden ids.
    const QStringList always{
            QStringLiteral("homeNew"), QStringLiteral("homeRecent"), QStringLiteral("homeTemplates")};
    // The second and third cases work as a pair. Hiding 0-1, 0-2, 0-3 and 0-5 removes share,
    // tutorial, contact and app button, while the configured website still shows. Hiding 0-4
    // brings those four back but drops homeWebsiteButton, although the same website address is
    // configured.
    const Case cases[] = {
            {"no configuration",
             std::nullopt,
             std::nullopt,
             always
                     + QStringList{QStringLiteral("homeShare"),
                                   QStringLiteral("homeTutorial"),
                                   QStringLiteral("homeContactUs"),
                                   QStringLiteral("homeAppButton")}},
            {"hidden ids and a mall",
             user(kOrdinaryRoleId),
             nlohmann::ordered_json{{"hideMenus", {"0-1", "0-2", "0-3", "0-5"}},
                                    {"mall", "https://shop.example.com"},
                                    {"homeWebsite", "https://example.com"}},
             always + QStringList{QStringLiteral("homeMall"), QStringLiteral("homeWebsiteButton")}},
            {"administrator",
             user(kAdminRoleId),
             nlohmann::ordered_json{{"hideMenus", {"0-4"}}, {"homeWebsite", "https://example.com"}},
             always
                     + QStringList{QStringLiteral("homeShare"),
                                   QStringLiteral("homeEditVendor"),
                                   QStringLiteral("homeAdminFeedback"),
                                   QStringLiteral("homeTutorial"),
                                   QStringLiteral("homeContactUs"),
                                   QStringLiteral("homeAppButton")}},
            {"vendor administrator is no administrator here",
             user(kVendorAdminRoleId),
             std::nullopt,
             always
                     + QStringList{QStringLiteral("homeShare"),
                                   QStringLiteral("homeTutorial"),
                                   QStringLiteral("homeContactUs"),
                                   QStringLiteral("homeAppButton")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are assigned on each pass, null ones included, so nothing carries over from
        // the case before. This comes before the page is built.
        Application::state().user = c.user;
        Application::state().pConfig = c.config;
        auto* home = show(new HomePage);
        ASSERT_TRUE(waitFor(
                [home] { return home->findChild<QWidget*>(QStringLiteral("homeLeftSide"))->isVisible(); }));
        EXPECT_EQ(leftEntries(home), c.entries);
        // Every entry of the column carries its picture.
        for (const QPushButton* button :
             home->findChild<QWidget*>(QStringLiteral("homeLeftSide"))->findChildren<QPushButton*>()) {
            if (!button->isVisible() || !button->objectName().startsWith(QLatin1String("home")))
                continue;
            EXPECT_FALSE(button->icon().pixmap(QSize(20, 20)).isNull()) << button->objectName().toStdString();
        }
        // Without this the pages would pile up in the window until TearDown, each lying over the
        // last.
        delete home;
    }
}

TEST_F(HomePageTest, EntriesSwitchPagesThatKeepTheirStateUntilTheLanguageChanges)
{
    auto* home = show(new HomePage);
    ASSERT_TRUE(waitFor([home] { return findVisible(home, QStringLiteral("templateListPage")) != nullptr; }));
    // The pointer is kept so that a later lookup can prove the same page object came back, not an
    // equal new one.
    auto* library = findVisible<TemplateListPage>(home, QStringLiteral("templateListPage"));
    click(findVisible(library, QStringLiteral("tabPublic")));
    EXPECT_EQ(library->currentTab(), 2);
    EXPECT_NE(findVisible(home, QStringLiteral("publicTemplatePage")), nullptr);

    click(findVisible(home, QStringLiteral("homeRecent")));
    ASSERT_TRUE(
            waitFor([home] { return findVisible(home, QStringLiteral("recentTemplatePage")) != nullptr; }));
    EXPECT_EQ(home->route(), QString::fromLatin1(GlobalRouters::kRecent));
    // The column redraws its entries with the new highlight.
    ASSERT_TRUE(waitFor([home] { return findVisible(home, QStringLiteral("homeTemplates")) != nullptr; }));
    click(findVisible(home, QStringLiteral("homeTemplates")));
    ASSERT_TRUE(waitFor([home] { return findVisible(home, QStringLiteral("templateListPage")) != nullptr; }));
    EXPECT_EQ(findVisible<TemplateListPage>(home, QStringLiteral("templateListPage")), library);
    EXPECT_EQ(library->currentTab(), 2) << "the library keeps its tab";
    EXPECT_EQ(home->cachedRoutes(),
              (QStringList{QString::fromLatin1(GlobalRouters::kList),
                           QString::fromLatin1(GlobalRouters::kRecent)}));

    // Declared before the subscription because the handler writes to it by reference, and locals
    // are destroyed in reverse order.
    std::vector<QString> refreshed;
    Subscription heard = EventBusExt::getDefault().on<TemplateRefreshEvent>(
            [&refreshed](const TemplateRefreshEvent& event) { refreshed.push_back(event.routeName); });
    EventBusExt::getDefault().fire(ChangeLanguageEvent{});
    drainBus();
    EXPECT_EQ(home->cachedRoutes(), QStringList{QString::fromLatin1(GlobalRouters::kList)});
    // Looked up afresh instead of reusing the earlier pointer. Tab 0 where tab 2 was selected
    // shows that the page was built anew, and the route list shows that only the page on display
    // was rebuilt.
    auto* rebuilt = findVisible<TemplateListPage>(home, QStringLiteral("templateListPage"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->currentTab(), 0);
    EXPECT_EQ(refreshed, std::vector<QString>{QString::fromLatin1(GlobalRouters::kList)});

    // Two clicks on refresh within its turn post one refresh.
    refreshed.clear();
    ASSERT_TRUE(waitFor([home] { return findVisible(home, QStringLiteral("homeRefresh")) != nullptr; }));
    QWidget* refresh = findVisible(home, QStringLiteral("homeRefresh"));
    click(refresh);
    // Read without draining the bus: the click itself must set the flag, since the flag is what
    // the second click runs into.
    EXPECT_TRUE(refresh->property("turning").toBool());
    click(refresh);
    drainBus();
    EXPECT_EQ(refreshed.size(), 1u);
    // The icon rests again after its 1.2 s, and the next click refreshes.
    ASSERT_TRUE(waitFor([refresh] { return !refresh->property("turning").toBool(); }));
    click(refresh);
    drainBus();
    // The list was not cleared after the first pair of clicks, so the total goes from 1 to 2.
    EXPECT_EQ(refreshed.size(), 2u);
}

TEST_F(HomePageTest, NewRefusesASixthSet)
{
    auto* home = show(new HomePage);
    // Ids 1 to 5 fill the main page, so the click on new asks for a sixth.
    for (qint64 id : {1, 2, 3, 4, 5})
        m_main->openTemplate(TemplateSet::create(id, QStringLiteral("Open"), 80, 80, id, id));
    click(findVisible(home, QStringLiteral("homeNew")));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Open window limit exceeded"); }));
    // An empty message means no alert is visible, so the refusal comes as a toast alone.
    EXPECT_EQ(alertMessage(), QString());
}

// The user area's entries line up: each a picture over its caption, settings and feedback side by side with
// their pictures and captions on one line, the sign-in prompt centred under its picture.
TEST_F(HomePageTest, SettingsColumnEntriesLineUp)
{
    auto* settings = show(new HomeSettingPage);
    // Narrows the page after show() has stretched it over the window; processing events lets the
    // layout settle before positions are read.
    settings->setGeometry(0, 0, 300, m_window.height());
    QCoreApplication::processEvents();
    // Maps into the page's coordinates, so widgets with different parents can be compared. A
    // widget that is not visible gives a null rectangle.
    const auto rectOf = [settings](const char* name) {
        QWidget* widget = findVisible(settings, QLatin1String(name));
        return widget != nullptr ? QRect(widget->mapTo(settings, QPoint(0, 0)), widget->size()) : QRect();
    };
    const QRect account = rectOf("homeAccount");
    const QRect person = rectOf("homeAccountPicture");
    const QRect setting = rectOf("homeSetting");
    const QRect settingPicture = rectOf("homeSettingPicture");
    const QRect feedback = rectOf("homeFeedback");
    const QRect feedbackPicture = rectOf("homeFeedbackBadge");
    // Must come before the comparisons: a null QRect has bottom() -1, so a missing picture would
    // pass as lying above its caption.
    for (const QRect& shown : {account, person, setting, settingPicture, feedback, feedbackPicture})
        ASSERT_FALSE(shown.isNull());
    EXPECT_LT(person.bottom(), account.top());
    // One pixel of slack covers integer centres: from 0, a width of 40 centres on 19 and a width
    // of 41 on 20.
    EXPECT_NEAR(person.center().x(), account.center().x(), 1);
    EXPECT_LT(account.bottom(), settingPicture.top());
    EXPECT_EQ(settingPicture.size(), feedbackPicture.size());
    EXPECT_EQ(settingPicture.top(), feedbackPicture.top());
    EXPECT_EQ(setting.top(), feedback.top());
    EXPECT_LT(settingPicture.bottom(), setting.top());
    EXPECT_NEAR(settingPicture.center().x(), setting.center().x(), 1);
    EXPECT_NEAR(feedbackPicture.center().x(), feedback.center().x(), 1);
    for (const char* name : {"homeAccountPicture", "homeSettingPicture", "homeFeedbackBadge"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(settings->findChild<SerialNumberImage*>(QLatin1String(name))->hasPicture());
    }
}

TEST_F(HomePageTest, SettingsColumnBadgeAndFeedbackFollowTheLogin)
{
    FeedbackUtils::setUnreadCount(3);
    auto* settings = show(new HomeSettingPage);
    auto* badge = settings->findChild<SerialNumberImage*>(QStringLiteral("homeFeedbackBadge"));
    EXPECT_EQ(findVisible<QPushButton>(settings, QStringLiteral("homeAccount"))->text(),
              QStringLiteral("Login"));
    EXPECT_FALSE(badge->badgeShown()) << "signed out counts as no replies";
    click(findVisible(settings, QStringLiteral("homeFeedback")));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Please login first"); }));

    Application::state().user = user(kOrdinaryRoleId);
    FeedbackUtils::setUnreadCount(3);
    // The user was written straight into the state, so the page is told to read it again.
    settings->refresh();
    EXPECT_EQ(badge->count(), 3);

    // Each banner needs its own extra braces to become an object. Without them the two key and
    // value pairs would be read as one object instead of a list of two.
    Application::state().pConfig = nlohmann::ordered_json{
            {"hideMenus", {"0-6"}},
            {"banner", {{{"image", "https://example.com/a.png"}}, {{"image", "https://example.com/b.png"}}}}};
    EventBusExt::getDefault().fire(ConfigChangeEvent{});
    drainBus();
    EXPECT_EQ(findVisible(settings, QStringLiteral("homeFeedbackArea")), nullptr);
    EXPECT_NE(findVisible(settings, QStringLiteral("homeSetting")), nullptr);
    // Counts the visible ones because the banners share one object name and a single lookup could
    // not tell one from two.
    auto banners = [settings] {
        int shown = 0;
        for (QWidget* banner : settings->findChildren<QWidget*>(QStringLiteral("homeBanner")))
            shown += banner->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_TRUE(waitFor([&banners] { return banners() == 2; }));
}

// Pointing at the app button shows the download code, filled when the page was made: no language change
// has to come first.
TEST_F(HomePageTest, PointingAtTheAppButtonShowsTheDownloadCode)
{
    auto* home = show(new HomePage);
    auto* app = findVisible(home, QStringLiteral("homeAppButton"));
    ASSERT_NE(app, nullptr);
    auto* code = home->findChild<QLabel*>(QStringLiteral("homeDownloadQr"));
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->isVisible());
    // Starts the pointer off the button, so the next move really enters it.
    moveAway();
    QTest::mouseMove(app, app->rect().center());
    ASSERT_TRUE(waitFor([app] { return app->underMouse(); }));
    drainBus();
    ASSERT_TRUE(code->isVisible());
    // Either outcome counts as filled: a drawn code, or the caption text in its place.
    EXPECT_TRUE(!code->pixmap().isNull() || code->text() == orv::tr("downloadApp"))
            << code->text().toStdString();
    EXPECT_GT(code->width(), 1);
    moveAway();
    drainBus();
    EXPECT_FALSE(code->isVisible());
}

// A banner whose picture was downloaded at start shows that copy, with no fetch (its address cannot be
// reached); a banner without a copy whose address is not a web address shows nothing the service named.
TEST_F(HomePageTest, BannersShowTheirDownloadedCopy)
{
    QImage red(90, 36, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::optional<QString> splash = FileUtils::getDir(QLatin1String(FileUtils::kSplashDir));
    ASSERT_TRUE(splash.has_value());
    // The copy is named after the last part of the banner's address with another .png added:
    // banner-a.png becomes banner-a.png.png.
    ASSERT_TRUE(red.save(*splash + QStringLiteral("/banner-a.png.png"), "PNG"));
    QImage blue(90, 36, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // A valid, readable picture outside the splash folder, so the second banner's failure cannot
    // be put down to a missing or broken file.
    const QString localFile = m_dir.filePath(QStringLiteral("elsewhere.png"));
    ASSERT_TRUE(blue.save(localFile, "PNG"));

    Application::state().pConfig = nlohmann::ordered_json{
            {"banner",
             {{{"image", "http://127.0.0.1:9/banner-a.png"}, {"link", "https://example.com/"}},
              {{"image", QUrl::fromLocalFile(localFile).toString().toStdString()}}}}};
    auto* settings = show(new HomeSettingPage);
    QList<CacheWebImage*> banners;
    ASSERT_TRUE(waitFor([&] {
        banners.clear();
        for (auto* banner : settings->findChildren<CacheWebImage*>(QStringLiteral("homeBanner"))) {
            if (banner->isVisible())
                banners.append(banner);
        }
        // The size test comes first to guard the indexing. Accepting loaded or failed for the
        // first banner ends the wait on either result, and the assertion below then tells which it
        // was.
        return banners.size() == 2 && (banners[0]->loaded() || banners[0]->failed()) && banners[1]->failed();
    }));
    ASSERT_TRUE(banners[0]->loaded());
    EXPECT_EQ(banners[0]->image().size(), red.size());
    // Pixel 45, 18 is the middle of the 90 by 36 picture; PNG is lossless, so the colour must
    // match exactly.
    EXPECT_EQ(banners[0]->image().pixelColor(45, 18), QColor(Qt::red));
    EXPECT_TRUE(banners[1]->failed());
}

} // namespace
} // namespace orv
