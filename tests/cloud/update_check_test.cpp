/*
 * Tests update checking in two layers: the functions that order version texts and pick an item
 * from feed text are called directly, and the complete request runs against a fake cloud server.
 * feed() wraps item fragments in one RSS envelope, so both layers parse the same document shape.
 * The fixture points the static feed address at the fake server for the length of a test, and its
 * check() turns the callback into a return value by waiting for it. Tables of cases drive the
 * tests, and each case's name or texts go into the failure trace.
 */
#include "cloud/update_check.h"

#include "cloud_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

QByteArray feed(const QByteArray& items)
{
    // The raw string opens directly with the XML declaration because XML allows nothing before it,
    // not even a line break. The sparkle prefix must be bound here, or the prefixed names in the
    // items would be undeclared.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Orvelle</title>)"
           + items + "</channel></rss>";
}

TEST(UpdateCheckTest, VersionsCompareNumericallyComponentByComponent)
{
    // A missing component counts as zero, so 2.0 equals 2.0.0. The 21-digit component is 10^20,
    // beyond the range of a 64-bit integer, so the comparison has to work without converting to
    // one.
    const struct
    {
        const char* a;
        const char* b;
        // The sign of a against b, or nullopt when either text is not a readable version.
        std::optional<int> order;
    } cases[] = {
            {"1.10.0", "1.9.0", 1}, // the text order would say the opposite
            {"1.9.0", "1.10.0", -1},
            {"2.0.1", "2.0.0", 1},
            {"2.0", "2.0.0", 0},
            {"2", "1.99.99", 1},
            {"v3.1", "3.1.0", 0},
            {"1.2.3-beta", "1.2.3", 0},
            {"01.02", "1.2", 0},
            {"10.0.0", "9.9.9", 1},
            {"100000000000000000000.0", "99999999999999999999.9", 1},
            {" 1.0 ", "1.0", 0},
            {"abc", "1.0", std::nullopt},
            {"", "1.0", std::nullopt},
            {"1.0", "x.y", std::nullopt},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(UpdateCheck::compareVersions(QLatin1String(c.a), QLatin1String(c.b)), c.order);
        // An unreadable version on either side never counts as newer: "abc" against "1.0" gives
        // nullopt, value_or turns it into 0, and 0 > 0 is false.
        EXPECT_EQ(UpdateCheck::isNewer(QLatin1String(c.a), QLatin1String(c.b)), c.order.value_or(0) > 0);
    }
}

TEST(UpdateCheckTest, TheNewestItemOfTheFeedWithItsHttpsLink)
{
    const struct
    {
        const char* name;
        QByteArray text;
        // False expects an error result. A feed that parses but offers no item is still a success
        // and holds an empty optional.
        bool readable;
        const char* version;
        const char* display;
        const char* link;
    } cases[] = {
            {"element versions, newest not first",
             feed(R"(<item><sparkle:version>1.9.0</sparkle:version><link>https://example.com/1.9</link></item>
                     <item><sparkle:version>1.10.0</sparkle:version><sparkle:shortVersionString>1.10</sparkle:shortVersionString>
                           <link>https://example.com/1.10</link></item>)"),
             true,
             "1.10.0",
             "1.10",
             "https://example.com/1.10"},
            {"enclosure attributes, its url when there is no link",
             feed(R"(<item><enclosure url="https://example.com/o.deb" sparkle:version="2.1" length="1"/></item>)"),
             true,
             "2.1",
             "2.1",
             "https://example.com/o.deb"},
            {"a plain http link is not offered",
             feed(R"(<item><sparkle:version>3.0</sparkle:version><link>http://example.com/3</link></item>)"),
             true,
             "3.0",
             "3.0",
             ""},
            {"items without a readable version are skipped",
             feed(R"(<item><title>x</title></item><item><sparkle:version>beta</sparkle:version></item>)"),
             true,
             "",
             "",
             ""},
            {"no items", feed(""), true, "", "", ""},
            {"not XML", "{\"version\": \"9.9\"}", false, "", "", ""},
            {"broken XML", feed("<item><sparkle:version>2.0</item>"), false, "", "", ""},
            {"XML but no feed", "<html><body>maintenance</body></html>", false, "", "", ""},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::optional<UpdateItem>> newest = UpdateCheck::newestItem(c.text);
        ASSERT_EQ(newest.ok(), c.readable);
        // An error result holds no value, so it must not be dereferenced below.
        if (!c.readable)
            continue;
        // Looks at the first character: "" starts with its terminator, so no item is expected,
        // while "2.1" starts with '2', so one is.
        ASSERT_EQ(newest->has_value(), *c.version != 0);
        if (!newest->has_value())
            continue;
        EXPECT_EQ((*newest)->version, QLatin1String(c.version));
        EXPECT_EQ((*newest)->displayVersion, QLatin1String(c.display));
        // An empty expected text makes an empty QUrl, so the http case demands an item that is
        // present but has no link.
        EXPECT_EQ((*newest)->link, QUrl(QLatin1String(c.link)));
    }
}

class UpdateFeedTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // The address comes from cloud, so the base SetUp() has to run first. The query is part of
        // it, which lets the test check that it reaches the server.
        UpdateCheck::setFeedUrl(cloud.url(QStringLiteral("/app/upgrade/checkUpgrade?appId=ZtRwKpNa")));
    }

    void TearDown() override
    {
        // The address is static and outlives the test, so it is cleared before the server behind
        // it goes away.
        UpdateCheck::setFeedUrl(QUrl());
        CloudTest::TearDown();
    }

    UpdateCheckResult check(const QString& current)
    {
        std::optional<UpdateCheckResult> result;
        UpdateCheck::check(current, [&result](UpdateCheckResult r) { result = r; });
        // EXPECT rather than ASSERT, because ASSERT needs a void function. After a timeout the
        // failure is recorded and a default result returned.
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }));
        return result.value_or(UpdateCheckResult{});
    }
};

