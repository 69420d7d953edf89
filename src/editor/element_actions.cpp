/*
 * Undoable edits on a page's elements: each action stores what it needs to apply a change and to
 * take it back, so either direction can run without outside input. Adding and deleting mirror each
 * other over one shared list, using the same insertion and removal helpers, and then announce a
 * page number. The other actions leave the list alone and change the elements themselves, by
 * absolute states (box, lock) or by relative steps (offset, angle). A group runs other actions as
 * one step.
 */
#include "editor/element_actions.h"

#include "base/event_bus.h"
#include "editor/edit_events.h"

#include <QStringList>

#include <iostream>
#include <unordered_set>

namespace orv {
namespace {

// Callers change the list first and post afterwards, so a receiver that recounts pages finds the
// new contents. The leading braces leave the record's first part at its default.
void postPage(qint64 setId, int page)
{
    EventBusExt::getDefault().fire(ExcelPageEvent{{}, setId, page});
}

QString sizeText(const QSizeF& size)
{
    return QStringLiteral("Size(%1, %2)").arg(size.width()).arg(size.height());
}

} // namespace

namespace TemplateUtils {

// The count serves as an index only while backgrounds and shapes stand ahead of all other
// elements, the order that insertElements keeps.
int getShapeInsertIndex(const ElementList& elements)
{
    int count = 0;
    for (const auto& element : elements) {
        if (element->type == ElementType::Background || element->type == ElementType::Shape)
            ++count;
    }
    return count;
}

// The index is worked out again for each shape, since earlier insertions shift it. With
// [background, shape, text], a new shape gets index 2 and lands between the old shape and the
// text; the next one gets index 3.
void insertElements(ElementList& container, const ElementList& elements)
{
    for (const auto& element : elements) {
        // Elements enter the list unselected, also when an undo or a redo brings them back.
        element->state->isSelected = false;
        if (element->type == ElementType::Background) {
            container.insert(container.begin(), element);
        } else if (element->type == ElementType::Shape) {
            const auto index = std::min<std::size_t>(getShapeInsertIndex(container), container.size());
            container.insert(container.begin() + static_cast<std::ptrdiff_t>(index), element);
        } else {
            container.push_back(element);
        }
    }
}

// Collecting the addresses first makes this one pass over the container. Elements that are not in
// the container are ignored, and an equal copy of an element stays.
void removeElements(ElementList& container, const ElementList& elements)
{
    std::unordered_set<const ElData*> gone;
    for (const auto& element : elements)
        gone.insert(element.get());
    std::erase_if(container, [&](const ElDataPtr& element) { return gone.contains(element.get()); });
}

} // namespace TemplateUtils

AddAction::AddAction(
        ElementList elements, ElementListPtr container, qint64 setId, int pageForUndo, int pageForDo)
    : m_elements(std::move(elements))
    , m_container(std::move(container))
    , m_setId(setId)
    , m_pageForUndo(pageForUndo)
    , m_pageForDo(pageForDo)
{}

ActionResult AddAction::doAction()
{
    TemplateUtils::insertElements(*m_container, m_elements);
    postPage(m_setId, m_pageForDo);
    return ok();
}

// Takes out just the elements this action added, wherever they now stand in the list. The action's
// own list still holds them, so a redo can insert the same objects again.
ActionResult AddAction::undoAction()
{
    TemplateUtils::removeElements(*m_container, m_elements);
    postPage(m_setId, m_pageForUndo);
    return ok();
}

QString AddAction::toString() const
{
    return QStringLiteral("AddAction=> elements=%1;containers=%2")
            .arg(m_elements.size())
            .arg(m_container->size());
}

ActionResult DeleteAction::doAction()
{
    TemplateUtils::removeElements(*m_container, m_elements);
    postPage(m_setId, m_pageForDo);
    return ok();
}

// The old positions are not stored: an element returns at the place the insertion rule gives it.
// Deleting the first of two texts [A, B] and undoing gives [B, A], so A is then on top.
ActionResult DeleteAction::undoAction()
{
    TemplateUtils::insertElements(*m_container, m_elements);
    postPage(m_setId, m_pageForUndo);
    return ok();
}

QString DeleteAction::toString() const
{
    return QStringLiteral("DeleteAction=> elements=%1;containers=%2")
            .arg(m_elements.size())
            .arg(m_container->size());
}

RotateAction::RotateAction(ElementList elements, int angle)
    : m_elements(std::move(elements))
    , m_angle(angle)
{}

// The whole list is checked before the first turn, so a refusal never leaves some elements turned
// and others not. Undo passes through the same check with the negated angle.
ActionResult RotateAction::rotate(int angle)
{
    for (const auto& element : m_elements) {
        // A line segment keeps its own end points; turning its frame alone would split the two apart.
        if (element->type == ElementType::Shape || element->type == ElementType::Table
            || element->type == ElementType::LineSegment)
            return ActionResult{false, QStringLiteral("toastWidgetNoNonsupport"), this};
    }
    for (const auto& element : m_elements)
        element->rotate(angle);
    return ok();
}

QString RotateAction::toString() const
{
    return QStringLiteral("RotateAction=>rotation=%1;elements=%2").arg(m_angle).arg(m_elements.size());
}

ScaleAction::ScaleAction(ElDataPtr element, ElementBox before, ElementBox after)
    : m_element(std::move(element))
    , m_before(std::move(before))
    , m_after(std::move(after))
{}

// Sets stored values rather than applying a difference, so running it twice gives the same box as
// running it once.
ActionResult ScaleAction::doAction()
{
    m_after.applyTo(*m_element);
    std::cout << "ScaleAction doAction: size=" << sizeText(m_after.rect.size()).toStdString() << std::endl;
    return ok();
}

ActionResult ScaleAction::undoAction()
{
    m_before.applyTo(*m_element);
    std::cout << "ScaleAction undoAction: size=" << sizeText(m_before.rect.size()).toStdString() << std::endl;
    return ok();
}

// The two-text arg call fills %1 and %2 in one pass and leaves %3 for the id.
QString ScaleAction::toString() const
{
    return QStringLiteral("ScaleAction=>before=%1;after=%2;element=%3")
            .arg(sizeText(m_before.rect.size()), sizeText(m_after.rect.size()))
            .arg(m_element->id);
}

MoveAndAlignAction::MoveAndAlignAction(std::vector<AlignAndMove> moves)
    : m_moves(std::move(moves))
{}

// Each run adds the offset again, so do and undo must alternate: x = 10 with an offset of 5 goes
// to 15 and back to 10, but a second do without an undo would give 20.
ActionResult MoveAndAlignAction::doAction()
{
    for (const AlignAndMove& move : m_moves)
        moveElement(*move.element, move.offset);
    return ok();
}

ActionResult MoveAndAlignAction::undoAction()
{
    for (const AlignAndMove& move : m_moves)
        moveElement(*move.element, -move.offset);
    return ok();
}

QString MoveAndAlignAction::toString() const
{
    return QStringLiteral("MoveAndAlignAction=> elements=%1").arg(m_moves.size());
}

LockedAction::LockedAction(std::vector<Locked> entries)
    : m_entries(std::move(entries))
{}

ActionResult LockedAction::doAction()
{
    for (const Locked& entry : m_entries)
        entry.element->setLocked(entry.after);
    return ok();
}

// Each entry has its own earlier state, so a selection that mixed locked and unlocked elements
// gets that mixture back.
ActionResult LockedAction::undoAction()
{
    for (const Locked& entry : m_entries)
        entry.element->setLocked(entry.before);
    return ok();
}

QString LockedAction::toString() const
{
    return QStringLiteral("LockedAction=> elements=%1").arg(m_entries.size());
}

ActionGroup::ActionGroup(std::vector<std::unique_ptr<IAction>> actions)
    : m_actions(std::move(actions))
{}

// A failure does not stop the group: the remaining actions still run. The result is the last one
// that failed or carried a message, or a plain success if there was none; an empty group succeeds
// too.
ActionResult ActionGroup::doAction()
{
    ActionResult result = ok();
    for (const auto& action : m_actions) {
        if (const ActionResult done = action->doAction(); !done.success || done.message)
            result = done;
    }
    return result;
}

ActionResult ActionGroup::undoAction()
{
    ActionResult result = ok();
    // Later actions may build on the outcome of earlier ones, so they are taken back first: A, B,
    // C is undone as C, B, A.
    for (auto action = m_actions.rbegin(); action != m_actions.rend(); ++action) {
        if (const ActionResult undone = (*action)->undoAction(); !undone.success || undone.message)
            result = undone;
    }
    return result;
}

QString ActionGroup::toString() const
{
    QStringList parts;
    for (const auto& action : m_actions)
        parts.append(action->toString());
    return QStringLiteral("ActionGroup=> ") + parts.join(QStringLiteral("; "));
}

} // namespace orv
