#pragma once

#include <QString>

namespace orv::kit {

enum class ComponentState
{
    Hovered,
    Pressed
};

[[nodiscard]] QString toString(ComponentState state);

/// The hover and press state of a control. It only records; the control repaints itself.
class ComponentStateMixin
{
public:
    [[nodiscard]] bool hovered() const { return has(ComponentState::Hovered); }

    [[nodiscard]] bool pressed() const { return has(ComponentState::Pressed); }

    void setHovered(bool value) { updateState(ComponentState::Hovered, value); }

    void setPressed(bool value) { updateState(ComponentState::Pressed, value); }

protected:
    void updateState(ComponentState state, bool value);

private:
    [[nodiscard]] bool has(ComponentState state) const { return m_states & bit(state); }

    [[nodiscard]] static unsigned bit(ComponentState state) { return 1u << static_cast<unsigned>(state); }

    unsigned m_states = 0;
};

} // namespace orv::kit
