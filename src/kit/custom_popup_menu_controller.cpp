/*
 * Stores the flag before emitting it, so listeners that call menuIsShowing() read the new value.
 */
#include "kit/custom_popup_menu_controller.h"

namespace orv::kit {

void CustomPopupMenuController::showMenu()
{
    m_shown = true;
    emit changed(m_shown);
}

void CustomPopupMenuController::hideMenu()
{
    m_shown = false;
    emit changed(m_shown);
}

} // namespace orv::kit
