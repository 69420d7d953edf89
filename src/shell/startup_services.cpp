#include "shell/startup_services.h"

#include "base/log.h"

#include <QCoreApplication>
#include <QTimer>

namespace orv {
namespace {

// Filled on first use and never left empty, so current() can dereference it without a check.
std::unique_ptr<StartupServices>& slot()
{
    static std::unique_ptr<StartupServices> services = std::make_unique<NoStartupServices>();
    return services;
}

void failLater(StartupServices::ErrorCallback error)
{
    if (!error)
        return;
    // Deferred to the event loop, so the caller has returned before its error callback runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [error = std::move(error)] {
        error(NoStartupServices::kCode, QStringLiteral("no service"));
    });
}

} // namespace

StartupServices& StartupServices::current()
{
    return *slot();
}

void StartupServices::install(std::unique_ptr<StartupServices> services)
{
    // The former services are destroyed here, so a reference from current() must not be kept
    // across an install.
    slot() = services ? std::move(services) : std::make_unique<NoStartupServices>();
}

void NoStartupServices::getAdminVendorId(std::function<void(std::optional<QString>)>, ErrorCallback error)
{
    failLater(std::move(error));
}

void NoStartupServices::getPConfig(std::function<void(std::optional<nlohmann::ordered_json>)>,
                                   ErrorCallback error)
{
    failLater(std::move(error));
}

void NoStartupServices::trackAppUse(const QString&, const QString&, const QString&, const QString&)
{
    jLog("app use not reported: no service");
}

void NoStartupServices::downloadNavImage(const nlohmann::ordered_json&,
                                         std::function<void(std::optional<QString>)>)
{}

} // namespace orv
