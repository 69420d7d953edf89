/*
 * Installs the process-wide services first, then starts the program that uses them.
 */
#include "app/run_app.h"

#include "app/app_start.h"

namespace orv {

int runApp(HostContext& host)
{
    installAppServices();
    return startApp(host);
}

} // namespace orv
