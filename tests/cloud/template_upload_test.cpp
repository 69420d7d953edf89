/*
 * Runs the upload of a template set against fake storage and a fake cloud service: local pictures
 * and thumbnail go up first, then a template file that holds their new addresses, and last the
 * registration or share request that names the file. Each step needs what the one before it
 * produced, so the tests check both the stored objects and the requests seen by the service. The
 * upload works on a copy with a new id, and the local set and its folder must come out unchanged.
 * A frozen clock makes ids and object keys predictable where a test spells them out.
 */
#include "cloud/template_upload.h"

#include "base/time_utils.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;
using Outcome = TemplateUploadResult::Outcome;

// In milliseconds, the unit of the ids and keys. `ScopedClock` takes microseconds, hence the
// factor 1000 wherever it is set.
constexpr qint64 kNow = 1'700'000'000'000;

/// A local set with two local pictures, a remote one and a thumbnail on its first page, and a local
/// picture on its second; the cloud service registers and shares.
class TemplateUploadTest : public DocumentsStorageTest
{
protected:
    void SetUp() override
    {
        DocumentsStorageTest::SetUp();
        // The map is searched when a request arrives, so a test can change a reply between two
        // uploads without setting a new handler. A path that is not in the map gets a 404.
        cloud.setHandler([this](const FakeRequest& request) {
            const auto found = replies.find(request.path);
            return found != replies.end() ? found->second : FakeReply::text(404, "Not Found", {});
        });
        replies[QStringLiteral("/label/personal/uploadTemplate")] = FakeReply::envelope(nullptr);
        replies[QStringLiteral("/label/template/industry/v1/uploadByManager")] = FakeReply::envelope(nullptr);
        replies[QStringLiteral("/label/shareCode/createShareCode")] =
                FakeReply::envelope("0123456789abcdef0123456789abcdef");

        set = TemplateSet::create(7, QStringLiteral("Box"), 400, 240, 5, 5);
        set.templates.front().colNum = 2;
        const QString folder = *FileUtils::createTemplateSetDir(7);
        // Each file holds its own name, so a stored object can be matched to its source and
        // `refuseForm` can pick out one upload by its content.
        for (const char* name : {"a.png", "b.png", "thumb.png"})
            localFile(folder + QLatin1Char('/') + QLatin1String(name), QByteArray("bytes of ") + name);
        // This refers into `set.templates`, and the `push_back` of the second page may move the
        // pages in memory. All use of `first` therefore comes before it.
        std::vector<TElement>& first = set.templates.front().elements;
        first.push_back(picture(ElementType::Image, folder + QStringLiteral("/a.png")));
        first.push_back(picture(ElementType::Text, QStringLiteral("Apples")));
        first.push_back(picture(ElementType::Logo, folder + QStringLiteral("/b.png")));
        first.push_back(picture(ElementType::Background, QStringLiteral("https://cdn.example/bg.png")));
        // Copies the whole page to carry over its size and `colNum`, and then replaces only the
        // elements.
        Template second = set.templates.front();
        // Names the same file as the first page, which lets a test see that the upload leaves the
        // paths of later pages alone.
        second.elements = {picture(ElementType::Image, folder + QStringLiteral("/a.png"))};
        set.templates.push_back(second);
        set.thumbnail = folder + QStringLiteral("/thumb.png");
    }

    void localFile(const QString& relative, const QByteArray& bytes)
    {
        QFile file(*FileUtils::getFile(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Uploads the current `set` and waits for the callback. After a timeout the failure is
    // recorded and a default result returned, so callers check `outcome` before they rely on the
    // rest.
    TemplateUploadResult run(TemplateUploadLocation location, std::optional<PublicCategory> category = {})
    {
        std::optional<TemplateUploadResult> result;
        TemplateUtils::uploadTemplate(
                set, location, category, [&result](TemplateUploadResult r) { result = r; });
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }, 20000));
        return result.value_or(TemplateUploadResult{});
    }

