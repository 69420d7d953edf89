/*
 * Runs the folder browser of the local library and, as a second mode of the same page, the chooser
 * for a target folder. m_pathStack holds the way from the top level to the folder shown;
 * navigation changes it and calls loadFilesByPath(), whose asynchronous result fills m_folders and
 * m_templates, from which rebuild() makes the path bar, tiles and cards. Creating, renaming,
 * moving and deleting write to the catalogue first and then list again or insert the saved row.
 * m_generation ties each result to its request, so a late answer cannot overwrite a newer listing.
 */
#include "library/local_template_v1_page.h"

#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "kit/context_menu_entry.h"
#include "library/library_actions.h"
#include "library/library_events.h"
#include "library/local_template_item_v1.h"
#include "library/template_grid.h"
#include "shell/alert_dialog.h"
#include "shell/app_events.h"
#include "shell/common_context_menu.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/page_load_view.h"
#include "shell/router.h"
#include "shell/translations.h"
#include "store/template_db_helper.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

// Resources of a static library are registered by hand, from the global namespace that their
// registration function lives in.
void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace orv {
namespace {

// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic plane
// uses up two.
constexpr int kMaxFolderName = 20;
// The key of the root folder. It starts the path stack and is the parent key of folders created at
// the top.
const QString kTopLevel = QStringLiteral("0");

// Id128 gives 32 hexadecimal digits without dashes, of which the first 16 are kept. One of those
// is the fixed version digit, which leaves 60 random bits.
QString newFolderKey()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// What a template card shows, as one text: a card whose text is unchanged after a listing is kept, with
// the highlight the pointer gave it.
QString cardKey(const TemplateFile& entry)
{
    // A deferred listing brings the pages as raw bytes. Hashing those bytes detects a change
    // without decoding them, and the column count is then put in as 0 because the hash already
    // covers it.
    const QByteArray pages = entry.undecodedPages ? entry.undecodedPages->bytes : QByteArray();
    const int columns = entry.undecodedPages ? 0 : entry.firstPageColumns().value_or(0);
    // Absent numbers become -1, which keeps them apart from a real 0. Entry 7, updated at 1000,
    // never counted, 400 × 300 with two columns, no thumbnail and named A gives
    // "7|1000|-1|400x300|2|", the hash, then "||A". A shown value left out of this text would stay
    // stale on the card.
    return QString::number(entry.id) + QLatin1Char('|') + QString::number(entry.tm_update.value_or(-1))
           + QLatin1Char('|') + QString::number(entry.tm_count.value_or(-1)) + QLatin1Char('|')
           + QString::number(entry.width) + QLatin1Char('x') + QString::number(entry.height)
           + QLatin1Char('|') + QString::number(columns) + QLatin1Char('|')
           + QString::number(qHash(pages), 16) + QLatin1Char('|') + entry.thumbnail.value_or(QString())
           + QLatin1Char('|') + entry.name;
}

// The folder picture, painted so the tile needs no image file.
class FolderIcon : public QWidget
{
public:
    explicit FolderIcon(std::function<void()> onOpen)
        : m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("folderIcon"));
        setFixedSize(80, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF5, 0xB9, 0x42));
        painter.drawRoundedRect(QRectF(8, 16, 30, 12), 3, 3);
        painter.setBrush(QColor(0xFF, 0xCA, 0x5F));
        painter.drawRoundedRect(QRectF(8, 22, 64, 44), 5, 5);
    }

    // Only the picture opens the folder; the tile around it has no double-click of its own. Single
    // clicks are not handled here, so they pass on to the tile, which chooses the folder or opens
    // the menu.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onOpen)
            m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

