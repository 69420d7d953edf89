/*
 * Runs the import from the file list to the finished columns. Opening a listed file starts a
 * decode on a worker thread; its result comes back to the UI thread and becomes a new grid page in
 * the stack, whose own result ends in `excelList()` and the `finished` signal. Keys arrive at the
 * page or the dialog, are turned into an `ExcelState` by `handleKey`, and go to the grid over the
 * event bus or act on the file list. The dialog wraps the page, closes on its signal and hands the
 * columns to the opener.
 */
#include "sheet/excel_import_page.h"

#include "base/event_bus.h"
#include "base/log.h"
#include "platform/file_dialogs.h"
#include "sheet/excel_detail_page.h"
#include "sheet/excel_file_reader.h"
#include "sheet/sheet_texts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace orv {
namespace {

// Room left around the dialog for the frame and title bar that the window manager adds.
constexpr int kFrameRoom = 16;
constexpr int kTitleRoom = 48;

QString text(const char* key)
{
    return SheetTexts::text(QString::fromUtf8(key));
}

ExcelImportPage::FilePicker& filePicker()
{
    static ExcelImportPage::FilePicker picker;
    return picker;
}

ExcelImportPage::FileReader& fileReader()
{
    static ExcelImportPage::FileReader reader;
    return reader;
}

QString pickWithDialog(QWidget* parent)
{
    return FileDialogs::getOpenFileName(
                   parent, QString(), QStringLiteral("Spreadsheets (*.xlsx *.csv *.XLSX *.CSV)"))
            .value_or(QString());
}

// Goes by the ending of the name, not the content: `report.XLSX` passes, `report.xls` does not.
bool isSpreadsheetName(const QString& path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

/// The local files a drag carries.
QStringList droppedFiles(const QMimeData* mime)
{
    QStringList paths;
    if (mime == nullptr)
        return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

/// Keys reach the page itself, so that every key of the dialog works wherever the pointer is.
void takeNoFocus(QWidget* root)
{
    // The search takes in nested children but only those that exist now, so widgets added later
    // need their own `NoFocus`: the grid page gets a second call, the remove buttons set it
    // themselves.
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children)
        child->setFocusPolicy(Qt::NoFocus);
}

constexpr auto kPathRole = Qt::UserRole + 1;

} // namespace

ExcelImportPage::ExcelImportPage(int mode, ElementType elementType, int codeType, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_elementType(elementType)
    , m_codeType(codeType)
    , m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("excelImportPage"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);

    m_filePage = new QWidget(this);
    m_list = new QListWidget(m_filePage);
    m_list->setObjectName(QStringLiteral("excelFileList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #ECECEC; }"
                                         "QListWidget::item:selected { background: #E8F0FD; }"));
    m_emptyHint = new QLabel(text("excelNoFiles"), m_filePage);
    m_emptyHint->setObjectName(QStringLiteral("excelNoFiles"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setStyleSheet(QStringLiteral("color: #808080; font-size: 16px;"
                                              " border: 2px dashed #D5D5D5; border-radius: 8px;"));
    m_import = new QPushButton(text("dialogShareImport"), m_filePage);
    m_import->setObjectName(QStringLiteral("excelImportFile"));
    m_openHint = new QLabel(text("excelOpenHint"), m_filePage);
    m_openHint->setObjectName(QStringLiteral("excelOpenHint"));
    m_openHint->setStyleSheet(QStringLiteral("color: #808080;"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openHint);
    buttons->addStretch();
    buttons->addWidget(m_import);
    auto* fileLayout = new QVBoxLayout(m_filePage);
    fileLayout->addWidget(m_list, 1);
    fileLayout->addWidget(m_emptyHint, 1);
    fileLayout->addLayout(buttons);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_filePage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("excelToast"));
    m_toast->setAlignment(Qt::AlignCenter);
    m_toast->setStyleSheet(QStringLiteral("background: rgba(0,0,0,180); color: white; padding: 8px 16px;"
                                          " border-radius: 6px;"));
    m_toast->hide();
    m_loading = new QLabel(text("msgNet"), this);
    m_loading->setObjectName(QStringLiteral("excelLoading"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setStyleSheet(QStringLiteral("background: rgba(255,255,255,200); color: #1A1A1A;"));
    m_loading->hide();

    connect(m_import, &QPushButton::clicked, this, &ExcelImportPage::importExcelFile);
    connect(m_list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        selectPath(item->data(kPathRole).toString());
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QString path = item->data(kPathRole).toString();
        selectPath(path);
        // The path is copied because the list may be rebuilt before the timer fires; with `this`
        // as context the call is dropped if the page has gone.
        QTimer::singleShot(10, this, [this, path] { openExcelFile(path); });
    });
    takeNoFocus(this);
    // Not waited for: the list fills in once the page is up.
    QTimer::singleShot(0, this, &ExcelImportPage::showFiles);
}

ExcelImportPage::~ExcelImportPage()
{
    // A read in progress has no one left to show its sheets to.
    m_stopDecoding.request_stop();
    *m_alive = false;
    // The flag is process-wide and the key's release may come after the page has gone, which would
    // leave it set for the next import.
    setExcelModifierKeyHeld(false);
}

std::vector<ExcelElement>& ExcelImportPage::excelList()
{
    static std::vector<ExcelElement> list;
    return list;
}

void ExcelImportPage::setFilePicker(FilePicker picker)
{
    filePicker() = std::move(picker);
}

void ExcelImportPage::setFileReader(FileReader reader)
{
    fileReader() = std::move(reader);
}

bool ExcelImportPage::gridShown() const
{
    // The grid page stays alive behind the file list after going back, so its existence alone does
    // not mean it is in view.
    return m_detail && m_stack->currentWidget() == m_detail;
}

void ExcelImportPage::showFiles()
{
    m_files.refresh();
    // Clearing deletes the items and their row widgets; the selection survives only as
    // `m_selectedPath` and is set again below.
    m_list->clear();
    for (const ExcelFileList::File& file : m_files.files()) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(kPathRole, file.path);
        item->setSizeHint(QSize(0, 56));
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("excelFileRow"));
        auto* icon = new QLabel(file.path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                                        ? QStringLiteral("CSV")
                                        : QStringLiteral("XLS"),
                                row);
        icon->setStyleSheet(
                QStringLiteral("color: white; background: #159C4B; padding: 4px; border-radius: 3px;"));
        auto* name = new QLabel(file.name, row);
        name->setObjectName(QStringLiteral("excelFileName"));
        auto* time = new QLabel(file.modified, row);
        time->setObjectName(QStringLiteral("excelFileTime"));
        time->setStyleSheet(QStringLiteral("color: #808080;"));
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("excelFileRemove"));
        remove->setText(QStringLiteral("✕"));
        remove->setFocusPolicy(Qt::NoFocus);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->addWidget(icon);
        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(time);
        rowLayout->addWidget(remove);
        m_list->setItemWidget(item, row);
        if (file.path == m_selectedPath)
            m_list->setCurrentItem(item);
        const QString path = file.path;
        connect(remove, &QToolButton::clicked, this, [this, path] {
            if (path == m_selectedPath)
                selectPath(QString());
            // Removing the row from inside its own button's click: let the click finish first.
            QTimer::singleShot(0, this, [this, path] { deleteExcelPath(path); });
        });
    }
    m_list->setVisible(m_list->count() > 0);
    m_openHint->setVisible(m_list->count() > 0);
    m_emptyHint->setVisible(m_list->count() == 0);
}

// Remembers the path even when no row carries it; an empty path clears the selection. Enter later
// opens whatever is remembered here.
void ExcelImportPage::selectPath(const QString& path)
{
    m_selectedPath = path;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setSelected(!path.isEmpty() && item->data(kPathRole).toString() == path);
    }
}

