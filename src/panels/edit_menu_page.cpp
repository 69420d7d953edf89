/*
 * Shows the property panels that fit the current selection, as a stack of pages: hints when
 * nothing is selected, a blank page when no panels apply, or one column of panels per PanelList.
 * Session signals and bus events do not touch the panels directly; they call scheduleRebuild,
 * which merges them into one later rebuild. rebuild makes a new PanelContext, picks the page and
 * refreshes its panels. Edits made in a panel come back through the context's onChange and take
 * the same route. Pages are made on first use and cached in m_pages until the language changes.
 */
#include "panels/edit_menu_page.h"

#include "editor/editor_session.h"
#include "model/el_text_style.h"
#include "panels/barcode_attribute_menu.h"
#include "panels/date_content_menu.h"
#include "panels/image_attribute_menu.h"
#include "panels/line_attribute_menu.h"
#include "panels/logo_attribute_menu.h"
#include "panels/qr_attribute_menu.h"
#include "panels/shape_attribute_menu.h"
#include "panels/shortcut_switch.h"
#include "panels/table_attribute_menu.h"
#include "panels/text_attribute_menu.h"
#include "panels/text_content_menu.h"
#include "panels/text_entry_edit_menu.h"
#include "shell/translations.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {

namespace {

// The column's grey would otherwise reach the lists its drop-downs open, whose current row then reads
// white on light grey.
constexpr const char* kBackground = "* { background: #f5f5f5; }"
                                    "QComboBox QAbstractItemView { background: white; color: #1A1A1A;"
                                    " selection-background-color: #E8F0FD; selection-color: #1A1A1A; }";

// The texts are looked up once, at creation, so a language change needs a new widget. Spare height
// is shared 2 to 5: of 700 free pixels, 200 go above the last hint and 500 below it.
QWidget* makeHints(QWidget* parent)
{
    auto* hints = new QWidget(parent);
    hints->setObjectName(QStringLiteral("notSelectedMenu"));
    auto* column = new QVBoxLayout(hints);
    column->addSpacing(52);
    const auto addText = [hints, column](const QString& key, const QString& css) {
        auto* label = new QLabel(PropertyPanel::text(key), hints);
        label->setObjectName(key);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(css);
        column->addWidget(label);
    };
    addText(QStringLiteral("unSelectElement"), QStringLiteral("color:#fb4b42;font-size:18px;"));
    column->addSpacing(20);
    addText(QStringLiteral("unSelectHint"), QStringLiteral("color:#999999;font-size:16px;"));
    column->addStretch(2);
    addText(QStringLiteral("setHint"), QStringLiteral("color:#999999;font-size:14px;"));
    column->addStretch(5);
    return hints;
}

} // namespace

EditMenuPage::EditMenuPage(EditorSession& session, EditorHost& host, QWidget* parent)
    : QScrollArea(parent)
    , m_session(&session)
    , m_host(host)
    , m_stack(new QStackedWidget(this))
    , m_hints(makeHints(m_stack))
    , m_empty(new QWidget(m_stack))
{
    setObjectName(QStringLiteral("editMenuPage"));
    setFixedWidth(kWidth);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->setObjectName(QStringLiteral("menuStack"));
    m_stack->setStyleSheet(QString::fromLatin1(kBackground));
    m_empty->setObjectName(QStringLiteral("emptyMenu"));
    // The hints page sits at index 0, and retranslate puts its replacement back there.
    m_stack->addWidget(m_hints);
    m_stack->addWidget(m_empty);
    setWidget(m_stack);
    ShortcutSwitch::instance();

    // One edit may raise several of these signals; the pending flag in scheduleRebuild turns them
    // into a single pass.
    connect(&session, &EditorSession::selectionChanged, this, &EditMenuPage::scheduleRebuild);
    connect(&session, &EditorSession::changed, this, &EditMenuPage::scheduleRebuild);
    connect(&session, &EditorSession::undoStateChanged, this, &EditMenuPage::scheduleRebuild);
    connect(&session, &QObject::destroyed, this, &EditMenuPage::onSessionGone);
    subscribe(session.setId());
    connect(&Translations::instance(), &Translations::languageChanged, this, &EditMenuPage::retranslate);
    // Called directly, so the page has its content before the event loop next runs.
    rebuild();
}

