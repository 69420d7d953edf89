/*
 * Runs the vendor configuration and vendor editing pages against a label service that stores what
 * it is sent, so a test can compare the stored record with what was clicked. The fixture signs in
 * through that service, seeds an app record and a desktop record, and offers helpers that open a
 * page, wait for its requests and confirm a save. Tests queue a held or failed answer before
 * opening the page, since the page sends its read as it opens. They then act through widgets found
 * by object name and check both the page and the service's data.
 */
#include "../cloud/fake_label_service.h"
#include "cloud/user_request.h"
#include "vendor_fixture.h"

namespace orv::test {
namespace {

using Json = nlohmann::ordered_json;

// The login request takes both credentials as Base64, while the service's account is registered
// with the plain text.
QString b64(const char* text)
{
    return QString::fromLatin1(QByteArray(text).toBase64());
}

Json storedPrinter(int ptId, const char* name)
{
    return Json{{"ptId", ptId}, {"name", name}, {"ptType", 0}, {"connect", 0}};
}

// `type` tells the carousels apart: the app record is seeded with type 1 and the desktop record
// with type 4.
Json picture(const char* image, int type)
{
    return Json{{"image", image},
                {"link", nullptr},
                {"id", nullptr},
                {"type", type},
                {"index", 0},
                {"isEnabled", true},
                {"vendorId", "v-1"}};
}

/// The vendor pages against the label service, which keeps what they save and refuses what it does not
/// know; an administrator signed in through the service.
class VendorRecordsTest : public VendorTest
{
protected:
    // The order matters: the base signs in first, so that session is logged out, then the base URL
    // is pointed at the service and the account registered before the login request goes out.
    void SetUp() override
    {
        VendorTest::SetUp();
        LoginManager::instance().logout();
        HttpSettings settings = HttpManager::getInstance().settings();
        settings.baseUrl = service.baseUrl();
        HttpManager::getInstance().setSettings(settings);
        service.addAccount({QStringLiteral("admin@example.com"),
                            QStringLiteral("secret42"),
                            QString::fromLatin1(kAdminRoleId),
                            {}});
        // Stays empty until the callback runs, which is what the wait below polls; a login that
        // never succeeds shows up as a time-out after 8 seconds.
        std::optional<UserModel> user;
        (void)UserRequest::loginByUser(
                b64("admin@example.com"), b64("secret42"), [&user](UserModel u) { user = u; }, {});
        ASSERT_TRUE(test::waitFor([&user] { return user.has_value(); }, 8000));
        ASSERT_TRUE(orv::waitFor(LoginManager::instance().login(*user)));
        // Each seeded value is one that a later save must preserve, such as the hidden menu "2-4"
        // and printer 7.
        service.appConfigs.insert(
                QStringLiteral("v-1"),
                Json{{"vendorId", "v-1"},
                     {"name", "Velmora Labels"},
                     {"region", "DE"},
                     {"homeLogo", "https://cdn.example.com/home.png"},
                     {"mall", "https://mall.example.com"},
                     {"hideMenus", Json::array({"2-4"})},
                     {"allPTSupports", Json::array({storedPrinter(7, "P7")})},
                     {"banner", Json::array({picture("https://cdn.example.com/b1.png", 1)})},
                     {"splash", Json::array()},
                     {"splashHD", Json::array()}});
        // The desktop record is a single value here, not keyed by vendor as the app records are.
        service.pConfig = Json{{"vendorId", "v-1"},
                               {"homeLogo", "https://cdn.example.com/pc.png"},
                               {"homeWebsite", "https://www.example.com"},
                               {"driverUrl", "https://www.example.com/driver"},
                               {"hideMenus", Json::array({"0-1"})},
                               {"banner", Json::array({picture("https://cdn.example.com/p1.png", 4)})}};
    }

    // Counts over the whole test, including requests the service answered with an error.
    [[nodiscard]] int requestsToService(const char* apiPath) const
    {
        return int(service.requestsTo(QLatin1String(apiPath)).size());
    }

    /// Opens the configuration of vendor "v-1" on its App side and waits until its record answered.
    void openConfig()
    {
        const VendorModel vendor = *VendorModel::fromJson(service.vendors.first());
        push(GlobalRouters::kServiceProvidersConfig, VendorPages::vendorArguments(vendor));
        // The count must be exactly 1, so this helper suits only the first opening of the page in
        // a test. On a time-out the message lists the paths that did arrive.
        ASSERT_TRUE(test::waitFor([this] { return requestsToService("vendor/getConfigById") == 1; }, 8000))
                << [this] {
                       QStringList paths;
                       for (const FakeRequest& request : service.server().requests())
                           paths << request.path;
                       return paths.join(QLatin1Char(' ')).toStdString();
                   }();
        // The request's arrival does not mean that its answer was handled; the loading overlay
        // going away does.
        ASSERT_TRUE(test::waitFor([] { return OverlayService::loadingDepth() == 0; }, 8000));
    }

