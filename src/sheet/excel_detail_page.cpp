/*
 * Shows a workbook's sheets in a table and lets the user choose the cells to import. Mouse,
 * header, button and shortcut input all goes to `m_grid`, which holds the selection, the column
 * widths and the current sheet; the widgets are then brought in line with it. A change of sheet or
 * titles needs `rebuild`, a change of selection only `refreshSelection`. The import turns the
 * selection into elements and passes them to the result callback, which gets none on cancel.
 */
#include "sheet/excel_detail_page.h"

#include "base/log.h"
#include "base/time_utils.h"
#include "sheet/excel_binding.h"
#include "sheet/excel_grid_table_model.h"
#include "sheet/sheet_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

// Shared by the tabs, the select-all button and the combo strip, so that the button and the strip
// line up in one row.
constexpr int kStripHeight = 38;

QString text(const char* key)
{
    return SheetTexts::text(QString::fromUtf8(key));
}

} // namespace

ExcelDetailPage::ExcelDetailPage(int mode,
                                 ElementType elementType,
                                 int codeType,
                                 std::shared_ptr<const ExcelData> data,
                                 ResultCallback onResult,
                                 QWidget* parent)
    : QWidget(parent)
    , m_grid(mode)
    , m_elementType(elementType)
    , m_codeType(codeType)
    , m_onResult(std::move(onResult))
{
    setObjectName(QStringLiteral("excelDetailPage"));
    m_model = new ExcelGridTableModel(m_grid, this);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("excelSheetTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFixedHeight(kStripHeight);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: #1A1A1A; padding: 0 16px; border: none;"
                                         " border-right: 1px solid #D5D5D5; }"
                                         "QTabBar::tab:selected { color: #159C4B; font-weight: bold;"
                                         " border-bottom: 2px solid #159C4B; }"));

    m_selectAll = new QToolButton(this);
    m_selectAll->setObjectName(QStringLiteral("excelSelectAll"));
    m_selectAll->setToolTip(text("selectAll"));
    // As wide as the row numbers below it, so the strip to its right starts where the column
    // titles do, and header positions can be used in the strip unchanged.
    m_selectAll->setFixedSize(int(ExcelGrid::kRowNumberWidth), kStripHeight);
    m_kindStrip = new QWidget(this);
    m_kindStrip->setObjectName(QStringLiteral("excelKindStrip"));
    m_kindStrip->setFixedHeight(kStripHeight);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("excelGrid"));
    m_table->setModel(m_model);
    // The table's own selection stays off; the selection lives in `m_grid` and is fed by the event
    // filter.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-pixel scrolling makes the scroll bar values pixels, which `gridPosition` relies on when
    // it adds them to a mouse position.
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setCornerButtonEnabled(false);
    m_table->setWordWrap(false);
    m_table->setStyleSheet(QStringLiteral("QTableView { gridline-color: #D5D5D5; }"));
    // Cells at 14 px, titles and row numbers at 16 px.
    QFont cellFont = m_table->font();
    cellFont.setPixelSize(14);
    m_table->setFont(cellFont);
    QFont headerFont = cellFont;
    headerFont.setPixelSize(16);
    QHeaderView* rows = m_table->verticalHeader();
    // Rows keep the grid's own height, because mouse positions are handed to the grid in pixels.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(int(ExcelGrid::kRowHeight));
    rows->setFixedWidth(int(ExcelGrid::kRowNumberWidth));
    rows->setHighlightSections(false);
    rows->setFont(headerFont);
    QHeaderView* titles = m_table->horizontalHeader();
    titles->setFixedHeight(int(ExcelGrid::kRowHeight));
    titles->setMinimumSectionSize(int(ExcelGrid::kMinColumnWidth));
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    titles->setFont(headerFont);
    titles->setSectionsClickable(true);
    // Mouse events of a table arrive at its viewport, not at the table itself. The strip is
    // watched for its resizes.
    m_table->viewport()->installEventFilter(this);
    m_kindStrip->installEventFilter(this);

    m_empty = new QLabel(text("emptySheet"), this);
    m_empty->setObjectName(QStringLiteral("excelEmptySheet"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("background: white;"));

    auto* gridPanel = new QWidget(this);
    auto* gridLayout = new QGridLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(m_selectAll, 0, 0);
    gridLayout->addWidget(m_kindStrip, 0, 1);
    gridLayout->addWidget(m_table, 1, 0, 1, 2);
    m_body = new QStackedWidget(this);
    // The grid panel has to be page 0, as `rebuild` fetches it by that index.
    m_body->addWidget(gridPanel);
    m_body->addWidget(m_empty);

    m_firstRowAsTitle = new QCheckBox(text("excelFirstRowAsTitle"), this);
    m_firstRowAsTitle->setObjectName(QStringLiteral("excelFirstRowAsTitle"));
    m_cancel = new QPushButton(text("cancel"), this);
    m_cancel->setObjectName(QStringLiteral("excelCancel"));
    m_import = new QPushButton(text("templateImport"), this);
    m_import->setObjectName(QStringLiteral("excelImport"));
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(67);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addWidget(m_firstRowAsTitle);
    bottomLayout->addStretch();
    bottomLayout->addWidget(m_cancel);
    bottomLayout->addWidget(m_import);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(divider);
    layout->addWidget(m_body, 1);
    layout->addWidget(bottom);

    // A click beside the tabs reports −1, and a click on the current tab would only reload the
    // same sheet; both are ignored.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != m_grid.currentSheet())
            loadSheet(index);
    });
    connect(m_selectAll, &QToolButton::clicked, this, [this] {
        // Works as a toggle: everything is selected unless it already is, in which case the
        // selection is dropped.
        m_grid.handleSelectAll(!m_grid.checkAllCellSelected());
        refreshSelection();
    });
    connect(titles, &QHeaderView::sectionClicked, this, [this](int section) {
        // A section is translated to its grid column first, because the table can show a column at
        // another place than the sheet has it.
        m_grid.handleColumnSelect(m_model->gridColumn(section));
        refreshSelection();
    });
    connect(rows, &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_grid.mode() != 1)
            return;
        m_grid.handleRowSelect(section);
        refreshSelection();
    });
    connect(titles, &QHeaderView::sectionResized, this, [this](int section, int oldSize, int newSize) {
        // While `reloadColumns` sets widths from the grid, the same signal fires; without this
        // check those changes would be written back as if the user had dragged them.
        if (m_syncing)
            return;
        // The grid takes the difference, so a drag from 100 to 130 pixels hands it 30.
        m_grid.resizeColumn(m_model->gridColumn(section), newSize - oldSize);
        placeKindStrip();
    });
    connect(m_table->horizontalScrollBar(),
            &QScrollBar::valueChanged,
            this,
            &ExcelDetailPage::placeKindStrip);
    connect(m_firstRowAsTitle, &QCheckBox::toggled, this, [this](bool on) {
        m_grid.setFirstRowAsTitle(on);
        rebuild();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onResult)
            m_onResult(std::nullopt);
    });
    connect(m_import, &QPushButton::clicked, this, &ExcelDetailPage::addExcelElement);

    // The sheets are read before the tabs are named and before `rebuild`, which both ask the grid
    // for them.
    m_grid.readSheets(std::move(data));
    for (const QString& name : m_grid.sheetNames())
        m_tabs->addTab(name);
    rebuild();
    // The handler captures this page, so the subscription kept in `m_keys` must not outlive it.
    m_keys = EventBusExt::getDefault().on<ExcelShortKeyEvent>(
            [this](const ExcelShortKeyEvent& event) { handleExcelShortKeyEvent(event.state); });
}

