/*
 * Downloads template sets from a fake service through TemplateUtils::downloadNetTemplate and
 * inspects both the returned set and the files left in a temporary documents folder. A test builds
 * a TemplateSet, serialises it into the JSON that the fake service hands out, and calls a helper
 * that waits for the callback. Remote pictures must end up as local files, local paths in picture
 * elements must be dropped, and a malformed file must give no set. One test also uploads the
 * downloaded set again to see what leaves the machine.
 */
#include "cloud/net_template_download.h"

#include "base/time_utils.h"
#include "cloud/template_upload.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// In the unit of the set's tm_ fields; the test clock takes a thousand times this value.
constexpr qint64 kStart = 1'700'000'000'000;

/// A cloud template file and its pictures served by the fake service; the documents folder a temporary one.
class DownloadTest : public DocumentsStorageTest
{
protected:
    void SetUp() override
    {
        DocumentsStorageTest::SetUp();
        // The handler reads the JSON when a request comes in, so tests can assign it after SetUp.
        cloud.setHandler([this](const FakeRequest& request) {
            if (request.path == u"/files/t.json")
                return FakeReply::json(file);
            // A prefix match, so ok.png, ok1.png and ok3.png all return the same tiny picture,
            // while missing.png falls through to the 404.
            if (request.path.startsWith(u"/pics/ok")) {
                FakeReply reply = FakeReply::text(200, "OK", tinyPng());
                reply.contentType = "image/png";
                return reply;
            }
            return FakeReply::text(404, "Not Found", {});
        });
    }

    [[nodiscard]] QString address(const QString& path) const { return cloud.url(path).toString(); }

    std::optional<TemplateSet> download(qint64 id)
    {
        // The outer optional tells whether the callback has run, the inner one whether it
        // delivered a set. A failed download is therefore not mistaken for one still in progress.
        std::optional<std::optional<TemplateSet>> result;
        TemplateUtils::downloadNetTemplate(
                address(QStringLiteral("/files/t.json")), id, [&result](std::optional<TemplateSet> set) {
                    result = std::move(set);
                });
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }, 10000));
        // A timeout also returns nothing, but the expectation above has then already failed the
        // test.
        return result.value_or(std::nullopt);
    }

    [[nodiscard]] static QStringList setFolder(qint64 id)
    {
        return filesUnder(*FileUtils::getFile(FileUtils::getTemplateSetDirPath(id)));
    }

    Json file;
};

TEST_F(DownloadTest, OneFailedPictureFailsTheDownloadAndTheFetchedOnesStay)
{
    TemplateSet set = TemplateSet::create(1, QStringLiteral("Cloud"), 400, 240, 5, 5);
    // The missing picture sits between two good ones, so two files on disk show that one failure
    // doesn't stop the others from being kept.
    for (const char* path : {"/pics/ok1.png", "/pics/missing.png", "/pics/ok3.png"})
        set.templates.front().elements.push_back(picture(ElementType::Image, address(QLatin1String(path))));
    file = set.toJson();
    // The id passed here picks the folder; the id 1 inside the served file doesn't.
    EXPECT_FALSE(download(42));
    const QStringList kept = setFolder(42);
    EXPECT_EQ(kept.size(), 2) << kept.join(u',').toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(name.startsWith(u"image") && name.endsWith(u".png")) << name.toStdString();
}

TEST_F(DownloadTest, RemotePicturesInAnyCaseArriveAndTheTimesAreTheStart)
{
    // Has to be in place before the download starts, since both the times and the picture's file
    // name come from this clock.
    TimeUtils::ScopedClock clock(kStart * 1000);
    TemplateSet set = TemplateSet::create(1, QStringLiteral("Cloud"), 400, 240, 5, 5);
    // A value unlike the start time, to show that the download overwrites it.
    set.tm_open = 9;
    set.templates.front().elements.push_back(
            picture(ElementType::Logo,
                    address(QStringLiteral("/pics/ok.png"))
                            .replace(QStringLiteral("https"), QStringLiteral("HTTPS"))));
    // Looks like a local path but belongs to a text element, so it must come through unchanged.
    set.templates.front().elements.push_back(picture(ElementType::Text, QStringLiteral("/etc/passwd")));
    file = set.toJson();
    const std::optional<TemplateSet> got = download(43);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id, 43);
    EXPECT_EQ(got->tm_create, kStart);
    EXPECT_EQ(got->tm_update, kStart);
    EXPECT_EQ(got->tm_open, kStart);
    const QString local = *got->templates.front().elements[0].contents.front().content;
    // The stored path is relative to the documents root and the name holds the start time, here
    // image1700000000000.png.
    EXPECT_EQ(local, FileUtils::getTemplateSetDirPath(43) + QStringLiteral("/image%1.png").arg(kStart));
    EXPECT_FALSE(QImage(*FileUtils::getFile(local)).isNull());
    EXPECT_EQ(*got->templates.front().elements[1].contents.front().content, QStringLiteral("/etc/passwd"))
            << "a text is no picture";
}

