#include "app/run_app.h"

#include "app/app_start.h"
#include "app/cloud_startup_services.h"
#include "cloud/login_manager.h"
#include "shell/application.h"

namespace orv {

int runApp(HostContext& host)
{
    StartupServices::install(std::make_unique<CloudStartupServices>());
    // Sign-ins and sign-outs of the pages reach the process-wide state every page reads.
    QObject::connect(&LoginManager::instance(), &LoginManager::loginChanged, &LoginManager::instance(), [] {
        Application::state().user = LoginManager::instance().userInfo();
    });
    return startApp(host);
}

} // namespace orv
