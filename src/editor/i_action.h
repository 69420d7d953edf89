#pragma once

#include <QString>

#include <optional>

namespace orv {

class IAction;

/// The outcome of doing or undoing an action. A message is a translation key the caller shows as an
/// error toast.
struct ActionResult
{
    bool success = true;
    std::optional<QString> message;
    const IAction* action = nullptr;
};

/// One undoable change. The recorder has already made the change when it pushes the action; `doAction`
/// re-applies it on redo and `undoAction` reverts it.
class IAction
{
public:
    virtual ~IAction() = default;

    virtual ActionResult doAction() = 0;
    virtual ActionResult undoAction() = 0;

    /// What the stack writes when the action is pushed.
    [[nodiscard]] virtual QString toString() const = 0;

protected:
    [[nodiscard]] ActionResult ok() const { return ActionResult{true, std::nullopt, this}; }
};

} // namespace orv
