/*
 * Runs a page with two tabs of shared templates, each tab backed by a list in memory that is read
 * page by page from the local catalogue. A pasted text goes through code extraction, a check for
 * an earlier fetch, the cloud request, the download and the save, and only then appears in the
 * first list. One busy flag covers that whole chain, and one generation number covers the reads of
 * both lists. Opening or deleting a set changes the catalogue first and the list in memory after
 * it succeeds, followed by a rebuild of the affected grid.
 */
#include "library/share_template_page.h"

#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/cloud_events.h"
#include "cloud/login_manager.h"
#include "cloud/net_template_download.h"
#include "cloud/share_request.h"
#include "editor/edit_events.h"
#include "kit/context_menu_entry.h"
#include "library/cloud_library_actions.h"
#include "library/library_actions.h"
#include "library/local_template_item_v1.h"
#include "library/template_grid.h"
#include "shell/alert_dialog.h"
#include "shell/app_events.h"
#include "shell/app_theme.h"
#include "shell/application.h"
#include "shell/common_context_menu.h"
#include "shell/main_page.h"
#include "shell/overlay_service.h"
#include "shell/page_load_view.h"
#include "shell/router.h"
#include "shell/translations.h"
#include "store/sp_utils.h"
#include "store/template_db_helper.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orv {
namespace {

constexpr int kCodeLines = 4;

QFrame* rule()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E5E5E5;"));
    return line;
}

/// Which shared set each fetched code gave, so a code fetched again does not make a second entry.
QHash<QString, qint64> fetchedCodes()
{
    // Missing, malformed or non-object data all give an empty map, so a damaged preference merely
    // forgets earlier fetches.
    QHash<QString, qint64> codes;
    const std::optional<QString> stored =
            SpUtils::getValue(QLatin1String(ShareTemplatePage::kFetchedCodesKey));
    if (!stored)
        return codes;
    // With exceptions switched off, a parse error yields a discarded value, which the object test
    // below turns away.
    const auto json = nlohmann::ordered_json::parse(stored->toStdString(), nullptr, false);
    if (!json.is_object())
        return codes;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Entries whose value is not an integer are skipped one at a time; the rest of the map is
        // still used.
        if (it.value().is_number_integer())
            codes.insert(QString::fromStdString(it.key()), it.value().get<qint64>());
    }
    return codes;
}

void rememberFetched(const QString& code, qint64 id)
{
    // The preference is one JSON object, so it is read, changed and written back whole. A code
    // already present gets the new id in place of the old one.
    QHash<QString, qint64> codes = fetchedCodes();
    codes.insert(code, id);
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        json[it.key().toStdString()] = it.value();
    SpUtils::saveValue(QLatin1String(ShareTemplatePage::kFetchedCodesKey),
                       QString::fromStdString(json.dump()));
}

} // namespace

