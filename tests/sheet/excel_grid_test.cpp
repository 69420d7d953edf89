/*
 * Drives an ExcelGrid without any widget: workbooks built in memory are loaded, selection calls
 * and pointer positions are fed in, and the selection, start cell, titles and column settings are
 * read back. The click rules of the replace, toggle and area modes run from one table, whose steps
 * go through apply on a fresh grid for each case. The helpers give cells as (row, column), while
 * ExcelGridPos lists the column first, so the two orders must not be mixed when expectations are
 * added.
 */
#include "sheet/excel_grid.h"

#include "sheet/excel_binding.h"
#include "sheet/excel_grid_fixture.h"
#include "sheet/excel_state.h"

#include <gtest/gtest.h>

#include <set>
#include <variant>

namespace orv {
namespace {

using Cell = std::pair<int, int>; // row, column

// A set drops the order in which the grid reports its cells, so selections compare by content
// alone; the order needs a check of its own.
std::set<Cell> selection(const ExcelGrid& grid)
{
    std::set<Cell> cells;
    for (const ExcelGridPos& pos : grid.selectedCells())
        cells.insert({pos.row, pos.column});
    return cells;
}

// Both ends are included: rect(0, 0, 2, 1) gives three rows of two columns, six cells. If bottom
// or right is smaller than top or left, the result is empty.
std::set<Cell> rect(int top, int left, int bottom, int right)
{
    std::set<Cell> cells;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c)
            cells.insert({r, c});
    }
    return cells;
}

// States what must hold after a selection step in whatever mode: a start that is set is itself
// selected, and the grid's per-row answer agrees with a scan of that row's cells.
void expectInvariants(const ExcelGrid& grid)
{
    const ExcelGridPos start = grid.startPos();
    // A half-set start, such as row 0 with column -1, fails here.
    EXPECT_EQ(start.row < 0, start.column < 0);
    if (start.isSet()) {
        EXPECT_TRUE(grid.isSelected(start.row, start.column));
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < grid.columnCount(); ++c)
            any = any || grid.isSelected(r, c);
        EXPECT_EQ(grid.isRowHasCellSelected(r), any) << "row " << r;
    }
}

// Five rows go in and three stay: the row without cells and the row of a null and an empty string
// are dropped, which leaves "Name", the blank and "Pear" as rows 0 to 2.
TEST(ExcelGridTest, LoadsOnlyFilledRows)
{
    ExcelGrid grid(1);
    grid.readSheets(makeWorkbook(
            {{"Data", {{}, {nullptr, ""}, {"Name", "Price"}, {" ", nullptr}, {"Pear", "2", "extra"}}},
             {"Data", {{"second sheet of the same name"}}}}));
    EXPECT_EQ(grid.sheetNames(), QStringList({QStringLiteral("Data"), QStringLiteral("Data")}));
    ASSERT_EQ(grid.rowCount(), 3); // a cell of blanks counts as filled
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("Name"));
    // The widest row sets the columns, so the ragged row's third cell stays reachable.
    ASSERT_EQ(grid.columnCount(), 3);
    // The "Name" row has two cells; asking for its third gives an empty text.
    EXPECT_EQ(grid.cellText(0, 2), QString());
    EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("extra"));
    EXPECT_EQ(grid.titleText(1), QStringLiteral("Column 2"));
    EXPECT_EQ(grid.columnWidth(0), ExcelGrid::kCellWidthAll);

    // Taking the title row moves the data up by one, so "Pear" goes from row 2 to row 1 without a
    // reload.
    grid.setFirstRowAsTitle(true);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.titleText(0), QStringLiteral("Name"));
    // The title row has no third cell, and its title is then a single space, not a numbered
    // "Column 3".
    EXPECT_EQ(grid.titleText(2), QStringLiteral(" "));
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("Pear"));

    // Two sheets of one name: either shows the first.
    grid.readExcelForSheet(1);
    EXPECT_EQ(grid.currentSheet(), 1);
    // The title setting outlives the change of sheet, or this would read "Column 1".
    EXPECT_EQ(grid.titleText(0), QStringLiteral("Name"));
    // An index past the last sheet is ignored, and the current sheet stays.
    grid.readExcelForSheet(99);
    EXPECT_EQ(grid.currentSheet(), 1);
}

