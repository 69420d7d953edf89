/*
 * Copies the selected elements into one clipboard shared by the whole process and pastes them
 * back, into the same canvas or another. Both directions run through makeCopy, which gives each
 * copy a fresh id, and then repointQuotes, which turns references inside the group towards the
 * copies. A paste ends by refilling the clipboard from the elements it has just added, so the next
 * paste starts from those.
 */
#include "base/time_utils.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_session.h"
#include "editor/editor_session_utils.h"

#include <algorithm>
#include <unordered_map>

namespace orv {
namespace {

using SessionUtils::forEachContents;

// Points quote parts that name an element of the copied group at that element's copy.
void repointQuotes(const std::vector<ElDataPtr>& copies, const std::unordered_map<qint64, qint64>& ids)
{
    if (ids.empty())
        return;
    for (const auto& copy : copies) {
        forEachContents(*copy, [&](ElContent& contents) {
            for (const auto& content : contents.contents) {
                if (!content->list)
                    continue;
                for (CustomData& part : *content->list) {
                    if (part.from != CustomData::kQuote)
                        continue;
                    // A quote's content is a comma-separated list of element ids. Ids outside the
                    // copied group stay as they are: with the map {5 to 9}, "5,7" becomes "9,7".
                    QStringList quoted = part.content.split(QLatin1Char(','));
                    for (QString& id : quoted) {
                        bool ok = false;
                        // toLongLong yields 0 for text that is no number, so without the check of
                        // ok such text could match an entry for id 0.
                        const auto found = ids.find(id.toLongLong(&ok));
                        if (ok && found != ids.end())
                            id = QString::number(found->second);
                    }
                    part.content = quoted.join(QLatin1Char(','));
                }
            }
        });
    }
}

} // namespace

EditorClipboard& EditorClipboard::instance()
{
    static EditorClipboard clipboard;
    return clipboard;
}

ElDataPtr EditorSession::makeCopy(const ElData& source, int index)
{
    ElDataPtr copy = ElData::copyElData(source, index);
    if (!copy)
        return nullptr;
    // Before the first copy the clock stands in for the last id. With last at 1000 and copies that
    // arrive with lower ids, indexes 0, 1 and 2 get 1001, 1003 and 1006.
    const qint64 last = m_lastCopyId < 1 ? TimeUtils::currentTimeMillis() : m_lastCopyId;
    // Past every id this canvas gave out, so a copy never shares its id with an element made before it.
    if (last >= copy->id)
        copy->id = last + 1 + index;
    m_lastCopyId = copy->id;
    return copy;
}

void EditorSession::refillClipboard(const std::vector<ElDataPtr>& elements)
{
    EditorClipboard& clipboard = EditorClipboard::instance();
    clipboard.elements.clear();
    std::unordered_map<qint64, qint64> ids;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (auto copy = makeCopy(*elements[i], static_cast<int>(i))) {
            ids[elements[i]->id] = copy->id;
            clipboard.elements.push_back(std::move(copy));
        }
    }
    repointQuotes(clipboard.elements, ids);
    clipboard.sourceSetId = m_set->id;
}

void EditorSession::copySelection()
{
    // Cleared before the selection is checked, so copying with nothing selected leaves an empty
    // clipboard and a later paste does nothing.
    EditorClipboard::instance().elements.clear();
    if (m_selection->empty())
        return;
    refillClipboard(*m_selection);
}

void EditorSession::paste()
{
    EditorClipboard& clipboard = EditorClipboard::instance();
    if (clipboard.elements.empty())
        return;
    activate();
    bool refused = false;
    ElementList copies;
    std::vector<qint64> sourceIds;
    const std::size_t held = clipboard.elements.size();
    for (std::size_t i = 0; i < clipboard.elements.size(); ++i) {
        const ElData& source = *clipboard.elements[i];
        // A no-paste element may only go back into the set it was copied from. The first one met
        // ends the loop, but the copies made before it are still pasted.
        if (clipboard.sourceSetId != m_set->id && source.isNoPaste()) {
            refused = true;
            break;
        }
        if (auto copy = makeCopy(source, static_cast<int>(i))) {
            sourceIds.push_back(source.id);
            copies.push_back(std::move(copy));
        }
    }
    // The id map is built after this call, from the ids the copies hold by then. sourceIds skips
    // sources that gave no copy, so index i names the same pair in both lists.
    settleIds(copies);
    std::unordered_map<qint64, qint64> ids;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ids[sourceIds[i]] = copies[i]->id;
        m_lastCopyId = std::max(m_lastCopyId, copies[i]->id);
    }
    repointQuotes(copies, ids);
    addNewElements(copies);
    for (const auto& element : *m_selection)
        element->state->isSelected = false;
    *m_selection = copies;
    m_selectedElement.reset();
    for (const auto& element : copies)
        element->state->isSelected = true;
    if (!m_selection->empty() && held == 1)
        select(m_selection->front());
    refillClipboard(*m_selection);
    if (refused && m_host)
        m_host->toast(-1, QStringLiteral("toastNoPaste"));
    // Only copies that quote need their texts joined again.
    if (std::ranges::any_of(copies, [](const ElDataPtr& e) { return e->isNoPaste(); }))
        TemplateUtils::updateTextAndSerialAll(*m_elements);
    if (m_singleSelectMode && !m_selection->empty()) {
        select(m_selection->front());
        return;
    }
    postMenu();
    emit changed();
}

} // namespace orv
