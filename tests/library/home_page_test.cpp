#include "library/home_page.h"

#include "cloud/feedback_utils.h"
#include "cloud/role.h"
#include "library/home_setting_page.h"
#include "library/template_list_page.h"
#include "library_fixture.h"
#include "shell/app_events.h"
#include "shell/router.h"
#include "shell/serial_number_image.h"

#include <QPushButton>

namespace orv {
namespace {

using test::click;
using test::drainBus;
using test::findVisible;
using test::waitFor;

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
        test::LibraryFixture::SetUp();
        HomePage::install();
        FeedbackUtils::setUnreadCount(0);
    }

    void TearDown() override
    {
        MainPage::setHomePageFactory({});
        FeedbackUtils::setUnreadCount(0);
        test::LibraryFixture::TearDown();
    }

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

    const QStringList always{
            QStringLiteral("homeNew"), QStringLiteral("homeRecent"), QStringLiteral("homeTemplates")};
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
        delete home;
    }
}

TEST_F(HomePageTest, EntriesSwitchPagesThatKeepTheirStateUntilTheLanguageChanges)
{
    auto* home = show(new HomePage);
    ASSERT_TRUE(waitFor([home] { return findVisible(home, QStringLiteral("templateListPage")) != nullptr; }));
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

    std::vector<QString> refreshed;
    Subscription heard = EventBusExt::getDefault().on<TemplateRefreshEvent>(
            [&refreshed](const TemplateRefreshEvent& event) { refreshed.push_back(event.routeName); });
    EventBusExt::getDefault().fire(ChangeLanguageEvent{});
    drainBus();
    EXPECT_EQ(home->cachedRoutes(), QStringList{QString::fromLatin1(GlobalRouters::kList)});
    auto* rebuilt = findVisible<TemplateListPage>(home, QStringLiteral("templateListPage"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->currentTab(), 0);
    EXPECT_EQ(refreshed, std::vector<QString>{QString::fromLatin1(GlobalRouters::kList)});

    // Two clicks on refresh within its turn post one refresh.
    refreshed.clear();
    ASSERT_TRUE(waitFor([home] { return findVisible(home, QStringLiteral("homeRefresh")) != nullptr; }));
    QWidget* refresh = findVisible(home, QStringLiteral("homeRefresh"));
    click(refresh);
    EXPECT_TRUE(refresh->property("turning").toBool());
    click(refresh);
    drainBus();
    EXPECT_EQ(refreshed.size(), 1u);
    // The icon rests again after its 1.2 s, and the next click refreshes.
    ASSERT_TRUE(waitFor([refresh] { return !refresh->property("turning").toBool(); }));
    click(refresh);
    drainBus();
    EXPECT_EQ(refreshed.size(), 2u);
}

TEST_F(HomePageTest, NewRefusesASixthSet)
{
    auto* home = show(new HomePage);
    for (qint64 id : {1, 2, 3, 4, 5})
        m_main->openTemplate(TemplateSet::create(id, QStringLiteral("Open"), 80, 80, id, id));
    click(findVisible(home, QStringLiteral("homeNew")));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Open window limit exceeded"); }));
    EXPECT_EQ(alertMessage(), QString());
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
    settings->refresh();
    EXPECT_EQ(badge->count(), 3);

    Application::state().pConfig = nlohmann::ordered_json{
            {"hideMenus", {"0-6"}},
            {"banner", {{{"image", "https://example.com/a.png"}}, {{"image", "https://example.com/b.png"}}}}};
    EventBusExt::getDefault().fire(ConfigChangeEvent{});
    drainBus();
    EXPECT_EQ(findVisible(settings, QStringLiteral("homeFeedbackArea")), nullptr);
    EXPECT_NE(findVisible(settings, QStringLiteral("homeSetting")), nullptr);
    auto banners = [settings] {
        int shown = 0;
        for (QWidget* banner : settings->findChildren<QWidget*>(QStringLiteral("homeBanner")))
            shown += banner->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_TRUE(waitFor([&banners] { return banners() == 2; }));
}

} // namespace
} // namespace orv