void EditMenuPage::retranslate()
{
    // Panels take their texts when they are made: the ones made so far are made anew in the new language.
    for (auto& [list, entry] : m_pages) {
        // removeWidget only takes the page out of the stack. deleteLater then keeps it alive until
        // control is back in the event loop, so a panel with a handler still running is not
        // destroyed under it.
        m_stack->removeWidget(entry.first);
        entry.first->deleteLater();
    }
    // Until rebuild runs, m_shownList may name a page that is no longer in the map, and
    // shownPanels would throw from at(). Nothing that asks for the shown panels may be put in
    // between.
    m_pages.clear();
    QWidget* hints = makeHints(m_stack);
    m_stack->insertWidget(0, hints);
    m_stack->removeWidget(m_hints);
    m_hints->deleteLater();
    m_hints = hints;
    rebuild();
}

EditMenuPage::~EditMenuPage() = default;

void EditMenuPage::onSessionGone()
{
    // Subscriptions go first, so no later bus event schedules work for the dead session. A rebuild
    // already queued does no harm: it stops at the null test on m_session.
    m_subscriptions.clear();
    m_context = {};
    // Hidden pages are included, because each cached panel may still hold the context of its last
    // refresh, with a pointer to the session.
    for (auto& [list, entry] : m_pages) {
        for (PropertyPanel* panel : entry.second)
            panel->refresh(m_context);
    }
    m_shown = Shown::Empty;
    m_shownList.reset();
    m_stack->setCurrentWidget(m_empty);
}

// The handlers capture this and keep the set number by value, so comparing an event never reads
// the session. Events with a setId are ignored when they belong to another set; the language and
// content events are taken without that test.
void EditMenuPage::subscribe(qint64 setId)
{
    EventBus& bus = EventBusExt::getDefault();
    m_subscriptions.push_back(bus.on<DoubleClickEvent>([this, setId](const DoubleClickEvent& e) {
        if (e.setId == setId) {
            // Stored before the rebuild is scheduled, since rebuild copies it into the context
            // that the panels receive.
            m_currentElement = e.element;
            scheduleRebuild();
        }
    }));
    m_subscriptions.push_back(bus.on<ChangeMenuPageEvent>([this, setId](const ChangeMenuPageEvent& e) {
        if (e.setId == setId)
            scheduleRebuild();
    }));
    m_subscriptions.push_back(bus.on<LockedElementEvent>([this, setId](const LockedElementEvent& e) {
        if (e.setId == setId)
            scheduleRebuild();
    }));
    // This only refreshes the panels that exist. Making them anew in the new language is the work
    // of retranslate, which listens to Translations.
    m_subscriptions.push_back(
            bus.on<ChangeLanguageEvent>([this](const ChangeLanguageEvent&) { scheduleRebuild(); }));
    // The inline editor and the undo stack change contents the panels show.
    m_subscriptions.push_back(bus.on<RefreshElementContentEvent>(
            [this](const RefreshElementContentEvent&) { scheduleRebuild(); }));
}

std::optional<PanelList> EditMenuPage::listFor(ElementType type, const ElStyle* style)
{
    switch (type) {
    case ElementType::Text:
        return PanelList::Text;
    case ElementType::Barcode:
        return PanelList::Barcode;
    case ElementType::QR:
        return PanelList::QR;
    case ElementType::Image:
        return PanelList::Image;
    case ElementType::Logo:
        return PanelList::Logo;
    case ElementType::Date:
        return PanelList::Date;
    case ElementType::Line:
        return PanelList::Line;
    case ElementType::Shape:
        return PanelList::Shape;
    case ElementType::Table:
        return PanelList::Table;
    case ElementType::TextEntry:
        // The style matters for this type alone. A null style makes the cast null as well and so
        // gives the plain TextEntry list.
        return dynamic_cast<const ElTextStyle*>(style) ? PanelList::TextEntryText : PanelList::TextEntry;
    default:
        return std::nullopt;
    }
}