// A folder tile: the picture, and under it the name or, while renaming, the name field.
class FolderCellWidget : public QWidget
{
public:
    // One class serves both modes: the browser passes browser as true and no onChoose, the chooser
    // the reverse. The flag decides whether hovering is posted on the bus.
    FolderCellWidget(const TemplateFile& folder,
                     const QString& pageId,
                     bool browser,
                     std::function<void()> onOpen,
                     std::function<void(const TemplateFile&, const QPoint&)> onMenu,
                     std::function<void()> onChoose = {},
                     bool chosen = false)
        : m_folder(folder)
        , m_pageId(pageId)
        , m_browser(browser)
        , m_onMenu(std::move(onMenu))
        , m_onChoose(std::move(onChoose))
    {
        setChosen(chosen);
        setObjectName(QStringLiteral("folderTile"));
        setAttribute(Qt::WA_Hover);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 6, 6, 6);
        column->addWidget(new FolderIcon(std::move(onOpen)), 0, Qt::AlignHCenter);
        m_name = new QLabel(folder.name);
        m_name->setObjectName(QStringLiteral("folderName"));
        m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_name->setWordWrap(true);
        // Leaves room for two lines of the wrapped name, so a long one cannot make its tile grow.
        m_name->setMaximumHeight(m_name->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(m_name);
        column->addStretch(1);
    }

    [[nodiscard]] const TemplateFile& folder() const { return m_folder; }

    /// The chooser's pick: drawn in blue, and said so through the "chosen" property.
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        // A dynamic property makes the state readable from outside, as this class is local to the
        // source file.
        setProperty("chosen", chosen);
        update();
    }

    /// Puts the name field in place of the name: the whole name selected, the focus in it.
    QLineEdit* startRename(std::function<void(const QString&)> onComplete)
    {
        auto* field = new QLineEdit(m_folder.name);
        field->setObjectName(QStringLiteral("folderRenameField"));
        field->setAlignment(Qt::AlignCenter);
        // The layout hands back the name's item, which is ours to free.
        delete layout()->replaceWidget(m_name, field);
        // The label has left the layout but is still a child of the tile, so without hiding it
        // would stay visible at its old place.
        m_name->hide();
        // editingFinished can come twice for one edit, first for the Return key and again when the
        // field loses the focus. The shared flag lets only the first one through, so a rename is
        // not issued twice.
        auto done = std::make_shared<bool>(false);
        QObject::connect(field, &QLineEdit::editingFinished, field, [field, done, onComplete] {
            if (*done)
                return;
            *done = true;
            onComplete(field->text().trimmed());
        });
        field->selectAll();
        field->setFocus(Qt::OtherFocusReason);
        return field;
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        setHighlight(true);
    }

    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        setHighlight(false);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The menu acts on this tile's folder: the one the pointer is on when the button is released.
        if (event->button() == Qt::RightButton && m_onMenu && rect().contains(event->position().toPoint()))
            m_onMenu(m_folder, event->globalPosition().toPoint());
        // The choice is made on release and only inside the tile, as for the menu; in the browser
        // m_onChoose is empty and nothing happens.
        if (event->button() == Qt::LeftButton && m_onChoose && rect().contains(event->position().toPoint()))
            m_onChoose();
    }

    void paintEvent(QPaintEvent*) override
    {
        // A tile neither hovered nor chosen paints no background. When both apply, the chosen look
        // wins below.
        if (!m_highlight && !m_chosen)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The chosen folder of the chooser: blue, as the selected card.
        painter.setPen(m_chosen ? QPen(QColor(0x39, 0x7C, 0xE8), 2) : QPen(Qt::NoPen));
        painter.setBrush(m_chosen ? QColor(0xE6, 0xEF, 0xFC) : QColor(0xEE, 0xEE, 0xEE));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

private:
    // The page id goes with the folder so that other pages can tell the event is not theirs. Tiles
    // of a chooser change only their own look.
    void setHighlight(bool on)
    {
        m_highlight = on;
        update();
        if (m_browser)
            EventBusExt::getDefault().fire(TemplateListSelectEvent{m_folder, on, m_pageId});
    }

    TemplateFile m_folder;
    QString m_pageId;
    bool m_browser;
    std::function<void(const TemplateFile&, const QPoint&)> m_onMenu;
    std::function<void()> m_onChoose;
    bool m_chosen = false;
    QLabel* m_name;
    bool m_highlight = false;
};

} // namespace

