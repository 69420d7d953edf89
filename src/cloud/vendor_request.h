/*
 * Declares the calls that load, save and remove vendors, their two configurations and their
 * navigation images. Loads deliver decoded models, while the saves and the removal deliver the raw
 * payload. Callbacks are taken by value and moved onward, so what they capture must outlive the
 * request, not just the call.
 */
#pragma once

#include "cloud/http_manager.h"
#include "cloud/machine_model.h"
#include "cloud/vendor_config.h"
#include "cloud/vendor_model.h"
#include "cloud/vendor_p_config.h"

#include <functional>
#include <vector>

/// Vendor records and configurations. Each call returns at once and ends later in one of its callbacks.
namespace orv::VendorRequest {

using Json = nlohmann::ordered_json;
using OnError = HttpManager::OnError;
/// The payload as the service sent it.
using OnRaw = std::function<void(const Json& data)>;

// The id arrives inside the raw payload; the caller extracts it.
QFuture<HttpResponse> getAdminVendorId(OnRaw onSuccess, OnError onError);
// An empty optional is a success without a configuration, distinct from a call to onError.
QFuture<HttpResponse> getVendorPConfigById(const QString& vendorId,
                                           std::function<void(std::optional<VendorPConfig>)> onSuccess,
                                           OnError onError);
QFuture<HttpResponse>
getVendorConfigById(const QString& vendorId, std::function<void(VendorConfig)> onSuccess, OnError onError);
QFuture<HttpResponse> getList(std::function<void(std::vector<VendorModel>)> onSuccess, OnError onError);
QFuture<HttpResponse> getDetail(std::function<void(VendorModel)> onSuccess, OnError onError);
// The ids are joined with commas into a single parameter, so they must not contain commas
// themselves.
QFuture<HttpResponse>
listUncheckedModifyRequestCount(const QStringList& vendorIds, OnRaw onSuccess, OnError onError);
// Lists machine models; for vendors use getList.
QFuture<HttpResponse> getAllList(std::function<void(std::vector<MachineModel>)> onSuccess, OnError onError);
/// Sends the configuration with "version": 1 added last.
QFuture<HttpResponse> setConfig(const VendorConfig& config, OnRaw onSuccess, OnError onError);
// Sends the configuration exactly as its toJson gives it, with no version added.
QFuture<HttpResponse> setPConfig(const VendorPConfig& config, OnRaw onSuccess, OnError onError);
QFuture<HttpResponse> batchEditNavImages(const BatchNavImage& batch, OnRaw onSuccess, OnError onError);
// A vendor without an id is sent without the "vendorId" key.
QFuture<HttpResponse> addVendor(const VendorModel& vendor, OnRaw onSuccess, OnError onError);
// Needs the vendor's id set, since the record is the only thing sent and an unset id is left out.
QFuture<HttpResponse> editVendor(const VendorModel& vendor, OnRaw onSuccess, OnError onError);
QFuture<HttpResponse> removeVendor(const QString& vendorId, OnRaw onSuccess, OnError onError);

} // namespace orv::VendorRequest
