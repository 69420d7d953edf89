/*
 * Runs the check for a new version from the request to what the user sees. A fake cloud serves an
 * XML feed, AppMethodChannel::upgrade fetches it, and the outcome is a dialog, a toast or silence,
 * depending on who asked and on the version stored in SpUtils. The fixture points the feed URL,
 * the link opener and the cloud environment at its own objects, and TearDown resets these global
 * settings. A test changes the feed by calling serve again before its next check.
 */
#include "shell/upgrade_util.h"

#include "../cloud/cloud_fixture.h"
#include "../library/library_fixture.h"
#include "cloud/update_check.h"
#include "platform/url_launcher.h"
#include "shell/app_events.h"
#include "shell/app_method_channel.h"

#include <QPushButton>
#include <QScopeGuard>

namespace orv {
namespace {

using test::click;
using test::drainBus;
using test::findVisible;
using test::waitFor;

// Builds a feed with a single release. The sparkle prefix has to be declared on the root for
// sparkle:version to be valid, and both arguments go in unescaped, so they must be plain XML text.
QByteArray feedWith(const char* version, const char* link)
{
    return QByteArray(
                   R"(<?xml version="1.0"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)")
           + "<item><sparkle:version>" + version + "</sparkle:version><link>" + link
           + "</link></item></channel></rss>";
}

/// The main window with the update feed served by the fake service; links are recorded, not opened.
class UpgradeTest : public test::LibraryFixture
{
protected:
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        LibraryFixture::SetUp();
        useFakeCloud(cloud);
        UpdateCheck::setFeedUrl(cloud.url(QStringLiteral("/feed")));
        // The opener captures this and the feed URL points at the cloud member, so both have to be
        // reset in TearDown before the fixture is destroyed.
        UrlLauncher::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // The default release is numbered far above the program's own version, so it counts as
        // newer.
        serve(feedWith("999.0.1", "https://example.com/download"));
    }

    void TearDown() override
    {
        UrlLauncher::setOpener({});
        UpdateCheck::setFeedUrl(QUrl());
        LibraryFixture::TearDown();
        CloudEnv::install(nullptr);
    }

    // Sets the answer for the feed's path; calling it again changes what the next check receives.
    void serve(const QByteArray& body, int status = 200)
    {
        FakeReply reply = FakeReply::text(status, status == 200 ? "OK" : "Failed", body);
        reply.contentType = "application/xml";
        cloud.route(QStringLiteral("/feed"), reply);
    }

    // Waits with the event loop running, which the network reply needs. The result is read only
    // once the future has finished, as reading it earlier would block; a timeout therefore fails
    // the expectation and also returns false.
    bool upgrade(bool background)
    {
        QFuture<bool> done = AppMethodChannel::upgrade(&m_window, background);
        EXPECT_TRUE(waitFor([&done] { return done.isFinished(); }, 8000));
        return done.isFinished() && done.result();
    }

    // Counts requests to any path of the fake service, not just the feed's.
    [[nodiscard]] int feedRequests() const { return int(cloud.requests().size()); }

