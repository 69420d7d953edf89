#include "app/run_app.h"

#include "app/app_start.h"

namespace orv {

int runApp(HostContext& host)
{
    installAppServices();
    return startApp(host);
}

int runApp(HostContext& host, const StartOptions& options)
{
    installAppServices();
    return startApp(host, options);
}

} // namespace orv