    [[nodiscard]] QList<FakeRequest> registrations() const
    {
        QList<FakeRequest> seen;
        // Keeps only requests to the paths in `replies`, in the order they arrived, so `last()` is
        // the newest. Refused registrations count too, since the filter looks at the path and not
        // at the answer.
        for (const FakeRequest& request : cloud.requests()) {
            if (replies.count(request.path))
                seen << request;
        }
        return seen;
    }

    // Builds the key the upload gives a picture: "Box" at `kNow` gives
    // "thumbnail_Box1700000000000.png". Pictures and thumbnail share this pattern, so only the
    // number keeps them apart.
    [[nodiscard]] QString key(const char* name, qint64 ms) const
    {
        return QStringLiteral("thumbnail_") + QLatin1String(name) + QString::number(ms)
               + QStringLiteral(".png");
    }

    std::map<QString, FakeReply> replies;
    TemplateSet set;
};

TEST_F(TemplateUploadTest, PrivateUploadStoresThePicturesAndTheFileThenRegistersTheirAddresses)
{
    // With time standing still, keys made from the clock alone would collide. The test can
    // therefore name the exact numbers that the counting on produces.
    TimeUtils::ScopedClock clock(kNow * 1000);
    // Pages kept in a template file go up whole; the copy never points at the local set's file.
    set.templateFilePath = QStringLiteral("Velmora/tempaltes/t7/v_7Box.vtemplate");
    const QStringList before = filesUnder(FileUtils::root());
    const TemplateUploadResult result = run(TemplateUploadLocation::Private);
    ASSERT_EQ(result.outcome, Outcome::Registered) << result.error.toStdString();

    // The thumbnail's key was made first, at the same instant; the pictures' keys count on past it.
    const QString thumbnailKey = key("Box", kNow);
    const QString firstKey = key("Box", kNow + 1);
    const QString secondKey = key("Box", kNow + 2);
    const QString fileKey = QStringLiteral("%1_Box.vtemplate").arg(kNow);
    // Two pictures, the thumbnail and the template file. The second page's use of a.png adds no
    // further object.
    EXPECT_EQ(storage.objects().keys().size(), 4);
    EXPECT_EQ(storage.objects().value(firstKey), QByteArray("bytes of a.png"));
    EXPECT_EQ(storage.objects().value(secondKey), QByteArray("bytes of b.png"));
    EXPECT_EQ(storage.objects().value(thumbnailKey), QByteArray("bytes of thumb.png"));

    // The last argument turns exceptions off, so a missing or broken file gives a discarded value
    // and fails the next check instead of throwing.
    const Json uploaded = Json::parse(storage.objects().value(fileKey).toStdString(), nullptr, false);
    ASSERT_TRUE(uploaded.is_object());
    EXPECT_EQ(uploaded["id"], kNow) << "a copy under a new id";
    EXPECT_EQ(uploaded["save_local"], false);
    EXPECT_FALSE(result.copy.templateFilePath);
    // The stored file must already hold the public addresses, which is why it can be written only
    // after the pictures are up.
    EXPECT_EQ(uploaded["thumbnail"], storage.publicUrl(thumbnailKey).toStdString());
    const Json& first = uploaded["templates"][0]["elements"];
    EXPECT_EQ(first[0]["contents"][0]["content"], storage.publicUrl(firstKey).toStdString());
    EXPECT_EQ(first[1]["contents"][0]["content"], "Apples");
    EXPECT_EQ(first[2]["contents"][0]["content"], storage.publicUrl(secondKey).toStdString());
    EXPECT_EQ(first[3]["contents"][0]["content"], "https://cdn.example/bg.png");
    EXPECT_EQ(uploaded["templates"][1]["elements"][0]["contents"][0]["content"], "Velmora/tempaltes/t7/a.png")
            << "the second page keeps its path";

    const QList<FakeRequest> registered = registrations();
    ASSERT_EQ(registered.size(), 1);
    const FakeRequest& request = registered.first();
    EXPECT_EQ(request.path, QStringLiteral("/label/personal/uploadTemplate"));
    // Key order as sent: the file's address first and `desc` last, the same order as in the public
    // upload's nested object.
    EXPECT_EQ(request.paramKeys(),
              (QStringList{QStringLiteral("templateUrl"),
                           QStringLiteral("width"),
                           QStringLiteral("height"),
                           QStringLiteral("thumbnail"),
                           QStringLiteral("name"),
                           QStringLiteral("colNum"),
                           QStringLiteral("desc")}));
    EXPECT_EQ(request.param(QStringLiteral("templateUrl")), storage.publicUrl(fileKey));
    EXPECT_EQ(request.param(QStringLiteral("thumbnail")), storage.publicUrl(thumbnailKey));
    EXPECT_EQ(request.param(QStringLiteral("width")), QStringLiteral("400"));
    EXPECT_EQ(request.param(QStringLiteral("height")), QStringLiteral("240"));
    EXPECT_EQ(request.param(QStringLiteral("name")), QStringLiteral("Box"));
    EXPECT_EQ(request.param(QStringLiteral("colNum")), QStringLiteral("2"));
    EXPECT_EQ(request.param(QStringLiteral("desc")), QString());

    // The local set and its files are as they were; the file written for the upload is gone again.
    EXPECT_EQ(*set.templates.front().elements.front().contents.front().content,
              QStringLiteral("Velmora/tempaltes/t7/a.png"));
    EXPECT_EQ(filesUnder(FileUtils::root()), before);
    EXPECT_EQ(result.copy.id, kNow);
}