// Builds the widget tree, then subscribes, then starts the first listing. The page shows the
// loading state until that listing answers.
LocalTemplateV1Page::LocalTemplateV1Page(bool isChooser,
                                         std::optional<QString> hideFolderSId,
                                         QWidget* parent)
    : JState(parent)
    , m_isChooser(isChooser)
    , m_hideFolderSId(std::move(hideFolderSId))
    , m_pageId(QUuid::createUuid().toString(QUuid::Id128))
    , m_pathBar(new QWidget)
    , m_folderGrid(new TemplateGrid(TileLayout{172, 10, 10, 1.1}))
    , m_templateGrid(new TemplateGrid(TileLayout{220, 20, 40, 0.72}))
    , m_emptyText(new QLabel)
{
    // Has to run before the new-folder icon below is read from the resources; the static makes it
    // happen once per process.
    static const bool registered = (initShellResources(), true);
    Q_UNUSED(registered);
    setObjectName(isChooser ? QStringLiteral("templateChooserPage") : QStringLiteral("localTemplatePage"));
    setFocusPolicy(Qt::ClickFocus);
    // The bottom entry is never removed: jumpToPath() keeps at least the entry it jumps to, so the
    // stack always has a last element for the path bar.
    m_pathStack.append({QStringLiteral("..."), kTopLevel});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 0);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* newFolder = new QToolButton;
    newFolder->setObjectName(QStringLiteral("newFolder"));
    newFolder->setIcon(QIcon(QStringLiteral(":/images/ic_new_folder.svg")));
    newFolder->setIconSize(QSize(24, 24));
    newFolder->setAutoRaise(true);
    connect(newFolder, &QToolButton::clicked, this, &LocalTemplateV1Page::createNewFolder);
    m_newFolder = newFolder;
    top->addWidget(newFolder);
    column->addLayout(top);

    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 20);
    inner->setSpacing(16);
    m_pathBar->setObjectName(QStringLiteral("pathBar"));
    // The layout installs itself on m_pathBar; rebuildPathBar() relies on it being a QHBoxLayout
    // when it casts.
    new QHBoxLayout(m_pathBar);
    m_pathBar->layout()->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_pathBar);
    m_folderGrid->setObjectName(QStringLiteral("folderGrid"));
    inner->addWidget(m_folderGrid);
    m_templateGrid->setObjectName(QStringLiteral("templateGrid"));
    inner->addWidget(m_templateGrid);
    inner->addStretch(1);
    auto* scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("libraryScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("localEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    m_emptyText->setObjectName(QStringLiteral("localEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    // The scroll area and the empty view go to one load view, which switches between them by
    // state. The new-folder button stays outside, so it can be used while the library is empty.
    m_load = new PageLoadView(scroll, empty);
    m_load->setOnRetry([this] { reload(); });
    m_load->setState(PageLoadState::Loading);
    column->addWidget(m_load, 1);

    EventBus& bus = EventBusExt::getDefault();
    m_subscriptions.push_back(bus.on<LocalTemplateEvent>([this](const LocalTemplateEvent&) { reload(); }));
    // Refresh requests carry a route name, and only those for the list route concern this page.
    m_subscriptions.push_back(bus.on<TemplateRefreshEvent>([this](const TemplateRefreshEvent& event) {
        if (event.routeName == QLatin1String(GlobalRouters::kList))
            reload();
    }));
    m_subscriptions.push_back(bus.on<TemplateListSelectEvent>(
            [this](const TemplateListSelectEvent& e) { onSelect(e.file, e.selected, e.pageId); }));
    // Called while both lists are still empty, so it sets only the fixed texts and rebuilds
    // nothing.
    retranslate();
    loadFilesByPath(kTopLevel);
}

// Ends the subscriptions before the members go, since their handlers capture this and would
// otherwise reach a page being destroyed.
LocalTemplateV1Page::~LocalTemplateV1Page()
{
    m_subscriptions.clear();
}

void LocalTemplateV1Page::retranslate()
{
    m_emptyText->setText(orv::tr("localPageLoadStatusNoTemplate"));
    m_newFolder->setToolTip(orv::tr("newFolder"));
    // The card keys contain no translated text, so setTiles() would take the cards as unchanged
    // and keep the old language. Clearing the grid first forces new ones.
    if (!m_folders.isEmpty() || !m_templates.isEmpty()) {
        // Every card again, in the new language.
        m_templateGrid->clear();
        rebuild();
    }
}

// Tries the translated base name, then the same name with 1, 2 and so on. With "New folder" and
// "New folder1" present, the result is "New folder2". The loop ends because the list is finite and
// each try is a different name.
QString LocalTemplateV1Page::freeFolderName(const QList<TemplateFile>& folders)
{
    const QString base = orv::tr("newFolder");
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + QString::number(n);
        const bool taken = std::any_of(folders.begin(), folders.end(), [&name](const TemplateFile& folder) {
            return folder.name == name;
        });
        if (!taken)
            return name;
    }
}

// Returns the translation key of the reason, or nothing when the name may be used. The checks run
// from the cheapest to the search, and the first one that fails decides the message.
std::optional<QString>
LocalTemplateV1Page::renameRefusal(const QList<TemplateFile>& folders, qint64 folderId, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("fileNameNullHint");
    // Exactly 20 is still accepted; 21 is refused.
    if (name.size() > kMaxFolderName)
        return QStringLiteral("fileNameMoreHint");
    for (const TemplateFile& folder : folders) {
        // The folder being renamed is left out, so finishing the edit without a change is not
        // reported as a duplicate. Templates are not compared, and the comparison is
        // case-sensitive.
        if (folder.id != folderId && folder.name == name)
            return QStringLiteral("fileNameRepetitionHint");
    }
    return std::nullopt;
}

void LocalTemplateV1Page::reload()
{
    // Cards already shown stay until the new listing replaces them: a save elsewhere neither blanks the
    // page nor loses the place the user scrolled to.
    if (m_load->state() != PageLoadState::Content)
        m_load->setState(PageLoadState::Loading);
    loadFilesByPath(currentPath());
}

// Lists one folder and, on success, replaces both lists. It does not touch the path stack: callers
// that navigate must change the stack first, or the path bar will not match the entries.
void LocalTemplateV1Page::loadFilesByPath(const QString& key)
{
    // A pick belongs to the listing it was made in, so it must not survive into the next one.
    m_chosenFolder.reset();
    // Each listing takes the next number. If folder A is asked for as 4 and B as 5, an answer for
    // A arriving last finds m_generation at 5 and is dropped.
    const int generation = ++m_generation;
    ++m_pending;
    // The chooser passes true here, while the browser leaves the choice between folders and
    // templates open.
    const std::optional<bool> dirs = m_isChooser ? std::optional<bool>(true) : std::nullopt;
    TemplateDbHelper::getInstance()
            .getTemplateFileListByPath(key, dirs, PageDecoding::Deferred)
            .then(this, Async::reported([this, generation, key](const Result<QList<TemplateFile>>& listed) {
                      // Counted down before the generation check, because a superseded listing has
                      // finished too; returning first would leave the count too high.
                      --m_pending;
                      // A later listing (another folder, a refresh) supersedes this one.
                      if (generation != m_generation)
                          return;
                      if (!listed.ok()) {
                          jLog(QStringLiteral("listing failed: ") + listed.error().message);
                          // The lists keep their former contents on failure. The retry of the load
                          // view goes through reload() and asks for the same folder again.
                          m_load->setState(PageLoadState::Fail);
                          return;
                      }
                      m_folders.clear();
                      m_templates.clear();
                      for (const TemplateFile& entry : *listed) {
                          if (!entry.dir)
                              m_templates.append(entry);
                          else if (!m_hideFolderSId || entry.sId != *m_hideFolderSId)
                              m_folders.append(entry);
                      }
                      // The empty view would also cover the path bar, so it is used only at the
                      // top level of the browser. An empty subfolder still shows its content page
                      // and with it the way back.
                      const bool empty = listed->isEmpty() && key == kTopLevel && !m_isChooser;
                      m_load->setState(empty ? PageLoadState::Empty : PageLoadState::Content);
                      // Another folder starts at its top; the same folder listed again keeps its place.
                      if (key != m_listedKey)
                          m_scroll->verticalScrollBar()->setValue(0);
                      // Stored only for a listing that was taken over, so a failed or superseded
                      // one does not affect whether the next keeps its scroll position.
                      m_listedKey = key;
                      rebuild();
                  }));
}

// Shows at most two links and the current name, however deep the folder lies. At the top level the
// bar is hidden.
void LocalTemplateV1Page::rebuildPathBar()
{
    auto* row = static_cast<QHBoxLayout*>(m_pathBar->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deferred because a link may still be handling its own click when the bar is rebuilt.
            // Hiding takes it off the screen at once, and the layout item itself can be freed
            // immediately.
            widget->deleteLater();
        }
        delete item;
    }
    const qsizetype depth = m_pathStack.size();
    m_pathBar->setVisible(depth > 1);
    if (depth <= 1)
        return;
    // Each link captures a copy of its entry, so it stays valid when the stack changes before the
    // click; jumpToPath() then looks the entry up again.
    auto link = [this, row](const PathEntry& entry, const QString& text, const QString& name) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("color: #397CE8; border: none; padding: 0 4px;"));
        connect(button, &QPushButton::clicked, this, [this, entry] { jumpToPath(entry); });
        row->addWidget(button);
        auto* chevron = new QLabel(QStringLiteral("›"));
        row->addWidget(chevron);
    };
    if (depth == 2) {
        link(m_pathStack.at(0), m_pathStack.at(0).first, QStringLiteral("pathUp"));
    } else {
        // With the stack "...", A, B, C the depth is 4: the first link shows "..." and leads to A
        // at index 1, the second shows and leads to B at index 2, and C is the plain label at the
        // end.
        link(m_pathStack.at(depth - 3), QStringLiteral("..."), QStringLiteral("pathUp"));
        link(m_pathStack.at(depth - 2), m_pathStack.at(depth - 2).first, QStringLiteral("pathParent"));
    }
    auto* current = new QLabel(m_pathStack.last().first);
    current->setObjectName(QStringLiteral("pathCurrent"));
    row->addWidget(current);
    row->addStretch(1);
}