ExcelDetailPage::~ExcelDetailPage() = default;

void ExcelDetailPage::handleExcelShortKeyEvent(ExcelState state)
{
    switch (state) {
    case ExcelState::SelectedAll:
        m_grid.handleSelectAll(true);
        refreshSelection();
        break;
    case ExcelState::UnSelectedAll:
        m_grid.handleSelectAll(false);
        refreshSelection();
        break;
    case ExcelState::Tab: {
        int next = m_grid.currentSheet() + 1;
        // Goes round to the first sheet after the last: with three sheets, 2 is followed by 0.
        if (next >= int(m_grid.sheetNames().size()) || next < 0)
            next = 0;
        loadSheet(next);
        break;
    }
    case ExcelState::Enter:
        addExcelElement();
        break;
    case ExcelState::MultiSelect:
        // Both modes follow whether the modifier is held at this moment, not the event itself.
        // Replace mode is the reverse: it is off while the key is held.
        m_grid.setReplaceMode(!excelModifierKeyHeld());
        break;
    case ExcelState::Area:
        m_grid.setAreaMode(excelModifierKeyHeld());
        break;
    default:
        jLog(QStringLiteral("_changeExcelShortKey未支持的state=") + excelStateName(state));
        break;
    }
}

void ExcelDetailPage::loadSheet(int index)
{
    m_grid.readExcelForSheet(index);
    rebuild();
}

