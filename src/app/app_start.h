#pragma once

#include "app/run_app.h"
#include "shell/application.h"

#include <QString>

namespace orv {

/// Where a run keeps its files; empty texts mean the user's own folders.
struct StartOptions
{
    StartPaths paths;
    /// The application-data folder: the catalogue and the crash reports.
    QString dataFolder;
};

/// What the running program installs before it starts: the cloud client behind the start-up calls, the
/// cloud client's environment (language, region, vendor, texts), the print statistic's sender, and the
/// sign-ins and sign-outs reaching the process-wide state every page reads. Tests that start the real
/// window install the same.
void installAppServices();

/// Starts the program in the host's window: the start step, the language, the catalogue (awaited), the
/// window metrics; then the main page in the frameless window, sized, centred, titled and shown. Runs the
/// event loop until the program quits and returns its exit code; 1 when the window is missing or a start
/// step failed, after its error was shown.
int startApp(HostContext& host);
int startApp(HostContext& host, const StartOptions& options);

/// `runApp` with the run's files where `options` says: what start-up installs, then the program.
int runApp(HostContext& host, const StartOptions& options);

} // namespace orv