// The order in each list is the order from top to bottom. Every list gets its own instances, so
// the TextAttributeMenu of Text and that of Date are separate widgets with separate contexts.
std::vector<PropertyPanel*> EditMenuPage::makePanels(PanelList list, QWidget* parent)
{
    switch (list) {
    case PanelList::Text:
        return {new TextContentMenu(parent), new TextAttributeMenu(parent)};
    case PanelList::Barcode:
        return {new TextContentMenu(parent), new BarcodeAttributeMenu(parent)};
    case PanelList::QR:
        return {new TextContentMenu(parent), new QrAttributeMenu(parent)};
    case PanelList::Image:
        return {new ImageAttributeMenu(parent)};
    case PanelList::Logo:
        return {new LogoAttributeMenu(parent)};
    case PanelList::Line:
        return {new LineAttributeMenu(parent)};
    case PanelList::Shape:
        return {new ShapeAttributeMenu(parent)};
    case PanelList::Date:
        return {new DateContentMenu(parent), new TextAttributeMenu(parent)};
    case PanelList::Table:
        return {new TableAttributeMenu(parent), new TextContentMenu(parent), new TextAttributeMenu(parent)};
    case PanelList::TextEntryText:
        return {new TextEntryEditMenu(parent), new TextAttributeMenu(parent)};
    case PanelList::TextEntry:
        return {new TextEntryEditMenu(parent)};
    default:
        return {};
    }
}

QWidget* EditMenuPage::page(PanelList list)
{
    auto found = m_pages.find(list);
    if (found != m_pages.end())
        return found->second.first;
    auto* holder = new QWidget(m_stack);
    holder->setObjectName(QStringLiteral("panels%1").arg(static_cast<int>(list)));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 10, 10, 20);
    column->setSpacing(0);
    // The holder owns the panels as their Qt parent, and the vector only borrows them. Whoever
    // deletes a holder must drop its map entry too, as retranslate does.
    std::vector<PropertyPanel*> panels = makePanels(list, holder);
    for (PropertyPanel* panel : panels)
        column->addWidget(panel);
    column->addStretch();
    // Adding a page does not switch to it, because the stack already has a current one; rebuild
    // switches after the refresh.
    m_stack->addWidget(holder);
    m_pages.emplace(list, std::make_pair(holder, std::move(panels)));
    return holder;
}

std::vector<PropertyPanel*> EditMenuPage::shownPanels() const
{
    if (m_shown != Shown::Panels || !m_shownList)
        return {};
    // at() relies on rebuild having called page() for this list before it set m_shownList.
    return m_pages.at(*m_shownList).second;
}

void EditMenuPage::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // A zero timer runs after the current handler returns, and with this as its context it is
    // dropped if the page is destroyed first. The flag is tested again because a direct rebuild,
    // as in retranslate, may already have done the work.
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending)
            rebuild();
    });
}

void EditMenuPage::rebuild()
{
    // Cleared before the panels are refreshed, so a request raised during the refresh queues
    // another pass and is not lost.
    m_rebuildPending = false;
    if (!m_session)
        return;
    // Every refresh below reads the model afresh, so a pending request of the canvas is answered here.
    m_session->takePanelRefresh();
    const SelectionList selection = m_session->selectionList();
    m_context.session = m_session.data();
    m_context.host = &m_host;
    m_context.selection = selection;
    m_context.atMostOneSelected = selection->size() <= 1;
    m_context.currentElement = m_currentElement;
    // Panels keep a copy of the context, so the callback may be called after the page is gone; the
    // guarded pointer turns that into a no-op.
    QPointer<EditMenuPage> self(this);
    m_context.onChange = [self] {
        if (!self)
            return;
        // Deferred, so the panel that reported the change is not refreshed in the middle of its
        // own handler.
        self->scheduleRebuild();
        EventBusExt::getDefault().fire(RefreshPageEvent{});
    };

    // Reset up front so that both early returns leave no list named as shown.
    m_shownList.reset();
    if (selection->empty()) {
        m_shown = Shown::Hints;
        m_stack->setCurrentWidget(m_hints);
        return;
    }
    const ElDataPtr& element = selection->front();
    // No selection gives the hints, one text element gives the Text panels, and three elements, or
    // one of a type without panels, give the blank page.
    const auto list = selection->size() == 1 ? listFor(element->type, element->style.get()) : std::nullopt;
    if (!list) {
        m_shown = Shown::Empty;
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    QWidget* holder = page(*list);
    m_shown = Shown::Panels;
    m_shownList = list;
    // Only the page about to be shown is refreshed, and before it becomes current, so it does not
    // appear with the values of the previous element.
    for (PropertyPanel* panel : m_pages.at(*list).second)
        panel->refresh(m_context);
    m_stack->setCurrentWidget(holder);
}

} // namespace orv
