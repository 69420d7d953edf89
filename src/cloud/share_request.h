#pragma once

#include "cloud/http_manager.h"
#include "cloud/net_template.h"

#include <functional>

/// Share codes: created for an uploaded local template (type 0), a private template (1) or a public one (2),
/// and resolved into a cloud template.
namespace orv::ShareRequest {

using OnError = HttpManager::OnError;
/// The share code as the service sent it; may be null.
using OnCode = std::function<void(const nlohmann::ordered_json& code)>;

inline constexpr int kLocalShare = 0;
inline constexpr int kPrivateShare = 1;
inline constexpr int kPublicShare = 2;

QFuture<HttpResponse> createLocalShareCode(const QString& templateUrl,
                                           int width,
                                           int height,
                                           const QString& thumbnail,
                                           const QString& name,
                                           OnCode onSuccess,
                                           OnError onError);
QFuture<HttpResponse>
createShareCode(const QString& cloudTemplateId, int type, OnCode onSuccess, OnError onError);
QFuture<HttpResponse>
getTemplateByShareCode(const QString& shareCode, std::function<void(NetTemplate)> onSuccess, OnError onError);

} // namespace orv::ShareRequest
