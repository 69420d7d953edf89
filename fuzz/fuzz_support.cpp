#include "fuzz_support.h"

#include "base/log.h"
#include "render/render_text_measurer.h"

#include <QGuiApplication>

#include <cstdlib>

namespace orv::fuzz {

void initApplication()
{
    if (QGuiApplication::instance() != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static int argc = 1;
    static char name[] = "orvelle-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    // The log would slow every run down to the speed of the terminal.
    setProductBuild(true);
    RenderTextMeasurer::install();
}

} // namespace orv::fuzz
