#pragma once

#include "cloud/http_manager.h"
#include "cloud/vendor_p_config.h"

#include <functional>

/// Reports on the program's use, and the desktop configuration of the vendor the service picks.
namespace orv::AppRequest {

using OnError = HttpManager::OnError;

/// Posts the start-up tracking record to "/app/appUseStatistic/track" on the cloud host; the outcome is
/// only printed. Without an application id for this platform nothing is sent.
QFuture<HttpResponse>
trackAppUse(const QString& deviceId, const QString& language, const QString& region, const QString& version);

/// Posts a print statistic (the record's JSON form); both outcomes are ignored.
QFuture<HttpResponse> labelPrintStatistic(const nlohmann::ordered_json& record);

/// The desktop configuration, or none when the payload is null. The future completes after the callback.
QFuture<HttpResponse> getPConfig(std::function<void(std::optional<VendorPConfig>)> onSuccess,
                                 OnError onError);

} // namespace orv::AppRequest
