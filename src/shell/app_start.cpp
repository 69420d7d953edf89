#include "shell/app_start.h"

#include "base/screen_utils.h"
#include "model/picture_files.h"
#include "render/render_text_measurer.h"
#include "shell/app_fonts.h"
#include "shell/main_page.h"
#include "store/file_utils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace orv {

int startApp(HostContext& host)
{
    if (host.application == nullptr || host.mainWindow == nullptr)
        return 1;
    ScreenUtils::init();
    RenderTextMeasurer::install();
    FileUtils::init();
    // Pictures named by stored records resolve only inside the program's folders.
    PictureFiles::install({FileUtils::getFile, FileUtils::createMaterialFileName});

    QWidget& window = *host.mainWindow;
    if (auto* frame = qobject_cast<QMainWindow*>(&window))
        frame->setCentralWidget(new MainPage);
    // Height 0.72 of the screen, width 1.5 times that, centred.
    QRect available(0, 0, 1920, 1080);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    const int height = static_cast<int>(available.height() * 0.72);
    const int width = static_cast<int>(height * 1.5);
    window.resize(width, height);
    window.move(available.center() - QPoint(width / 2, height / 2));
    window.setWindowTitle(QStringLiteral("Orvelle"));
    window.show();
    // The system fonts join the list when their scan, on a worker, has finished.
    AppFonts::instance().getFontsList();
    AppFonts::instance().loadSystemFonts();
    return QApplication::exec();
}

} // namespace orv