void ExcelImportPage::importExcelFile()
{
    if (m_pickerBusy)
        return;
    m_pickerBusy = true;
    const QString picked = filePicker() ? filePicker()(this) : pickWithDialog(this);
    m_pickerBusy = false;
    if (picked.isEmpty())
        return;
    if (m_files.importFile(picked))
        showFiles();
}

void ExcelImportPage::dragEnterEvent(QDragEnterEvent* event)
{
    // Files of any type are let in here, because a refusal is only reported on the drop.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ExcelImportPage::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    bool refused = false;
    bool added = false;
    for (const QString& path : paths) {
        if (!isSpreadsheetName(path)) {
            refused = true;
            continue;
        }
        // The import stands first so that `||` cannot skip it: with `added` already true, the
        // second of two files is still imported.
        added = m_files.importFile(path) || added;
    }
    if (added) {
        showFileList();
        showFiles();
    }
    if (refused)
        showToast(1, text("excelDropRefused"));
}

void ExcelImportPage::deleteExcelPath(const QString& path)
{
    m_files.remove(path);
    showFiles();
}

void ExcelImportPage::openExcelFile(const QString& path)
{
    // Double-click and Enter both lead here; a request during a decode is dropped, not queued.
    if (m_decoding)
        return;
    if (path.isEmpty()) {
        showToast(1, text("noFileSelect"));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        showToast(1, text("fileNotExists"));
        if (path == m_selectedPath)
            selectPath(QString());
        deleteExcelPath(path);
        return;
    }
    selectPath(path);
    setLoading(true);
    m_decoding = true;
    // A stop request cannot be taken back, so each decode gets a fresh source.
    m_stopDecoding = std::stop_source();
    const std::stop_token stop = m_stopDecoding.get_token();
    auto* watcher = new QFutureWatcher<std::optional<ExcelData>>(this);
    // Connected before `setFuture`, so that a decode that ends at once is not missed. The handler
    // runs on the UI thread, because the page is its context.
    connect(watcher, &QFutureWatcher<std::optional<ExcelData>>::finished, this, [this, watcher, stop] {
        watcher->deleteLater();
        m_decoding = false;
        setLoading(false);
        std::optional<ExcelData> data = watcher->future().takeResult();
        // Checked after the loading state is cleared: a stopped decode ends quietly, with neither
        // a grid nor an error.
        if (stop.stop_requested())
            return;
        if (!data) {
            showToast(1, text("openFileFail"));
            return;
        }
        showGrid(std::make_shared<const ExcelData>(std::move(*data)));
    });
    // Copied here on the UI thread, so the worker never reads the shared reader. The task started
    // below holds only copies and may outlast the page.
    FileReader reader = fileReader();
    if (!reader) {
        reader = [](const QString& file, std::stop_token token) {
            return ExcelFileReader::readExcelFromFile(file, std::move(token));
        };
    }
    watcher->setFuture(QtConcurrent::run([reader, path, stop] { return reader(path, stop); }));
}