ShareTemplatePage::ShareTemplatePage(QWidget* parent)
    : JState(parent)
    , m_tabs(new QStackedWidget)
    , m_code(new QPlainTextEdit)
    , m_get(new QPushButton)
    , m_history(new QLabel)
    , m_toMeGrid(new TemplateGrid(TileLayout{220, 20, 40, 0.72}))
    , m_fromMeGrid(new TemplateGrid(TileLayout{220, 20, 40, 0.72}))
    , m_fromMeStack(new QStackedLayout)
    , m_login(new QPushButton)
{
    setObjectName(QStringLiteral("shareTemplatePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titles = new QHBoxLayout;
    titles->setContentsMargins(20, 0, 20, 0);
    // The loop index doubles as the page index in the stacked widget: 0 is the "To me" page, added
    // first below, and 1 is "From me". Keep both orders the same.
    for (int i = 0; i < 2; ++i) {
        auto* title = new QPushButton;
        title->setObjectName(i == 0 ? QStringLiteral("shareTabToMe") : QStringLiteral("shareTabFromMe"));
        title->setFlat(true);
        title->setCheckable(true);
        title->setCursor(Qt::PointingHandCursor);
        connect(title, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        m_titles.append(title);
        titles->addWidget(title);
    }
    titles->addStretch(1);
    column->addLayout(titles);
    column->addWidget(rule());

    // "To me": the code area above the fetched templates.
    auto* toMe = new QWidget;
    auto* toMeColumn = new QVBoxLayout(toMe);
    toMeColumn->setContentsMargins(20, 12, 20, 0);
    m_code->setObjectName(QStringLiteral("shareCodeField"));
    // Lets the Tab key move on to the next widget instead of typing a tab character into the code.
    m_code->setTabChangesFocus(true);
    const QFontMetrics metrics(m_code->font());
    // Frame and document margin count twice, for top and bottom, plus 4 spare pixels. With a frame
    // of 1, a margin of 4 and a line spacing of 16, this is 2 * 5 + 4 = 14, and the field becomes
    // 4 * 16 + 14 = 78 pixels high.
    const int frame = 2 * (m_code->frameWidth() + int(m_code->document()->documentMargin())) + 4;
    m_code->setFixedHeight(kCodeLines * metrics.lineSpacing() + frame);
    toMeColumn->addWidget(m_code);
    m_get->setObjectName(QStringLiteral("shareCodeGet"));
    m_get->setCursor(Qt::PointingHandCursor);
    m_get->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                        "border-radius: 4px; padding: 8px 24px; }"
                                        "QPushButton:disabled { background: #A9C4F2; }")
                                 .arg(AppTheme::kPrimary.name()));
    connect(m_get, &QPushButton::clicked, this, &ShareTemplatePage::fetchByCode);
    toMeColumn->addWidget(m_get, 0, Qt::AlignLeft);
    m_history->setObjectName(QStringLiteral("shareCodeHistory"));
    QFont bold = m_history->font();
    bold.setBold(true);
    m_history->setFont(bold);
    toMeColumn->addWidget(m_history);
    toMeColumn->addWidget(rule());
    m_toMeGrid->setObjectName(QStringLiteral("shareToMeGrid"));
    m_toMeLoad = new PageLoadView(m_toMeGrid->inScrollArea());
    m_toMeLoad->setObjectName(QStringLiteral("shareToMeList"));
    m_toMeLoad->setState(PageLoadState::Loading);
    m_toMeLoad->setOnRetry([this] { reload(); });
    toMeColumn->addWidget(m_toMeLoad, 1);
    m_tabs->addWidget(toMe);

    // "From me": only for a signed-in user.
    auto* fromMe = new QWidget;
    // The stack was created without a parent; setting it here hands it to the page widget, and the
    // views added later become children of that widget.
    fromMe->setLayout(m_fromMeStack);
    m_loginView = new QWidget;
    m_loginView->setObjectName(QStringLiteral("shareSignedOut"));
    auto* loginColumn = new QVBoxLayout(m_loginView);
    loginColumn->addStretch(1);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/images/ic_load_no_data.svg")));
    picture->setAlignment(Qt::AlignCenter);
    loginColumn->addWidget(picture);
    m_login->setObjectName(QStringLiteral("shareLogin"));
    m_login->setCursor(Qt::PointingHandCursor);
    // The page only asks for the login to be shown. It learns the outcome through the loginChanged
    // connection further down.
    connect(m_login, &QPushButton::clicked, this, [] { EventBusExt::getDefault().fire(ShowLoginEvent{}); });
    loginColumn->addWidget(m_login, 0, Qt::AlignCenter);
    loginColumn->addStretch(1);
    m_fromMeStack->addWidget(m_loginView);
    m_fromMeGrid->setObjectName(QStringLiteral("shareFromMeGrid"));
    m_fromMeLoad = new PageLoadView(m_fromMeGrid->inScrollArea());
    m_fromMeLoad->setObjectName(QStringLiteral("shareFromMeList"));
    m_fromMeLoad->setState(PageLoadState::Loading);
    m_fromMeLoad->setOnRetry([this] { reload(); });
    m_fromMeStack->addWidget(m_fromMeLoad);
    m_tabs->addWidget(fromMe);
    column->addWidget(m_tabs, 1);

    EventBus& bus = EventBusExt::getDefault();
    // Rereads just the "From me" list and keeps the current generation, so a "To me" read under
    // way stays valid.
    m_subscriptions.push_back(bus.on<ShareTemplateEvent>(
            [this](const ShareTemplateEvent&) { readList(TemplateSource::ShareFromMe); }));
    // The edit event is what clears the "new" mark, whichever part of the program fired it; ids in
    // neither list are ignored by markOpened.
    m_subscriptions.push_back(
            bus.on<TemplateEditEvent>([this](const TemplateEditEvent& event) { markOpened(event.set.id); }));
    m_subscriptions.push_back(bus.on<TemplateRefreshEvent>([this](const TemplateRefreshEvent& event) {
        if (event.routeName == QLatin1String(GlobalRouters::kShare))
            reload();
    }));
    connect(&LoginManager::instance(), &LoginManager::loginChanged, this, &ShareTemplatePage::redrawFromMe);
    // These calls come last because they use the tab titles, both load views and the login view,
    // all of which must exist by now.
    retranslate();
    selectTab(0);
    redrawFromMe();
    reload();
}

ShareTemplatePage::~ShareTemplatePage()
{
    // The bus handlers reach into the lists and grids through this, so they are dropped before
    // those members are destroyed.
    m_subscriptions.clear();
}

void ShareTemplatePage::retranslate()
{
    m_titles.at(0)->setText(orv::tr("shareToMe"));
    m_titles.at(1)->setText(orv::tr("shareFromMe"));
    m_code->setPlaceholderText(orv::tr("inputCode"));
    m_get->setText(orv::tr("getTemplates"));
    m_history->setText(orv::tr("getTemplatesHistory"));
    m_login->setText(orv::tr("loginHint"));
}

void ShareTemplatePage::selectTab(int index)
{
    // Kept apart from the stacked widget because onDelete falls back on it when a set does not say
    // which list it belongs to.
    m_tabIndex = index;
    m_tabs->setCurrentIndex(index);
    for (int i = 0; i < m_titles.size(); ++i) {
        QPushButton* title = m_titles.at(i);
        // A click on a checkable button toggles it, so clicking the current tab would uncheck it;
        // setting the state again for both titles keeps exactly one checked.
        title->setChecked(i == index);
        QFont font = title->font();
        font.setBold(i == index);
        title->setFont(font);
        title->setStyleSheet(i == index ? QStringLiteral("border: none; border-bottom: 2px solid %1; "
                                                         "padding: 10px 12px; color: #333;")
                                                  .arg(AppTheme::kPrimary.name())
                                        : QStringLiteral("border: none; padding: 10px 12px; color: #666;"));
    }
}

void ShareTemplatePage::redrawFromMe()
{
    // Sign-in only decides which view is visible. The "From me" list is read either way, so
    // nothing has to be fetched when the user signs in.
    m_fromMeStack->setCurrentWidget(Application::state().user ? static_cast<QWidget*>(m_fromMeLoad)
                                                              : m_loginView);
}

void ShareTemplatePage::reload()
{
    // Only the views change to loading here. The old lists stay in memory until a complete new one
    // replaces them, so a failed read does not empty them.
    m_toMeLoad->setState(PageLoadState::Loading);
    m_fromMeLoad->setState(PageLoadState::Loading);
    // Raised once for both reads, before either starts: they share the new number, and pages still
    // arriving from an earlier reload no longer match.
    ++m_generation;
    readList(TemplateSource::ShareFromMe);
    readList(TemplateSource::ShareToMe);
}

void ShareTemplatePage::readList(TemplateSource source)
{
    // Starts at row 0 with nothing collected, under the generation in force now.
    readPage(source, 0, {}, m_generation);
}

void ShareTemplatePage::readPage(TemplateSource source, int offset, QList<TemplateSet> read, int generation)
{
    // Each page's answer starts the read of the next one, carrying along the sets collected so
    // far. The member list and the grid are touched only after the last page, so a half-read list
    // is never shown.
    const bool toMe = source == TemplateSource::ShareToMe;
    TemplateDbHelper::getInstance()
            .getAllSetsByOffset(source, offset, PageDecoding::Deferred)
            .then(this,
                  Async::reported([this, source, toMe, offset, read = std::move(read), generation](
                                          const Result<QList<TemplateSet>>& listed) mutable {
                      // Checked on every page, so a newer reload stops an older chain at its next
                      // answer, before it can change a view.
                      if (generation != m_generation)
                          return;
                      PageLoadView* load = toMe ? m_toMeLoad : m_fromMeLoad;
                      if (!listed.ok()) {
                          jLog(QStringLiteral("shared listing failed: ") + listed.error().message);
                          // A failure on a later page also drops the pages already collected in
                          // this chain.
                          load->setState(PageLoadState::Fail);
                          return;
                      }
                      read += *listed;
                      // Each list is read to its end; a page may come short of rows the catalogue
                      // could not read, so only an empty one ends it.
                      if (!listed->isEmpty()) {
                          // The offset moves by the full page size, not by the number of sets
                          // received. If a page of kPageRows rows yields two sets fewer, the next
                          // read still starts at kPageRows, so no row is read twice.
                          readPage(source, offset + TemplateDbHelper::kPageRows, std::move(read), generation);
                          return;
                      }
                      (toMe ? m_toMe : m_fromMe) = std::move(read);
                      rebuild(toMe);
                  }));
}

void ShareTemplatePage::rebuild(bool toMe)
{
    TemplateGrid* grid = toMe ? m_toMeGrid : m_fromMeGrid;
    const QList<TemplateSet>& sets = toMe ? m_toMe : m_fromMe;
    // The tiles are remade from the list in memory each time, so callers change that list first
    // and then rebuild. Each card's menu handler holds its own copy of the set and does not depend
    // on the list staying unchanged.
    grid->clear();
    for (const TemplateSet& set : sets) {
        auto* card = new LocalTemplateItemV1(set, LocalTemplateDisplayType::Share);
        connect(card, &LocalTemplateItemV1::contextMenuRequested, this, [this, set](const QPoint& at) {
            openContextMenu(set, at);
        });
        grid->addTile(card);
    }
    (toMe ? m_toMeLoad : m_fromMeLoad)
            ->setState(sets.isEmpty() ? PageLoadState::Empty : PageLoadState::Content);
}

void ShareTemplatePage::fetchByCode()
{
    // Guards the whole chain, including the download and the save, beyond what the disabled button
    // does.
    if (m_fetching)
        return;
    const QString text = m_code->toPlainText();
    if (text.trimmed().isEmpty()) {
        toast(this, orv::tr("inputCodeTip"), kToastError);
        return;
    }
    // Without a code the method ends quietly and leaves the text in the field for the user to
    // correct.
    const std::optional<QString> code = CloudLibraryActions::getSharedTemplateCode(this, text);
    if (!code)
        return;
    // A code whose template is still in the list is not fetched a second time.
    const qint64 earlier = fetchedCodes().value(*code, 0);
    if (earlier != 0 && std::any_of(m_toMe.cbegin(), m_toMe.cend(), [earlier](const TemplateSet& set) {
            return set.id == earlier;
        })) {
        toast(this, orv::tr("shareCodeFetched"), kToastInfo);
        m_code->clear();
        return;
    }
    // From here on every outcome has to pass through fetchDone, or the button stays disabled: the
    // request error, the empty download and the finished save each call it.
    m_fetching = true;
    m_get->setEnabled(false);
    const QString shareCode = *code;
    ShareRequest::getTemplateByShareCode(
            shareCode,
            guarded<NetTemplate>([this, shareCode](const NetTemplate& netTemplate) {
                // The current time in milliseconds is passed along with the address; the code
                // travels through both callbacks because it is remembered only after the save.
                TemplateUtils::downloadNetTemplate(
                        netTemplate.url,
                        TimeUtils::currentTimeMillis(),
                        guarded<std::optional<TemplateSet>>(
                                [this, shareCode](std::optional<TemplateSet> set) {
                                    if (!set) {
                                        fetchDone();
                                        toast(this, orv::tr("downloadFailed"), kToastError);
                                        return;
                                    }
                                    // The busy flag stays set here, since keepFetched releases it
                                    // when the save has answered.
                                    keepFetched(std::move(*set), shareCode);
                                }));
            }),
            guarded<int, QString>([this](int, const QString& message) {
                fetchDone();
                toast(this, QLatin1Char(' ') + message, kToastError);
            }));
}

void ShareTemplatePage::fetchDone()
{
    // Flag and button change together, mirroring the start of the fetch; the code text is left
    // alone so that a failed attempt can be repeated.
    m_fetching = false;
    m_get->setEnabled(true);
}

void ShareTemplatePage::keepFetched(TemplateSet set, const QString& code)
{
    // Stamped before saving, so the stored row and the copy shown at once carry the same time and
    // the same unopened state.
    set.tm_update = TimeUtils::currentTimeMillis();
    set.tm_is_opened = false;
    TemplateDbHelper::getInstance()
            .save(set, TemplateSource::ShareToMe)
            .then(this, Async::reported([this, set, code](const Result<TemplateSet>& saved) {
                      // Called before the result is examined, so a failed save frees the button as
                      // well.
                      fetchDone();
                      if (!saved.ok()) {
                          jLog(QStringLiteral("fetched template not kept: ") + saved.error().message);
                          toast(this, orv::tr("downloadFailed"), kToastError);
                          return;
                      }
                      // The code is recorded only after a successful save; a failed one leaves no
                      // trace and the same code can be tried again.
                      rememberFetched(code, set.id);
                      // The new set is put at the front and drawn at once, then the reload
                      // replaces this provisional list with what the catalogue holds.
                      m_toMe.prepend(set);
                      rebuild(true);
                      m_code->clear();
                      reload();
                  }));
}

void ShareTemplatePage::markOpened(qint64 id)
{
    // Comparing with true makes an unset mark count as unopened, just like false.
    auto unopened = [id](const TemplateSet& set) { return set.id == id && set.tm_is_opened != true; };
    const bool toMe = std::any_of(m_toMe.cbegin(), m_toMe.cend(), unopened);
    const bool fromMe = std::any_of(m_fromMe.cbegin(), m_fromMe.cend(), unopened);
    // Edit events also come for templates that are not shared or were opened before; leaving here
    // spares them a database write.
    if (!toMe && !fromMe)
        return;
    TemplateDbHelper::getInstance().markSharedOpened(id).then(
            this, Async::reported([this, id](const Result<int>& marked) {
                if (!marked.ok()) {
                    jLog(QStringLiteral("shared set not marked opened: ") + marked.error().message);
                    return;
                }
                // Both lists are searched again instead of relying on the earlier result, because
                // a reload may have replaced them while the write was running. The same id may be
                // in both.
                for (const bool list : {true, false}) {
                    QList<TemplateSet>& sets = list ? m_toMe : m_fromMe;
                    bool changed = false;
                    for (TemplateSet& set : sets) {
                        if (set.id == id && set.tm_is_opened != true) {
                            set.tm_is_opened = true;
                            changed = true;
                        }
                    }
                    // Only a grid whose list really changed is rebuilt.
                    if (changed)
                        rebuild(list);
                }
            }));
}

void ShareTemplatePage::openContextMenu(const TemplateSet& set, const QPoint& globalPosition)
{
    const QPointer<ShareTemplatePage> self(this);
    // Deleting takes two delayed steps, the menu choice and the dialog's confirming button. The
    // page may vanish before either, so both test the guarded pointer, and the set is held by
    // value.
    auto confirmDelete = [self, set] {
        if (!self)
            return;
        AlertOptions options;
        options.rightButtonCallBack = [self, set] {
            if (self)
                self->onDelete(set);
        };
        showAlertDialog(self, orv::tr("dialogFeedbackTitleRemind"), orv::tr("deletedTemplateHint"), options);
    };
    showCommonContextMenu(this,
                          {contextMenuItem("edit", [set] { LibraryActions::openTemplate(set); }),
                           new kit::ContextMenuDivider,
                           contextMenuItem("print", [this, set] { LibraryActions::print(this, set); }),
                           new kit::ContextMenuDivider,
                           contextMenuItem("share", [this, set] { LibraryActions::share(this, set); }),
                           contextMenuItem("upload", [this, set] { LibraryActions::upload(this, set); }),
                           new kit::ContextMenuDivider,
                           contextMenuItem("delete", confirmDelete)},
                          window()->mapFromGlobal(globalPosition));
}

void ShareTemplatePage::onDelete(const TemplateSet& set)
{
    // A template open in the editor is not deleted; the user gets a hint instead and the row
    // stays.
    if (MainPage::isOpen(set.id)) {
        LibraryActions::showEditHint(this);
        return;
    }
    // The set's own share type wins: 1 means "To me" and any other value "From me". Only when it
    // is unset does the visible tab decide, so tab 0 then gives "To me".
    const bool toMe = set.tm_share_type ? *set.tm_share_type == 1 : m_tabIndex == 0;
    const qint64 id = set.id;
    // Only the shared row goes: a local template with the same id stays, and so do the files they share.
    TemplateDbHelper::getInstance()
            .deleteById(id, toMe ? TemplateSource::ShareToMe : TemplateSource::ShareFromMe)
            .then(this, Async::reported([this, toMe, id](const Result<int>& deleted) {
                      if (!deleted.ok()) {
                          jLog(QStringLiteral("shared delete failed: ") + deleted.error().message);
                          return;
                      }
                      // The list is picked by the value worked out before the delete, so switching
                      // tabs in the meantime does not change which one loses the entry.
                      QList<TemplateSet>& shown = toMe ? m_toMe : m_fromMe;
                      shown.removeIf([id](const TemplateSet& kept) { return kept.id == id; });
                      rebuild(toMe);
                  }));
}

} // namespace orv