TEST(ExcelGridTest, OneFilledRowAsTitleLeavesNoRows)
{
    ExcelGrid grid(1);
    // Set before loading, the option is applied by readSheets: the one filled row becomes the
    // title and still fixes the column count at two.
    grid.setFirstRowAsTitle(true);
    grid.readSheets(makeWorkbook({{"S", {{"a", "b"}}}}));
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.rowCount(), 0);
    grid.handleSelectAll(true);
    EXPECT_EQ(grid.selectedCount(), 0);

    // A workbook without sheets is valid input and gives an empty grid.
    ExcelGrid empty(1);
    empty.readSheets(std::make_shared<ExcelData>());
    EXPECT_TRUE(empty.sheetNames().isEmpty());
    EXPECT_EQ(empty.rowCount(), 0);
}

// One step of a case, kept as plain data so that a scenario reads as a list of steps. Its
// enumerator Cell is separate from the pair type Cell outside, so steps need the Op:: prefix.
struct Op
{
    enum Kind
    {
        Cell,
        Row,
        Column,
        All,
        None,
        Toggle, // replace mode off
        Replace,
        AreaOn,
        AreaOff,
        Down,
        Move,
        Up,
    } kind;

    // Row and column for Cell, an index in the first value for Row and Column, x and y in pixels
    // for Down and Move; the other kinds ignore both. The type is double for the positions, and
    // apply cuts indexes to int.
    double a = 0;
    double b = 0;
};

// Replays one step through the matching grid call. A mode stays on the grid until another step
// changes it, so Toggle or AreaOn affects the steps that follow in the same case.
void apply(ExcelGrid& grid, const Op& op)
{
    switch (op.kind) {
    case Op::Cell:
        grid.handleSingleCellSelect(int(op.a), int(op.b));
        break;
    case Op::Row:
        grid.handleRowSelect(int(op.a));
        break;
    case Op::Column:
        grid.handleColumnSelect(int(op.a));
        break;
    case Op::All:
        grid.handleSelectAll(true);
        break;
    case Op::None:
        grid.handleSelectAll(false);
        break;
    case Op::Toggle:
        grid.setReplaceMode(false);
        break;
    case Op::Replace:
        grid.setReplaceMode(true);
        break;
    case Op::AreaOn:
        grid.setAreaMode(true);
        break;
    case Op::AreaOff:
        grid.setAreaMode(false);
        break;
    case Op::Down:
        grid.downSelectedElement(op.a, op.b);
        break;
    case Op::Move:
        grid.moveSelectedElement(op.a, op.b);
        break;
    case Op::Up:
        grid.upSelectedElement();
        break;
    }
}

// Cannot be mistaken for an unset start, which reads as -1 in both parts. A case uses it to ask
// just that the start be one of the selected cells, whichever that is.
constexpr Cell kAnySelected{-2, -2};
constexpr Cell kNoStart{-1, -1};