void ExcelDetailPage::addExcelElement()
{
    // The current time in milliseconds is the base from which the part ids are counted, so imports
    // at different times start from different bases.
    auto elements = ExcelBinding::addExcelElement(m_grid, TimeUtils::currentTimeMillis());
    // None means that nothing is selected: the user gets a message, the callback is not called and
    // the page stays in use.
    if (!elements) {
        emit toastRequested(0, text("excelSelectCells"));
        return;
    }
    // The editor takes the columns in while the dialog is still open: it may look for its other bound
    // elements in this sheet, so that every one shows the same row on the same data page.
    const QPointer<ExcelDetailPage> self(this);
    const SheetRowFinder finder =
            [self](const std::vector<std::optional<BoundPage>>& pages) -> std::optional<std::vector<int>> {
        // The elements can outlive this page, and the guarded pointer then turns null, so a late
        // search finds nothing instead of reading a destroyed grid.
        if (!self)
            return std::nullopt;
        return ExcelBinding::findRows(self->m_grid, pages);
    };
    for (ExcelElement& element : *elements)
        element.findRows = finder;
    // The list may be empty here, when every page was dropped for lack of text. That differs from
    // none, which stands for cancel.
    if (m_onResult)
        m_onResult(std::move(elements));
}

// Has to follow each change of the selection, since the table and the select-all button do not
// learn of it by themselves.
void ExcelDetailPage::refreshSelection()
{
    m_model->selectionChanged();
    const bool all = m_grid.checkAllCellSelected();
    m_selectAll->setText(all ? QStringLiteral("☐") : QStringLiteral("☑"));
    m_selectAll->setProperty("allSelected", all);
    // A press in another column may have made it the one to import from: it moves to the front.
    if (m_shown != nullptr && m_shown->currentIndex() != m_grid.shownColumn()) {
        // This does not run the combo's own handler, which listens to `activated` and so to the
        // user's choices only.
        m_shown->setCurrentIndex(m_grid.shownColumn());
        reloadColumns();
        placeKindStrip();
    }
}

void ExcelDetailPage::reloadColumns()
{
    m_syncing = true;
    // A loaded sheet's columns all have one width, which the header gives every section at once; a section
    // at a time would cost a pass over all sections each.
    QHeaderView* titles = m_table->horizontalHeader();
    titles->setDefaultSectionSize(
            int(m_grid.mode() == 1 ? ExcelGrid::kCellWidthAll : ExcelGrid::kCellWidthSingle));
    // Reloads after the default width is set, so that the loop below has to touch only the
    // sections whose width differs from it.
    m_model->reload();
    for (int section = 0; section < m_model->columnCount(); ++section) {
        const int width = int(m_grid.columnWidth(m_model->gridColumn(section)));
        if (titles->sectionSize(section) != width)
            titles->resizeSection(section, width);
    }
    m_syncing = false;
}

void ExcelDetailPage::rebuild()
{
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_grid.currentSheet());
    }
    {
        // Without the blocker a changed check mark would emit `toggled` and start a second rebuild
        // inside this one.
        const QSignalBlocker blocker(m_firstRowAsTitle);
        m_firstRowAsTitle->setChecked(m_grid.firstRowAsTitle());
    }
    // Columns come before the strip, because the strip takes its positions and widths from the
    // header's sections.
    reloadColumns();
    m_body->setCurrentWidget(m_grid.rowCount() > 0 ? m_body->widget(0) : m_empty);
    rebuildKindStrip();
    refreshSelection();
}

// Makes a combo that is not tied to one column: `placeKindStrip` gives it a column and moves it to
// another as the table scrolls.
QComboBox* ExcelDetailPage::makeKindCombo()
{
    auto* combo = new QComboBox(m_kindStrip);
    combo->addItem(text("text"), int(ElementType::Text));
    combo->addItem(text("bar"), int(ElementType::Barcode));
    combo->addItem(text("qr"), int(ElementType::QR));
    // Without focus the combo cannot take key presses away from the page after a click.
    combo->setFocusPolicy(Qt::NoFocus);
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        // The column is read when the user chooses, not when the combo is made, as it may have
        // changed since. The kind comes from the item's data, so the order of the items is free.
        m_grid.setColumnKind(combo->property("column").toInt(), ElementType(combo->itemData(index).toInt()));
    });
    return combo;
}

