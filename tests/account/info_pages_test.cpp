/*
 * Checks the agreement, contact and tutorial pages: which text, vendor details, links and pictures
 * they show for given settings and replies. A test sets preferences, application state and fake
 * replies first and opens the page afterwards, because the page works from what it finds then. Web
 * addresses go to a recording opener instead of a browser, so a click is judged by the list of
 * opened addresses. The opener, the system locale and the application state are shared beyond a
 * single page, so the fixture or the test itself puts them into a known state.
 */
#include "account/account_widgets.h"
#include "account/contact_us_page.h"
#include "account/privacy_page.h"
#include "account/tutorial_page.h"
#include "account_fixture.h"
#include "platform/system_locale.h"
#include "platform/url_launcher.h"

#include <QPlainTextEdit>
#include <QSettings>

namespace orv {
namespace {

using test::click;
using test::waitFor;

class InfoPagesTest : public test::AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // Records the address and reports success, so no browser starts. The lambda holds this
        // fixture's pointer, which is why TearDown has to replace it before the fixture is gone.
        UrlLauncher::setOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }

    void TearDown() override
    {
        // Both overrides are set on the classes and would otherwise carry over into the next test.
        UrlLauncher::setOpener({});
        SystemLocale::setOverride({});
        AccountTest::TearDown();
    }

    // Builds a vendor reply in which the website has three states: nullopt leaves the key out, ""
    // sends an empty address, and other text is sent as it is. The contact page treats the first
    // two differently.
    static Json vendor(const char* id, std::optional<const char*> website)
    {
        Json json{{"vendorId", id},
                  {"name", "Shelf Labels"},
                  {"logo", ""},
                  {"region", "DE"},
                  {"hotline", "+49 30 1234567"},
                  {"admin", "admin@example.com"},
                  {"isActive", true},
                  {"isLock", false},
                  {"email", "help@example.com"}};
        // Tests whether a value was given, not whether it has characters, so "" still adds the
        // key.
        if (website)
            json["website"] = *website;
        return json;
    }

    // Gives "<hidden>" when no such label is found, which keeps a missing label apart from one
    // that is there with an empty text, as the phone label is after a failed request.
    [[nodiscard]] QString text(const char* name) const
    {
        const auto* label = find<QLabel>(QLatin1String(name));
        return label != nullptr ? label->text() : QStringLiteral("<hidden>");
    }

    // Counts the recorded requests for one API path since the record was last cleared. The path is
    // given without /label/, for example vendor/detail for /label/vendor/detail.
    [[nodiscard]] int requestsTo(const char* apiPath) const
    {
        int count = 0;
        for (const FakeRequest& request : cloud.requests())
            count += request.path == QStringLiteral("/label/") + QLatin1String(apiPath) ? 1 : 0;
        return count;
    }

    // Addresses in the order they were opened; tests compare the whole list, so an extra or
    // repeated opening fails too.
    QStringList opened;
};

