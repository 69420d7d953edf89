#include "shell/run_app.h"

#include "cloud/login_manager.h"
#include "shell/app_start.h"
#include "shell/application.h"
#include "shell/cloud_startup_services.h"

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
