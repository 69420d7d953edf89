/*
 * Keeps undo stacks in a map by id and hands them out as shared pointers, so a stack lives on for
 * its holders after it leaves the map.
 */
#include "editor/action_manager.h"

namespace orv {

ActionManager& ActionManager::instance()
{
    static ActionManager manager;
    return manager;
}

std::shared_ptr<ActionStack> ActionManager::createActionStack(qint64 id)
{
    auto stack = std::make_shared<ActionStack>();
    // Replacing an entry does not clear the old stack; earlier holders keep using theirs, apart
    // from the new one.
    m_stacks[id] = stack;
    return stack;
}

std::shared_ptr<ActionStack> ActionManager::getActionStack(qint64 id) const
{
    const auto found = m_stacks.find(id);
    return found == m_stacks.end() ? nullptr : found->second;
}

std::shared_ptr<ActionStack> ActionManager::takeActionStack(qint64 id)
{
    if (auto stack = getActionStack(id))
        return stack;
    return createActionStack(id);
}

// Returns the removed stack, or null for an unknown id.
std::shared_ptr<ActionStack> ActionManager::removeActionStack(qint64 id)
{
    const auto found = m_stacks.find(id);
    if (found == m_stacks.end())
        return nullptr;
    auto stack = found->second;
    m_stacks.erase(found);
    return stack;
}

} // namespace orv
