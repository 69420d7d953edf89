#pragma once

#include "editor/element_box.h"
#include "editor/i_action.h"
#include "model/el_data.h"

#include <QPointF>

#include <memory>
#include <vector>

namespace orv {

/// The live element list of a page, shared by its session and the actions that add and remove elements.
using ElementList = std::vector<ElDataPtr>;
using ElementListPtr = std::shared_ptr<ElementList>;

namespace TemplateUtils {
/// How many elements of the list are backgrounds or shapes: where a shape goes so that it stays behind
/// every other element.
[[nodiscard]] int getShapeInsertIndex(const ElementList& elements);
/// Puts elements into the list: backgrounds first, shapes behind the other elements, the rest on top.
void insertElements(ElementList& container, const ElementList& elements);
/// Removes every element of the list that is one of `elements` (by identity).
void removeElements(ElementList& container, const ElementList& elements);
} // namespace TemplateUtils

/// Elements added to a page. Do and undo post `ExcelPageEvent` so the tab recounts its data pages.
class AddAction : public IAction
{
public:
    AddAction(ElementList elements, ElementListPtr container, qint64 setId, int pageForUndo, int pageForDo);

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;

protected:
    ElementList m_elements;
    ElementListPtr m_container;
    qint64 m_setId = 0;
    int m_pageForUndo = 1;
    int m_pageForDo = 1;
};

/// Elements deleted from a page; undo puts them back by the insertion rule.
class DeleteAction : public AddAction
{
public:
    using AddAction::AddAction;

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;
};

/// A quarter-turn rotation of elements; the only action its recorder runs, because it can refuse.
class RotateAction : public IAction
{
public:
    RotateAction(ElementList elements, int angle);

    ActionResult doAction() override { return rotate(m_angle); }

    ActionResult undoAction() override { return rotate(-m_angle); }

    [[nodiscard]] QString toString() const override;

    /// Turns every element by `angle`; refuses ("toastWidgetNoNonsupport") when the list holds a shape, a
    /// table or a line segment, and then turns nothing.
    ActionResult rotate(int angle);

private:
    ElementList m_elements;
    int m_angle = 90;
};

/// A resize: the whole box before and after, so a resize by a left or top handle is one step.
class ScaleAction : public IAction
{
public:
    ScaleAction(ElDataPtr element, ElementBox before, ElementBox after);

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;

private:
    ElDataPtr m_element;
    ElementBox m_before;
    ElementBox m_after;
};

struct AlignAndMove
{
    ElDataPtr element;
    QPointF offset;
};

/// Moves relative to where the elements are, so undoing it after newer undone moves lands exactly.
class MoveAndAlignAction : public IAction
{
public:
    explicit MoveAndAlignAction(std::vector<AlignAndMove> moves);

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;

private:
    std::vector<AlignAndMove> m_moves;
};

struct Locked
{
    ElDataPtr element;
    bool before = false;
    bool after = false;
};

class LockedAction : public IAction
{
public:
    explicit LockedAction(std::vector<Locked> entries);

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;

private:
    std::vector<Locked> m_entries;
};

/// Changes that one command made together, as one step: done in order, undone in reverse order.
class ActionGroup : public IAction
{
public:
    explicit ActionGroup(std::vector<std::unique_ptr<IAction>> actions);

    ActionResult doAction() override;
    ActionResult undoAction() override;
    [[nodiscard]] QString toString() const override;

private:
    std::vector<std::unique_ptr<IAction>> m_actions;
};

} // namespace orv
