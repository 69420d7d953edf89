/*
 * Covers vendor records, desktop and App configurations, the machine catalogue, countries and
 * banner pictures. The first group of tests turns JSON into records and back and compares the
 * text, so key order and the difference between an absent key, null and an empty list all matter.
 * The second group runs requests against the fake cloud, where replies are routed before the call
 * and callbacks deliver the records. The last two tests also use a temporary folder as the root
 * for downloaded pictures.
 */
#include "cloud/vendor_request.h"

#include "cloud/app_request.h"
#include "cloud/country.h"
#include "cloud_fixture.h"
#include "store/file_utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// Holds each key that a vendor cannot do without, so a test can take one away and expect the
// reading to fail. It also serves as the reply of the list and detail requests.
const char* const kVendor =
        R"({"vendorId":"v1","name":"Acme","logo":"https://cdn/l.png","region":"DE",)"
        R"("featureLabels":[1,3],"website":"https://acme","invitationCode":"INV",)"
        R"("hotline":"110","email":" a@b.c ","isActive":true,"isLock":false,"admin":"boss"})";

// Serves both as input and as expected output. Its keys must therefore stand in the order in which
// the record writes them, or the text comparisons fail.
const char* const kBanner = R"({"image":"https://cdn/b1.png","link":"https://go","id":9,"type":4,"index":0,)"
                            R"("isEnabled":true,"vendorId":"v1"})";

TEST(VendorRecordsTest, VendorWritesOnlyContactsThatAreNotBlank)
{
    const auto vendor = VendorModel::fromJson(Json::parse(kVendor));
    ASSERT_TRUE(vendor);
    // The e-mail keeps its blanks; keys in writing order.
    EXPECT_EQ(vendor->toJson().dump(), Json::parse(kVendor).dump());

    // Three blanks count as no website just as empty text counts as no qqId, and both keys are
    // dropped. An absent vendorId stays absent, but absent featureLabels come back as an empty
    // list.
    Json blanks = Json::parse(kVendor);
    blanks["website"] = "   ";
    blanks["qqId"] = "";
    blanks.erase("featureLabels");
    blanks.erase("vendorId");
    const Json written = VendorModel::fromJson(blanks)->toJson();
    EXPECT_FALSE(written.contains("website"));
    EXPECT_FALSE(written.contains("qqId"));
    EXPECT_FALSE(written.contains("vendorId"));
    EXPECT_EQ(written.at("featureLabels").dump(), "[]");

    for (const char* key : {"name", "logo", "region", "hotline", "admin", "isActive", "isLock"}) {
        SCOPED_TRACE(key);
        // Each pass starts from a full copy, so the one erased key is the only possible reason for
        // the refusal.
        Json missing = Json::parse(kVendor);
        missing.erase(key);
        EXPECT_FALSE(VendorModel::fromJson(missing));
    }
    Json wrongType = Json::parse(kVendor);
    // The list itself is valid and only its element is text instead of a number; one such element
    // fails the whole vendor.
    wrongType["featureLabels"] = Json::array({"1"});
    EXPECT_FALSE(VendorModel::fromJson(wrongType));
}