// Redraws from m_folders, m_templates and m_pathStack without asking the catalogue. Folder tiles
// are made anew each time, whereas template cards are matched by key and can survive.
void LocalTemplateV1Page::rebuild()
{
    rebuildPathBar();
    m_folderGrid->clear();
    QPointer<QLineEdit> renameField;
    for (const TemplateFile& folder : std::as_const(m_folders)) {
        std::function<void()> choose;
        if (m_isChooser) {
            // A click chooses the folder for the chooser's button; a double-click enters it.
            choose = [this, key = folder.sId] {
                m_chosenFolder = key;
                // Repaints the existing tiles instead of rebuilding, so the tile under the pointer
                // survives for the second click of a double-click. The cast relies on the object
                // name "folderTile" being given to no other widget in this grid.
                for (QWidget* tile : m_folderGrid->findChildren<QWidget*>(QStringLiteral("folderTile"))) {
                    auto* other = static_cast<FolderCellWidget*>(tile);
                    other->setChosen(other->folder().sId == key);
                }
            };
        }
        auto* tile = new FolderCellWidget(
                folder,
                m_pageId,
                !m_isChooser,
                [this, folder] { openFolder(folder); },
                [this](const TemplateFile& target, const QPoint& at) { openContextMenu(target, at); },
                std::move(choose),
                m_isChooser && m_chosenFolder == folder.sId);

        m_folderGrid->addTile(tile);
        // The name field belongs to the tile and is lost with it. While m_renamingId is set, a
        // rebuild therefore opens a new field, filled with the stored name and not with what was
        // typed.
        if (m_renamingId == folder.id)
            m_renameField = tile->startRename(
                    [this, folder](const QString& text) { handleRenameComplete(folder, text); });
    }
    m_folderGrid->setVisible(!m_folders.isEmpty());
    // Shown first, so the grid's new height reaches the layout.
    m_templateGrid->setVisible(!m_templates.isEmpty());
    // Cards are made as they scroll into view; after a listing only the ones whose entry changed are made
    // again.
    QStringList keys;
    keys.reserve(m_templates.size());
    for (const TemplateFile& entry : std::as_const(m_templates))
        keys.append(cardKey(entry));
    // The factory keeps the list its keys were made from (a shared copy), whatever the page lists next.
    m_templateGrid->setTiles(keys, [this, entries = m_templates](int index) -> QWidget* {
        if (index < 0 || index >= entries.size())
            return nullptr;
        const TemplateFile& entry = entries.at(index);
        // A card made while its entry is the hovered one starts highlighted. The dir test is
        // needed because m_selected may also hold a folder.
        const bool selected = m_selected && !m_selected->dir && m_selected->id == entry.id;
        auto* card = new LocalTemplateItemV1(entry, LocalTemplateDisplayType::Local, selected);
        connect(card, &LocalTemplateItemV1::contextMenuRequested, this, [this, entry](const QPoint& at) {
            openContextMenu(entry, at);
        });
        return card;
    });
}

