#include "host_window.h"

namespace orv {

HostWindow::HostWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("tagmill"));
    // Created at (10, 10) with 1280 x 720 and kept hidden; the application sizes, titles and shows it.
    setGeometry(10, 10, 1280, 720);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

} // namespace orv
