/*
 * Downloads a template file, builds a set with the new id from it, fetches the pictures of its
 * first page and hands the set to the caller, or nothing on failure. The folder is made before any
 * request, since the pictures go into it. Local picture names are dropped before the fetch,
 * because the fetch itself writes local paths into the set. The picture downloads share one
 * PictureFetch, which their callbacks keep alive, and the last arrival completes it; one missing
 * picture fails the whole set.
 */
#include "cloud/net_template_download.h"

#include "base/async.h"
#include "base/json_read.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/http_manager.h"
#include "cloud/template_pictures.h"
#include "store/file_utils.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <vector>

namespace orv::TemplateUtils {
namespace {

using Json = nlohmann::ordered_json;
using Done = std::function<void(std::optional<TemplateSet>)>;

using TemplatePictures::isPictureKind;
using TemplatePictures::isRemote;

// A downloaded file may name local files (an absolute path, "../", another set's folder); kept, a later
// upload or share would put the user's own file into public storage. Only remote pictures stay.
void dropLocalPictures(TemplateSet& set)
{
    // Only the text is cleared; the element and its content entry stay, so positions on the page
    // do not shift.
    TemplatePictures::forEachPictureContent(set, [](Content& content) {
        if (content.content && !isRemote(*content.content))
            content.content.reset();
    });
    if (set.thumbnail && !isRemote(*set.thumbnail))
        set.thumbnail.reset();
}

/// A template file comes as a JSON reply or as a text holding JSON.
Json templateObject(const Json& data)
{
    if (data.is_string()) {
        // Text that does not parse becomes a null value, which the is_object() test in
        // downloadNetTemplate refuses.
        auto parsed = JsonRead::parse(data.get<std::string>());
        return parsed.ok() ? std::move(parsed).value() : Json();
    }
    return data;
}

// One download per picture of the first page; all must arrive before the set is handed over.
struct PictureFetch
{
    TemplateSet set;
    Done done;
    // Runs parallel to paths: with pictures at positions 1 and 4 this holds 1 and 4, and paths[1]
    // belongs to element 4.
    std::vector<std::size_t> elements;
    std::vector<std::optional<QString>> paths;
    // Downloads not yet answered, whether they succeed or fail. A plain counter is enough because
    // arrivals run in the thread of the application object.
    std::size_t pending = 0;

    // Has to run once only, since success moves both the set and its contents out.
    void finish()
    {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (!paths[i]) {
                done(std::nullopt);
                return;
            }
            // The front() calls hold because fetchPictures records only first-page elements that
            // have a content; with none recorded the loop does not touch the pages.
            set.templates.front().elements[elements[i]].contents.front().content = paths[i];
        }
        done(std::move(set));
    }
};

void fetchPictures(TemplateSet set, const QString& folder, Done done)
{
    auto fetch = std::make_shared<PictureFetch>();
    fetch->done = std::move(done);
    std::vector<QString> addresses;
    if (!set.templates.empty()) {
        const std::vector<TElement>& elements = set.templates.front().elements;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const TElement& element = elements[i];
            if (!isPictureKind(element.type) || element.contents.empty())
                continue;
            const QString address = element.contents.front().content.value_or(QString());
            if (!isRemote(address))
                continue;
            fetch->elements.push_back(i);
            addresses.push_back(address);
        }
    }
    // Moved only now, because the loop above reads the elements through a reference into the set.
    fetch->set = std::move(set);
    fetch->paths.resize(addresses.size());
    // Holds the full number before the first request; counting up in the loop could let an early
    // arrival reach zero too soon.
    fetch->pending = addresses.size();
    // Without pictures no arrival would ever call finish, so it is called here.
    if (addresses.empty()) {
        fetch->finish();
        return;
    }
    for (std::size_t k = 0; k < addresses.size(); ++k) {
        // The set keeps this relative path; the resolved target serves only the download.
        const QString relative =
                folder + QLatin1Char('/') + FileUtils::createNewImageName(static_cast<int>(k));
        const std::optional<QString> target = FileUtils::getFile(relative);
        auto arrived = [fetch, k, relative](bool stored) {
            if (stored)
                fetch->paths[k] = relative;
            if (--fetch->pending == 0)
                fetch->finish();
        };
        if (!target) {
            // Counts as a failed arrival, but queued, so the caller's callback does not run from
            // inside this loop.
            QTimer::singleShot(0, qApp, [arrived] { arrived(false); });
            continue;
        }
        HttpManager::getInstance()
                .downloadFile(QUrl(addresses[k]), *target)
                .then(qApp, Async::reported([arrived](const HttpResponse& response) {
                          arrived(response.statusCode == 200);
                      }));
    }
}

} // namespace

void downloadNetTemplate(const QString& address, qint64 newId, Done done)
{
    // Taken once at the start, so the three times of the set are equal.
    const qint64 stamp = TimeUtils::currentTimeMillis();
    // Shared because the handlers and the queued failure call all need the one callback.
    auto once = std::make_shared<Done>(std::move(done));
    const std::optional<QString> folder = FileUtils::createTemplateSetDir(newId);
    if (!folder) {
        jLog(QStringLiteral("cannot make the folder of set %1").arg(newId));
        QTimer::singleShot(0, qApp, [once] { (*once)(std::nullopt); });
        return;
    }
    HttpManager::getInstance().requestCustomHttp(
            QUrl(address),
            HttpMethod::Get,
            Json(),
            [once, newId, stamp, folder = *folder](const Json& data) {
                const Json object = templateObject(data);
                if (!object.is_object())
                    return false;
                Result<TemplateSet> read = TemplateSet::fromNet(newId, object);
                // A set without pages is no template: it fails as an unreadable file does.
                if (!read.ok() || read->templates.empty())
                    return false;
                TemplateSet set = std::move(read).value();
                set.tm_create = stamp;
                set.tm_update = stamp;
                set.tm_open = stamp;
                // Takes the thumbnail text from the file when fromNet left none. This has to come
                // before dropLocalPictures, which also tests the thumbnail.
                if (!set.thumbnail) {
                    const auto thumbnail = object.find("thumbnail");
                    if (thumbnail != object.end() && thumbnail->is_string())
                        set.thumbnail = QString::fromStdString(thumbnail->get<std::string>());
                }
                dropLocalPictures(set);
                fetchPictures(std::move(set), folder, [once](std::optional<TemplateSet> result) {
                    (*once)(std::move(result));
                });
                // Says only that the file was usable; pictures may still be under way, and a
                // failure among them reaches the caller through the callback.
                return true;
            },
            [once](int code, const QString& message) {
                jLog(QStringLiteral("code=%1,msg=%2").arg(code).arg(message));
                (*once)(std::nullopt);
            });
}

} // namespace orv::TemplateUtils
