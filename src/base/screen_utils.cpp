#include "base/screen_utils.h"

#include "base/template_utils_display.h"

#include <QGuiApplication>
#include <QScreen>

namespace orv::ScreenUtils {
namespace {

// Until the canvas measures its area, one millimetre is 8 pixels so that a pixel is a printer dot.
double g_mm1 = 8.0;
double g_devicePixelRatio = 1.0;
double g_px1 = 1.0;

} // namespace

void init()
{
    double ratio = 1.0;
    if (qGuiApp != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            ratio = screen->devicePixelRatio();
    }
    init(ratio);
}

void init(double devicePixelRatio)
{
    g_devicePixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    g_px1 = 1.0 / g_devicePixelRatio;
}

void init1MM(double length, int millimetres)
{
    if (millimetres == 0 || !(length > 0))
        return;
    g_mm1 = length / millimetres;
    TemplateUtils::initDisplay2PrintRatio();
}

double mm1()
{
    return g_mm1;
}

double px1()
{
    return g_px1;
}

double devicePixelRatio()
{
    return g_devicePixelRatio;
}

} // namespace orv::ScreenUtils