TEST_F(TemplateUploadTest, PublicAndShareRegisterTheSameValuesTheirOwnWay)
{
    // The clock is not frozen here, so the file's key is worked out below from the id the result
    // reports.
    TemplateUploadResult result = run(TemplateUploadLocation::Public, PublicCategory{3, 31});
    ASSERT_EQ(result.outcome, Outcome::Registered);
    FakeRequest request = registrations().last();
    EXPECT_EQ(request.path, QStringLiteral("/label/template/industry/v1/uploadByManager"));
    const Json body = request.json();
    EXPECT_EQ(body["group"], 3);
    EXPECT_EQ(body["type"], 31);
    // Collected into a list because comparing single values would not show their order.
    std::vector<std::string> keys;
    for (const auto& [name, value] : body["template"].items())
        keys.push_back(name);
    EXPECT_EQ(keys,
              (std::vector<std::string>{
                      "templateUrl", "width", "height", "thumbnail", "name", "colNum", "desc"}));
    EXPECT_EQ(body["template"]["templateUrl"],
              storage.publicUrl(QStringLiteral("%1_Box.vtemplate").arg(result.copy.id)).toStdString());
    EXPECT_EQ(body["template"]["colNum"], 2);
    EXPECT_EQ(body["template"]["thumbnail"], result.copy.thumbnail->toStdString());

    // The same set can go up again, since the first run changed only its copy.
    result = run(TemplateUploadLocation::Share);
    ASSERT_EQ(result.outcome, Outcome::Shared);
    EXPECT_EQ(result.shareCode, QStringLiteral("0123456789abcdef0123456789abcdef"));
    request = registrations().last();
    EXPECT_EQ(request.path, QStringLiteral("/label/shareCode/createShareCode"));
    EXPECT_EQ(request.paramKeys(),
              (QStringList{QStringLiteral("templateUrl"),
                           QStringLiteral("width"),
                           QStringLiteral("height"),
                           QStringLiteral("thumbnail"),
                           QStringLiteral("name"),
                           QStringLiteral("expires"),
                           QStringLiteral("type")}));
    // The upload shares with type 0, and the request has `expires` and `type` where the other two
    // have `colNum` and `desc`.
    EXPECT_EQ(request.param(QStringLiteral("type")), QStringLiteral("0"));
    EXPECT_EQ(request.param(QStringLiteral("thumbnail")), *result.copy.thumbnail);
    EXPECT_TRUE(result.copy.thumbnail->startsWith(storage.settings().publicBaseUrl));

    // A number as the code is a code; null or an empty text is none.
    replies[QStringLiteral("/label/shareCode/createShareCode")] = FakeReply::envelope(12345);
    EXPECT_EQ(run(TemplateUploadLocation::Share).shareCode, QStringLiteral("12345"));
    // Everything up to the request has succeeded in these cases, and the service has answered;
    // without a usable code the result is still no share.
    for (const Json& none : {Json(nullptr), Json("")}) {
        replies[QStringLiteral("/label/shareCode/createShareCode")] = FakeReply::envelope(none);
        EXPECT_EQ(run(TemplateUploadLocation::Share).outcome, Outcome::NoShareCode) << none.dump();
    }
}

