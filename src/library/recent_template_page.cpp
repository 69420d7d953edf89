/*
 * Shows one list of stored templates as a grid of tiles, and the kind given at construction
 * settles the query, the tile type, the layout and the texts. A reload empties the list, asks the
 * database and, once the answer is in, rebuilds the tiles from the member list, which is the one
 * source for what is on screen. Bus events and the retry button start the same reload. A deletion
 * takes the shorter path: it drops the entry from the member list and rebuilds without a new
 * query.
 */
#include "library/recent_template_page.h"

#include "base/async.h"
#include "base/log.h"
#include "kit/context_menu_entry.h"
#include "library/library_actions.h"
#include "library/library_events.h"
#include "library/local_template_item.h"
#include "library/local_template_item_v1.h"
#include "library/template_grid.h"
#include "shell/app_events.h"
#include "shell/common_context_menu.h"
#include "shell/page_load_view.h"
#include "shell/router.h"
#include "shell/translations.h"
#include "store/template_db_helper.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv {
RecentTemplatePage::RecentTemplatePage(Kind kind, QWidget* parent)
    : JState(parent)
    , m_kind(kind)
    , m_grid(new TemplateGrid(kind == Kind::Recent ? TileLayout{220, 20, 40, 0.72}
                                                   : TileLayout{240, 18, 18, 0.6}))
    , m_emptyText(new QLabel)
{
    setObjectName(kind == Kind::Recent ? QStringLiteral("recentTemplatePage")
                                       : QStringLiteral("flatTemplatePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_grid->setObjectName(QStringLiteral("recentGrid"));
    QScrollArea* scroll = m_grid->inScrollArea();
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("recentEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    m_emptyText->setObjectName(QStringLiteral("recentEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    m_load = new PageLoadView(scroll, empty);
    m_load->setOnRetry([this] { reload(); });
    column->addWidget(m_load);

    EventBus& bus = EventBusExt::getDefault();
    // Any local template event triggers a full reload, while a refresh event counts only when it
    // names the route of this page's own kind.
    m_subscriptions.push_back(bus.on<LocalTemplateEvent>([this](const LocalTemplateEvent&) { reload(); }));
    m_subscriptions.push_back(bus.on<TemplateRefreshEvent>([this](const TemplateRefreshEvent& event) {
        const char* route = m_kind == Kind::Recent ? GlobalRouters::kRecent : GlobalRouters::kList;
        if (event.routeName == QLatin1String(route))
            reload();
    }));
    retranslate();
    reload();
}

RecentTemplatePage::~RecentTemplatePage()
{
    // The handlers capture this, so the subscriptions go first, while the members they use still
    // exist.
    m_subscriptions.clear();
}

void RecentTemplatePage::retranslate()
{
    m_emptyText->setText(orv::tr(m_kind == Kind::Recent ? "noContent" : "localPageLoadStatusNoTemplate"));
}

void RecentTemplatePage::reload()
{
    m_load->setState(PageLoadState::Loading);
    m_templates.clear();
    // Each reload takes a new number and its answer must still match it. After two quick reloads
    // numbered 1 and 2, the answer carrying 1 is dropped even if it arrives last.
    const int generation = ++m_generation;
    TemplateDbHelper& db = TemplateDbHelper::getInstance();
    (m_kind == Kind::Recent ? db.getAllSetsByOpenTime(PageDecoding::Deferred) : db.getTemplatesByOffset())
            .then(this, Async::reported([this, generation](const Result<QList<TemplateSet>>& listed) {
                      if (generation != m_generation)
                          return;
                      if (!listed.ok()) {
                          jLog(QStringLiteral("recent listing failed: ") + listed.error().message);
                          // The list was emptied before the query, so after a failure templates()
                          // returns nothing rather than stale entries.
                          m_load->setState(PageLoadState::Fail);
                          return;
                      }
                      m_templates = *listed;
                      rebuild();
                  }));
}

void RecentTemplatePage::rebuild()
{
    m_grid->clear();
    const QPointer<RecentTemplatePage> self(this);
    for (const TemplateSet& set : std::as_const(m_templates)) {
        // Local tiles handle their own actions and report a finished deletion through the
        // callback; the other cards only ask for a menu, which this page opens.
        if (m_kind == Kind::Local) {
            m_grid->addTile(new LocalTemplateItem(set, [self](const TemplateSet& deleted) {
                if (self)
                    self->removeShown(deleted.id);
            }));
            continue;
        }
        auto* card = new LocalTemplateItemV1(set, LocalTemplateDisplayType::Local);
        connect(card, &LocalTemplateItemV1::contextMenuRequested, this, [this, set](const QPoint& at) {
            openContextMenu(set, at);
        });
        m_grid->addTile(card);
    }
    m_load->setState(m_templates.isEmpty() ? PageLoadState::Empty : PageLoadState::Content);
}

void RecentTemplatePage::removeShown(qint64 id)
{
    // Changes only the list in memory, so call it after the stored template is gone. Removing the
    // last entry makes the rebuild switch to the empty view.
    m_templates.removeIf([id](const TemplateSet& shown) { return shown.id == id; });
    rebuild();
}

void RecentTemplatePage::openContextMenu(const TemplateSet& set, const QPoint& globalPosition)
{
    const QPointer<RecentTemplatePage> self(this);
    // Holds the id by value and the page by guarded pointer, because the deletion may finish after
    // the page is destroyed.
    auto removed = [self, id = set.id] {
        if (self)
            self->removeShown(id);
    };
    // The position arrives in screen coordinates and the menu gets window ones: with the window's
    // contents starting at (300, 200), a click at (500, 260) becomes (200, 60).
    showCommonContextMenu(
            this,
            {contextMenuItem("edit", [set] { LibraryActions::openTemplate(set); }),
             new kit::ContextMenuDivider,
             contextMenuItem("print", [this, set] { LibraryActions::print(this, set); }),
             new kit::ContextMenuDivider,
             contextMenuItem("share", [this, set] { LibraryActions::share(this, set); }),
             contextMenuItem("upload", [this, set] { LibraryActions::upload(this, set); }),
             new kit::ContextMenuDivider,
             contextMenuItem("delete",
                             [this, set, removed] { LibraryActions::deleteTemplate(this, set, removed); })},
            window()->mapFromGlobal(globalPosition));
}

} // namespace orv