// The entry is pushed before the listing starts, so a reload in between already asks for the new
// folder.
void LocalTemplateV1Page::openFolder(const TemplateFile& folder)
{
    m_pathStack.append({folder.name, folder.sId});
    emit pathChanged(folder.sId);
    loadFilesByPath(folder.sId);
}

// Goes back to an entry on the stack and drops the deeper ones. From "...", A, B, C a click on A
// finds index 1 and leaves two entries. An entry no longer on the stack is ignored.
void LocalTemplateV1Page::jumpToPath(const PathEntry& entry)
{
    const qsizetype at = m_pathStack.indexOf(entry);
    if (at < 0)
        return;
    m_pathStack.resize(at + 1);
    emit pathChanged(entry.second);
    loadFilesByPath(entry.second);
}

// Saves a folder under a free name in the current folder and, once stored, shows it first with its
// name field open. Nothing is added to the page before the save has succeeded.
void LocalTemplateV1Page::createNewFolder()
{
    const qint64 now = TimeUtils::currentTimeMillis();
    const TemplateFile folder = TemplateFile::createDirectory(
            newFolderKey(), now, freeFolderName(m_folders), currentPath(), now, now);
    // Only remembered, not raised, as this is no listing. If one starts before the save returns,
    // m_folders may soon belong to another folder, so the new entry is not inserted.
    const int generation = m_generation;
    TemplateDbHelper::getInstance().saveTemplateFile(folder).then(
            this, Async::reported([this, generation](const std::optional<TemplateFile>& saved) {
                if (!saved) {
                    toast(this, orv::tr("newFolderFailHint"), kToastError);
                    return;
                }
                if (generation != m_generation)
                    return;
                m_folders.prepend(*saved);
                m_renamingId = saved->id;
                // A library that was empty still shows the empty view, which would hide the new
                // tile and its field.
                m_load->setState(PageLoadState::Content);
                rebuild();
            }));
}