TEST_F(TemplateUploadTest, EachFailureEndsTheUploadAndRegistersNothing)
{
    // Makes a storage handler that refuses just the form whose body contains `keyPart`. Other
    // requests get `nullopt` and are stored as usual, so each case fails at one chosen step.
    const auto refuseForm = [](const char* keyPart) {
        return [keyPart](const FakeRequest& request) -> std::optional<FakeReply> {
            if (request.path == u"/" && request.body.contains(keyPart))
                return FakeReply::text(403, "Forbidden", "{}");
            return std::nullopt;
        };
    };

    struct Case
    {
        const char* name;
        std::function<std::optional<FakeReply>(const FakeRequest&)> interfere;
        FakeReply registration;
        Outcome outcome;
        const char* error;
        int objects;
    };

    // The last number counts the objects stored in spite of the failure. With b.png refused, a.png
    // and the thumbnail still go up, giving 2, so one failed picture does not stop the others. A
    // refused file leaves the 3 pictures, and a refused registration leaves all 4 objects.
    const Case cases[] = {
            {"a picture",
             refuseForm("bytes of b.png"),
             FakeReply::envelope(nullptr),
             Outcome::PicturesFailed,
             "",
             2},
            {"the thumbnail",
             refuseForm("bytes of thumb.png"),
             FakeReply::envelope(nullptr),
             Outcome::PicturesFailed,
             "",
             2},
            {"the template file",
             refuseForm(".vtemplate"),
             FakeReply::envelope(nullptr),
             Outcome::FileFailed,
             "上传失败",
             3},
            {"the registration", {}, FakeReply::envelope(nullptr, 500), Outcome::Refused, "error:failed", 4},
    };
    qint64 now = kNow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each copy gets an id of its own.
        TimeUtils::ScopedClock clock((now += 1000) * 1000);
        storage.interfere = c.interfere;
        replies[QStringLiteral("/label/personal/uploadTemplate")] = c.registration;
        // Storage and service keep what earlier cases left, so only the growth during this run is
        // compared.
        const int registered = int(registrations().size());
        const qsizetype stored = storage.objects().size();
        const TemplateUploadResult result = run(TemplateUploadLocation::Private);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.error, QString::fromUtf8(c.error));
        EXPECT_EQ(storage.objects().size() - stored, c.objects) << "what was put stays";
        // Only the refused registration reached the service. In the other cases the upload ended
        // before that request.
        EXPECT_EQ(registrations().size(), registered + (c.outcome == Outcome::Refused ? 1 : 0));
        EXPECT_FALSE(QFileInfo::exists(
                *FileUtils::getFile(FileUtils::getTemplateSetDirPath(result.copy.id)
                                    + QStringLiteral("/%1_Box.vtemplate").arg(result.copy.id))))
                << "the local template file is deleted whatever the outcome";
    }
}

