/*
 * Moves the stored flags of an element between TElement and the live state, leaving selection and
 * the other editing flags out of storage.
 */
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
    // The reset above drops selection and editing flags. Optionals are assigned whole, so an
    // absent value replaces the default and toTElement writes it back as absent.
    isLock = element.isLock;
    sourceType = element.sourceType;
    columnTitle = element.columnTitle;
    isReferred = element.isReferred;
    refers = element.refers;
    isEditable = element.isEditable;
    isReferencable = element.isReferencable;
    isLocalOnly = element.isLocalOnly;
    isSharable = element.isSharable;
}

void ElState::toTElement(TElement& element) const
{
    element.isLock = isLock;
    element.sourceType = sourceType;
    element.columnTitle = columnTitle;
    element.isReferred = isReferred;
    element.refers = refers;
    element.isEditable = isEditable;
    element.isReferencable = isReferencable;
    element.isLocalOnly = isLocalOnly;
    element.isSharable = isSharable;
}

} // namespace orv