void LocalTemplateV1Page::startRename(const TemplateFile& folder)
{
    m_renamingId = folder.id;
    rebuild();
}

// Receives the trimmed text once per edit. A refused name gets a message and the old name stays;
// an accepted one is written and the folder listed again. In both cases the rename mode ends.
void LocalTemplateV1Page::handleRenameComplete(const TemplateFile& folder, const QString& text)
{
    if (const std::optional<QString> refusal = renameRefusal(m_folders, folder.id, text)) {
        toast(this, orv::tr(*refusal), kToastError);
    } else {
        TemplateDbHelper::getInstance()
                .renameFileNameById(folder.id, text)
                .then(this, Async::reported([this](const Status& status) {
                          if (!status.ok()) {
                              jLog(QStringLiteral("rename failed: ") + status.error().message);
                              toast(this, orv::tr("fileNameFailHint"), kToastError);
                          }
                      }));
        // Statements run in the order issued, so this listing already sees the new name.
        loadFilesByPath(currentPath());
    }
    // Cleared before the deferred rebuild, which would otherwise open the field again.
    m_renamingId.reset();
    // The field that reported the end is still on the stack: redraw once it has returned.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        rebuild();
    });
}

// Keeps track of the entry under the pointer. An event naming another page is dropped, and a
// chooser also drops those without a page id, because they come from template cards.
void LocalTemplateV1Page::onSelect(const TemplateFile& file,
                                   bool selected,
                                   const std::optional<QString>& pageId)
{
    if (pageId && *pageId != m_pageId) {
        jLog(QStringLiteral("非本页面选中事件，不进行监听"));
        return;
    }
    if (m_isChooser && !pageId)
        return;
    // A leave event clears the selection whichever entry it names; an enter event then stores the
    // new one.
    m_selected.reset();
    if (selected)
        m_selected = file;
}

void LocalTemplateV1Page::mousePressEvent(QMouseEvent* event)
{
    // A tap on the page ends a running rename through the focus loss.
    if (m_renameField)
        setFocus(Qt::MouseFocusReason);
    if (m_isChooser)
        m_selected.reset();
    JState::mousePressEvent(event);
}

