#pragma once

#include "editor/i_action.h"

#include <memory>
#include <optional>
#include <vector>

namespace orv {

/// The undo history of one open template set, newest first, at most `kCapacity` entries. Entries below
/// the position are undone; the entry at the position is in effect exactly when the done flag is set.
class ActionStack
{
public:
    static constexpr int kCapacity = 10;

    /// Records an action whose change is already made; drops every undone entry first.
    void push(std::unique_ptr<IAction> action);

    [[nodiscard]] bool canUndo() const;
    /// Whether there is something to redo.
    [[nodiscard]] bool canDo() const;

    /// Reverts the newest entry in effect; none when there is nothing to undo. The position moves before
    /// the action runs, so a failed result leaves it moved.
    std::optional<ActionResult> undoAction();
    /// Re-applies the oldest undone entry; none when there is nothing to redo.
    std::optional<ActionResult> doAction();

    [[nodiscard]] int size() const { return static_cast<int>(m_entries.size()); }

    [[nodiscard]] int position() const { return m_position; }

    [[nodiscard]] bool done() const { return m_done; }

    [[nodiscard]] const IAction* at(int index) const { return m_entries.at(index).get(); }

private:
    std::vector<std::unique_ptr<IAction>> m_entries;
    int m_position = -1;
    bool m_done = false;
};

} // namespace orv