TEST(ExcelGridTest, SelectionFollowsClicksInEachMode)
{
    // Grid of 3 × 3 cells, 134 px wide and 38 px high; a position is (x, y) in grid pixels.
    const struct
    {
        const char* name;
        // A press at (140, 40) falls in column 140 / 134 = 1 and row 40 / 38 = 1; a move to (300,
        // 100) reaches column 2 and row 2.
        std::vector<Op> ops;
        // Compared as a whole, so a cell too many fails as well as a missing one.
        std::set<Cell> selected;
        Cell start; // row, column
    } cases[] = {
            {"replace: a click selects the cell", {{Op::Cell, 0, 0}}, {{0, 0}}, {0, 0}},
            {"replace: clicking the only selected cell clears",
             {{Op::Cell, 1, 1}, {Op::Cell, 1, 1}},
             {},
             kNoStart},
            {"replace: a second cell moves the selection",
             {{Op::Cell, 0, 0}, {Op::Cell, 1, 2}},
             {{1, 2}},
             {1, 2}},
            {"replace: clicking a cell of a larger selection keeps just it",
             {{Op::Row, 0}, {Op::Cell, 0, 1}},
             {{0, 1}},
             {0, 1}},
            {"toggle: clicks add cells, the first stays start",
             {{Op::Cell, 0, 0}, {Op::Toggle}, {Op::Cell, 1, 1}, {Op::Cell, 2, 2}},
             {{0, 0}, {1, 1}, {2, 2}},
             {0, 0}},
            {"toggle: deselecting the start moves it into the selection",
             {{Op::Cell, 0, 0}, {Op::Toggle}, {Op::Cell, 1, 1}, {Op::Cell, 0, 0}},
             {{1, 1}},
             kAnySelected},
            {"toggle: deselecting the last cell clears the start",
             {{Op::Toggle}, {Op::Cell, 2, 0}, {Op::Cell, 2, 0}},
             {},
             kNoStart},
            {"area: shift-click selects the rectangle from the start",
             {{Op::Cell, 0, 0}, {Op::AreaOn}, {Op::Cell, 2, 1}},
             rect(0, 0, 2, 1),
             {0, 0}},
            {"area: works upwards and leftwards",
             {{Op::Cell, 2, 2}, {Op::AreaOn}, {Op::Cell, 1, 0}},
             rect(1, 0, 2, 2),
             {2, 2}},
            {"area: after shift is released a click replaces again",
             {{Op::Cell, 0, 0}, {Op::AreaOn}, {Op::Cell, 2, 2}, {Op::AreaOff}, {Op::Cell, 1, 1}},
             {{1, 1}},
             {1, 1}},
            {"area: the first click without a start sets it",
             {{Op::AreaOn}, {Op::Cell, 1, 1}},
             {{1, 1}},
             {1, 1}},
            {"row: replace selects the row", {{Op::Cell, 0, 0}, {Op::Row, 1}}, rect(1, 0, 1, 2), {1, 0}},
            {"row: area spans rows from the start row",
             {{Op::Row, 0}, {Op::AreaOn}, {Op::Row, 2}},
             rect(0, 0, 2, 2),
             {0, 0}},
            {"row: toggle adds and removes rows",
             {{Op::Row, 0}, {Op::Toggle}, {Op::Row, 2}, {Op::Row, 0}},
             rect(2, 0, 2, 2),
             kAnySelected},
            {"row: toggle completes a partly selected row",
             {{Op::Cell, 1, 1}, {Op::Toggle}, {Op::Row, 1}},
             rect(1, 0, 1, 2),
             {1, 1}},
            {"column: replace selects the column", {{Op::Column, 1}}, rect(0, 1, 2, 1), {0, 1}},
            {"column: area spans columns",
             {{Op::Column, 2}, {Op::AreaOn}, {Op::Column, 0}},
             rect(0, 0, 2, 2),
             {0, 2}},
            {"column: toggle removes a full column",
             {{Op::Column, 0}, {Op::Toggle}, {Op::Column, 1}, {Op::Column, 0}},
             rect(0, 1, 2, 1),
             kAnySelected},
            {"select all", {{Op::Cell, 1, 1}, {Op::All}}, rect(0, 0, 2, 2), {0, 0}},
            {"clear all", {{Op::All}, {Op::None}}, {}, kNoStart},
            {"press selects the cell under the pointer", {{Op::Down, 140, 40}}, {{1, 1}}, {1, 1}},
            {"drag selects the rectangle",
             {{Op::Down, 10, 10}, {Op::Move, 300, 100}, {Op::Up}},
             rect(0, 0, 2, 2),
             {0, 0}},
            {"drag past the last row and column clamps to them",
             {{Op::Down, 140, 40}, {Op::Move, 5000, 5000}, {Op::Up}},
             rect(1, 1, 2, 2),
             {1, 1}},
            {"drag back inside the start cell keeps the rectangle",
             {{Op::Down, 10, 10}, {Op::Move, 150, 10}, {Op::Move, 20, 20}, {Op::Up}},
             rect(0, 0, 0, 1),
             {0, 0}},
            {"drag from the only selected cell starts again there",
             {{Op::Cell, 0, 0}, {Op::Down, 10, 10}, {Op::Move, 150, 50}, {Op::Up}},
             rect(0, 0, 1, 1),
             {0, 0}},
            {"after release a click replaces",
             {{Op::Down, 10, 10}, {Op::Move, 300, 100}, {Op::Up}, {Op::Cell, 2, 0}},
             {{2, 0}},
             {2, 0}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Modes, selection and start would carry over from case to case, so each begins with a new
        // grid, which starts in replace mode.
        ExcelGrid grid(1);
        grid.readSheets(threeByThree());
        for (const Op& op : c.ops)
            apply(grid, op);
        EXPECT_EQ(selection(grid), c.selected);
        const ExcelGridPos start = grid.startPos();
        if (c.start == kAnySelected) {
            EXPECT_TRUE(start.isSet() && grid.isSelected(start.row, start.column));
        } else {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((Cell{start.row, start.column}), c.start);
        }
        // One case ends on a press without a release, and that alone must not count as dragging;
        // the cases that move also release.
        EXPECT_FALSE(grid.dragging());
        expectInvariants(grid);
    }
}

// Passing the negated state lets one control serve both actions: from an empty selection it takes
// all nine cells, and from a full one it clears them together with the start.
TEST(ExcelGridTest, SelectAllStateFollowsTheSelection)
{
    ExcelGrid grid(1);
    grid.readSheets(threeByThree());
    EXPECT_FALSE(grid.checkAllCellSelected());
    grid.handleSelectAll(!grid.checkAllCellSelected());
    EXPECT_TRUE(grid.checkAllCellSelected());
    grid.handleSelectAll(!grid.checkAllCellSelected());
    EXPECT_EQ(grid.selectedCount(), 0);
    EXPECT_FALSE(grid.startPos().isSet());
}

// In mode 0 cells can be selected in the shown column alone. Selected cells keep their sheet
// column numbers, while pixel positions count places on screen, where the shown column stands at
// place 0.
TEST(ExcelGridTest, SingleColumnModeWorksOnTheShownColumn)
{
    ExcelGrid grid(0);
    grid.readSheets(threeByThree());
    EXPECT_EQ(grid.columnWidth(0), ExcelGrid::kCellWidthSingle);
    grid.setShownColumn(2);
    grid.handleSelectAll(true);
    EXPECT_EQ(selection(grid), rect(0, 2, 2, 2));
    // Column first: this is row 0 of column 2.
    EXPECT_EQ(grid.startPos(), (ExcelGridPos{2, 0}));
    EXPECT_TRUE(grid.checkAllCellSelected());
    // Row numbers do nothing; a drag stays in the shown column.
    grid.handleRowSelect(1);
    EXPECT_EQ(grid.selectedCount(), 3);
    // The shown column comes first, the others follow in their order.
    EXPECT_EQ(grid.columnAtPlace(0), 2);
    EXPECT_EQ(grid.columnAtPlace(1), 0);
    EXPECT_EQ(grid.columnAtPlace(2), 1);
    // Five pixels into the second place, which holds column 0 while column 2 is shown.
    const double second = ExcelGrid::kCellWidthSingle + 5;
    // With rows 38 px high, y = 45 is row 1 and y = 85 is row 2. The move's x lies over another
    // column, yet the drag keeps to column 2.
    grid.downSelectedElement(5, 45);
    grid.moveSelectedElement(second, 85);
    grid.upSelectedElement();
    EXPECT_EQ(selection(grid), (std::set<Cell>{{1, 2}, {2, 2}}));
    // A press inside a larger selection collapses it to the pressed cell.
    grid.downSelectedElement(5, 45);
    grid.upSelectedElement();
    EXPECT_EQ(selection(grid), (std::set<Cell>{{1, 2}}));
    grid.handleSingleCellSelect(0, 0); // not the shown column
    EXPECT_EQ(selection(grid), (std::set<Cell>{{1, 2}}));
    // A press in another column makes it the shown one.
    grid.downSelectedElement(second, 5);
    grid.upSelectedElement();
    // The second place stood for column 0, so the press there both switched the shown column and
    // selected its row 0.
    EXPECT_EQ(grid.shownColumn(), 0);
    EXPECT_EQ(selection(grid), (std::set<Cell>{{0, 0}}));
    grid.setShownColumn(0); // the same column again changes nothing
    EXPECT_EQ(grid.selectedCount(), 1);
    // A real change of column drops the selection and the start along with it.
    grid.setShownColumn(2);
    EXPECT_EQ(grid.selectedCount(), 0);
    EXPECT_FALSE(grid.startPos().isSet());
}

TEST(ExcelGridTest, ColumnsKeepTheirKindsAndWidthsUntilTheSheetReloads)
{
    ExcelGrid grid(1);
    grid.readSheets(threeByThree());
    grid.setColumnKind(1, ElementType::Barcode);
    EXPECT_EQ(grid.columnType(1).elementType, ElementType::Barcode);
    EXPECT_EQ(grid.columnType(1).codeType, kExcelCodeType);
    // The argument is a change, not a width: 134 + 40 = 174.
    grid.resizeColumn(0, 40);
    EXPECT_EQ(grid.columnWidth(0), 174);
    // 174 - 500 would be negative, so the width stops at the minimum.
    grid.resizeColumn(0, -500);
    EXPECT_EQ(grid.columnWidth(0), ExcelGrid::kMinColumnWidth);
    // A wider first column moves the cell under a position.
    EXPECT_EQ(grid.cellAt(100, 0).column, 1);
    grid.handleSelectAll(true);
    // Reloading the sheet that is already shown still resets the kinds, the widths and the
    // selection.
    grid.readExcelForSheet(0);
    EXPECT_EQ(grid.columnType(1).elementType, ElementType::Text);
    EXPECT_EQ(grid.columnWidth(0), ExcelGrid::kCellWidthAll);
    EXPECT_EQ(grid.selectedCount(), 0);
}

// Wider than 16 bits: a click on column 65,537 of a 65,540-column row once named row 1, column 1.
TEST(ExcelGridTest, NoCellOfAWideSheetNamesAnother)
{
    std::vector<std::vector<std::optional<QString>>> rows(2);
    // The last index is 65,539, which leaves room for 65,537 = 65,536 + 1 and for another cell
    // beyond 16 bits.
    for (int column = 0; column < 65540; ++column) {
        rows[0].push_back(QStringLiteral("r0c%1").arg(column));
        rows[1].push_back(QStringLiteral("r1c%1").arg(column));
    }
    auto data = std::make_shared<ExcelData>();
    data->sheets.push_back(ExcelSheet::fromRows(QStringLiteral("Wide"), rows));
    ExcelGrid grid(1);
    grid.readSheets(data);
    ASSERT_EQ(grid.columnCount(), 65540);

    grid.handleSingleCellSelect(0, 65537);
    EXPECT_EQ(selection(grid), (std::set<Cell>{{0, 65537}}));
    // With the column packed into 16 bits below the row, (0, 65537) and (1, 1) would be the same
    // number: 0 × 65,536 + 65,537 = 1 × 65,536 + 1.
    EXPECT_FALSE(grid.isSelected(1, 1));
    EXPECT_EQ(grid.startPos(), (ExcelGridPos{65537, 0}));
    // The binding reads the grid's selection, so the large index must survive there too; one
    // column with a selected cell gives one element.
    const auto elements = ExcelBinding::addExcelElement(grid, 0);
    ASSERT_TRUE(elements && elements->size() == 1);
    EXPECT_EQ(elements->front().contents.at(0).content, QStringLiteral("r0c65537"));

    // The toggle that moves the start cell to a remaining one keeps it within the selection.
    grid.setReplaceMode(false);
    grid.handleSingleCellSelect(1, 65539);
    grid.handleSingleCellSelect(0, 65537);
    EXPECT_EQ(grid.startPos(), (ExcelGridPos{65539, 1}));
}

// The selection keeps cells in bands of 64 rows: cells on both sides of a band's edge stay apart, come out
// row by row, and a start cell toggled off moves to the first remaining cell.
TEST(ExcelGridTest, CellsAcrossRowBandsStayApartAndComeRowByRow)
{
    const std::vector<std::optional<QString>> row{
            QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    auto data = std::make_shared<ExcelData>();
    // 130 rows span three bands: 0 to 63, 64 to 127, and a short last one of 128 and 129.
    data->sheets.push_back(ExcelSheet::fromRows(QStringLiteral("Tall"), std::vector(130, row)));
    ExcelGrid grid(1);
    grid.readSheets(data);
    ASSERT_EQ(grid.rowCount(), 130);
    grid.setReplaceMode(false);
    // Clicked out of row order, so that the sorted result below cannot come from the order of the
    // clicks. The first click makes (0, 1) the start.
    for (const auto& [r, c] : std::vector<Cell>{{0, 1}, {129, 2}, {64, 2}, {63, 2}, {64, 0}})
        grid.handleSingleCellSelect(r, c);

    // Kept in a vector because selection() would sort the cells and hide a wrong order.
    std::vector<Cell> order;
    for (const ExcelGridPos& cell : grid.selectedCells())
        order.emplace_back(cell.row, cell.column);
    EXPECT_EQ(order, (std::vector<Cell>{{0, 1}, {63, 2}, {64, 0}, {64, 2}, {129, 2}}));
    // These touch a selected cell or share its place inside a band: row 128 is first in its band
    // as row 64 is in its own, so mixed-up bands would show here.
    for (const auto& [r, c] : std::vector<Cell>{{63, 0}, {64, 1}, {1, 1}, {127, 2}, {128, 2}})
        EXPECT_FALSE(grid.isSelected(r, c)) << r << "," << c;
    EXPECT_EQ(grid.selectedCount(), 5);

    grid.handleSingleCellSelect(0, 1);
    // Column first again: row 63, column 2 is the first cell left in row order, although (129, 2)
    // was clicked earlier.
    EXPECT_EQ(grid.startPos(), (ExcelGridPos{2, 63}));
    grid.handleSingleCellSelect(64, 2);
    EXPECT_EQ(grid.selectedCount(), 3);
    grid.handleSelectAll(true);
    // 130 rows of 3 columns; the earlier picks are not counted twice.
    EXPECT_EQ(grid.selectedCount(), 390);
    EXPECT_TRUE(grid.checkAllCellSelected());
    expectInvariants(grid);
}

// The texts are compared exactly, prefix and inner capitals included, so renaming one fails here.
TEST(ExcelGridTest, KeyStatesHaveTheirTextForms)
{
    const std::pair<ExcelState, const char*> cases[] = {
            {ExcelState::Area, "ExcelState.area"},
            {ExcelState::Cancel, "ExcelState.cancel"},
            {ExcelState::Enter, "ExcelState.enter"},
            {ExcelState::MultiSelect, "ExcelState.multiSelect"},
            {ExcelState::SelectedAll, "ExcelState.selectedAll"},
            {ExcelState::Tab, "ExcelState.tab"},
            {ExcelState::UnSelectedAll, "ExcelState.unSelectedAll"}};
    for (const auto& [state, text] : cases)
        EXPECT_EQ(excelStateName(state), QString::fromLatin1(text));
}

} // namespace
} // namespace orv
