/*
 * Puts files into object storage under a shared upload token and derives the public address of a
 * key. The upload functions check the public base first, then go through withValidToken, which
 * reuses the current token or calls getToken, and finally hand the files to the one QiNiuStorage
 * client. Settings, token and client sit in a single State, built on first use and without a lock.
 * The upload host reaches the client whether setSettings runs before or after storage() creates
 * it.
 */
#include "cloud/upload_util.h"

#include "base/app_lifetime.h"
#include "base/async.h"
#include "base/json_read.h"
#include "base/time_utils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

// Build options; each environment variable of the same name overrides its option at run time.
#ifndef ORV_UPLOAD_TOKEN_URL
#define ORV_UPLOAD_TOKEN_URL ""
#endif
#ifndef ORV_UPLOAD_SESSION_ID
#define ORV_UPLOAD_SESSION_ID ""
#endif
#ifndef ORV_STORAGE_PUBLIC_URL
#define ORV_STORAGE_PUBLIC_URL ""
#endif
#ifndef ORV_UPLOAD_HOST
#define ORV_UPLOAD_HOST ""
#endif

namespace orv::UploadUtil {

namespace {

using Json = nlohmann::ordered_json;

struct State
{
    // Read from the environment once, when the state is first used; after that only setSettings
    // changes it.
    UploadSettings settings = UploadSettings::fromEnvironment();
    std::optional<QiNiuToken> token;
    // The application object owns the client. QPointer turns null when the client is deleted, so
    // storage() sees that instead of a dangling pointer.
    QPointer<QiNiuStorage> storage;
};

State& state()
{
    static State s;
    return s;
}

// The token service may answer JSON as JSON or as a text holding it.
Json replyObject(const Json& data)
{
    if (data.is_string()) {
        auto parsed = JsonRead::parse(data.get<std::string>());
        // Text that does not parse becomes a null value, which readToken rejects as not being an
        // object.
        return parsed.ok() ? std::move(parsed).value() : Json();
    }
    return data;
}

// Takes the first entry of the "LIST" array and ignores the rest; {"LIST":[]} gives no token.
// TOKEN must be present in whatever is returned, because getToken dereferences it without another
// check.
std::optional<QiNiuToken> readToken(const Json& data)
{
    const Json object = replyObject(data);
    if (!object.is_object())
        return std::nullopt;
    const auto list = object.find("LIST");
    if (list == object.end() || !list->is_array() || list->empty())
        return std::nullopt;
    std::optional<QiNiuToken> token = QiNiuToken::fromJson(list->front());
    if (!token || !token->TOKEN || !token->EXPIRES)
        return std::nullopt;
    return token;
}

// Runs `withToken` with a valid token, asking for one first when needed; `failed` otherwise.
void withValidToken(std::function<void(const QString&)> withToken, std::function<void()> failed)
{
    const std::optional<QiNiuToken>& current = state().token;
    // With a valid token, withToken runs before this function returns; otherwise it runs when the
    // token service has answered.
    if (current && current->isValid() && current->TOKEN) {
        withToken(*current->TOKEN);
        return;
    }
    getToken(
            [withToken](const QString&) {
                // Two uploads may have asked at once; each uses whatever token arrived last.
                withToken(state().token && state().token->TOKEN ? *state().token->TOKEN : QString());
            },
            [failed](int code, const QString& message) {
                // The code and message go only to the log; upload callers get the fixed
                // kTokenFailed text.
                HttpManager::getInstance().log(QStringLiteral("upload token: %1 %2").arg(code).arg(message));
                failed();
            });
}

// A stored file is registered under the public base plus its key: without an https base there is no
// address to register, so nothing goes up.
bool hasPublicBase()
{
    // Strict parsing makes a malformed base invalid instead of letting it be corrected.
    const QUrl base(state().settings.publicBaseUrl, QUrl::StrictMode);
    return base.isValid() && base.scheme() == QLatin1String("https") && !base.host().isEmpty();
}

// Answers on the next turn of the event loop, as an upload does.
void later(std::function<void()> answer)
{
    QTimer::singleShot(0, qApp, std::move(answer));
}

} // namespace

// The current token is kept, so a changed token service or session id first matters at the next
// getToken call.
void setSettings(UploadSettings value)
{
    state().settings = std::move(value);
    if (state().storage) {
        // Starts from the client's present settings so that only the upload host changes.
        StorageSettings storageSettings = state().storage->settings();
        storageSettings.uploadHost = state().settings.uploadHost;
        state().storage->setSettings(storageSettings);
    }
}

const UploadSettings& settings()
{
    return state().settings;
}

// Creates the client on first use, or again after the earlier one was deleted. The application
// object must exist by then, since it becomes the parent.
QiNiuStorage& storage()
{
    State& s = state();
    if (!s.storage) {
        s.storage = new QiNiuStorage(QCoreApplication::instance());
        AppLifetime::endWhileTheApplicationLives(s.storage);
        StorageSettings storageSettings;
        storageSettings.uploadHost = s.settings.uploadHost;
        s.storage->setSettings(storageSettings);
    }
    return *s.storage;
}

void uploadFile(const UploadFile& file, OnFileUploaded callback)
{
    // Checked before any token is requested, so a missing public base costs no request to the
    // token service.
    if (!hasPublicBase()) {
        later([file, callback] { callback(-1, file.key, QString::fromUtf8(kNoPublicBase)); });
        return;
    }
    withValidToken(
            [file, callback](const QString& token) {
                storage()
                        .uploadFile(file, token)
                        .then(qApp, Async::reported([file, callback](const QString& key) {
                                  // An empty key marks a failed put. The callback then gets the
                                  // file's own key, so the caller can tell which file it was.
                                  if (key.isEmpty())
                                      callback(-1, file.key, QString::fromUtf8(kPutFailed));
                                  else
                                      callback(0, key, std::nullopt);
                              }));
            },
            [file, callback] { callback(-1, file.key, QString::fromUtf8(kTokenFailed)); });
}

void uploadFiles(const QList<UploadFile>& files, OnFilesUploaded callback)
{
    // An empty list skips the base check but still needs a token, so it can end with kTokenFailed.
    if (!files.isEmpty() && !hasPublicBase()) {
        later([callback] { callback(std::nullopt, QString::fromUtf8(kNoPublicBase)); });
        return;
    }
    withValidToken(
            [files, callback](const QString& token) {
                storage()
                        .uploadFiles(files, token)
                        .then(qApp, Async::reported([callback](const QStringList& keys) {
                                  HttpManager::getInstance().log(
                                          QStringLiteral("_upload#result=%1").arg(keys.size()));
                                  // Failed puts do not set the error here, even if all of them
                                  // failed; callers must look for empty keys.
                                  callback(keys, std::nullopt);
                              }));
            },
            [callback] { callback(std::nullopt, QString::fromUtf8(kTokenFailed)); });
}

QString getRemoteFileUrl(const QString& key)
{
    // The key "a b/c#1.png" becomes "a%20b/c%231.png". The base is joined as it stands, with no
    // slash added.
    return state().settings.publicBaseUrl + QString::fromLatin1(QUrl::toPercentEncoding(key, "/"));
}

// Asks the service even when the current token is still valid; withValidToken is the function that
// reuses one.
void getToken(std::function<void(const QString&)> onSuccess, HttpManager::OnError onError)
{
    const UploadSettings& current = state().settings;
    // The reply holds a credential; it is asked for over https only.
    if (current.tokenServiceUrl.scheme() != QLatin1String("https")
        || current.tokenServiceUrl.host().isEmpty()) {
        QTimer::singleShot(0, qApp, [onError] {
            if (onError)
                onError(-1, QStringLiteral("no https upload-token service is configured"));
        });
        return;
    }
    (void)HttpManager::getInstance().requestCustomHttp(
            current.tokenServiceUrl,
            HttpMethod::Post,
            Json{{"SESSIONID", JsonRead::toStd(current.sessionId)}},
            [onSuccess, onError](const Json& data) {
                std::optional<QiNiuToken> token = readToken(data);
                if (!token) {
                    if (onError)
                        onError(-1, QString::fromUtf8(kNoTokenData));
                    return true;
                }
                // The arrival time has to be set before the next assignment, which copies the
                // token; set later, it would be missing from the stored one.
                token->setArrival(TimeUtils::currentTimeMillis());
                // Stored before onSuccess runs, because withValidToken's handler reads the token
                // from the state and not from its argument.
                state().token = token;
                if (onSuccess)
                    onSuccess(*token->TOKEN);
                return true;
            },
            onError);
}

// The reference shows the live slot: it changes with the next getToken and becomes absent after
// resetToken.
const std::optional<QiNiuToken>& currentToken()
{
    return state().token;
}

void resetToken()
{
    state().token.reset();
}

} // namespace orv::UploadUtil

namespace orv {

namespace {

// An environment variable that is set but empty falls back to the built option, so the environment
// can replace an option but not blank it.
QString setting(const char* name, const char* built)
{
    const QByteArray fromEnvironment = qgetenv(name);
    return fromEnvironment.isEmpty() ? QString::fromUtf8(built) : QString::fromUtf8(fromEnvironment);
}

} // namespace

// Nothing is validated here; the https checks are made when an upload or token request starts. The
// public base stays text because keys are appended to it.
UploadSettings UploadSettings::fromEnvironment()
{
    UploadSettings settings;
    settings.tokenServiceUrl = QUrl(setting("ORV_UPLOAD_TOKEN_URL", ORV_UPLOAD_TOKEN_URL));
    settings.sessionId = setting("ORV_UPLOAD_SESSION_ID", ORV_UPLOAD_SESSION_ID);
    settings.publicBaseUrl = setting("ORV_STORAGE_PUBLIC_URL", ORV_STORAGE_PUBLIC_URL);
    settings.uploadHost = QUrl(setting("ORV_UPLOAD_HOST", ORV_UPLOAD_HOST));
    return settings;
}

} // namespace orv
