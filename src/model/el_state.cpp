#include "model/el_state.h"

#include "model/t_element.h"

namespace orv {

ElState ElState::create(bool isSelected)
{
    ElState state;
    state.isSelected = isSelected;
    return state;
}

void ElState::fromTElement(const TElement& element)
{
    *this = ElState();
    isLock = element.isLock;
    sourceType = element.sourceType;
}

void ElState::toTElement(TElement& element) const
{
    element.isLock = isLock;
    element.sourceType = sourceType;
}

} // namespace orv