TEST_F(DownloadTest, AHostileFileTouchesNothingOutsideItsSetAndNeverUploadsALocalFile)
{
    // Another set's picture, which a shared file must not be able to reach.
    const QString own = *FileUtils::createTemplateSetDir(1) + QStringLiteral("/own.png");
    {
        // The inner scope closes the file, so its bytes are on disk before the download begins.
        QFile mine(*FileUtils::getFile(own));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("private");
    }
    // The name carries parent steps, both kinds of slash and a newline, which would matter if it
    // were used as a path.
    TemplateSet set = TemplateSet::create(1, QStringLiteral("../../../evil\\..\n"), 400, 240, 5, 5);
    // An absolute path, one that climbs out of the folder, another set's picture in relative and
    // in full form, and a null string.
    for (const QString& path : {QStringLiteral("/etc/hostname"),
                                QStringLiteral("../../../../etc/hostname"),
                                own,
                                FileUtils::root() + QLatin1Char('/') + own,
                                QString()})
        set.templates.front().elements.push_back(picture(ElementType::Image, path));
    // A second page with a background picture, so the rule is checked beyond the first page and
    // for another element type.
    Template second = set.templates.front();
    second.elements = {picture(ElementType::Background, own)};
    set.templates.push_back(second);
    set.thumbnail = own;
    file = set.toJson();
    // Written into the JSON directly, so the served file holds the local path whatever toJson()
    // does with the thumbnail.
    file["thumbnailUrl"] = own.toStdString();

    // Taken after own.png was written, so that file is in both lists and any difference comes from
    // the download.
    const QStringList before = filesUnder(dir.path());
    std::optional<TemplateSet> got = download(44);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, set.name) << "kept for display";
    EXPECT_FALSE(got->thumbnail);
    for (const Template& page : got->templates) {
        for (const TElement& element : page.elements)
            EXPECT_FALSE(element.contents.front().content) << "local picture paths are dropped";
    }
    EXPECT_EQ(filesUnder(dir.path()), before) << "nothing written anywhere";

    // Shared on, it puts only its template file.
    std::optional<TemplateUploadResult> shared;
    // Replaces the fixture's handler: from here only the share code request succeeds.
    cloud.setHandler([](const FakeRequest& request) {
        if (request.path == u"/label/shareCode/createShareCode")
            return FakeReply::envelope("c");
        return FakeReply::text(404, "Not Found", {});
    });
    TemplateUtils::uploadTemplate(*got,
                                  TemplateUploadLocation::Share,
                                  std::nullopt,
                                  [&shared](TemplateUploadResult r) { shared = r; });
    ASSERT_TRUE(waitUntil([&shared] { return shared.has_value(); }, 20000));
    ASSERT_EQ(shared->outcome, TemplateUploadResult::Outcome::Shared);
    // A picture sent along would show up as a second object.
    ASSERT_EQ(storage.objects().size(), 1);
    // "private" is the content of own.png, so this catches its bytes even inside the template
    // file.
    EXPECT_FALSE(storage.objects().cbegin().value().contains("private"));
    EXPECT_TRUE(storage.objects().cbegin().key().endsWith(u".vtemplate"));
    // The set's name is full of slashes, yet none may reach the object key.
    EXPECT_FALSE(storage.objects().cbegin().key().contains(u'/'));
}

TEST_F(DownloadTest, AFileThatIsNoTemplateSetGivesNothing)
{
    Json withoutPages = TemplateSet::create(1, QStringLiteral("Cloud"), 400, 240, 5, 5).toJson();
    // Everything else in this set is valid, so the empty page list alone must cause the refusal.
    withoutPages["templates"] = Json::array();
    // Each entry gets further than the one before: not an object, no size, no pages, and finally
    // an empty page list.
    for (const Json& bad : {Json::array({1}),
                            Json{{"name", "x"}},
                            Json{{"name", "x"}, {"width", 1}, {"height", 1}},
                            withoutPages}) {
        file = bad;
        EXPECT_FALSE(download(45)) << bad.dump();
    }
}

} // namespace
} // namespace orv
