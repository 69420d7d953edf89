#include "host_window.h"
#include "shell/run_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    orv::HostWindow window;
    orv::HostContext host{&application, &window, arguments};
    return orv::runApp(host);
}
