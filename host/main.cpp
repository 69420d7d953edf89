/*
 * Starts the Qt application and a main window that is not yet shown, then passes both to runApp,
 * whose result becomes the exit code.
 */
#include "app/run_app.h"
#include "host_window.h"
#include "platform/orv_application.h"

int main(int argc, char** argv)
{
    // Exceptions that escape an event handler become crash reports.
    orv::OrvApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    QStringList arguments = QApplication::arguments();
    // The first argument is the program itself, so runApp gets only what follows it.
    if (!arguments.isEmpty())
        arguments.removeFirst();

    orv::HostWindow window;
    orv::HostContext host{&application, &window, arguments};
    return orv::runApp(host);
}