// The input has no localLogo. The reader makes one from homeLogo and vendorId, with type 0 and
// enabled, and the writer then puts it out under its own key.
TEST(VendorRecordsTest, DesktopConfigurationMakesItsLogoAndKeepsListsAbsent)
{
    const char* const text = R"({"mall":"https://mall","vendorId":"v1","homeLogo":"https://cdn/logo.png",)"
                             R"("hideMenus":["1-5"],"driverUrl":"https://drv","homeWebsite":"https://acme"})";
    const auto config = VendorPConfig::fromJson(Json::parse(text));
    ASSERT_TRUE(config);
    ASSERT_TRUE(config->localLogo);
    EXPECT_EQ(config->localLogo->image, QStringLiteral("https://cdn/logo.png"));
    EXPECT_EQ(config->localLogo->vendorId, QStringLiteral("v1"));
    EXPECT_EQ(config->localLogo->type, 0);
    EXPECT_TRUE(config->localLogo->isEnabled);
    EXPECT_TRUE(config->hidesMenu(QStringLiteral("1-5")));
    const Json written = config->toJson();
    // An absent banner list stays absent here, while an empty one is written as [] further down.
    // The two states must not be merged.
    EXPECT_FALSE(written.contains("banner"));
    EXPECT_EQ(
            written.dump(),
            R"({"mall":"https://mall","vendorId":"v1","homeLogo":"https://cdn/logo.png","localLogo":)"
            R"({"image":"https://cdn/logo.png","link":null,"id":null,"type":0,"index":0,"isEnabled":true,)"
            R"("vendorId":"v1"},"hideMenus":["1-5"],"driverUrl":"https://drv","homeWebsite":"https://acme"})");
    // The written form reads back to the same record.
    EXPECT_EQ(VendorPConfig::fromJson(written), config);

    // Without a vendorId no localLogo is made, even though homeLogo is present.
    const auto noVendor =
            VendorPConfig::fromJson(Json::parse(R"({"homeLogo":"https://cdn/logo.png","banner":[]})"));
    ASSERT_TRUE(noVendor);
    EXPECT_FALSE(noVendor->localLogo);
    EXPECT_EQ(noVendor->toJson().at("banner").dump(), "[]");

    // One entry that cannot be read fails the whole configuration and is not skipped. A banner
    // with nothing but an image is such an entry, and so is plain text.
    EXPECT_FALSE(VendorPConfig::fromJson(Json::parse(R"({"banner":[{"image":"x"}]})")));
    EXPECT_FALSE(VendorPConfig::fromJson(Json::parse(R"({"banner":["x"]})")));
}

// Banners are read from "banner" but written under "banners", so the written text has other keys
// than the text that was read. A splash that was not given leaves no key at all.
TEST(VendorRecordsTest, AppConfigurationWritesBannersUnderItsOwnKey)
{
    const std::string text = std::string(R"({"vendorId":"v1","banner":[)") + kBanner
                             + R"(],"allPTSupports":[{"ptId":7,"brand":"X","btNamePrefix":null}]})";
    const auto config = VendorConfig::fromJson(Json::parse(text));
    ASSERT_TRUE(config);
    const Json written = config->toJson();
    EXPECT_FALSE(written.contains("banner"));
    EXPECT_FALSE(written.contains("splash"));
    EXPECT_EQ(written.at("banners").dump(), Json::array({Json::parse(kBanner)}).dump());
    // "brand" is not read, so it goes back as null; the prefixes default to an empty list.
    EXPECT_EQ(written.at("allPTSupports").dump(),
              R"([{"vendorId":null,"ptId":7,"name":null,"nameEn":null,"image":null,"instruction":null,)"
              R"("btNamePrefix":[],"ptType":null,"brand":null,"connect":null,"extra":null}])");
    // A supported model needs its ptId; a name alone is refused, and the configuration with it.
    EXPECT_FALSE(VendorConfig::fromJson(Json::parse(R"({"allPTSupports":[{"name":"no id"}]})")));
}

// When the record has no ptType, the brand decides: Orvelle gives 0, 通用 gives 2, and another brand
// or none gives 1. A ptType in the record wins, so 通用 with 5 stays 5.
TEST(VendorRecordsTest, CatalogueModelKindComesFromTheBrand)
{
    struct Case
    {
        const char* json;
        int ptType;
    };

    const Case cases[] = {
            {R"({"ptId":1,"connect":0,"brand":"Orvelle"})", 0},
            {R"({"ptId":1,"connect":0,"brand":"通用"})", 2},
            {R"({"ptId":1,"connect":0,"brand":"Other"})", 1},
            {R"({"ptId":1,"connect":0})", 1},
            {R"({"ptId":1,"connect":0,"brand":"通用","ptType":5})", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto model = MachineModel::fromJson(Json::parse(c.json));
        ASSERT_TRUE(model);
        EXPECT_EQ(model->ptType, c.ptType);
        // The ptType has to be written along with the brand. Otherwise the last row would come
        // back as 2, worked out from 通用, and not as 5.
        EXPECT_EQ(MachineModel::fromJson(model->toJson()), model);
    }
    // The only thing this lacks against the accepted rows is "connect", so that key is required.
    EXPECT_FALSE(MachineModel::fromJson(Json::parse(R"({"ptId":1})")));
}

TEST(VendorRecordsTest, CountryAndPictureNames)
{
    const auto country =
            Country::fromJson(Json::parse(R"({"name":"germany","shortName":"DE","countryCode":"49"})"));
    ASSERT_TRUE(country);
    // The tag is a capital letter although the name starts with a small one: "germany" gives "G".
    EXPECT_EQ(country->getSuspensionTag(), QStringLiteral("G"));
    EXPECT_EQ(Country::fromJson(country->toJson()), country);
    EXPECT_FALSE(Country::fromJson(Json::parse(R"({"name":"x","shortName":"X"})")));

    NavImageEntity entry;
    entry.image = QStringLiteral("no-slash");
    EXPECT_EQ(entry.getImageName(), QStringLiteral("no-slash"));
    entry.image = QStringLiteral("https://cdn/a/b1.png");
    EXPECT_EQ(entry.getImageName(), QStringLiteral("b1.png"));

    BatchNavImage batch;
    batch.vendorId = QStringLiteral("v1");
    batch.type = 4;
    batch.items.push_back(*NavImageEntity::fromJson(Json::parse(kBanner)));
    // The banner text is pasted in unchanged, so an entry inside a batch must be written just as
    // it is on its own.
    EXPECT_EQ(batch.toJson().dump(), std::string(R"({"vendorId":"v1","type":4,"items":[)") + kBanner + "]}");
}

class VendorRequestTest : public CloudTest
{
protected:
    // Shared by the calls of one test, so a count of zero speaks for all calls made up to that
    // check.
    Outcome outcome;
};

TEST_F(VendorRequestTest, RequestsAndRecordsReadBack)
{
    const Json vendor = Json::parse(kVendor);
    cloud.route(QStringLiteral("/label/vendor/list"), FakeReply::envelope(Json::array({vendor, vendor})));
    cloud.route(QStringLiteral("/label/vendor/detail"), FakeReply::envelope(vendor));
    cloud.route(QStringLiteral("/label/vendor/getPConfigById"), FakeReply::envelope(nullptr));
    cloud.route(QStringLiteral("/label/vendor/getConfigById"), FakeReply::envelope(nullptr));
    cloud.route(QStringLiteral("/label/vendor/listUncheckedModifyRequestCount"), FakeReply::envelope(3));
    cloud.route(QStringLiteral("/label/printerSerial/listAll"), FakeReply::envelope(nullptr));
    const auto raw = [](const Json&) {};

    std::vector<VendorModel> vendors;
    (void)expectRequest(VendorRequest::getList([&](std::vector<VendorModel> v) { vendors = std::move(v); },
                                               outcome.onError()),
                        "GET",
                        QStringLiteral("vendor/list"));
    ASSERT_EQ(vendors.size(), 2u);
    EXPECT_EQ(vendors[1].admin, QStringLiteral("boss"));

    std::optional<VendorModel> detail;
    (void)expectRequest(VendorRequest::getDetail([&](VendorModel v) { detail = v; }, outcome.onError()),
                        "GET",
                        QStringLiteral("vendor/detail"));
    EXPECT_TRUE(detail);

    // The checks inside a callback prove nothing if it does not run, so a flag records the call.
    // Null data counts as success here and arrives as an empty optional.
    bool pconfigCalled = false;
    auto request = expectRequest(VendorRequest::getVendorPConfigById(
                                         QStringLiteral("v1"),
                                         [&](std::optional<VendorPConfig> c) {
                                             pconfigCalled = true;
                                             EXPECT_FALSE(c);
                                         },
                                         outcome.onError()),
                                 "GET",
                                 QStringLiteral("vendor/getPConfigById"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("vendorId=v1"));
    EXPECT_TRUE(pconfigCalled);
    // This has to stand before the next request, which fails by intent and leaves its error in the
    // same outcome.
    EXPECT_EQ(outcome.errorCalls, 0);

    // A null App configuration cannot be read.
    (void)expectRequest(VendorRequest::getVendorConfigById(
                                QStringLiteral("v1"), [](VendorConfig) { FAIL(); }, outcome.onError()),
                        "GET",
                        QStringLiteral("vendor/getConfigById"));
    EXPECT_EQ(outcome.code, -3);

    // The ids are joined with a comma into one parameter: v1 and v2 give "v1,v2". With no ids the
    // key is still sent, with an empty value, as the next call shows.
    request = expectRequest(VendorRequest::listUncheckedModifyRequestCount(
                                    {QStringLiteral("v1"), QStringLiteral("v2")}, raw, outcome.onError()),
                            "GET",
                            QStringLiteral("vendor/listUncheckedModifyRequestCount"));
    EXPECT_EQ(request.param(QStringLiteral("vendorIds")), QStringLiteral("v1,v2"));
    request = expectRequest(VendorRequest::listUncheckedModifyRequestCount({}, raw, outcome.onError()),
                            "GET",
                            QStringLiteral("vendor/listUncheckedModifyRequestCount"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("vendorIds="));

    // Null instead of a list is no error for the catalogue: the callback still runs and gets an
    // empty vector.
    bool listCalled = false;
    (void)expectRequest(VendorRequest::getAllList(
                                [&](std::vector<MachineModel> m) {
                                    listCalled = true;
                                    EXPECT_TRUE(m.empty());
                                },
                                outcome.onError()),
                        "GET",
                        QStringLiteral("printerSerial/listAll"));
    EXPECT_TRUE(listCalled);
}

TEST_F(VendorRequestTest, WritesSendTheRecordAsBody)
{
    // The same reply, true, serves all the write calls, because this test is about what is sent
    // and not about what comes back.
    cloud.setHandler([](const FakeRequest&) { return FakeReply::envelope(true); });
    const auto raw = [](const Json&) {};
    VendorConfig app;
    app.vendorId = QStringLiteral("v1");
    app.hideMenus = QStringList{QStringLiteral("0-1")};

    auto request = expectRequest(VendorRequest::setConfig(app, raw, outcome.onError()),
                                 "POST",
                                 QStringLiteral("vendor/setConfig"));
    // The request adds a version of 1 to the record. An ordered JSON object appends a new key at
    // the end, so the text comparison also demands that the version comes last.
    Json expected = app.toJson();
    expected["version"] = 1;
    EXPECT_EQ(request.json().dump(), expected.dump());
    // The body starts with "mall" although this record sets none, so unset fields keep their place
    // in the order.
    EXPECT_EQ(request.json().items().begin().key(), "mall");

    const VendorModel vendor = *VendorModel::fromJson(Json::parse(kVendor));
    request = expectRequest(
            VendorRequest::editVendor(vendor, raw, outcome.onError()), "POST", QStringLiteral("vendor/edit"));
    EXPECT_EQ(request.json().dump(), vendor.toJson().dump());
    (void)expectRequest(
            VendorRequest::addVendor(vendor, raw, outcome.onError()), "POST", QStringLiteral("vendor/add"));
    (void)expectRequest(VendorRequest::setPConfig(VendorPConfig{}, raw, outcome.onError()),
                        "POST",
                        QStringLiteral("vendor/setPConfig"));
    (void)expectRequest(VendorRequest::batchEditNavImages(BatchNavImage{}, raw, outcome.onError()),
                        "POST",
                        QStringLiteral("vendor/batchEditNavImages"));
    // Unlike the other calls of this test, removal is a GET and names the vendor in the query.
    request = expectRequest(VendorRequest::removeVendor(QStringLiteral("v1"), raw, outcome.onError()),
                            "GET",
                            QStringLiteral("vendor/remove"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("vendorId=v1"));
    EXPECT_EQ(outcome.errorCalls, 0);
}

TEST_F(VendorRequestTest, DesktopConfigurationOfTheServiceCompletesAfterItsCallback)
{
    cloud.route(QStringLiteral("/label/vendor/getPConfig"),
                FakeReply::envelope(Json::parse(R"({"vendorId":"v1","driverUrl":"https://drv"})")));
    std::optional<VendorPConfig> config;
    auto future =
            AppRequest::getPConfig([&](std::optional<VendorPConfig> c) { config = c; }, outcome.onError());
    // Once the future has finished, the callback must already have run: the configuration is read
    // right after the wait, with no further waiting.
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->driverUrl, QStringLiteral("https://drv"));
    EXPECT_EQ(onlyRequest().path, QStringLiteral("/label/vendor/getPConfig"));
}

TEST_F(VendorRequestTest, PictureIsDownloadedOnceIntoTheSplashFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The root is set without an object and so is shared state that outlasts this test, while the
    // temporary folder is deleted at its end. A test that downloads has to set its own root first.
    FileUtils::setRoot(root.path());
    FakeReply png = FakeReply::text(200, "OK", "PNGDATA");
    png.contentType = "image/png";
    cloud.route(QStringLiteral("/img/b1.png"), png);

    NavImageEntity entry;
    entry.image = cloud.url(QStringLiteral("/img/b1.png")).toString();
    auto future = entry.getDownFile();
    ASSERT_TRUE(waitFor(future));
    // The file name is the whole picture name with ".png" added, so b1.png becomes b1.png.png. It
    // depends on the address alone, which is how a later call can find the file without a request.
    const QString expected = root.filePath(QStringLiteral("Velmora/image/splash/b1.png.png"));
    ASSERT_EQ(future.result(), expected);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "PNGDATA");

    // Present now: no second download.
    cloud.clearRequests();
    future = entry.getDownFile();
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(future.result(), expected);
    EXPECT_TRUE(cloud.requests().isEmpty());

    // No route exists for this picture. The future must still finish, with an empty result, and
    // leave no file behind, because a file under that name would count as already downloaded the
    // next time.
    NavImageEntity missing;
    missing.image = cloud.url(QStringLiteral("/img/none.png")).toString();
    future = missing.getDownFile();
    ASSERT_TRUE(waitFor(future));
    EXPECT_FALSE(future.result());
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("Velmora/image/splash/none.png.png"))));
}

// A picture address that is no web address is not fetched: nothing is read into the picture folder.
TEST_F(VendorRequestTest, PictureAddressThatIsNoWebAddressIsRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    FileUtils::setRoot(root.path());
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("secret.png"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private bytes");
    }
    // The three addresses are a file URL, another scheme and a plain path with no scheme. The
    // first and last name a file that exists, so an empty result cannot be put down to a missing
    // source.
    for (const QString& address :
         {QUrl::fromLocalFile(secret).toString(), QStringLiteral("ftp://host/b.png"), secret}) {
        SCOPED_TRACE(address.toStdString());
        NavImageEntity entry;
        entry.image = address;
        auto future = entry.getDownFile();
        ASSERT_TRUE(waitFor(future));
        EXPECT_FALSE(future.result());
        // This also holds when the folder was not created at all, since Qt reports a folder that
        // does not exist as empty.
        EXPECT_TRUE(QDir(root.filePath(QStringLiteral("Velmora/image/splash"))).isEmpty());
    }
}

} // namespace
} // namespace orv
