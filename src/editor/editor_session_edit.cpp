/*
 * Turns edits of elements into undo steps and plays those steps back. Most edits follow one
 * pattern: capture the state, apply the change, capture the state again, hand both to push as an
 * action, then post a refresh and emit changed. Inline editing spans several calls:
 * beginInlineEdit keeps the contents, box and source type in m_inlineBefore, and commitInlineEdit
 * or endInlineEdit records the difference from them.
 */
#include "editor/editor_session.h"
#include "editor/editor_session_utils.h"
#include "editor/element_actions.h"
#include "editor/style_actions.h"
#include "editor/table_actions.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"

#include <algorithm>
#include <iostream>

namespace orv {
namespace {

using SessionUtils::post;

} // namespace

// Recording.

void EditorSession::push(std::unique_ptr<IAction> action)
{
    // Edits put their steps on the stack through here, so the save state, the page menu and the
    // undo buttons hear of each one. Callers have already applied the change by this point.
    m_stack->push(std::move(action));
    post(TemplateSaveOrChangeEvent{{}, m_set->id, true});
    post(ChangeTemplatePageMenuEvent{{}, m_set->id});
    emit undoStateChanged();
}

std::optional<ActionResult> EditorSession::undo()
{
    return replay(false);
}

std::optional<ActionResult> EditorSession::redo()
{
    return replay(true);
}

// Undo and redo differ only in the call made on the stack. When the stack gives no result, the
// selection, pages and save state stay untouched and only undoStateChanged is emitted.
std::optional<ActionResult> EditorSession::replay(bool redo)
{
    activate();
    auto result = redo ? m_stack->doAction() : m_stack->undoAction();
    if (result)
        pruneSelection();
    if (result) {
        if (result->message && m_host)
            m_host->toast(-1, *result->message);
        post(TemplateSaveOrChangeEvent{{}, m_set->id, true});
        // A binding given back or taken again brings its own number of data pages.
        const int count = m_pageCount;
        const int index = m_pageIndex;
        recountDataPages();
        if (count != m_pageCount || index != m_pageIndex)
            postPageIndex();
        emit changed();
    }
    emit undoStateChanged();
    return result;
}

bool EditorSession::editStyle(const ElDataPtr& element,
                              const std::function<void(ElData&)>& change,
                              BoxRule rule,
                              const StyleCopy& copy)
{
    if (!element)
        return false;
    activate();
    // A caller may pass its own way of copying the style; with none, the whole style is cloned.
    // The same function makes both sides of the step, so they can be compared and swapped.
    const auto copyOf = [&copy](const ElStyle& style) { return copy ? copy(style) : style.clone(); };
    auto before = copyOf(*element->style);
    const ElementBox boxBefore = ElementBox::of(*element);
    change(*element);
    auto after = copyOf(*element->style);
    if (rule == BoxRule::Measure)
        AttributesAction::applyStyle(*element, *after, *before);
    // Taken a second time because applyStyle works on the element after the first copy. The step
    // must hold the style as it finally stands, or a redo could differ from the edit.
    after = copyOf(*element->style);
    push(std::make_unique<AttributesAction>(
            element, std::move(before), std::move(after), boxBefore, ElementBox::of(*element)));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editStyles(const std::vector<ElDataPtr>& elements,
                               const std::function<void(ElData&)>& change,
                               BoxRule rule)
{
    if (elements.empty())
        return false;
    activate();
    std::vector<AttributesData> entries;
    for (const auto& element : elements) {
        // The old style and box are stored before the change runs; the two empty places are filled
        // once the element has been changed and, where asked, measured.
        AttributesData entry{
                element, element->style->clone(), nullptr, ElementBox::of(*element), std::nullopt};
        change(*element);
        if (rule == BoxRule::Measure)
            refitBox(*element, element->type == ElementType::QR);
        entry.after = element->style->clone();
        entry.boxAfter = ElementBox::of(*element);
        entries.push_back(std::move(entry));
    }
    // All entries go into a single action, so one undo takes back the change on the whole group.
    push(std::make_unique<ElementsAttributesAction>(std::move(entries)));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editContent(const ElDataPtr& element, const std::function<void(ElData&)>& change)
{
    return editContent({}, element, change);
}

// The steps in along are changes that belong to this edit, such as other bound elements laid out
// again by an import. They are grouped with the content step, so one undo covers them all; an
// empty list pushes the content step on its own.
bool EditorSession::editContent(std::vector<std::unique_ptr<IAction>> along,
                                const ElDataPtr& element,
                                const std::function<void(ElData&)>& change)
{
    if (!element)
        return false;
    activate();
    const ElContent before = snapshotContents(*element->content);
    const ElementBox boxBefore = ElementBox::of(*element);
    // The source type is part of the step because a change may alter it too: a spreadsheet import
    // sets it to 1, and undo has to bring the former value back.
    const auto sourceBefore = element->state->sourceType;
    change(*element);
    // Fitted before the step is built, so that the box stored as the new one belongs to the new
    // contents.
    refitBox(*element, true);
    auto step = std::make_unique<ContentAction>(element,
                                                before,
                                                *element->content,
                                                boxBefore,
                                                ElementBox::of(*element),
                                                sourceBefore,
                                                element->state->sourceType);
    if (along.empty()) {
        push(std::move(step));
    } else {
        along.push_back(std::move(step));
        push(std::make_unique<ActionGroup>(std::move(along)));
    }
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editTable(const ElDataPtr& table,
                              const std::function<void(ElData&, ElTableStyle&)>& change)
{
    // A null element and an element without a table style both end up as a null style here, and
    // nothing is recorded for either.
    auto* style = table ? table->styleAs<ElTableStyle>() : nullptr;
    if (style == nullptr)
        return false;
    activate();
    ElTableStyle before;
    before.copyTempStyle(*style);
    change(*table, *style);
    ElTableStyle after;
    after.copyTempStyle(*style);
    push(std::make_unique<TableAttributesAction>(table, std::move(before), std::move(after)));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editInlineStyle(const std::function<void(ElStyle&)>& change)
{
    if (!m_editElement)
        return false;
    activate();
    auto before = m_editElement->style->clone();
    change(*m_editElement->style);
    if (auto* text = m_editElement->styleAs<ElTextStyle>())
        text->paragraph.value.reset();
    ElData::setElTextEntrySize(*m_editElement, m_zoom);
    auto after = m_editElement->style->clone();
    auto action = std::make_unique<TextEntryAttributesAction>(
            m_editedElement, m_editElement, std::move(before), std::move(after));
    // The editor's style is changed already; doing the action brings the edited element along.
    const auto boxBefore = m_editedElement ? std::optional(ElementBox::of(*m_editedElement)) : std::nullopt;
    (void)action->doAction();
    // The two boxes are read on either side of doAction, because it is the action that changes the
    // edited element. With no edited element there are no boxes to store.
    if (boxBefore)
        action->setBoxes(*boxBefore, ElementBox::of(*m_editedElement));
    push(std::move(action));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

void EditorSession::recordMove(qint64 elementId, const QPointF& offset)
{
    if (m_selection->empty() || !selectionHolds(elementId) || offset.isNull())
        return;
    std::cout << "selectElements=" << reinterpret_cast<std::uintptr_t>(m_selection.get()) << std::endl;
    // One offset is stored against every selected element, so the group moves back in one step. A
    // zero offset, or an id that is not in the selection, leaves no step.
    std::vector<AlignAndMove> moves;
    for (const auto& element : *m_selection)
        moves.push_back({element, offset});
    push(std::make_unique<MoveAndAlignAction>(std::move(moves)));
}

void EditorSession::recordScale(qint64 elementId, const ElementBox& before, const ElementBox& after)
{
    if (before == after || m_selection->empty())
        return;
    // The caller supplies both boxes, and only the element is looked up, by its id among the
    // selected ones. An id that is not selected records nothing.
    const auto found = std::ranges::find_if(*m_selection,
                                            [elementId](const ElDataPtr& e) { return e->id == elementId; });
    if (found == m_selection->end())
        return;
    push(std::make_unique<ScaleAction>(*found, before, after));
    activate();
    TemplateUtils::updateTextAndSerialAll(*m_elements);
}

// Inline editing.

void EditorSession::beginInlineEdit(const ElDataPtr& element, double zoom)
{
    if (!element)
        return;
    // An editor that is still open is closed first, so its text is recorded before m_editedElement
    // and m_inlineBefore are overwritten below.
    endInlineEdit();
    activate();
    // A cell's table is the element selected at this moment, so it has to be read before select()
    // puts the editor's own element in that place.
    const ElDataPtr table = element->type == ElementType::TableCell ? m_selectedElement : nullptr;
    // Hides the original while the editor stands over it. endInlineEdit later relies on this flag
    // to find the element again.
    element->state->isVisible = false;
    m_editedElement = element;
    m_inlineBefore = InlineSnapshot{
            snapshotContents(*element->content), ElementBox::of(*element), element->state->sourceType};
    m_editElement = ElData::createElTextData(*element, zoom, table.get());
    select(m_editElement);
}

void EditorSession::endInlineEdit()
{
    if (!m_editElement)
        return;
    activate();
    const std::shared_ptr<ElStyle> style = m_editElement->style;
    const ElDataPtr edited = m_editedElement;
    // Cleared before the work starts, so a further call to endInlineEdit returns at its first
    // check. The locals above keep the style and the edited element alive until the end.
    m_editElement.reset();
    m_editedElement.reset();
    // Every table passed on the way gets all its cells shown again, merged ones included. Outside
    // tables, the first hidden element is taken as the edited one; it receives the editor's style
    // and ends the loop.
    for (const auto& element : *m_elements) {
        if (const auto* table = element->styleAs<ElTableStyle>()) {
            for (const auto* cells : {&table->cells, &table->combineCells}) {
                for (const auto& cell : *cells)
                    cell->state->isVisible = true;
            }
            continue;
        }
        if (element->state->isVisible)
            continue;
        element->state->isVisible = true;
        // When both point at the same style object there is nothing to carry over.
        if (element->style != style)
            element->style->copyStyle(*style);
        refitBox(*element);
        break;
    }
    // A step is pushed only if the contents differ from those the editor opened with. Style
    // changes are not part of it, since editInlineStyle records them as they happen.
    if (edited && m_inlineBefore && !sameContents(m_inlineBefore->contents, *edited->content)) {
        if (edited->type != ElementType::TableCell)
            refitBox(*edited, true);
        push(std::make_unique<ContentAction>(edited,
                                             m_inlineBefore->contents,
                                             *edited->content,
                                             m_inlineBefore->box,
                                             ElementBox::of(*edited),
                                             m_inlineBefore->sourceType,
                                             edited->state->sourceType));
    }
    m_inlineBefore.reset();
    emit changed();
}

void EditorSession::commitInlineEdit(const ElDataPtr& element, const ElContent& newContent)
{
    if (!element)
        return;
    activate();
    // An open editor shares the element's contents, so what it typed is already there: the step starts
    // from the contents the editor opened with.
    const bool open = element == m_editedElement && m_inlineBefore;
    const ElContent before = open ? m_inlineBefore->contents : snapshotContents(*element->content);
    const ElementBox boxBefore = open ? m_inlineBefore->box : ElementBox::of(*element);
    const auto sourceBefore = open ? m_inlineBefore->sourceType : element->state->sourceType;
    // Copied before the element's own contents are overwritten, so newContent may even be those
    // same contents.
    ElContent copy = snapshotContents(newContent);
    element->content->contents = std::move(copy.contents);
    element->content->current = std::move(copy.current);
    // Choosing the same index again makes the current page one of the new list; with no pages
    // there is none to choose.
    if (!element->content->contents.empty())
        element->content->setPageIndex(element->content->pageIndex);
    if (element->type != ElementType::TableCell)
        refitBox(*element, true);
    if (!sameContents(before, *element->content)) {
        push(std::make_unique<ContentAction>(element,
                                             before,
                                             *element->content,
                                             boxBefore,
                                             ElementBox::of(*element),
                                             sourceBefore,
                                             element->state->sourceType));
        post(RefreshPageEvent{});
    }
    // Recorded now; closing the editor must not record it again.
    if (open) {
        // If the editor opened at "A" and "AB" is committed, the step goes from "A" to "AB".
        // Closing then compares against "AB", so only later typing makes another step.
        m_inlineBefore->contents = snapshotContents(*element->content);
        m_inlineBefore->box = ElementBox::of(*element);
        m_inlineBefore->sourceType = element->state->sourceType;
    }
    emit changed();
}

} // namespace orv
