#include "shell/global_config.h"

#include "shell/auto_size_util.h"

namespace orv::GlobalConfig {
namespace {

bool g_shortcutsEnabled = true;

} // namespace

QSize windowSizeFor(double screenHeight)
{
    const double h = 0.72 * screenHeight;
    return {static_cast<int>(1.5 * h + 0.5), static_cast<int>(h + 0.5)};
}

QSize windowSize()
{
    return windowSizeFor(AutoSizeUtil::getScreenSize().height());
}

QSize pageDialogSize()
{
    return windowSize();
}

bool keyboardShortcutsEnabled()
{
    return g_shortcutsEnabled;
}

void setKeyboardShortcutsEnabled(bool enabled)
{
    g_shortcutsEnabled = enabled;
}

} // namespace orv::GlobalConfig
