/*
 * Edits the table that is the single selected element: its grid, merged cells, line width and the
 * size of the current cell's column and row. `refresh` sets button faces and pickers from the
 * style. Grid changes and merging go through `editGrid` to the session's `editTable`, while line
 * width and sizes become actions that `runAndPush` runs and then records. Both routes end with
 * `changed` on the context. `currentCell` picks the cell which the merge button and the size
 * fields refer to.
 */
#include "panels/table_attribute_menu.h"

#include "editor/editor_session.h"
#include "editor/table_actions.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"
#include "panels/number_picker.h"
#include "render/table_cells.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Column widths and row heights are stored in dots but shown in whole millimetres, so a size is
// divided by this for display and multiplied by it when applied.
constexpr int kDotsPerMillimetre = 8;
constexpr int kLeastLineWidth = 2;
constexpr int kLeastSize = 3;
constexpr int kMostValue = 100;

QToolButton* makeButton(const QString& name, const QString& mark, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(mark);
    return button;
}

// The icon, tooltip and mark of a button that changes with the table.
void showFace(QToolButton* button, const QString& icon, const QString& tip, const QString& mark)
{
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(icon)));
    button->setToolTip(PropertyPanel::text(tip));
    button->setText(mark);
}

DesktopNumberPicker* makePicker(const QString& name, int least, QWidget* parent)
{
    auto* picker = new DesktopNumberPicker(least, kMostValue, parent);
    picker->setObjectName(name);
    picker->setMaximumWidth(300);
    picker->setFixedHeight(32);
    picker->setGuardShortcuts(true);
    picker->setRereadBeforeStep(true);
    return picker;
}

// Looks for the cell object itself, not for one at the same position, so it must be given the
// pointer that the table's lists hold.
bool isMerged(const ElTableStyle& style, const ElDataPtr& cell)
{
    return std::ranges::find(style.combineCells, cell) != style.combineCells.end();
}

// The grid cell whose column and row a cell's sizes are: a merged cell's top-left one.
ElDataPtr gridCell(const ElTableStyle& style, const ElDataPtr& cell)
{
    if (!cell || !isMerged(style, cell))
        return cell;
    const auto* merged = cell->styleAs<ElTableCellStyle>();
    if (merged == nullptr)
        return nullptr;
    // The grid is stored row by row: with 4 columns, a merged cell starting at column 1, row 2
    // leads to index 1 + 2 * 4 = 9. A negative sum becomes a huge number in the cast and fails the
    // bounds test, just as an index past the end does.
    const auto index = static_cast<std::size_t>(merged->minCol + merged->minRow * style.colCount);
    return index < style.cells.size() ? style.cells[index] : nullptr;
}

// The entry of the column widths (or row heights) that `cell` stands in, or null.
double* sizeOf(ElTableStyle& style, const ElDataPtr& cell, bool column)
{
    const ElDataPtr grid = gridCell(style, cell);
    const auto* cs = grid ? grid->styleAs<ElTableCellStyle>() : nullptr;
    if (cs == nullptr)
        return nullptr;
    auto& sizes = column ? style.colWidths : style.rowHeights;
    const int index = column ? cs->col : cs->row;
    if (index < 0 || static_cast<std::size_t>(index) >= sizes.size())
        return nullptr;
    // Points into the style's own list, so it holds only until a column or row is added or
    // removed. For a merged cell it is the size of its first column or row, not of the whole span.
    return &sizes[static_cast<std::size_t>(index)];
}

// The panel's change is the action's own, run once before it is recorded.
void runAndPush(EditorSession& session, std::unique_ptr<IAction> action)
{
    // The session is activated before the action runs, and the action is run before `push`, which
    // takes ownership of it.
    session.activate();
    (void)action->doAction();
    session.push(std::move(action));
}

} // namespace

