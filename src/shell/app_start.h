#pragma once

#include "shell/run_app.h"

namespace orv {

/// Shows the application in the host's window and runs the event loop until the window is closed.
int startApp(HostContext& host);

} // namespace orv
