#pragma once

#include "editor/edit_events.h"
#include "model/el_data.h"

#include <QString>

#include <functional>
#include <vector>

namespace orv {

class EditorSession;
class EditorHost;
class ElStyle;

/// What the property column hands to every panel on each refresh: the tab's session, the window side for
/// toasts, the selection as the canvas reported it, and the host's change callback.
struct PanelContext
{
    EditorSession* session = nullptr;
    EditorHost* host = nullptr;
    SelectionList selection;
    /// Zero or one element was selected when the column was refreshed.
    bool atMostOneSelected = true;
    /// The element last double-clicked in the tab (the one a text-entry editor edits), or null.
    ElDataPtr currentElement;
    /// Refreshes the column and has the canvases drawn again.
    std::function<void()> onChange;

    /// The only selected element, or null.
    [[nodiscard]] ElDataPtr single() const;
    [[nodiscard]] qint64 setId() const;
    void toast(int level, const QString& key) const;

    void changed() const
    {
        if (onChange)
            onChange();
    }
};

/// The edit pattern every panel follows. Each call copies the style or contents before, changes the live
/// object, fits the box, copies after, pushes one undoable action and has the page drawn again. A change
/// that leaves everything as it was records nothing and returns false.
namespace PanelEdit {

using StyleChange = std::function<void(ElStyle&)>;

/// Field-by-field equality of two styles (date fields included); other classes by their stored string.
[[nodiscard]] bool sameStyle(const ElStyle& a, const ElStyle& b);

/// A style change of one element (or one table cell): an `AttributesAction`, or a
/// `TextEntryAttributesAction` for an inline editor, which also posts `RefreshElementContentEvent`.
bool style(const PanelContext& context, const ElDataPtr& element, const StyleChange& change);
/// The same change on several table cells as one `ElementsAttributesAction`.
bool cellStyles(const PanelContext& context, const std::vector<ElDataPtr>& cells, const StyleChange& change);
/// A change of one element's (or cell's) contents as one `ContentAction`.
bool content(const PanelContext& context,
             const ElDataPtr& target,
             const std::function<void(ElData&)>& change);

} // namespace PanelEdit

/// Drops the paragraph a text-family style keeps, so the next paint lays the text out again.
void dropCachedLayout(ElData& element);

} // namespace orv