    void openDesktopSide()
    {
        openConfig();
        clickOn(QStringLiteral("vendorConfigSwitch"));
        ASSERT_TRUE(test::waitFor([this] { return requestsToService("vendor/getPConfigById") >= 1; }, 8000));
        ASSERT_TRUE(test::waitFor([] { return OverlayService::loadingDepth() == 0; }, 8000));
    }

    // A save takes two clicks: the submit button raises a question, and its right-hand button
    // confirms it.
    void confirmWith(const char* submit)
    {
        clickOn(QLatin1String(submit));
        QWidget* yes = waitFind(QStringLiteral("alertRightButton"));
        ASSERT_NE(yes, nullptr);
        click(yes);
    }

    /// Clicks what the user would try while the page waits: the submit button and a hidden-menu tile.
    /// Neither may do anything.
    void expectClosed(const char* submit, const char* tile)
    {
        // The assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        auto* button = find<QPushButton>(QLatin1String(submit));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        click(button);
        clickOn(QLatin1String(tile));
        // The tile passed in should be one that the stored record does not hide, such as "0-3";
        // then a checked state could only come from the click.
        EXPECT_FALSE(find<QPushButton>(QLatin1String(tile))->isChecked());
        EXPECT_EQ(find(QStringLiteral("alertRightButton")), nullptr) << "no question before a save";
    }

    // Its requests are counted by requestsToService(); the base fixture's requestsTo() looks at
    // `cloud` instead.
    FakeLabelService service;
};

// The record answers before the printer catalogue: until both are in, the page shows nothing of the
// record, so nothing may be changed or saved; afterwards a save keeps what the user did not touch.
TEST_F(VendorRecordsTest, TheAppSideOpensForEditingOnceItsRecordAndTheCatalogueAreIn)
{
    // Held before the page opens, so the catalogue's answer waits until release() while the vendor
    // record is answered at once.
    service.hold(QStringLiteral("printerSerial/listAll"));
    openConfig();
    ASSERT_NO_FATAL_FAILURE(expectClosed("appConfigSubmit", "appConfigMenu_0-3"));
    auto* mall = find<QLineEdit>(QStringLiteral("appConfigMall"));
    QTest::keyClicks(mall, QStringLiteral("typed"));
    // An empty field shows two things: the typed keys were refused, and the stored address is not
    // displayed yet.
    EXPECT_TRUE(mall->text().isEmpty());

    service.release();
    ASSERT_TRUE(test::waitFor(
            [this] { return find<QPushButton>(QStringLiteral("appConfigSubmit"))->isEnabled(); }, 8000));
    EXPECT_EQ(mall->text(), QStringLiteral("https://mall.example.com"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("appConfigMenu_2-4"))->isChecked());
    ASSERT_NE(find(QStringLiteral("appPrinter0")), nullptr);
    clickOn(QStringLiteral("appConfigMenu_0-3"));
    confirmWith("appConfigSubmit");
    ASSERT_TRUE(waitForToast(QStringLiteral("操作成功")));
    const Json stored = service.appConfigs.value(QStringLiteral("v-1"));
    // The comparison is sensitive to order: "0-3" was ticked after "2-4" was loaded, yet it is
    // stored first.
    EXPECT_EQ(stored["hideMenus"], Json::array({"0-3", "2-4"}));
    EXPECT_EQ(stored["mall"], "https://mall.example.com");
    EXPECT_EQ(stored["homeLogo"], "https://cdn.example.com/home.png");
    ASSERT_EQ(stored["allPTSupports"].size(), 1u);
    EXPECT_EQ(stored["allPTSupports"][0]["ptId"], 7);
    EXPECT_EQ(stored["banner"].size(), 1u);
}

// After a failed read the page holds a blank record: saving it would erase the stored one. Editing stays
// closed until a retry read it.
TEST_F(VendorRecordsTest, AFailedReadKeepsEditingClosedUntilARetryReadsTheRecord)
{
    // Only one read fails, so the retry further down gets the real record.
    service.failNext(QStringLiteral("vendor/getPConfigById"));
    openDesktopSide();
    ASSERT_TRUE(waitForToast(QStringLiteral("获取服务商信息失败，error:internal error")));
    ASSERT_NO_FATAL_FAILURE(expectClosed("pConfigSubmit", "pConfigMenu_0-3"));
    EXPECT_EQ(requestsToService("vendor/setPConfig"), 0);

    clickOn(QStringLiteral("pConfigRetry"));
    ASSERT_TRUE(test::waitFor(
            [this] { return find<QPushButton>(QStringLiteral("pConfigSubmit"))->isEnabled(); }, 8000));
    EXPECT_EQ(find(QStringLiteral("pConfigRetry")), nullptr);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("pConfigWebsite"))->text(),
              QStringLiteral("https://www.example.com"));
    clickOn(QStringLiteral("pConfigMenu_0-3"));
    confirmWith("pConfigSubmit");
    ASSERT_TRUE(waitForToast(QStringLiteral("操作成功")));
    // The loaded "0-1" survives and the ticked "0-3" joins it.
    EXPECT_EQ(service.pConfig["hideMenus"], Json::array({"0-1", "0-3"}));
    EXPECT_EQ(service.pConfig["homeLogo"], "https://cdn.example.com/pc.png");
    EXPECT_EQ(service.pConfig["homeWebsite"], "https://www.example.com");
    EXPECT_EQ(service.pConfig["driverUrl"], "https://www.example.com/driver");
    ASSERT_EQ(service.pConfig["banner"].size(), 1u);
    EXPECT_EQ(service.pConfig["banner"][0]["image"], "https://cdn.example.com/p1.png");
}

