#pragma once

#include "cloud/http_manager.h"
#include "cloud/qiniu_storage.h"
#include "cloud/qiniu_token.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace orv {

/// The deployment's object-storage settings; none has a built-in value. Read from the build options or the
/// environment variables of the same names (the environment wins): ORV_UPLOAD_TOKEN_URL,
/// ORV_UPLOAD_SESSION_ID, ORV_STORAGE_PUBLIC_URL and ORV_UPLOAD_HOST.
struct UploadSettings
{
    /// The token service, an https address whose path is "/apptemp/gettoken.do".
    QUrl tokenServiceUrl;
    /// Sent to the token service as SESSIONID.
    QString sessionId;
    /// The public address prefix of the bucket, ending with "/"; an object's address is this plus its key.
    QString publicBaseUrl;
    /// Where files are put (`StorageSettings::uploadHost`).
    QUrl uploadHost;

    [[nodiscard]] static UploadSettings fromEnvironment();
};

/// Puts files into object storage with the process-wide upload token, asking the token service for a new
/// one when none is valid. Other areas (feedback, vendor and printer-model pages) upload their pictures
/// through `uploadFile`/`uploadFiles` under keys of their own and register `getRemoteFileUrl(key)`.
/// Callbacks run once, on the UI thread; nothing is retried.
namespace UploadUtil {

/// (0, stored key, none) on success; (−1, the file's key, the reason) on failure.
using OnFileUploaded = std::function<void(int code, const QString& key, const std::optional<QString>& error)>;
/// The stored keys in the order of the files, "" for each file that failed; or no keys and the reason
/// when no token could be had or no public address is configured.
using OnFilesUploaded =
        std::function<void(const std::optional<QStringList>& keys, const std::optional<QString>& error)>;

inline constexpr auto kTokenFailed = "获取七牛云token失败";
inline constexpr auto kPutFailed = "上传失败";
inline constexpr auto kNoTokenData = "get token response data is null";
inline constexpr auto kNoPublicBase = "no https public storage address is configured";

void setSettings(UploadSettings settings);
[[nodiscard]] const UploadSettings& settings();

/// The one storage client; its upload host follows `setSettings`.
[[nodiscard]] QiNiuStorage& storage();

/// Without an https public base address nothing is uploaded and the callback gets `kNoPublicBase`.
void uploadFile(const UploadFile& file, OnFileUploaded callback);
void uploadFiles(const QList<UploadFile>& files, OnFilesUploaded callback);

/// The public address of `key`: the public base address followed by the key, percent-encoded where an
/// address needs it ("/" kept), so a key with blanks, "#" or "%" still names its own object.
[[nodiscard]] QString getRemoteFileUrl(const QString& key);

/// Asks the token service for a token and makes it current; `onSuccess` gets the token text. The token is
/// kept in memory only: nothing reads a stored copy, so none is written.
void getToken(std::function<void(const QString& token)> onSuccess, HttpManager::OnError onError);

/// The current token, absent before the first one of the run.
[[nodiscard]] const std::optional<QiNiuToken>& currentToken();

/// Forgets the current token; tests start from a fresh run.
void resetToken();

} // namespace UploadUtil

} // namespace orv
