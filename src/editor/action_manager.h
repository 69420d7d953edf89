#pragma once

#include "editor/action_stack.h"

#include <QtGlobal>

#include <map>
#include <memory>

namespace orv {

/// The undo stacks of the open template sets, one per set id, for the whole process. A tab takes its
/// stack when it opens and removes it when it closes.
class ActionManager
{
public:
    [[nodiscard]] static ActionManager& instance();

    /// A new empty stack stored under `id`, replacing any stored there.
    std::shared_ptr<ActionStack> createActionStack(qint64 id);
    [[nodiscard]] std::shared_ptr<ActionStack> getActionStack(qint64 id) const;
    /// The stored stack, or a new one when there is none.
    std::shared_ptr<ActionStack> takeActionStack(qint64 id);
    std::shared_ptr<ActionStack> removeActionStack(qint64 id);

private:
    std::map<qint64, std::shared_ptr<ActionStack>> m_stacks;
};

} // namespace orv