TEST_F(VendorRecordsTest, TheAppSideRetriesAFailedReadToo)
{
    service.failNext(QStringLiteral("vendor/getConfigById"));
    openConfig();
    ASSERT_TRUE(waitForToast(QStringLiteral("获取服务商信息失败，error:internal error")));
    ASSERT_NO_FATAL_FAILURE(expectClosed("appConfigSubmit", "appConfigMenu_0-3"));
    clickOn(QStringLiteral("appConfigRetry"));
    ASSERT_TRUE(test::waitFor(
            [this] { return find<QPushButton>(QStringLiteral("appConfigSubmit"))->isEnabled(); }, 8000));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("appConfigMall"))->text(),
              QStringLiteral("https://mall.example.com"));
    // One request is the failed read and the other the retry.
    EXPECT_EQ(requestsToService("vendor/getConfigById"), 2);
}

// A carousel's list replaces the stored pictures of its type and no other; the next page reads it back.
TEST_F(VendorRecordsTest, ASubmittedCarouselIsWhatTheNextPageReads)
{
    openConfig();
    ASSERT_TRUE(test::waitFor(
            [this] { return find<QPushButton>(QStringLiteral("appConfigSubmit"))->isEnabled(); }, 8000));
    // The first row of the type 1 carousel starts enabled, so one click turns it off.
    click(findVisible(find(QStringLiteral("navRow1_0")), QStringLiteral("navEnable")));
    confirmWith("navSubmit1");
    ASSERT_TRUE(waitForToast(QStringLiteral("操作成功")));
    const Json banner = service.appConfigs.value(QStringLiteral("v-1"))["banner"];
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0]["isEnabled"], false);
    EXPECT_EQ(service.pConfig["banner"].size(), 1u) << "the desktop carousel is another type";
}

// The editor's save reaches the service, which keeps it or refuses a vendor it no longer has.
TEST_F(VendorRecordsTest, AnEditedVendorIsStoredAndOneRemovedMeanwhileIsRefused)
{
    service.vendors.first()["logo"] = "https://cdn.example.com/logo.png";
    service.vendors.first()["admin"] = "boss@example.com";
    push(GlobalRouters::kServiceProvidersList);
    QWidget* card = waitFind(QStringLiteral("vendorCard0"));
    ASSERT_NE(card, nullptr);
    // Clicks at half the width, 4 pixels below the top edge: a card 300 wide is hit at (150, 4).
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 4));
    ASSERT_NE(waitFind(QStringLiteral("serviceProvidersEditPage")), nullptr);
    // Typing starts only after the form is filled, or the loaded name could overwrite the new one.
    ASSERT_TRUE(test::waitFor([this] {
        return find<QLineEdit>(QStringLiteral("vendorField_name"))->text() == "Velmora Labels";
    }));
    typeInto(QStringLiteral("vendorField_name"), QStringLiteral("Velmora Two"));
    clickOn(QStringLiteral("vendorEditSave"));
    ASSERT_TRUE(
            test::waitFor([this] { return find(QStringLiteral("serviceProvidersEditPage")) == nullptr; }));
    EXPECT_EQ(service.vendors.first()["name"], "Velmora Two");
    // The card is looked up again on each poll, because the list may rebuild its cards after the
    // save.
    ASSERT_TRUE(test::waitFor([this] {
        QWidget* first = find(QStringLiteral("vendorCard0"));
        auto* name = first != nullptr ? findVisible<QLabel>(first, QStringLiteral("vendorName")) : nullptr;
        return name != nullptr && name->text() == QStringLiteral("Velmora Two");
    }));

    card = find(QStringLiteral("vendorCard0"));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 4));
    ASSERT_NE(waitFind(QStringLiteral("serviceProvidersEditPage")), nullptr);
    // Removed while the editor is already open, so the save names a vendor the service no longer
    // has.
    service.vendors.clear();
    dropToast();
    clickOn(QStringLiteral("vendorEditSave"));
    ASSERT_TRUE(waitForToast(QStringLiteral("1041 error:no such vendor")));
    // A refused save leaves the editor open, whereas the successful one closed it, and must not
    // create the vendor again.
    EXPECT_NE(find(QStringLiteral("serviceProvidersEditPage")), nullptr);
    EXPECT_TRUE(service.vendors.isEmpty());
}

} // namespace
} // namespace orv::test