void ExcelImportPage::showGrid(std::shared_ptr<const ExcelData> data)
{
    m_data = std::move(data);
    // The old grid goes at once, so that it hears no more key states.
    delete m_detail;
    // A plain `this` would dangle if the grid's callback came late. The weak pointer expires with
    // the page's members, and these go before QWidget deletes the child pages.
    std::weak_ptr<bool> alive = m_alive;
    m_detail = new ExcelDetailPage(
            m_mode,
            m_elementType,
            m_codeType,
            m_data,
            [this, alive](std::optional<std::vector<ExcelElement>> result) {
                if (alive.lock())
                    onResult(std::move(result));
            },
            m_stack);
    takeNoFocus(m_detail);
    connect(m_detail, &ExcelDetailPage::toastRequested, this, &ExcelImportPage::showToast);
    m_stack->addWidget(m_detail);
    m_stack->setCurrentWidget(m_detail);
    setFocus();
}

void ExcelImportPage::showFileList()
{
    m_stack->setCurrentWidget(m_filePage);
}

// No value means the grid was left without importing and leads back to the files. Any list, even
// an empty one, ends the page.
void ExcelImportPage::onResult(std::optional<std::vector<ExcelElement>> result)
{
    if (!result) {
        showFileList();
        return;
    }
    excelList() = std::move(*result);
    emit finished();
}

// Escape steps back once per press: from the grid to the files, from the files out of the dialog,
// stopping a decode on the way. While the grid is in view the other states go to it. On the file
// list only Enter does something; Area, Tab and the rest are dropped.
void ExcelImportPage::changeExcel(ExcelState state)
{
    if (state == ExcelState::Cancel) {
        if (gridShown()) {
            showFileList();
        } else {
            m_stopDecoding.request_stop();
            emit finished();
        }
        return;
    }
    if (gridShown()) {
        EventBusExt::getDefault().fire(ExcelShortKeyEvent{state});
        return;
    }
    if (state == ExcelState::Enter)
        openExcelFile(m_selectedPath);
}

bool ExcelImportPage::handleKey(QKeyEvent* key, bool down)
{
#ifdef Q_OS_MACOS
    // On macOS Qt reports the Control key as Meta and Command as Control, so both constants mean
    // the Control key there as well.
    constexpr auto kCommand = Qt::MetaModifier;
    constexpr auto kMultiKey = Qt::Key_Meta;
#else
    constexpr auto kCommand = Qt::ControlModifier;
    constexpr auto kMultiKey = Qt::Key_Control;
#endif
    // Repeats are swallowed for every key, so holding Tab sends one Tab, and holding Escape cannot
    // leave the grid and then close the dialog too.
    if (key->isAutoRepeat())
        return true;
    const int code = key->key();
    // These two count in both directions, so they come before the `down` test. The flag is set
    // before the event is fired because the receiver reads it then: pressing Shift gives Area with
    // the flag true, releasing it gives Area with the flag false.
    if (code == kMultiKey || code == Qt::Key_Shift) {
        setExcelModifierKeyHeld(down);
        changeExcel(code == Qt::Key_Shift ? ExcelState::Area : ExcelState::MultiSelect);
        return true;
    }
    if (!down)
        return false;
    // The mask drops the keypad flag, so Enter on the number pad still counts as a key without
    // modifiers.
    const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (kCommand | Qt::ShiftModifier | Qt::AltModifier);
    if (modifiers == kCommand && code == Qt::Key_A) {
        changeExcel(ExcelState::SelectedAll);
    } else if (modifiers == kCommand && code == Qt::Key_D) {
        changeExcel(ExcelState::UnSelectedAll);
    } else if (modifiers == Qt::NoModifier && code == Qt::Key_Tab) {
        changeExcel(ExcelState::Tab);
    } else if (modifiers == Qt::NoModifier && code == Qt::Key_Escape) {
        changeExcel(ExcelState::Cancel);
    } else if (modifiers == Qt::NoModifier && (code == Qt::Key_Return || code == Qt::Key_Enter)) {
        changeExcel(ExcelState::Enter);
    } else {
        return false;
    }
    return true;
}