// In mode 1 the strip holds one kind combo per visible column; in other modes it holds a single
// combo that picks the column to show.
void ExcelDetailPage::rebuildKindStrip()
{
    if (m_grid.mode() != 1) {
        // Made anew each time, since the titles change with the sheet and with the first-row
        // option. The pointer is cleared because a sheet without columns gets no new combo, and
        // `placeKindStrip` tests it.
        delete m_shown;
        m_shown = nullptr;
        if (m_grid.columnCount() > 0) {
            m_shown = new QComboBox(m_kindStrip);
            m_shown->setObjectName(QStringLiteral("excelShownColumn"));
            QStringList labels;
            labels.reserve(m_grid.columnCount());
            for (int column = 0; column < m_grid.columnCount(); ++column)
                labels.append(m_grid.titleText(column));
            m_shown->addItems(labels);
            m_shown->setCurrentIndex(m_grid.shownColumn());
            m_shown->setFocusPolicy(Qt::NoFocus);
            // The handler must not call `rebuildKindStrip`, which would delete this combo in the
            // middle of its own signal.
            connect(m_shown, &QComboBox::activated, this, [this](int index) {
                m_grid.setShownColumn(index);
                reloadColumns();
                refreshSelection();
                placeKindStrip();
            });
            // A child added to a parent that is already visible stays hidden until it is shown.
            m_shown->show();
        }
    }
    placeKindStrip();
}

// Has to run after each scroll, resize or reload, as no layout manages the combos in the strip.
void ExcelDetailPage::placeKindStrip()
{
    const QHeaderView* titles = m_table->horizontalHeader();
    if (m_shown != nullptr) {
        // The shown column is the table's first section, so the combo sits over section 0 and
        // scrolls with it.
        m_shown->setGeometry(titles->sectionViewportPosition(0), 0, titles->sectionSize(0), kStripHeight);
        return;
    }
    int first = 0;
    // These start values give a count of 0, so a table without columns hides every kind combo.
    int last = -1;
    if (titles->count() > 0) {
        first = std::max(0, titles->logicalIndexAt(0));
        last = titles->logicalIndexAt(std::max(0, m_kindStrip->width() - 1));
        // The strip reaches past the last column, so the run ends at that column.
        if (last < 0)
            last = titles->count() - 1;
    }
    // Only columns in view get a combo, which keeps a wide sheet cheap: with column 3 at the left
    // edge and 7 at the right, five combos serve columns 3 to 7.
    const size_t visible = size_t(std::max(0, last - first + 1));
    while (m_kinds.size() < visible)
        m_kinds.push_back(makeKindCombo());
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        QComboBox* combo = m_kinds[i];
        if (i >= visible) {
            combo->hide();
            // The name is cleared so that a hidden combo does not share it with the one that now
            // serves that column.
            combo->setObjectName(QString());
            continue;
        }
        const int column = first + int(i);
        combo->setProperty("column", column);
        combo->setObjectName(QStringLiteral("excelColumnKind%1").arg(column));
        // A kind that the combo does not offer gives index −1, which leaves it showing no choice.
        combo->setCurrentIndex(combo->findData(int(m_grid.columnType(column).elementType)));
        // A column scrolled 30 pixels out on the left gets x −30, and the strip clips the combo
        // just as the table clips the column.
        combo->setGeometry(
                titles->sectionViewportPosition(column), 0, titles->sectionSize(column), kStripHeight);
        combo->show();
    }
}

// Turns a point in the visible part into one in the whole grid: scrolled by 200, a press at x 50
// is x 250. The row numbers and titles lie outside the viewport and are not counted.
QPointF ExcelDetailPage::gridPosition(const QPoint& viewportPos) const
{
    return QPointF(viewportPos.x() + m_table->horizontalScrollBar()->value(),
                   viewportPos.y() + m_table->verticalScrollBar()->value());
}

bool ExcelDetailPage::eventFilter(QObject* watched, QEvent* event)
{
    // A wider strip may bring more columns into view. The event is not consumed and goes on to the
    // strip.
    if (watched == m_kindStrip && event->type() == QEvent::Resize)
        placeKindStrip();
    if (watched != m_table->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case the second of two
    // quick clicks would be lost.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QPointF at = gridPosition(mouse->position().toPoint());
        m_grid.downSelectedElement(at.x(), at.y());
        refreshSelection();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves without the left button are swallowed, so they neither extend the selection nor
        // reach the table.
        if ((mouse->buttons() & Qt::LeftButton) == 0)
            return true;
        const QPointF at = gridPosition(mouse->position().toPoint());
        m_grid.moveSelectedElement(at.x(), at.y());
        refreshSelection();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Ends the drag that the press began; the grid is told even when the pointer has not
        // moved.
        m_grid.upSelectedElement();
        refreshSelection();
        return true;
    default:
        // Painting, wheel and resize events still reach the table, which could not draw or scroll
        // without them.
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace orv
