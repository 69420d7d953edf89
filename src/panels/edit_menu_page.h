#pragma once

#include "base/event_bus.h"
#include "panels/panel_context.h"

#include <QPointer>
#include <QScrollArea>

#include <map>
#include <optional>
#include <vector>

class QStackedWidget;

namespace orv {

class EditorSession;
class EditorHost;
class ElStyle;
class PropertyPanel;

/// The panel lists of the column, one per kind of selection.
enum class PanelList
{
    Text,
    Barcode,
    QR,
    Image,
    Logo,
    Date,
    Line,
    Shape,
    Table,
    /// A text-entry editor whose style is of the text family.
    TextEntryText,
    TextEntry,
    /// Several elements selected.
    Select,
};

/// The property column of one editing tab: the hints when nothing is selected, the panels of the
/// selected element's kind when exactly one is, an empty column for several. It lives as long as its tab.
/// Each list's panels are made on first use and kept; on every change of the session or the selection the
/// shown panels refresh from the model.
///
/// Embedding: the editing page makes one per tab, `EditMenuPage(session, host)`, and places it in the
/// 298-pixel column at the right of the canvas. Nothing else is needed: the column hears the session's
/// signals and the tab's edit events itself.
class EditMenuPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kWidth = 298;

    EditMenuPage(EditorSession& session, EditorHost& host, QWidget* parent = nullptr);
    ~EditMenuPage() override;

    /// The list shown for one selected element of `type` with `style`; none for kinds without panels.
    [[nodiscard]] static std::optional<PanelList> listFor(ElementType type, const ElStyle* style);

    enum class Shown
    {
        Hints,
        Empty,
        Panels,
    };

    [[nodiscard]] Shown shown() const { return m_shown; }

    [[nodiscard]] std::optional<PanelList> shownList() const { return m_shownList; }

    /// The panels of the shown list, top to bottom.
    [[nodiscard]] std::vector<PropertyPanel*> shownPanels() const;

    /// The data the panels were last refreshed with.
    [[nodiscard]] const PanelContext& context() const { return m_context; }

    /// Refreshes the column now.
    void rebuild();
    /// Refreshes the column once the current event is handled; several requests make one refresh.
    void scheduleRebuild();

protected:
    /// The panels of a list, made once per list. New panels of a kind are added here.
    [[nodiscard]] virtual std::vector<PropertyPanel*> makePanels(PanelList list, QWidget* parent);

private:
    QWidget* page(PanelList list);
    void retranslate();
    void subscribe(qint64 setId);
    void onSessionGone();

    /// Null once the session is gone; the column then shows nothing and changes nothing.
    QPointer<EditorSession> m_session;
    EditorHost& m_host;
    QStackedWidget* m_stack;
    QWidget* m_hints;
    QWidget* m_empty;
    std::map<PanelList, std::pair<QWidget*, std::vector<PropertyPanel*>>> m_pages;
    PanelContext m_context;
    Shown m_shown = Shown::Hints;
    std::optional<PanelList> m_shownList;
    ElDataPtr m_currentElement;
    bool m_rebuildPending = false;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
