/*
 * Installs the services before the start, whose result becomes the return value.
 */
#include "shell/run_app.h"

#include "shell/app_start.h"

namespace orv {

int runApp(HostContext& host)
{
    installAppServices();
    return startApp(host);
}

} // namespace orv
