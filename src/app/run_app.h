#pragma once

#include <QStringList>

class QApplication;
class QWidget;

namespace orv {

/// What the native host hands to the application code.
struct HostContext
{
    QApplication* application = nullptr;
    /// The host's main window; hidden until the application shows it.
    QWidget* mainWindow = nullptr;
    /// The command-line arguments without the program name; the application ignores them.
    QStringList arguments;
};

/// Runs the application in the host's main window until that window is closed; returns the exit code.
int runApp(HostContext& host);

} // namespace orv
