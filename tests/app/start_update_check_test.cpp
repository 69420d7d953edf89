#include "../cloud/cloud_fixture.h"
#include "app_fixture.h"
#include "cloud/update_check.h"
#include "shell/shell_fixture.h"

#include <QMainWindow>
#include <QTest>
#include <QTimer>

namespace orv {
namespace {

using test::findVisible;

/// The real start with a configuration stored by an earlier run, the service answering the vendor's
/// desktop configuration and an update feed that names an old release.
class StartUpdateCheckTest : public test::AppRunTest
{
protected:
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        AppRunTest::SetUp();
        m_savedHttp = HttpManager::getInstance().settings();
        HttpSettings settings;
        settings.baseUrl = m_cloud.url(QStringLiteral("/label/"));
        HttpManager::getInstance().setSettings(settings);
        const nlohmann::ordered_json config{{"vendorId", "v-9"},
                                            {"hideMenus", nlohmann::ordered_json::array()}};
        m_cloud.route(QStringLiteral("/label/vendor/getPConfig"), FakeReply::envelope(config));
        FakeReply feed = FakeReply::text(
                200,
                "OK",
                R"(<?xml version="1.0"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item><sparkle:version>0.0.1</sparkle:version><link>https://example.com/old</link></item></channel></rss>)");
        feed.contentType = "application/xml";
        m_cloud.route(QStringLiteral("/feed"), feed);
        UpdateCheck::setFeedUrl(m_cloud.url(QStringLiteral("/feed")));
        SpUtils::initWithFile(m_options.paths.preferencesFile);
        SpUtils::saveMineConfig(QString::fromStdString(config.dump()));
        SpUtils::close();
    }

    void TearDown() override
    {
        UpdateCheck::setFeedUrl(QUrl());
        HttpManager::getInstance().setSettings(m_savedHttp);
        CloudEnv::install(nullptr);
        AppRunTest::TearDown();
    }

    [[nodiscard]] int requestsTo(const char* path) const
    {
        int count = 0;
        for (const FakeRequest& request : m_cloud.requests())
            count += request.path == QLatin1String(path) ? 1 : 0;
        return count;
    }

    FakeCloud m_cloud;
    HttpSettings m_savedHttp;
};

// The stored configuration and the service's answer both announce a configuration; the feed is read once.
TEST_F(StartUpdateCheckTest, StartUpReadsTheUpdateFeedOnce)
{
    QMainWindow window;
    HostContext host{qApp, &window, {}};
    int feedReads = -1;
    QTimer::singleShot(0, &window, [&] {
        EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    test::drainBus();
                    return Application::state().configLoaded && requestsTo("/feed") >= 1;
                },
                10000));
        // A second check would be asked for by now; give its request the moment to arrive.
        QTest::qWait(500);
        test::drainBus();
        feedReads = requestsTo("/feed");
        window.close();
        QTimer::singleShot(
                0, &window, [&] { test::click(findVisible(&window, QStringLiteral("alertRightButton"))); });
    });
    EXPECT_EQ(runApp(host, m_options), 0);
    EXPECT_EQ(requestsTo("/label/vendor/getPConfig"), 1);
    EXPECT_EQ(feedReads, 1);
}

} // namespace
} // namespace orv