// Without an https public address a stored object has no address to register: nothing goes up and
// nothing is registered, whether the template has pictures or only its file.
TEST_F(TemplateUploadTest, WithoutAPublicStorageAddressNothingIsStoredOrRegistered)
{
    // No address at all, one without https, and one without a scheme.
    for (const char* base : {"", "http://cdn.example/pub/", "cdn.example/pub/"}) {
        SCOPED_TRACE(base);
        UploadSettings settings = storage.settings();
        settings.publicBaseUrl = QString::fromLatin1(base);
        UploadUtil::setSettings(settings);
        TemplateUploadResult result = run(TemplateUploadLocation::Private);
        EXPECT_EQ(result.outcome, Outcome::PicturesFailed);

        // One page without elements and no thumbnail leaves no picture that could fail, so the
        // upload gets as far as the template file and reports that stage's error.
        TemplateSet plain = set;
        plain.templates = {plain.templates.front()};
        plain.templates.front().elements.clear();
        plain.thumbnail.reset();
        // `run` uploads the member `set`, so the plain one is swapped in for a single run.
        // Swapping back right after it gives the next address the full set again.
        std::swap(set, plain);
        result = run(TemplateUploadLocation::Private);
        std::swap(set, plain);
        EXPECT_EQ(result.outcome, Outcome::FileFailed);
        EXPECT_EQ(result.error, QString::fromUtf8(UploadUtil::kNoPublicBase));
    }
    // Checked once after the loop, so it covers both runs for each of the three addresses.
    EXPECT_TRUE(storage.objects().isEmpty());
    EXPECT_TRUE(registrations().isEmpty());
}

TEST_F(TemplateUploadTest, AThumbnailThatWasNotStoredIsNotRegistered)
{
    // Only the file goes; the set still names it. A thumbnail that cannot be found does not fail
    // the upload, but its local path must not reach the service, so the parameter is sent empty.
    QFile::remove(*FileUtils::getFile(*set.thumbnail));
    TemplateUploadResult result = run(TemplateUploadLocation::Private);
    ASSERT_EQ(result.outcome, Outcome::Registered);
    EXPECT_EQ(registrations().last().param(QStringLiteral("thumbnail")), QString());
    EXPECT_EQ(storage.objects().size(), 3) << "two pictures and the file";

    // One already remote is stored somewhere and goes as it is.
    set.thumbnail = QStringLiteral("https://cdn.example/t.png");
    result = run(TemplateUploadLocation::Private);
    EXPECT_EQ(registrations().last().param(QStringLiteral("thumbnail")),
              QStringLiteral("https://cdn.example/t.png"));
}

