/*
 * Turns vendor operations into HTTP calls. Reads and the removal go out as GET with a small
 * parameter object or none; settings, additions and edits go out as POST with the model's toJson
 * as the body. Each function chooses the RequestCallbacks adapter that matches the type its
 * success callback expects, then moves both callbacks into the request. Nothing is stored here, so
 * the returned future and the callbacks are the caller's only links to a call.
 */
#include "cloud/vendor_request.h"

#include "cloud/request_callbacks.h"

namespace orv::VendorRequest {

namespace {

// Fetches the shared manager at each call, so no reference is taken during static initialisation.
HttpManager& http()
{
    return HttpManager::getInstance();
}

// The double braces matter: the inner pair becomes a key and its value, giving {"vendorId": "7"}
// for id "7". With single braces the JSON library would build a two-element array.
Json vendorIdParam(const QString& vendorId)
{
    return {{"vendorId", JsonRead::toStd(vendorId)}};
}

// Shared by all the POST calls of this namespace, which hand their success callback the raw
// payload. The path must be Latin-1 text, as the literals passed here are.
QFuture<HttpResponse> postBody(const char* path, const Json& body, OnRaw onSuccess, OnError onError)
{
    return http().post(
            QLatin1String(path), body, RequestCallbacks::raw(std::move(onSuccess)), std::move(onError), true);
}

} // namespace

QFuture<HttpResponse> getAdminVendorId(OnRaw onSuccess, OnError onError)
{
    return http().get(QStringLiteral("vendor/getAdminVendorId"),
                      nullptr,
                      RequestCallbacks::raw(std::move(onSuccess)),
                      std::move(onError));
}

// The only read here whose callback takes an optional: the caller must handle a vendor that has no
// desktop configuration, whereas getVendorConfigById delivers a plain record.
QFuture<HttpResponse> getVendorPConfigById(const QString& vendorId,
                                           std::function<void(std::optional<VendorPConfig>)> onSuccess,
                                           OnError onError)
{
    return http().get(QStringLiteral("vendor/getPConfigById"),
                      vendorIdParam(vendorId),
                      RequestCallbacks::optionalRecord<VendorPConfig>(std::move(onSuccess)),
                      std::move(onError));
}

QFuture<HttpResponse>
getVendorConfigById(const QString& vendorId, std::function<void(VendorConfig)> onSuccess, OnError onError)
{
    return http().get(QStringLiteral("vendor/getConfigById"),
                      vendorIdParam(vendorId),
                      RequestCallbacks::record<VendorConfig>(std::move(onSuccess)),
                      std::move(onError));
}

QFuture<HttpResponse> getList(std::function<void(std::vector<VendorModel>)> onSuccess, OnError onError)
{
    return http().get(QStringLiteral("vendor/list"),
                      nullptr,
                      RequestCallbacks::list<VendorModel>(std::move(onSuccess)),
                      std::move(onError));
}

// Takes no vendor id, so the request itself does not say which vendor is meant.
QFuture<HttpResponse> getDetail(std::function<void(VendorModel)> onSuccess, OnError onError)
{
    return http().get(QStringLiteral("vendor/detail"),
                      nullptr,
                      RequestCallbacks::record<VendorModel>(std::move(onSuccess)),
                      std::move(onError));
}

QFuture<HttpResponse>
listUncheckedModifyRequestCount(const QStringList& vendorIds, OnRaw onSuccess, OnError onError)
{
    // The ids travel as one comma-separated text: "3" and "7" become "3,7". An id containing a
    // comma could not be told apart from two ids, and an empty list sends an empty text.
    return http().get(QStringLiteral("vendor/listUncheckedModifyRequestCount"),
                      Json{{"vendorIds", JsonRead::toStd(vendorIds.join(QLatin1Char(',')))}},
                      RequestCallbacks::raw(std::move(onSuccess)),
                      std::move(onError));
}

// Returns machine models, not vendors, and uses a "printerSerial" path unlike its neighbours.
QFuture<HttpResponse> getAllList(std::function<void(std::vector<MachineModel>)> onSuccess, OnError onError)
{
    return http().get(QStringLiteral("printerSerial/listAll"),
                      nullptr,
                      RequestCallbacks::list<MachineModel>(std::move(onSuccess)),
                      std::move(onError));
}

QFuture<HttpResponse> setConfig(const VendorConfig& config, OnRaw onSuccess, OnError onError)
{
    // The version is added to the request body only, so VendorConfig neither holds it nor returns
    // it from toJson. An ordered JSON object appends a new key at the end.
    Json body = config.toJson();
    body["version"] = 1;
    return postBody("vendor/setConfig", body, std::move(onSuccess), std::move(onError));
}

QFuture<HttpResponse> setPConfig(const VendorPConfig& config, OnRaw onSuccess, OnError onError)
{
    return postBody("vendor/setPConfig", config.toJson(), std::move(onSuccess), std::move(onError));
}

QFuture<HttpResponse> batchEditNavImages(const BatchNavImage& batch, OnRaw onSuccess, OnError onError)
{
    return postBody("vendor/batchEditNavImages", batch.toJson(), std::move(onSuccess), std::move(onError));
}

QFuture<HttpResponse> addVendor(const VendorModel& vendor, OnRaw onSuccess, OnError onError)
{
    return postBody("vendor/add", vendor.toJson(), std::move(onSuccess), std::move(onError));
}

// Sends the whole record, not a difference. Contacts that are blank are missing from the body, as
// VendorModel::toJson drops them.
QFuture<HttpResponse> editVendor(const VendorModel& vendor, OnRaw onSuccess, OnError onError)
{
    return postBody("vendor/edit", vendor.toJson(), std::move(onSuccess), std::move(onError));
}

// Removal is a GET with the id as its parameter, so it has no body and does not pass through
// postBody.
QFuture<HttpResponse> removeVendor(const QString& vendorId, OnRaw onSuccess, OnError onError)
{
    return http().get(QStringLiteral("vendor/remove"),
                      vendorIdParam(vendorId),
                      RequestCallbacks::raw(std::move(onSuccess)),
                      std::move(onError));
}

} // namespace orv::VendorRequest