TEST_F(UpdateFeedTest, AFeedThatFailsIsNotXmlOrHasNothingNewer)
{
    using Status = UpdateCheckResult::Status;
    const auto xml = [](const QByteArray& body) {
        FakeReply reply = FakeReply::text(200, "OK", body);
        reply.contentType = "application/rss+xml";
        return reply;
    };

    const struct
    {
        const char* name;
        FakeReply reply;
        Status status;
        const char* version;
    } cases[] = {
            {"service error", FakeReply::text(500, "Internal Server Error", "oops"), Status::Failed, ""},
            {"not XML", FakeReply::json({{"version", "9.9"}}), Status::Failed, ""},
            {"empty", xml(""), Status::Failed, ""},
            {"only older and equal items",
             xml(feed("<item><sparkle:version>1.9.9</sparkle:version></item>"
                      "<item><sparkle:version>2.0</sparkle:version></item>")),
             Status::UpToDate,
             ""},
            {"a newer item",
             xml(feed("<item><sparkle:version>2.0.10</sparkle:version><link>https://example.com/d</link></"
                      "item>")),
             Status::NewVersion,
             "2.0.10"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud.route(QStringLiteral("/app/upgrade/checkUpgrade"), c.reply);
        // 2.0.10 is newer than 2.0.9 only as numbers; as text it would sort before it.
        const UpdateCheckResult result = check(QStringLiteral("2.0.9"));
        EXPECT_EQ(result.status, c.status) << result.message.toStdString();
        EXPECT_EQ(result.item.version, QLatin1String(c.version));
        if (c.status == Status::Failed) {
            EXPECT_FALSE(result.message.isEmpty());
        }
    }
    const FakeRequest asked = cloud.requests().last();
    EXPECT_EQ(asked.method, "GET");
    EXPECT_EQ(asked.param(QStringLiteral("appId")), QStringLiteral("ZtRwKpNa"));

    // Without an https feed address nothing is asked and the check fails.
    const qsizetype requests = cloud.requests().size();
    UpdateCheck::setFeedUrl(QUrl(QStringLiteral("http://127.0.0.1:9/feed")));
    EXPECT_EQ(check(QStringLiteral("1.0")).status, Status::Failed);
    UpdateCheck::setFeedUrl(QUrl());
    EXPECT_EQ(check(QStringLiteral("1.0")).status, Status::Failed);
    // The count is unchanged, so neither call fell back to the fake server's address used earlier.
    EXPECT_EQ(cloud.requests().size(), requests);
}

} // namespace
} // namespace orv