// Offers different actions for folders and templates. The handlers capture the target by value, so
// they act on the entry clicked even if a new listing replaces the lists while the menu is open.
void LocalTemplateV1Page::openContextMenu(const TemplateFile& target, const QPoint& globalPosition)
{
    // The entry comes from the tile or card that took the click. The selection the pointer's hover posts
    // arrives later, through the event bus, and may still name the entry the pointer left.
    if (m_isChooser)
        return;
    m_selected.reset();
    QList<kit::ContextMenuEntry*> entries;
    if (target.dir) {
        entries = {contextMenuItem("localTemplates.open", [this, target] { openFolder(target); }),
                   new kit::ContextMenuDivider,
                   contextMenuItem("localTemplates.rename", [this, target] { startRename(target); }),
                   contextMenuItem("move", [this, target] { moveEntry(target); }),
                   new kit::ContextMenuDivider,
                   contextMenuItem("delete", [this, target] { deleteFolder(target); })};
    } else {
        entries = {contextMenuItem("edit", [target] { LibraryActions::openTemplate(target); }),
                   new kit::ContextMenuDivider,
                   contextMenuItem("print", [this, target] { LibraryActions::print(this, target); }),
                   new kit::ContextMenuDivider,
                   contextMenuItem("share", [this, target] { LibraryActions::share(this, target); }),
                   contextMenuItem("upload", [this, target] { LibraryActions::upload(this, target); }),
                   contextMenuItem("move", [this, target] { moveEntry(target); }),
                   new kit::ContextMenuDivider,
                   contextMenuItem("delete", [this, target] { deleteTemplate(target); })};
    }
    showCommonContextMenu(this, entries, window()->mapFromGlobal(globalPosition));
}

// Asks for a target folder, moves the entry there and lists the current folder again whatever the
// outcome.
void LocalTemplateV1Page::moveEntry(const TemplateFile& entry)
{
    // A folder is hidden from its own chooser, which keeps it from being moved into itself or into
    // one of its subfolders. A template needs no such exclusion.
    const std::optional<QString> hide = entry.dir ? std::optional<QString>(entry.sId) : std::nullopt;
    TemplateUtils::showTemplateLocationChoosePop(
            this, orv::tr("moveSelectTitle"), orv::tr("moveSelectButton"), hide)
            .then(this, Async::reported([this, entry](const std::optional<QString>& chosen) {
                      // Cancelling and choosing the folder the entry is already in both end here,
                      // without a write or a message.
                      if (!chosen || *chosen == entry.path) {
                          loadFilesByPath(currentPath());
                          return;
                      }
                      // Only what the catalogue did is reported, and the list shows it.
                      TemplateDbHelper::getInstance()
                              .moveFile(entry.id, *chosen)
                              .then(this, Async::reported([this](const Result<int>& moved) {
                                        // Success needs a count above zero: a statement that ran
                                        // without error but moved nothing is reported as a
                                        // failure, though only a real error is logged.
                                        if (moved.ok() && *moved > 0) {
                                            toast(this, orv::tr("moveSuccessful"), kToastSuccess);
                                        } else {
                                            if (!moved.ok())
                                                jLog(QStringLiteral("move failed: ") + moved.error().message);
                                            toast(this, orv::tr("moveFail"), kToastError);
                                        }
                                        loadFilesByPath(currentPath());
                                    }));
                  }));
}

void LocalTemplateV1Page::deleteTemplate(const TemplateFile& entry)
{
    const QPointer<LocalTemplateV1Page> self(this);
    // The dialog and the deletion take time, so the callback checks the page before it lists the
    // folder again.
    LibraryActions::deleteTemplate(this, entry, [self] {
        if (self)
            self->loadFilesByPath(self->currentPath());
    });
}