TableAttributeMenu::TableAttributeMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_addColumn(makeButton(QStringLiteral("tableAddColumn"), QStringLiteral("+|"), body()))
    , m_removeColumn(makeButton(QStringLiteral("tableRemoveColumn"), QStringLiteral("−|"), body()))
    , m_addRow(makeButton(QStringLiteral("tableAddRow"), QStringLiteral("+="), body()))
    , m_removeRow(makeButton(QStringLiteral("tableRemoveRow"), QStringLiteral("−="), body()))
    , m_selectMode(makeButton(QStringLiteral("tableSelectMode"), {}, body()))
    , m_merge(makeButton(QStringLiteral("tableMerge"), {}, body()))
    , m_lineWidth(makePicker(QStringLiteral("tableLineWidth"), kLeastLineWidth, body()))
    , m_sizeRows(new QWidget(body()))
    , m_columnWidth(makePicker(QStringLiteral("tableColumnWidth"), kLeastSize, m_sizeRows))
    , m_rowHeight(makePicker(QStringLiteral("tableRowHeight"), kLeastSize, m_sizeRows))
{
    setObjectName(QStringLiteral("tableAttributeMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));
    column->addWidget(buildLabel(QStringLiteral("table"), body()));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 5, 0, 5);
    const std::pair<QToolButton*, const char*> fixed[] = {
            {m_addColumn, "ico_table_col_add"},
            {m_removeColumn, "ico_table_col_minus"},
            {m_addRow, "ico_table_row_add"},
            {m_removeRow, "ico_table_row_minus"},
    };
    // Matched to `fixed` by position, so both lists must keep the same order and length.
    const char* tips[] = {"addCol", "delCol", "addRow", "delRow"};
    for (std::size_t i = 0; i < std::size(fixed); ++i)
        showFace(fixed[i].first,
                 QString::fromLatin1(fixed[i].second),
                 QString::fromLatin1(tips[i]),
                 fixed[i].first->text());
    for (QToolButton* button : {m_addColumn, m_removeColumn, m_addRow, m_removeRow, m_selectMode, m_merge}) {
        // Stretch goes between the buttons only, so the first one stays at the left edge and the
        // last at the right.
        if (buttons->count() > 0)
            buttons->addStretch();
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(m_addColumn, &QToolButton::clicked, this, &TableAttributeMenu::addColumn);
    connect(m_removeColumn, &QToolButton::clicked, this, &TableAttributeMenu::removeColumn);
    connect(m_addRow, &QToolButton::clicked, this, &TableAttributeMenu::addRow);
    connect(m_removeRow, &QToolButton::clicked, this, &TableAttributeMenu::removeRow);
    connect(m_selectMode, &QToolButton::clicked, this, &TableAttributeMenu::switchSelectMode);
    connect(m_merge, &QToolButton::clicked, this, &TableAttributeMenu::mergeOrSplit);

    column->addWidget(buildLabel(QStringLiteral("templateTableLineWidth"), body()));
    column->addWidget(m_lineWidth);
    connect(m_lineWidth, &DesktopNumberPicker::valueChanged, this, &TableAttributeMenu::applyLineWidth);

    auto* sizes = new QVBoxLayout(m_sizeRows);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->addWidget(buildLabel(QStringLiteral("templateTableColWidth"), m_sizeRows));
    sizes->addWidget(m_columnWidth);
    sizes->addWidget(buildLabel(QStringLiteral("templateTableRowHeight"), m_sizeRows));
    sizes->addWidget(m_rowHeight);
    column->addWidget(m_sizeRows);
    connect(m_columnWidth, &DesktopNumberPicker::valueChanged, this, &TableAttributeMenu::applyColumnWidth);
    connect(m_rowHeight, &DesktopNumberPicker::valueChanged, this, &TableAttributeMenu::applyRowHeight);
}

// With nothing selected the first grid cell stands in, so the size fields still have something to
// show. Null only for a table without cells or when the list itself holds a null pointer first.
ElDataPtr TableAttributeMenu::currentCell(const ElTableStyle& style)
{
    if (!style.selectedCells.empty())
        return style.selectedCells.front();
    return style.cells.empty() ? nullptr : style.cells.front();
}

// Decides both the face of the merge button and what a click on it does, so the two agree. With
// two or more cells selected the button merges, even if one of them is a merged cell already.
bool TableAttributeMenu::splitMode(const ElTableStyle& style)
{
    // Any merged cell can be split, not only a table's single one.
    return style.selectedCells.size() <= 1 && isMerged(style, currentCell(style));
}

// Null when the selection is not one element or that element is not a table. The methods that get
// a pointer from here can therefore use its `ElTableStyle` without another test.
ElDataPtr TableAttributeMenu::table() const
{
    const ElDataPtr element = context().single();
    return element && element->styleAs<ElTableStyle>() ? element : nullptr;
}

void TableAttributeMenu::refresh(const PanelContext& data)
{
    keep(data);
    const ElDataPtr element = table();
    body()->setVisible(element != nullptr);
    if (!element)
        return;
    auto& style = *element->styleAs<ElTableStyle>();
    if (style.multiSelect)
        showFace(m_selectMode,
                 QStringLiteral("ico_table_multiple"),
                 QStringLiteral("singleSelect"),
                 QStringLiteral("▦"));
    else
        showFace(m_selectMode,
                 QStringLiteral("ico_table_multiple_no"),
                 QStringLiteral("multipleSelect"),
                 QStringLiteral("□"));
    if (splitMode(style))
        showFace(m_merge, QStringLiteral("ico_table_split"), QStringLiteral("split"), QStringLiteral("⊞"));
    else
        showFace(
                m_merge, QStringLiteral("ico_table_combine"), QStringLiteral("combine"), QStringLiteral("▭"));
    m_lineWidth->setValue(static_cast<int>(style.lineWidth));
    // A width and height belong to one cell's column and row, so the fields are hidden while
    // several cells can be selected.
    m_sizeRows->setVisible(!style.multiSelect);
    const ElDataPtr cell = currentCell(style);
    // The cast drops the fraction: 100 dots are 12.5 millimetres and show as 12. If no size is
    // found, the picker keeps the value it had.
    if (const double* width = sizeOf(style, cell, true))
        m_columnWidth->setValue(static_cast<int>(*width / kDotsPerMillimetre));
    if (const double* height = sizeOf(style, cell, false))
        m_rowHeight->setValue(static_cast<int>(*height / kDotsPerMillimetre));
}

// The common way for changes of the grid. Without a table or a session nothing runs, `change`
// included, and the context is not told.
void TableAttributeMenu::editGrid(const std::function<void(ElData&, ElTableStyle&)>& change)
{
    const ElDataPtr element = table();
    if (!element || !context().session)
        return;
    context().session->editTable(element, change);
    context().changed();
}

void TableAttributeMenu::addColumn()
{
    editGrid([](ElData& element, ElTableStyle& style) { TableCells::addEndColumn(style, *element.frame); });
}

void TableAttributeMenu::removeColumn()
{
    editGrid(
            [](ElData& element, ElTableStyle& style) { TableCells::removeEndColumn(style, *element.frame); });
}

void TableAttributeMenu::addRow()
{
    editGrid([](ElData& element, ElTableStyle& style) { TableCells::addEndRow(style, *element.frame); });
}

void TableAttributeMenu::removeRow()
{
    editGrid([](ElData& element, ElTableStyle& style) { TableCells::removeEndRow(style, *element.frame); });
}

void TableAttributeMenu::switchSelectMode()
{
    const ElDataPtr element = table();
    if (!element)
        return;
    auto& style = *element->styleAs<ElTableStyle>();
    // The mode is set directly on the style, without the session, so this method adds no undo step
    // of its own.
    style.multiSelect = !style.multiSelect;
    if (!style.multiSelect && style.selectedCells.size() > 1) {
        // `first` is a copy of the pointer, as the list it comes from is replaced below. It is one
        // of the cells in the loop, so its mark is cleared with the others and must be set again
        // afterwards.
        const ElDataPtr first = style.selectedCells.front();
        for (const auto& cell : style.selectedCells)
            cell->state->isSelected = false;
        first->state->isSelected = true;
        style.selectedCells = {first};
    }
    context().changed();
}

void TableAttributeMenu::mergeOrSplit()
{
    // Set from inside the lambda, so it relies on `editGrid` running the change before it returns.
    // It stays false when `editGrid` stops early, and then no toast appears. Only a split can be
    // refused here; the merge has no result that is looked at.
    bool refused = false;
    editGrid([&refused](ElData&, ElTableStyle& style) {
        if (splitMode(style))
            refused = !TableCells::splitCell(style, *currentCell(style));
        else
            TableCells::combineCells(style);
    });
    if (refused)
        context().toast(0, QStringLiteral("splitToast"));
}

void TableAttributeMenu::applyLineWidth(int width)
{
    const ElDataPtr element = table();
    if (!element || !context().session || width < kLeastLineWidth)
        return;
    auto& style = *element->styleAs<ElTableStyle>();
    // The old width is read before the action runs, because the action needs it beside the new
    // one. An equal width returns early, so that no step without effect is recorded.
    const double old = style.lineWidth;
    if (old == width)
        return;
    runAndPush(*context().session, std::make_unique<TableLineWidthIAction>(element, width, old));
    context().changed();
}

void TableAttributeMenu::applyColumnWidth(int millimetres)
{
    applySize(true, millimetres);
}

void TableAttributeMenu::applyRowHeight(int millimetres)
{
    applySize(false, millimetres);
}

// Both size fields end here; `column` selects the list and the kind of action. The action gets the
// current cell itself, even a merged one, while the old size comes from the grid cell at its top
// left.
void TableAttributeMenu::applySize(bool column, int millimetres)
{
    const ElDataPtr element = table();
    if (!element || !context().session || millimetres < kLeastSize)
        return;
    auto& style = *element->styleAs<ElTableStyle>();
    const ElDataPtr cell = currentCell(style);
    double* size = sizeOf(style, cell, column);
    // 12 millimetres become 96 dots. The comparison is made in dots, so a column of 100 dots,
    // shown as 12, does change to 96 when 12 is applied, although the number in the field stays
    // the same.
    const double dots = millimetres * kDotsPerMillimetre;
    if (size == nullptr || *size == dots)
        return;
    std::unique_ptr<IAction> action;
    if (column)
        action = std::make_unique<TableColWidthIAction>(element, dots, *size, cell);
    else
        action = std::make_unique<TableRowHeightIAction>(element, dots, *size, cell);
    runAndPush(*context().session, std::move(action));
    context().changed();
}

} // namespace orv
