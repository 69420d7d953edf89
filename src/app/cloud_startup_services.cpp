/*
 * Forwards the shell's start-up calls to the cloud request classes and reshapes their answers into
 * the optional values the start-up interface expects. The two queries wrap the caller's success
 * callback in a converting lambda and hand the error callback on as it is. The usage report passes
 * its arguments straight through and reports nothing back. The image download parses its JSON
 * entry before it requests the file, so its callback can run inside the call or later.
 */
#include "app/cloud_startup_services.h"

#include "base/async.h"
#include "cloud/app_request.h"
#include "cloud/nav_image_entity.h"
#include "cloud/vendor_request.h"

#include <QCoreApplication>

namespace orv {

void CloudStartupServices::getAdminVendorId(std::function<void(std::optional<QString>)> success,
                                            ErrorCallback error)
{
    (void)VendorRequest::getAdminVendorId(
            [success = std::move(success)](const nlohmann::ordered_json& data) {
                // Another JSON type, null included, counts as a successful answer without an id;
                // get<std::string>() would throw on it.
                if (data.is_string())
                    success(QString::fromStdString(data.get<std::string>()));
                else
                    success(std::nullopt);
            },
            std::move(error));
}

void CloudStartupServices::getPConfig(std::function<void(std::optional<nlohmann::ordered_json>)> success,
                                      ErrorCallback error)
{
    (void)AppRequest::getPConfig(
            [success = std::move(success)](const std::optional<VendorPConfig>& config) {
                success(config ? std::optional<nlohmann::ordered_json>(config->toJson()) : std::nullopt);
            },
            std::move(error));
}

void CloudStartupServices::trackAppUse(const QString& deviceId,
                                       const QString& lang,
                                       const QString& region,
                                       const QString& version)
{
    (void)AppRequest::trackAppUse(deviceId, lang, region, version);
}

void CloudStartupServices::downloadNavImage(const nlohmann::ordered_json& entry,
                                            std::function<void(std::optional<QString>)> done)
{
    std::optional<NavImageEntity> image = NavImageEntity::fromJson(entry);
    if (!image) {
        // An entry that does not parse is answered at once, inside this call, so a caller waiting
        // for `done` is not left hanging.
        if (done)
            done(std::nullopt);
        return;
    }
    // With the application object as context, the continuation runs in that object's thread,
    // whichever thread finishes the download.
    image->getDownFile().then(QCoreApplication::instance(),
                              Async::reported([done = std::move(done)](const std::optional<QString>& file) {
                                  if (done)
                                      done(file);
                              }));
}

} // namespace orv
