/*
 * Keeps a linear undo history by moving a position and a done flag over a newest-first list. Undo
 * walks towards the end, redo towards the front, and a push cuts off the undone front.
 */
#include "editor/action_stack.h"

#include <algorithm>
#include <iostream>

namespace orv {

void ActionStack::push(std::unique_ptr<IAction> action)
{
    if (!action)
        return;
    std::cout << "push Action: " << action->toString().toStdString() << std::endl;
    if (!m_entries.empty()) {
        // After two undos the position is 1 and the flag is off, so entries 0 and 1 go. A redo
        // then sets the flag, and only entry 0 would go.
        const int dropped = m_done ? m_position : m_position + 1;
        m_entries.erase(m_entries.begin(), m_entries.begin() + std::clamp(dropped, 0, size()));
    }
    m_entries.insert(m_entries.begin(), std::move(action));
    if (size() > kCapacity)
        m_entries.pop_back();
    m_position = 0;
    m_done = true;
}

bool ActionStack::canUndo() const
{
    return !m_entries.empty() && (m_position < size() - 1 || m_done);
}

bool ActionStack::canDo() const
{
    return !m_entries.empty() && (m_position >= 1 || !m_done);
}

std::optional<ActionResult> ActionStack::undoAction()
{
    if (!canUndo())
        return std::nullopt;
    // If the current entry is already undone, the next older one is the target; otherwise the
    // current one is.
    if (!m_done)
        ++m_position;
    m_done = false;
    return m_entries[m_position]->undoAction();
}

std::optional<ActionResult> ActionStack::doAction()
{
    if (!canDo())
        return std::nullopt;
    if (m_done)
        --m_position;
    m_done = true;
    return m_entries[m_position]->doAction();
}

} // namespace orv
