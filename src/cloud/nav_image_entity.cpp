/*
 * Converts picture entries to and from JSON and finds or fetches their local copies. One helper
 * derives the file path from the last segment of the address, so the lookup and the download agree
 * on the file. A download request is made only when that file is missing and the address is a web
 * address; otherwise the answer is ready at once.
 */
#include "cloud/nav_image_entity.h"

#include "base/async.h"
#include "cloud/cloud_json.h"
#include "cloud/http_manager.h"
#include "store/file_utils.h"

#include <QFileInfo>
#include <QUrl>

namespace orv {

using JsonRead::orNull;
using JsonRead::toStd;

std::optional<NavImageEntity> NavImageEntity::fromJson(const nlohmann::ordered_json& json)
{
    JsonRead::ObjectReader reader(json, "picture entry");
    NavImageEntity entry;
    entry.image = reader.requiredText("image");
    entry.link = reader.optionalText("link");
    entry.id = reader.optionalInt("id");
    entry.type = reader.requiredInt("type");
    entry.index = reader.requiredInt("index");
    entry.isEnabled = CloudJson::requiredFlag(reader, "isEnabled");
    entry.vendorId = reader.requiredText("vendorId");
    if (!reader.ok())
        return std::nullopt;
    return entry;
}

nlohmann::ordered_json NavImageEntity::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["image"] = toStd(image);
    json["link"] = orNull(link);
    json["id"] = orNull(id);
    json["type"] = type;
    json["index"] = index;
    json["isEnabled"] = isEnabled;
    json["vendorId"] = toStd(vendorId);
    return json;
}

QString NavImageEntity::getImageName() const
{
    // The split gives at least one part: "a/b/c.jpg" gives three and answers "c.jpg", while "logo"
    // gives one and is answered whole.
    const QStringList parts = image.split(QLatin1Char('/'));
    return parts.size() < 2 ? image : parts.last();
}

namespace {

std::optional<QString> copyPath(const NavImageEntity& entry)
{
    // The ending is added to whatever the name already has, so "c.jpg" is kept as "c.jpg.png".
    const QString relative = QLatin1String(FileUtils::kSplashDir) + QLatin1Char('/') + entry.getImageName()
                             + QStringLiteral(".png");
    // Without the folder there is no path, which both callers treat as having no copy.
    return FileUtils::getDir(QLatin1String(FileUtils::kSplashDir)) ? FileUtils::getFile(relative)
                                                                   : std::nullopt;
}

} // namespace

std::optional<QString> NavImageEntity::downloadedCopy() const
{
    // Without this test an entry that has no address yet would look for a file named just ".png".
    if (image.isEmpty())
        return std::nullopt;
    const std::optional<QString> file = copyPath(*this);
    if (!file || !QFileInfo::exists(*file))
        return std::nullopt;
    return file;
}

QFuture<std::optional<QString>> NavImageEntity::getDownFile()
{
    const std::optional<QString> file = copyPath(*this);
    if (!file)
        return QtFuture::makeReadyFuture(localFile);
    if (QFileInfo::exists(*file)) {
        localFile = file;
        return QtFuture::makeReadyFuture(localFile);
    }
    // Only web addresses are fetched: a service must not make the program read a local file or another
    // scheme into its picture folder.
    const QString scheme = QUrl(image).scheme().toLower();
    // An empty or relative address has no scheme and ends here too.
    if (scheme != u"http" && scheme != u"https")
        return QtFuture::makeReadyFuture(localFile);
    // The entry is a value the caller may copy or drop; the continuation answers with the path and the
    // caller keeps it.
    return HttpManager::getInstance()
            .downloadFile(QUrl(image), *file)
            .then(Async::reported([file, previous = localFile](const HttpResponse& response) {
                // Any status but 200 answers the localFile captured before the request, so a
                // failed download does not lose an earlier copy.
                return response.statusCode == 200 ? file : previous;
            }));
}

nlohmann::ordered_json BatchNavImage::toJson() const
{
    // The outer vendorId and type are written beside those inside each item; they are not compared
    // here.
    return {{"vendorId", toStd(vendorId)}, {"type", type}, {"items", CloudJson::recordList(items)}};
}

} // namespace orv
