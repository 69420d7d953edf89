/*
 * Keeps the hover and press flags in one mask, each state's enum value choosing its bit.
 */
#include "kit/component_state.h"

namespace orv::kit {

QString toString(ComponentState state)
{
    return state == ComponentState::Hovered ? QStringLiteral("ComponentState.hovered")
                                            : QStringLiteral("ComponentState.pressed");
}

void ComponentStateMixin::updateState(ComponentState state, bool value)
{
    // Changes one bit only, so ending a press keeps the hover.
    if (value)
        m_states |= bit(state);
    else
        m_states &= ~bit(state);
}

} // namespace orv::kit