bool ExcelImportPage::event(QEvent* event)
{
    // Keys are taken before `QWidget::event`, which would use Tab to move the focus. What
    // `handleKey` refuses goes on the usual way.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (handleKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress))
            return true;
    }
    return QWidget::event(event);
}

void ExcelImportPage::enterEvent(QEnterEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::enterEvent(event);
}

void ExcelImportPage::leaveEvent(QEvent* event)
{
    // Without focus here the keys go to the dialog, whose handlers pass them on to the same
    // `handleKey`.
    clearFocus();
    QWidget::leaveEvent(event);
}

void ExcelImportPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_loading->setGeometry(rect());
    if (m_toast->isVisible()) {
        m_toast->adjustSize();
        m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - 80);
    }
}

void ExcelImportPage::showToast(int level, const QString& message)
{
    m_toast->setText(message);
    m_toast->setProperty("level", level);
    m_toast->adjustSize();
    // Needs the size fitted just before. A toast of 200 by 40 on a page of 960 by 640 lands at
    // (380, 520): (960 - 200) / 2 and 640 - 40 - 80.
    m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - 80);
    m_toast->show();
    m_toast->raise();
    QTimer::singleShot(2500, m_toast, [toast = m_toast, message] {
        // A newer message with another text stays until its own timer ends; this one then leaves
        // it alone.
        if (toast->text() == message)
            toast->hide();
    });
}

void ExcelImportPage::setLoading(bool shown)
{
    m_loading->setGeometry(rect());
    m_loading->setVisible(shown);
    if (shown)
        m_loading->raise();
}

ExcelImportDialog::ExcelImportDialog(QWidget* parent, int mode, ElementType elementType, int codeType)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("excelImportDialog"));
    setWindowTitle(text(mode == 0 ? "excelImport" : "titleExcel"));
    m_page = new ExcelImportPage(mode, elementType, codeType, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &ExcelImportPage::finished, this, &QDialog::accept);
    QWidget* window = parent ? parent->window() : nullptr;
    QSize size = window ? window->size() : QSize(960, 640);
    // The dialog fits the screen it opens on, with room for the frame the window manager adds; the pages
    // give way where their wish is larger.
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        // A screen area of 1920 by 1040 leaves 1904 by 992. On a very small screen the result does
        // not go below 320 by 240.
        const QSize room = (available.size() - QSize(kFrameRoom, kTitleRoom)).expandedTo(QSize(320, 240));
        // The layout's minimum would otherwise override the maximum set next when the pages ask
        // for more.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        setMaximumSize(room);
        size = size.boundedTo(room);
        resize(size);
        // Half the title room moves the dialog up 24 pixels, so that it is centred together with
        // its title bar.
        move(available.center() - QPoint(size.width() / 2, size.height() / 2 + kTitleRoom / 2));
        return;
    }
    resize(size);
}

void ExcelImportDialog::keyPressEvent(QKeyEvent* event)
{
    if (!m_page->handleKey(event, true))
        QDialog::keyPressEvent(event);
}

void ExcelImportDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_page->handleKey(event, false))
        QDialog::keyReleaseEvent(event);
}

bool ExcelImportDialog::focusNextPrevChild(bool)
{
    return false;
}

ExcelImportDialog* ExcelImportDialog::open(QWidget* parent,
                                           int mode,
                                           ElementType elementType,
                                           int codeType,
                                           std::function<void(std::vector<ExcelElement>)> onClosed)
{
    // Columns left from an earlier import would otherwise be reported for a cancelled one.
    ExcelImportPage::excelList().clear();
    auto* dialog = new ExcelImportDialog(parent, mode, elementType, codeType);
    // The dialog deletes itself after closing, so the returned pointer must not be used beyond
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `finished` comes for acceptance and rejection alike. The exchange moves the columns out and
    // leaves the list empty before `onClosed` runs, so a handler may open the next import.
    connect(dialog, &QDialog::finished, dialog, [onClosed = std::move(onClosed)](int) {
        if (onClosed)
            onClosed(std::exchange(ExcelImportPage::excelList(), {}));
    });
    // Named with its class because the static `open` hides it. It returns at once, without waiting
    // for the dialog to close.
    dialog->QDialog::open();
    return dialog;
}

} // namespace orv
