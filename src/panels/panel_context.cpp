/*
 * Gives panels their way of editing the selected element: a change is first tried on a copy, and
 * when the copy ends up equal to the original nothing is recorded. Otherwise the session applies
 * the change to the live element, except for an inline text entry, whose undoable action is put
 * together here. Because of the trial, a change function can run more than once per edit, so it
 * must give the same result each time and touch nothing but the object it is handed.
 */
#include "panels/panel_context.h"

#include "base/event_bus.h"
#include "editor/editor_host.h"
#include "editor/editor_session.h"
#include "editor/style_actions.h"
#include "model/el_date_style.h"
#include "model/el_text_style.h"

namespace orv {

ElDataPtr PanelContext::single() const
{
    // Several selected elements give null just as an empty selection does, so callers need a
    // single test.
    if (!selection || selection->size() != 1)
        return nullptr;
    return selection->front();
}

qint64 PanelContext::setId() const
{
    return session ? session->setId() : 0;
}

void PanelContext::toast(int level, const QString& key) const
{
    if (host)
        host->toast(level, key);
}

void dropCachedLayout(ElData& element)
{
    if (auto* text = element.styleAs<ElTextStyle>())
        text->paragraph.value.reset();
}

namespace PanelEdit {

// A date style never equals a style of another class; two date styles must agree in their four
// date fields before the stored strings decide.
bool sameStyle(const ElStyle& a, const ElStyle& b)
{
    const auto* dateA = dynamic_cast<const ElDateStyle*>(&a);
    const auto* dateB = dynamic_cast<const ElDateStyle*>(&b);
    if ((dateA == nullptr) != (dateB == nullptr))
        return false;
    if (dateA
        && (dateA->time != dateB->time || dateA->timeType != dateB->timeType
            || dateA->dateFormat != dateB->dateFormat || dateA->timePattern != dateB->timePattern))
        return false;
    // The stored strings hold every field; a date's clock is compared above, so pin it in the copies.
    auto first = a.clone();
    auto second = b.clone();
    // The types were already found equal, so writing 1 into both copies hides no difference, and
    // the caller's styles stay untouched.
    if (auto* d = dynamic_cast<ElDateStyle*>(first.get()))
        d->timeType = 1;
    if (auto* d = dynamic_cast<ElDateStyle*>(second.get()))
        d->timeType = 1;
    return first->toStyle() == second->toStyle();
}

namespace {

bool changes(const ElData& element, const StyleChange& change)
{
    // Setting a size of 12 where 12 is already stored is found out here, before the live element
    // is touched.
    auto probe = element.style->clone();
    change(*probe);
    return !sameStyle(*probe, *element.style);
}

} // namespace

bool style(const PanelContext& context, const ElDataPtr& element, const StyleChange& change)
{
    if (!context.session || !element || !element->style || !changes(*element, change))
        return false;
    EditorSession& session = *context.session;
    if (element->type == ElementType::TextEntry) {
        // This copy has to be taken before the change and the second one after it, since the
        // action receives both states.
        auto before = element->style->clone();
        change(*element->style);
        // The kept paragraph goes before the size is set, or the box could be measured from text
        // laid out in the old style.
        dropCachedLayout(*element);
        ElData::setElTextEntrySize(*element, session.zoom());
        auto after = element->style->clone();
        EventBusExt::getDefault().fire(RefreshElementContentEvent{});
        session.push(std::make_unique<TextEntryAttributesAction>(
                context.currentElement, element, std::move(before), std::move(after)));
        EventBusExt::getDefault().fire(RefreshPageEvent{});
        emit session.changed();
        return true;
    }
    // A table cell's box belongs to its table's grid: only its style changes.
    const auto rule = element->type == ElementType::TableCell ? EditorSession::BoxRule::Keep
                                                              : EditorSession::BoxRule::Measure;
    return session.editStyle(
            element,
            [&change](ElData& live) {
                change(*live.style);
                dropCachedLayout(live);
            },
            rule);
}

bool cellStyles(const PanelContext& context, const std::vector<ElDataPtr>& cells, const StyleChange& change)
{
    if (!context.session || cells.empty())
        return false;
    // One cell that would differ is enough: if two of three cells already hold the value, the
    // whole list still goes to the session as one edit.
    const bool any = std::ranges::any_of(cells, [&change](const ElDataPtr& cell) {
        return cell && cell->style && changes(*cell, change);
    });
    if (!any)
        return false;
    return context.session->editStyles(
            cells,
            [&change](ElData& live) {
                change(*live.style);
                dropCachedLayout(live);
            },
            EditorSession::BoxRule::Keep);
}

bool content(const PanelContext& context, const ElDataPtr& target, const std::function<void(ElData&)>& change)
{
    if (!context.session || !target || !target->content)
        return false;
    const ElContent before = snapshotContents(*target->content);
    ElContent probe = snapshotContents(*target->content);
    auto probeElement = std::make_shared<ElData>(*target);
    // The copied element would otherwise share its content object with the target, and the trial
    // would write into the live contents.
    probeElement->content = std::make_shared<ElContent>(probe);
    change(*probeElement);
    if (sameContents(*probeElement->content, before))
        return false;
    return context.session->editContent(target, [&change](ElData& live) {
        change(live);
        dropCachedLayout(live);
    });
}

} // namespace PanelEdit

} // namespace orv
