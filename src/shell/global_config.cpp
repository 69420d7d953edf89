#include "shell/global_config.h"

#include "shell/auto_size_util.h"

#include <algorithm>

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
    // The pages are laid out for the size the rule gives on a display 1080 high, and the program does not
    // scale them down: a lower display gets that size as far as the room on it allows.
    const QSize rule = windowSizeFor(std::max(AutoSizeUtil::getScreenSize().height(), 1080.0));
    return rule.boundedTo(AutoSizeUtil::getAvailableSize().toSize());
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