// Asks first, then collects the whole tree below the folder before deleting anything. One open
// template anywhere in that tree stops the deletion, so it removes either all the collected rows
// or none.
void LocalTemplateV1Page::deleteFolder(const TemplateFile& folder)
{
    AlertOptions options;
    const QPointer<LocalTemplateV1Page> self(this);
    options.rightButtonCallBack = [self, folder] {
        if (!self)
            return;
        // Breadth first, one query per level of the tree.
        struct Search
        {
            QList<TemplateFile> found;
            std::function<void(const QStringList&)> step;
        };
        // Shared, because the search goes on over several asynchronous answers after this callback
        // has returned.
        auto search = std::make_shared<Search>();
        search->step = [self, folder, search](const QStringList& keys) {
            TemplateDbHelper::getInstance()
                    .getTemplateFileListByPaths(keys, PageDecoding::Deferred)
                    .then(self,
                          Async::reported([self, folder, search](const Result<QList<TemplateFile>>& level) {
                              if (!level.ok()) {
                                  jLog(QStringLiteral("folder search failed: ") + level.error().message);
                                  // The step function holds a pointer to the Search that contains
                                  // it, and that cycle would keep both alive. Clearing it here and
                                  // at the end of the search breaks the cycle.
                                  search->step = nullptr;
                                  return;
                              }
                              QStringList next;
                              for (const TemplateFile& entry : *level) {
                                  search->found.append(entry);
                                  if (entry.dir)
                                      next.append(entry.sId);
                              }
                              // Goes one level deeper while there are subfolders. For F with
                              // template T and subfolder G, and U inside G, the first query finds
                              // T and G, the second, for G, finds U, and no further keys remain.
                              if (!next.isEmpty()) {
                                  search->step(next);
                                  return;
                              }
                              // The folder itself is not among its own contents, so it is put in
                              // first. The example gives the ids F, T, G, U for the rows and T, U
                              // for the templates, which alone have files to clear.
                              QList<qint64> ids{folder.id};
                              QList<qint64> templateIds;
                              for (const TemplateFile& entry : std::as_const(search->found)) {
                                  ids.append(entry.id);
                                  if (!entry.dir)
                                      templateIds.append(entry.id);
                              }
                              search->step = nullptr;
                              // An open tab must never save into a folder that is gone.
                              if (LibraryActions::anyOpen(templateIds)) {
                                  LibraryActions::showEditHint(self);
                                  return;
                              }
                              // The rows go first, in one call. If that fails, the files are left
                              // untouched and the templates can still be opened.
                              TemplateDbHelper::getInstance().deleteFiles(ids).then(
                                      self, Async::reported([self, templateIds](const Status& deleted) {
                                          if (!deleted.ok()) {
                                              jLog(QStringLiteral("folder delete failed: ")
                                                   + deleted.error().message);
                                              toast(self, orv::tr("deleteFail"), kToastError);
                                              return;
                                          }
                                          for (const qint64 id : templateIds)
                                              LibraryActions::clearTemplateCache(id);
                                          self->loadFilesByPath(self->currentPath());
                                      }));
                          }));
        };
        search->step({folder.sId});
    };
    showAlertDialog(this, orv::tr("dialogFeedbackTitleRemind"), orv::tr("deletedFolderHint"), options);
}

namespace TemplateUtils {

// Shows the page in chooser mode inside a dialog and returns the folder key, or nothing when the
// dialog ends without a choice. Title and button text fall back to those for saving a template.
QFuture<std::optional<QString>> showTemplateLocationChoosePop(QWidget* context,
                                                              const std::optional<QString>& title,
                                                              const std::optional<QString>& okButtonText,
                                                              const std::optional<QString>& hideFolderSId)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("templateChooser"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new LocalTemplateV1Page(true, hideFolderSId);
    column->addWidget(page, 1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 10, 20, 16);
    bar->addStretch(1);
    auto* cancel = new QPushButton(orv::tr("cancel"));
    cancel->setObjectName(QStringLiteral("chooserCancel"));
    cancel->setFlat(true);
    bar->addWidget(cancel);
    auto* ok = new QPushButton(okButtonText.value_or(orv::tr("saveTemplateButton")));
    ok->setObjectName(QStringLiteral("chooserOk"));
    ok->setMinimumSize(100, 36);
    bar->addWidget(ok);
    column->addLayout(bar);
    QObject::connect(cancel, &QPushButton::clicked, body, [body] { closeDialog(body); });
    // The path is read at the click, before the dialog closes, while the page still exists. The
    // page is a child of body, which is also the context of the connection, so the captured
    // pointer is valid whenever this runs.
    QObject::connect(
            ok, &QPushButton::clicked, body, [body, page] { closeDialog(body, page->chosenPath()); });
    DialogHandle handle = showPageDialog(context, title.value_or(orv::tr("saveTemplateTitle")), body);
    return handle.result.then(Async::reported([](const QVariant& value) {
        // Only the OK button passes a value when closing. An invalid QVariant therefore means no
        // choice, which differs from a chosen top level, whose key is "0".
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }));
}

} // namespace TemplateUtils
} // namespace orv