    FakeCloud cloud;
    QList<QUrl> opened;
};

TEST_F(UpgradeTest, ANewerReleaseIsShownWithItsLinkAndCanBeIgnoredForTheBackgroundCheck)
{
    ASSERT_TRUE(upgrade(false));
    auto* message = findVisible<QLabel>(&m_window, QStringLiteral("upgradeMessage"));
    ASSERT_NE(message, nullptr);
    // The table's text with its {} filled, followed by one more line break.
    EXPECT_EQ(message->text(), QStringLiteral("New version 999.0.1 found \n upgrade now?\n"));
    EXPECT_EQ(findVisible<QLabel>(&m_window, QStringLiteral("upgradeLink"))->text(),
              QStringLiteral("https://example.com/download"));
    EXPECT_EQ(SpUtils::getNewAppVersionFound(), QStringLiteral("999.0.1"));
    click(findVisible(&m_window, QStringLiteral("upgradeUpgrade")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/download"))})
            << "only opened, never run";
    // The dialog may close with a delay, and the next check must not find the old one still open.
    ASSERT_TRUE(waitFor([this] { return !findVisible(&m_window, QStringLiteral("upgradeMessage")); }));

    ASSERT_TRUE(upgrade(true));
    ASSERT_TRUE(
            waitFor([this] { return findVisible(&m_window, QStringLiteral("upgradeIgnore")) != nullptr; }));
    click(findVisible(&m_window, QStringLiteral("upgradeIgnore")));
    // Ignoring keeps the version and adds a mark to it. The mark holds for this version only, so
    // 999.0.2 further down is shown in the background again.
    EXPECT_EQ(SpUtils::getNewAppVersionFound(), QStringLiteral("999.0.1@IGNORE"));
    ASSERT_TRUE(waitFor([this] { return !findVisible(&m_window, QStringLiteral("upgradeMessage")); }));

    // The ignored release stays silent in the background, not when asked for; a later one shows again.
    EXPECT_TRUE(upgrade(true));
    // Delivers whatever is still queued, so that a dialog merely running late cannot pass for a
    // silent check.
    drainBus();
    EXPECT_EQ(findVisible(&m_window, QStringLiteral("upgradeMessage")), nullptr);
    EXPECT_TRUE(upgrade(false));
    ASSERT_NE(findVisible(&m_window, QStringLiteral("upgradeCancel")), nullptr);
    click(findVisible(&m_window, QStringLiteral("upgradeCancel")));
    serve(feedWith("999.0.2", "http://example.com/plain"));
    EXPECT_TRUE(upgrade(true));
    ASSERT_NE(findVisible(&m_window, QStringLiteral("upgradeMessage")), nullptr);
    EXPECT_FALSE(findVisible<QPushButton>(&m_window, QStringLiteral("upgradeUpgrade"))->isEnabled())
            << "a plain http link is not offered";
}

TEST_F(UpgradeTest, TwoChecksAtStartShowOneDialog)
{
    ASSERT_TRUE(upgrade(true));
    ASSERT_TRUE(upgrade(true));
    // Counts every visible message, because findVisible stops at the first and would not notice a
    // second dialog.
    int shown = 0;
    for (auto* message : m_window.findChildren<QLabel*>(QStringLiteral("upgradeMessage")))
        shown += message->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(UpgradeTest, AFailedCheckAnswersFalseAndTellsOnlyWhoAsked)
{
    serve("gone", 404);
    // The background check goes first: a toast left over from the other one would spoil the check
    // for silence.
    EXPECT_FALSE(upgrade(true));
    EXPECT_TRUE(toastText().isEmpty()) << "the background check stays silent";
    EXPECT_FALSE(upgrade(false));
    EXPECT_TRUE(toastText().startsWith(QStringLiteral("Could not check for a new version: ")));
    EXPECT_EQ(OverlayService::loadingDepth(), 0);

    // A feed without releases is still a successful check, so the answer is true although there is
    // nothing newer. False is left for checks that failed.
    serve("<rss><channel></channel></rss>");
    EXPECT_TRUE(upgrade(false));
    EXPECT_EQ(toastText(), QStringLiteral("This is the latest version"));
}

// The program's own texts, as the running program installs them.
class TranslatingEnvironment : public TestEnvironment
{
public:
    // Looks the key up at the time of the call, so the text follows whatever locale is set by
    // then.
    QString translate(const QString& key) const override { return orv::tr(key); }
};

// Without an update feed the check says so in the interface's language, not in English inside a Chinese
// window.
TEST_F(UpgradeTest, WithoutAFeedTheCheckSaysSoInTheInterfaceLanguage)
{
    UpdateCheck::setFeedUrl(QUrl());
    // Takes the place of the environment from SetUp; TearDown removes it again.
    CloudEnv::install(std::make_unique<TranslatingEnvironment>());
    Translations::instance().setLocale(QStringLiteral("zh_CN"));
    const auto restore = qScopeGuard([] { Translations::instance().setLocale(QStringLiteral("en")); });
    EXPECT_FALSE(upgrade(false));
    // Both the opening words and the reason behind the colon have to be in Chinese.
    EXPECT_EQ(toastText(), QStringLiteral("检查新版本失败：未配置更新源"));
    EXPECT_EQ(feedRequests(), 0);
}

TEST_F(UpgradeTest, TheMainPageChecksInTheBackgroundUnlessTheVendorHidesIt)
{
    // With no release in the feed, the check made here opens no dialog.
    serve("<rss><channel></channel></rss>");
    Application::state().pConfig = nlohmann::ordered_json{{"hideMenus", {"1-5"}}};
    EventBusExt::getDefault().fire(NewVendorConfigEvent{});
    drainBus();
    EXPECT_EQ(feedRequests(), 0);
    // Hiding another entry than "1-5" leaves the check on. The request is sent asynchronously, so
    // it is awaited, and the count of 1 includes anything the first event might have sent.
    Application::state().pConfig = nlohmann::ordered_json{{"hideMenus", {"0-1"}}};
    EventBusExt::getDefault().fire(NewVendorConfigEvent{});
    drainBus();
    ASSERT_TRUE(waitFor([this] { return feedRequests() == 1; }));
    EXPECT_EQ(cloud.requests().first().path, QStringLiteral("/feed"));
}

} // namespace
} // namespace orv
