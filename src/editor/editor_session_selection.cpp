/*
 * Keeps track of which elements are selected and applies keyboard, font, lock, rotation, deletion
 * and alignment edits to them. A selection lives in three places that must agree: the m_selection
 * list, the isSelected flag on each element, and m_selectedElement, which is for a single selected
 * element. A mouse press enters through select(), and releaseWithoutMove() completes what the
 * press left open, guided by m_pressSelected. Edits are applied to the elements first and then
 * passed to push() as one recorded action for the whole selection.
 */
#include "editor/editor_session.h"
#include "editor/editor_session_utils.h"
#include "editor/style_actions.h"
#include "model/el_barcode_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"

#include <algorithm>
#include <unordered_set>

namespace orv {
namespace {

using SessionUtils::isBackground;
using SessionUtils::post;

// The text flag a toggle changes in a style; none for a style without it (barcodes have no underline).
bool* fontFlag(ElStyle& style, ElementState toggle)
{
    // The pointer leads into the style itself: fontType() reads the flag through it and
    // toggleFont() writes it.
    if (auto* text = dynamic_cast<ElTextStyle*>(&style)) {
        switch (toggle) {
        case ElementState::Bold:
            return &text->bold;
        case ElementState::Italic:
            return &text->italic;
        case ElementState::Underline:
            return &text->underline;
        default:
            return nullptr;
        }
    }
    if (auto* barcode = dynamic_cast<ElBarcodeStyle*>(&style)) {
        if (toggle == ElementState::Bold)
            return &barcode->bold;
        if (toggle == ElementState::Italic)
            return &barcode->italic;
    }
    return nullptr;
}

// The element a text toggle reads and changes: a table's first selected cell, else the element itself.
ElDataPtr toggleTarget(const ElDataPtr& element)
{
    switch (element->type) {
    case ElementType::Text:
    case ElementType::Date:
    case ElementType::Barcode:
        return element;
    case ElementType::Table: {
        const auto* table = element->styleAs<ElTableStyle>();
        // A table with no selected cell has no target, so font toggles pass it over.
        return table && !table->selectedCells.empty() ? table->selectedCells.front() : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

// Selection.

void EditorSession::postMenu()
{
    post(ChangeMenuPageEvent{{}, m_selection, m_set->id, m_origin.x(), m_origin.y()});
    emit selectionChanged();
}

// Entry point for a press on an element, or on nothing when null. In single mode a press on a
// member of a group goes the multiple way, which keeps the group together for a drag. Say A, B and
// C are selected and B is pressed: all three stay selected, and only a release without a move
// narrows the selection to B.
void EditorSession::select(const ElDataPtr& element)
{
    // A press starts every drag and resize; a segment's resize is recorded from where its ends were here.
    if (element)
        m_pressBox = std::make_pair(element->id, ElementBox::of(*element));
    // Selecting is no change of the template: only a recorded step marks the tab unsaved.
    if (!element || element->type != ElementType::TextEntry)
        endInlineEdit();
    const bool groupPress = element && m_selection->size() > 1 && element->state->isSelected
                            && std::ranges::find(*m_selection, element) != m_selection->end();
    if (!m_singleSelectMode || groupPress)
        handleMultipleSelect(element);
    else
        handleSingleSelect(element);
}

// Replaces the selection with one element, or empties it for null. The pointer is taken by value
// because a press on the background resets it here and so counts as a press on nothing.
void EditorSession::handleSingleSelect(ElDataPtr element)
{
    m_pressSelected = true;
    if (isBackground(element))
        element.reset();
    // The flags sit on the elements, so they must be cleared while the list still leads to them.
    for (const auto& selected : *m_selection)
        selected->state->isSelected = false;
    m_selection->clear();
    if (element) {
        element->state->isSelected = true;
        m_selection->push_back(element);
    }
    m_selectedElement = element;
    postMenu();
    emit changed();
}

// Adds an element to the selection and never removes one. Null and the background are ignored,
// which leaves the group as it is.
void EditorSession::handleMultipleSelect(const ElDataPtr& element)
{
    if (!element || isBackground(element))
        return;
    m_selectedElement.reset();
    if (element->state->isSelected) {
        // It may be the start of a drag, so the element stays selected for now. The false value
        // tells releaseWithoutMove() that the decision is still open.
        m_pressSelected = false;
    } else {
        m_pressSelected = true;
        element->state->isSelected = true;
        m_selection->push_back(element);
        m_panelRefreshRequested = true;
    }
    postMenu();
    emit changed();
}

// Completes a press that ended without a drag. If the press itself selected the element there is
// nothing left to do. Otherwise single mode narrows a group to this element, and multiple mode
// takes the element out of the group.
void EditorSession::releaseWithoutMove(const ElDataPtr& element)
{
    if (!element || m_pressSelected)
        return;
    if (m_singleSelectMode) {
        if (m_selection->size() > 1) {
            for (const auto& selected : *m_selection)
                selected->state->isSelected = false;
            // Emptied first so that select() no longer sees a group press and goes to
            // handleSingleSelect().
            m_selection->clear();
            select(element);
            return;
        }
    } else if (const auto found = std::ranges::find(*m_selection, element); found != m_selection->end()) {
        element->state->isSelected = false;
        m_selection->erase(found);
        m_panelRefreshRequested = true;
    }
    postMenu();
    emit changed();
}

void EditorSession::setSingleSelectMode(bool on)
{
    m_singleSelectMode = on;
    // isLocked() and fontType() read m_selectedElement in single mode, so it must not linger when
    // none or several are selected.
    if (m_selection->size() != 1)
        m_selectedElement.reset();
    postMenu();
}

// Drops selected elements that are no longer on the page, compared by pointer and not by id. If
// none is gone, it returns without posting a menu event.
void EditorSession::pruneSelection()
{
    // An undone add or a redone delete takes elements off the page; the selection must not keep them.
    std::unordered_set<const ElData*> onPage;
    for (const auto& element : *m_elements)
        onPage.insert(element.get());
    const auto gone = [&](const ElDataPtr& e) { return !onPage.contains(e.get()); };
    if (std::ranges::none_of(*m_selection, gone))
        return;
    // Flags go before the entries do. An element brought back later would otherwise look selected
    // without being in the list.
    for (const auto& element : *m_selection) {
        if (gone(element))
            element->state->isSelected = false;
    }
    std::erase_if(*m_selection, gone);
    if (m_selectedElement && gone(m_selectedElement))
        m_selectedElement.reset();
    postMenu();
}

bool EditorSession::selectionHolds(qint64 id) const
{
    return std::ranges::any_of(*m_selection, [id](const ElDataPtr& e) { return e->id == id; });
}

// Keyboard operations.

void EditorSession::changeElement(ElementState operation, bool multiSelectKeyHeld, bool shift)
{
    switch (operation) {
    case ElementState::Copy:
        copySelection();
        return;
    case ElementState::Corp:
        // The copy has to come first, since deleteSelection() empties the selection.
        copySelection();
        deleteSelection();
        return;
    case ElementState::Paste:
        paste();
        return;
    case ElementState::Rotation:
        rotateSelection(90, false);
        return;
    case ElementState::Delete:
        deleteSelection();
        return;
    case ElementState::Lock:
        // In multiple mode isLocked() is true if one element is locked, so a mixed group is
        // unlocked first and locked by the next call.
        lockSelection(!isLocked());
        return;
    case ElementState::SelectedAll:
        selectAll();
        return;
    case ElementState::UnSelectedAll:
        selectNone();
        return;
    case ElementState::Bold:
    case ElementState::Italic:
    case ElementState::Underline:
        toggleFont(operation);
        return;
    case ElementState::Up:
    case ElementState::Down:
    case ElementState::Left:
    case ElementState::Right:
        moveSelection(operation, shift);
        return;
    case ElementState::MultiSelect:
        m_multiSelectKeyHeld = multiSelectKeyHeld;
        if (multiSelectKeyHeld)
            setSingleSelectMode(false);
        else if (!m_singleSelectMode)
            setSingleSelectMode(true);
        return;
    }
}

void EditorSession::setMultiSelectKeyHeld(bool held)
{
    changeElement(ElementState::MultiSelect, held, false);
}

void EditorSession::moveSelection(ElementState direction, bool shift)
{
    if (m_selection->empty())
        return;
    // Half of m_mm1, or ten times that with shift: for m_mm1 = 8 the steps are 4 and 40.
    const double step = shift ? m_mm1 / 2 * 10 : m_mm1 / 2;
    QPointF offset;
    switch (direction) {
    case ElementState::Up:
        offset = QPointF(0, -step);
        break;
    case ElementState::Down:
        offset = QPointF(0, step);
        break;
    case ElementState::Left:
        offset = QPointF(-step, 0);
        break;
    case ElementState::Right:
        offset = QPointF(step, 0);
        break;
    default:
        return;
    }
    std::vector<AlignAndMove> moves;
    moves.reserve(m_selection->size());
    for (const auto& element : *m_selection) {
        moveElement(*element, offset);
        moves.push_back({element, offset});
    }
    push(std::make_unique<MoveAndAlignAction>(std::move(moves)));
    post(RefreshElementSizeEvent{});
    emit changed();
}

// Tells whether a toggle counts as on: the flag of the selected element in single mode, otherwise
// true if one selected element has it. Elements without such a flag count as off.
bool EditorSession::fontType(ElementState toggle) const
{
    const auto flagOf = [toggle](const ElDataPtr& element) {
        const ElDataPtr target = element ? toggleTarget(element) : nullptr;
        const bool* flag = target ? fontFlag(*target->style, toggle) : nullptr;
        return flag != nullptr && *flag;
    };
    if (m_singleSelectMode)
        return flagOf(m_selectedElement);
    return std::ranges::any_of(*m_selection, flagOf);
}

void EditorSession::toggleFont(ElementState toggle)
{
    // Decided once, before a flag changes, so the whole selection ends up alike. In multiple mode,
    // with one bold text and one plain, the first toggle makes both plain and the second makes
    // both bold.
    const bool value = !fontType(toggle);
    if (m_selection->empty())
        return;
    activate();
    std::vector<AttributesData> entries;
    for (const auto& element : *m_selection) {
        const ElDataPtr target = toggleTarget(element);
        if (!target || fontFlag(*target->style, toggle) == nullptr)
            continue;
        // Style and box are copied before the change. The box is recorded as well because
        // refitBox() may resize the element for the new font, so the second pair is taken after
        // it.
        AttributesData entry{target, target->style->clone(), nullptr, ElementBox::of(*target), std::nullopt};
        *fontFlag(*target->style, toggle) = value;
        refitBox(*target);
        entry.after = target->style->clone();
        entry.boxAfter = ElementBox::of(*target);
        entries.push_back(std::move(entry));
    }
    if (!entries.empty())
        push(std::make_unique<ElementsAttributesAction>(std::move(entries)));
    m_panelRefreshRequested = true;
    emit changed();
}

// Selects the elements of the page except the background and switches to multiple mode, so
// m_selectedElement stays empty even if only one element is found.
void EditorSession::selectAll()
{
    for (const auto& element : *m_selection)
        element->state->isSelected = false;
    m_selection->clear();
    m_singleSelectMode = false;
    for (const auto& element : *m_elements) {
        if (isBackground(element))
            continue;
        element->state->isSelected = true;
        m_selection->push_back(element);
    }
    m_selectedElement.reset();
    postMenu();
    emit changed();
}

void EditorSession::selectNone()
{
    // Must come before select(): in multiple mode a null element is ignored and the selection
    // would stay.
    m_singleSelectMode = true;
    select(nullptr);
}

bool EditorSession::isLocked() const
{
    if (m_singleSelectMode)
        return m_selectedElement && m_selectedElement->state->isLock;
    return std::ranges::any_of(*m_selection, [](const ElDataPtr& e) { return e->state->isLock; });
}

void EditorSession::lockSelection(bool locked)
{
    if (m_selection->empty())
        return;
    std::vector<Locked> entries;
    for (const auto& element : *m_selection) {
        // Kept per element, since a group can be partly locked and one shared value could not
        // restore that. The new state is read back from the element and not assumed from the
        // argument.
        const bool before = element->state->isLock;
        element->setLocked(locked);
        entries.push_back({element, before, element->state->isLock});
    }
    push(std::make_unique<LockedAction>(std::move(entries)));
    emit changed();
}

// The action performs the rotation itself and is recorded only if it succeeds. A refusal is shown
// only on request; the keyboard path passes false and stays silent.
void EditorSession::rotateSelection(int angle, bool showRefusal)
{
    if (m_selection->empty())
        return;
    auto action = std::make_unique<RotateAction>(*m_selection, angle);
    const ActionResult result = action->doAction();
    if (result.success) {
        push(std::move(action));
        emit changed();
    } else if (showRefusal && result.message && m_host) {
        m_host->toast(-1, *result.message);
    }
}

void EditorSession::deleteSelection()
{
    if (m_selection->empty())
        return;
    const int page = m_pageIndex;
    // A copy, because the list is emptied below while the recorded action still needs the
    // elements.
    const ElementList deleted = *m_selection;
    TemplateUtils::removeElements(*m_elements, deleted);
    recountDataPages();
    push(std::make_unique<DeleteAction>(deleted, m_elements, m_set->id, page, page));
    m_selection->clear();
    m_selectedElement.reset();
    postPageIndex();
    select(nullptr);
}

// Alignment.

void EditorSession::pushMoves(const std::vector<ElDataPtr>& elements, const std::vector<QPointF>& before)
{
    std::vector<AlignAndMove> moves;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const QPointF offset = QPointF(elements[i]->frame->x, elements[i]->frame->y) - before[i];
        moves.push_back({elements[i], offset});
    }
    push(std::make_unique<MoveAndAlignAction>(std::move(moves)));
    emit changed();
}

void EditorSession::align(Aligning aligning)
{
    if (m_selection->empty())
        return;
    const std::vector<ElDataPtr> elements = *m_selection;
    // Worked out once from the starting positions; measured again inside the loop, it could shift
    // as elements move.
    const double target = TemplateUtils::getCoordinates(elements, aligning, geometry());
    std::vector<QPointF> before;
    for (const auto& element : elements) {
        const QPointF start(element->frame->x, element->frame->y);
        before.push_back(start);
        // The alignment is tried on a copy of the frame and only the difference is applied, so the
        // element itself is moved by moveElement(). From x = 30 to an aligned x = 12 the offset is
        // -18.
        ElFrame moved = *element->frame;
        moved.scaleAligning(aligning, target);
        moveElement(*element, QPointF(moved.x, moved.y) - start);
    }
    pushMoves(elements, before);
}

void EditorSession::distribute(Equally equally)
{
    // With fewer than three elements there is none between the outer two to space out.
    if (m_selection->size() < 3)
        return;
    std::vector<ElDataPtr> elements = *m_selection;
    std::vector<QPointF> before;
    for (const auto& element : elements)
        before.emplace_back(element->frame->x, element->frame->y);
    // Keeps the order in which `before` was filled, so each start position still meets its own
    // element even if getEqually() rearranges the list it is given.
    const std::vector<ElDataPtr> order = elements;
    TemplateUtils::getEqually(elements, equally);
    pushMoves(order, before);
}

} // namespace orv