TEST_F(InfoPagesTest, TheAgreementTextsFollowTheLanguageSetting)
{
    struct Case
    {
        const char* setting;
        const char* systemLocale;
        const char* privacy;
        const char* protocol;
    };

    // An explicit language wins over the system locale; only "system" looks at the locale. There
    // zh_TW gets the Chinese texts, and fr_FR, which is neither Chinese nor English, gets the
    // English ones.
    const Case cases[] = {
            {"zh_CN", "en_US", ":/account/privacy.txt", ":/account/protocol.txt"},
            {"en", "zh_CN", ":/account/privacy_en.txt", ":/account/protocol_en.txt"},
            {"system", "zh_TW", ":/account/privacy.txt", ":/account/protocol.txt"},
            {"system", "fr_FR", ":/account/privacy_en.txt", ":/account/protocol_en.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " on " + c.systemLocale);
        SystemLocale::setOverride(QLatin1String(c.systemLocale));
        EXPECT_EQ(PrivacyPage::textResource(true, QLatin1String(c.setting)), QLatin1String(c.privacy));
        EXPECT_EQ(PrivacyPage::textResource(false, QLatin1String(c.setting)), QLatin1String(c.protocol));
    }

    // The locale override is still fr_FR from the last case, so the Chinese text on the page shows
    // that the setting decides here as well.
    setLanguage(LangUtil::kChinese);
    PrivacyPage::open(&window, true);
    auto* shown = find<QPlainTextEdit>(QStringLiteral("privacyText"));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(
            waitFor([shown] { return shown->toPlainText().startsWith(QStringLiteral("Orvelle 隐私声明")); }));
}

TEST_F(InfoPagesTest, TheContactPageAsksForTheVendorOncePerRun)
{
    answer(QStringLiteral("vendor/detail"),
           FakeReply::envelope(vendor("v1", "https://www.velmora.example/")));
    answer(QStringLiteral("vendor/getPConfig"), FakeReply::envelope(nullptr));
    // The same vendor id as in the reply, so the page has no reason to fetch a configuration. With
    // another id it would request vendor/getPConfig once.
    Application::state().pConfig = Json{{"vendorId", "v1"}};
    SpUtils::prefs().setValue(QStringLiteral("Links/makerWebsiteHost"), QStringLiteral("velmora.example"));
    open(AccountPages::kContactUsRoute);
    ASSERT_TRUE(waitFor([this] { return text("contactPhone") == QStringLiteral("+49 30 1234567"); }));
    EXPECT_EQ(text("contactEmail"), QStringLiteral("help@example.com"));
    EXPECT_NE(find(QStringLiteral("contactWebsiteItem")), nullptr);
    EXPECT_NE(find(QStringLiteral("contactQrRow")), nullptr) << "the maker's own site shows its codes";
    EXPECT_EQ(requestsTo("vendor/detail"), 1);
    EXPECT_EQ(requestsTo("vendor/getPConfig"), 0) << "the configuration is this vendor's";

    // The website opens in the browser.
    auto* website = find<QLabel>(QStringLiteral("contactWebsite"));
    // Clicks 4 pixels from the left edge at half height, since the centre of a wide label could
    // lie beyond the end of its text.
    QTest::mouseClick(website, Qt::LeftButton, {}, QPoint(4, website->height() / 2));
    ASSERT_TRUE(waitFor([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.velmora.example/")});

    // The second visit must show the phone number at once, without waiting, from what the first
    // one fetched. The record is not cleared in between, so the count of 1 covers both visits.
    open(AccountPages::kContactUsRoute);
    EXPECT_EQ(text("contactPhone"), QStringLiteral("+49 30 1234567"));
    // Gives an unwanted second request time to arrive before the count is read.
    QTest::qWait(150);
    EXPECT_EQ(requestsTo("vendor/detail"), 1);
}

TEST_F(InfoPagesTest, WhatTheContactPageShowsDependsOnTheVendor)
{
    struct Case
    {
        const char* name;
        FakeReply reply;
        const char* configVendor;
        const char* phone;
        bool websiteItem;
        bool qrRow;
        int configFetches;
    };

    SpUtils::prefs().setValue(QStringLiteral("Links/makerWebsiteHost"), QStringLiteral("velmora.example"));
    // The vendor in the reply is compared with configVendor: v2 against v1 causes one
    // configuration fetch, v1 against v1 none. A failed request yields no vendor to compare, so
    // nothing is fetched then either.
    const Case cases[] = {
            {"another vendor's site, another configuration",
             FakeReply::envelope(vendor("v2", "https://shelf.example")),
             "v1",
             "+49 30 1234567",
             true,
             false,
             1},
            {"an empty website still shows its item",
             FakeReply::envelope(vendor("v1", "")),
             "v1",
             "+49 30 1234567",
             true,
             false,
             0},
            {"no website, no item",
             FakeReply::envelope(vendor("v1", std::nullopt)),
             "v1",
             "+49 30 1234567",
             false,
             false,
             0},
            {"a failed request leaves the placeholder",
             FakeReply::text(500, "Internal Server Error", ""),
             "v1",
             "",
             false,
             false,
             0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vendor is kept for the whole run, so without this reset the later cases would show
        // the first case's vendor and send no request.
        Application::state().vendor.reset();
        Application::state().pConfig = Json{{"vendorId", c.configVendor}};
        answer(QStringLiteral("vendor/detail"), c.reply);
        answer(QStringLiteral("vendor/getPConfig"), FakeReply::envelope(nullptr));
        cloud.clearRequests();
        open(AccountPages::kContactUsRoute);
        ASSERT_TRUE(waitForRequests(1));
        // Several expectations are that something is absent, which cannot be waited for. The pause
        // lets the reply be handled and a following configuration request arrive.
        QTest::qWait(200);
        EXPECT_EQ(text("contactPhone"), QLatin1String(c.phone));
        EXPECT_EQ(find(QStringLiteral("contactWebsiteItem")) != nullptr, c.websiteItem);
        EXPECT_EQ(find(QStringLiteral("contactQrRow")) != nullptr, c.qrRow);
        EXPECT_EQ(requestsTo("vendor/getPConfig"), c.configFetches);
    }
}

TEST_F(InfoPagesTest, TutorialButtonsOpenTheirPlaylistsAndShowPlayOnHover)
{
    SpUtils::prefs().setValue(QStringLiteral("Links/tutorial/software/bilibili"),
                              QStringLiteral("https://localhost/bili/software"));
    SpUtils::prefs().setValue(QStringLiteral("Links/tutorial/rc1/youtube"),
                              QStringLiteral("https://localhost/youtube/rc1"));
    // This is the only address given for ra1. As it is no web address, the topic must end up with
    // no button, just like rb1, which has no address at all.
    SpUtils::prefs().setValue(QStringLiteral("Links/tutorial/ra1/youtube"),
                              QStringLiteral("file:///etc/passwd"));
    open(AccountPages::kTutorialRoute);
    const QStringList titles{"Software", "Driver installation", "RA1", "RB1", "RD1", "RC1"};
    // The titles are matched by position, so topics() must begin with these six in this order. The
    // temporary byte array behind constData() lives until the whole expression ends, long enough
    // for text() to use it.
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(text(("tutorialTitle_" + TutorialPage::topics().at(i)).toLatin1().constData()),
                  titles.at(i));

    auto* bili = find<PlaylistButton>(QStringLiteral("tutorialBili_software"));
    ASSERT_NE(bili, nullptr);
    // Moves in and then out to a corner of the window; both changes reach the button through
    // events, hence the waits.
    QTest::mouseMove(bili, bili->rect().center());
    ASSERT_TRUE(waitFor([bili] { return bili->hovered(); }));
    QTest::mouseMove(&window, QPoint(2, 2));
    ASSERT_TRUE(waitFor([bili] { return !bili->hovered(); }));

    click(bili);
    click(find(QStringLiteral("tutorialYoutube_rc1")));
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("https://localhost/bili/software"),
                           QStringLiteral("https://localhost/youtube/rc1")}));

    // Unset and non-web addresses leave their buttons out; a topic with neither says that none is set.
    const struct
    {
        const char* topic;
        bool bili;
        bool youtube;
    } shown[] = {
            {"software", true, false},
            {"ra1", false, false},
            {"rb1", false, false},
            {"rc1", false, true},
    };

    for (const auto& c : shown) {
        SCOPED_TRACE(c.topic);
        const QString topic = QLatin1String(c.topic);
        EXPECT_EQ(find(QStringLiteral("tutorialBili_") + topic) != nullptr, c.bili);
        EXPECT_EQ(find(QStringLiteral("tutorialYoutube_") + topic) != nullptr, c.youtube);
        // The message appears exactly when both buttons are missing: ra1 and rb1 show it, while
        // software with one button and rc1 with the other do not.
        EXPECT_EQ(text(("tutorialNoPlaylist_" + topic).toLatin1().constData()),
                  c.bili || c.youtube ? QStringLiteral("<hidden>")
                                      : QStringLiteral("No video is configured for this topic"));
    }
}

// The pictures of the contact and tutorial pages are drawn, none an empty box.
TEST_F(InfoPagesTest, ContactAndTutorialPagesShowTheirPictures)
{
    // Tells whether a label's picture has at least one pixel that is not fully transparent. A
    // missing label gives false, and so does an empty pixmap, whose image has no rows to loop
    // over.
    const auto drawn = [this](const QString& name) {
        const auto* label = find<QLabel>(name);
        if (label == nullptr)
            return false;
        const QImage image = label->pixmap().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 0)
                    return true;
            }
        }
        return false;
    };
    SpUtils::prefs().setValue(QStringLiteral("Links/makerWebsiteHost"), QStringLiteral("velmora.example"));
    // A vendor kept from earlier would make the page skip the request, and this test's website
    // would not be used.
    Application::state().vendor.reset();
    answer(QStringLiteral("vendor/detail"), FakeReply::envelope(vendor("v1", "https://velmora.example")));
    answer(QStringLiteral("vendor/getPConfig"), FakeReply::envelope(nullptr));
    Application::state().pConfig = Json{{"vendorId", "v1"}};
    open(AccountPages::kContactUsRoute);
    // The row of codes depends on the website in the reply, so once it is there the vendor has
    // been handled and the pictures can be examined.
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("contactQrRow")) != nullptr; }));
    for (const char* name : {"contactLogo",
                             "contactPhoneIcon",
                             "contactWebsiteIcon",
                             "contactEmailIcon",
                             "contactWechatPicture",
                             "contactAppPicture"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(drawn(QLatin1String(name)));
    }
    const QImage logo = find<QLabel>(QStringLiteral("contactLogo"))->pixmap().toImage();
    EXPECT_NE(logo, AccountWidgets::pixmap(QStringLiteral("ic_launcher_about"), QSize(240, 80)).toImage())
            << "the contact page has a logo of its own";

    open(AccountPages::kTutorialRoute);
    // The object names are built from topics(), so a topic added there is checked here without a
    // change.
    for (const QString& topic : TutorialPage::topics()) {
        SCOPED_TRACE(topic.toStdString());
        EXPECT_TRUE(drawn(QStringLiteral("tutorialPicture_") + topic));
    }
}

} // namespace
} // namespace orv