TEST_F(TemplateUploadTest, AHostileNameNeverLeavesTheSetsFolderNorBreaksKeysOrAddresses)
{
    TimeUtils::ScopedClock clock(kNow * 1000);
    // Holds what could do harm in a path, a URL or a format string: parent folders, both slashes,
    // a line break, "#", which would start a fragment, and "%2", which a chained `QString::arg`
    // would take for a placeholder.
    set.name = QStringLiteral("../..\\x/y\n#1 %2 ..");
    // The temporary folder lies one level above the documents folder, so a file written outside
    // the latter would show in the listing too.
    const QString root = dir.path();
    const QStringList before = filesUnder(root);
    const TemplateUploadResult result = run(TemplateUploadLocation::Share);
    ASSERT_EQ(result.outcome, Outcome::Shared);
    EXPECT_EQ(result.copy.name, set.name) << "the name stays for display";
    const QStringList keys = storage.objects().keys();
    // Four different keys: with the difficult name, too, no object has overwritten another.
    ASSERT_EQ(keys.size(), 4);
    // The rules for a key: no slash of either kind, no line break and no dot at the start. The
    // download then shows that the address built from it leads back to the same bytes.
    for (const QString& stored : keys) {
        EXPECT_FALSE(stored.contains(QLatin1Char('/')) || stored.contains(QLatin1Char('\\'))
                     || stored.contains(QLatin1Char('\n')) || stored.startsWith(QLatin1Char('.')))
                << stored.toStdString();
        // Each public address fetches its own object.
        std::optional<HttpResponse> fetched;
        http().downloadFile(QUrl(UploadUtil::getRemoteFileUrl(stored)),
                            dir.filePath(QStringLiteral("fetched")))
                .then([&fetched](const HttpResponse& response) { fetched = response; });
        ASSERT_TRUE(waitUntil([&fetched] { return fetched.has_value(); }));
        EXPECT_EQ(fetched->statusCode, 200) << stored.toStdString();
        QFile got(dir.filePath(QStringLiteral("fetched")));
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), storage.objects().value(stored));
        got.close();
        // The download lies inside the folder that is listed, so it has to go before the listing
        // is compared below.
        got.remove();
    }
    const FakeRequest share = registrations().last();
    EXPECT_EQ(share.param(QStringLiteral("name")), set.name);
    EXPECT_EQ(filesUnder(root), before) << "nothing written or left outside";

    // The file written for upload lands in the copy's own folder whatever the name says.
    const std::optional<QString> written = TemplateUtils::saveTemplate2File(result.copy);
    ASSERT_TRUE(written);
    EXPECT_EQ(QFileInfo(*written).absolutePath(),
              QFileInfo(*FileUtils::getFile(FileUtils::getTemplateSetDirPath(result.copy.id)))
                      .absoluteFilePath());
}

// Calls the picture step by itself, with the thumbnail's key supplied by the caller. No key is
// made from the clock beforehand, so the first picture gets `kNow` itself and not `kNow` + 1 as in
// a full upload.
TEST_F(TemplateUploadTest, ResourcesAreKeyedFromNowAndOnlyExistingLocalFilesGoUp)
{
    TimeUtils::ScopedClock clock(kNow * 1000);
    // A path outside the program's folders, and one to a file that is not there, stay as they are.
    set.templates.front().elements.push_back(picture(ElementType::Image, QStringLiteral("/etc/hostname")));
    // Starts like a path of the program but climbs out of its folder, so looking at the beginning
    // alone would not be enough.
    set.templates.front().elements.push_back(
            picture(ElementType::Image, QStringLiteral("Velmora/../../secret.png")));
    set.templates.front().elements.push_back(
            picture(ElementType::Image, QStringLiteral("Velmora/tempaltes/t7/gone.png")));
    std::optional<std::pair<bool, TemplateSet>> result;
    TemplateUtils::uploadTemplateResources(
            set, QStringLiteral("thumbnail_Box1.png"), [&result](bool ok, TemplateSet s) {
                result = {ok, std::move(s)};
            });
    ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }, 20000));
    // Paths that are passed over do not count as failures.
    EXPECT_TRUE(result->first);
    QStringList keys = storage.objects().keys();
    keys.sort();
    // In sorted order the key with 1 comes first, because after the shared "thumbnail_Box1" its
    // "." sorts before the "7" of the longer numbers. The three added paths have produced no
    // object.
    EXPECT_EQ(keys, (QStringList{key("Box", 1), key("Box", kNow), key("Box", kNow + 1)}));
    const std::vector<TElement>& elements = result->second.templates.front().elements;
    // SetUp gave the first page four elements, so the three added here stand at 4, 5 and 6.
    EXPECT_EQ(*elements[4].contents.front().content, QStringLiteral("/etc/hostname"));
    EXPECT_EQ(*elements[5].contents.front().content, QStringLiteral("Velmora/../../secret.png"));
    EXPECT_EQ(*elements[6].contents.front().content, QStringLiteral("Velmora/tempaltes/t7/gone.png"));
}

} // namespace
} // namespace orv
