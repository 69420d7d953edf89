/*
 * The tests run the table operations on a small grid: refitting to a frame, merging, splitting,
 * and adding or removing the last row or column. Plain cells sit row by row in `cells`. A merged
 * cell is an extra element in `combineCells`, and the cells it covers stay in the grid and carry
 * its id in `combineId`. Several operations also change the selection or the frame, so the tests
 * check those along with the cells.
 */
#include "render/table_cells.h"

#include "model/el_data.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"
#include "model/el_table_view_state.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// One view unit per dot, so the worked numbers read directly.
constexpr double kMm1 = 8;

class TableCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cells and their sizes must exist before the frame can be measured from them. The
        // table starts with three rows and two columns.
        ElTableViewState::initCells(style, kMm1);
        frame.size = QSizeF(ElTableViewState::calculateTotalWidth(style, kMm1),
                            ElTableViewState::calculateTotalHeight(style, kMm1));
        // Each cell's text is its index, so a test can tell where a text came from: (0, 1) holds
        // "1" and (2, 0) holds "4".
        for (std::size_t i = 0; i < style.cells.size(); ++i)
            style.cells[i]->content->setContent(Content(QString::number(i)));
    }

    std::shared_ptr<ElData> cell(int row, int col) const
    {
        // The index uses the current column count, so it stays right after a column is added: (2,
        // 1) is 5 with two columns and 7 with three. Nothing checks the range.
        return style.cells[static_cast<std::size_t>(col + row * style.colCount)];
    }

    static const ElTableCellStyle& cs(const std::shared_ptr<ElData>& cell)
    {
        return *cell->styleAs<ElTableCellStyle>();
    }

    static QString text(const std::shared_ptr<ElData>& cell)
    {
        return cell->content->current->content.value_or("");
    }

    void selectOnly(std::initializer_list<std::shared_ptr<ElData>> cells)
    {
        // The flags are cleared through the old list, so this must happen before the list is
        // emptied. Afterwards the flags and the list agree again.
        for (const auto& selected : style.selectedCells)
            selected->state->isSelected = false;
        style.selectedCells.clear();
        for (const auto& c : cells) {
            c->state->isSelected = true;
            style.selectedCells.push_back(c);
        }
    }

    ElTableStyle style;
    ElFrame frame;
};

TEST_F(TableCellsTest, NewTableMeasuresAndSelectsItsFirstCell)
{
    // Line 4: 3 × 4 + 2 × 80 = 172 wide, 4 × 4 + 3 × 40 = 136 high.
    EXPECT_EQ(frame.size, QSizeF(172, 136));
    ASSERT_EQ(style.selectedCells.size(), 1u);
    EXPECT_EQ(style.selectedCells.front(), style.cells.front());
}

TEST_F(TableCellsTest, RefittingSharesGrowthAndHoldsTheBounds)
{
    struct Case
    {
        const char* name;
        QSizeF frameSize;
        std::vector<double> colWidths;
        std::vector<double> rowHeights;
        QSizeF growth;
    };

    // A change in size is shared in proportion to the present sizes. In the last case 3000 over
    // three rows of 40 would make 1040 each; held at 800, each row grows by 760, together 2280.
    const Case cases[] = {
            {"widen by 40: both columns 100", {212, 136}, {100, 100}, {40, 40, 40}, {40, 0}},
            // 80 − 152 × 80 / 160 = 4 is held at 24; the table shrinks by 112, not by 152.
            {"shrink below the minimum", {20, 136}, {24, 24}, {40, 40, 40}, {-112, 0}},
            {"grow beyond the maximum", {172, 136 + 3000}, {80, 80}, {800, 800, 800}, {0, 2280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy of the sizes and frame, so all of them start from 172 ×
        // 136.
        ElTableStyle copy = style;
        ElFrame resized = frame;
        resized.size = c.frameSize;
        const QSizeF growth = TableCells::calculateCellsSize(copy, resized, kMm1);
        EXPECT_EQ(copy.colWidths, c.colWidths);
        EXPECT_EQ(copy.rowHeights, c.rowHeights);
        EXPECT_EQ(growth, c.growth);
        // The frame ends at the size really reached, not the one asked for: in the second case 172
        // − 112 = 60, which is 3 × 4 + 2 × 24.
        EXPECT_EQ(resized.size, frame.size + c.growth);
    }
}

TEST_F(TableCellsTest, MergingCoversTheBoundingBlockAndKeepsTheTopLeftText)
{
    // The two cells are opposite corners, so their block is the whole grid. Its top left cell was
    // not selected, yet its text is the one kept.
    selectOnly({cell(0, 1), cell(2, 0)});
    TableCells::combineCells(style);

    ASSERT_EQ(style.combineCells.size(), 1u);
    const auto merged = style.combineCells.front();
    EXPECT_TRUE(cs(merged).combined);
    EXPECT_EQ((std::array{cs(merged).minRow, cs(merged).maxRow, cs(merged).minCol, cs(merged).maxCol}),
              (std::array{0, 2, 0, 1}));
    EXPECT_EQ(text(merged), "0");
    EXPECT_EQ(style.selectedCells, std::vector<std::shared_ptr<ElData>>{merged});
    for (const auto& covered : style.cells) {
        EXPECT_EQ(cs(covered).combineId, merged->id);
        EXPECT_FALSE(covered->state->isSelected);
        // The other covered cells are left with a single space, not with an empty text.
        if (covered != cell(0, 0)) {
            EXPECT_EQ(text(covered), " ");
        }
    }
    EXPECT_EQ(text(cell(0, 0)), "0");
}

TEST_F(TableCellsTest, MergingAMergedCellWithANeighbourReplacesIt)
{
    selectOnly({cell(0, 0), cell(1, 0)});
    TableCells::combineCells(style);
    const auto first = style.combineCells.front();
    // A merged cell can be selected together with a plain one; its whole range counts towards the
    // new block.
    selectOnly({first, cell(2, 0)});
    TableCells::combineCells(style);

    ASSERT_EQ(style.combineCells.size(), 1u);
    const auto merged = style.combineCells.front();
    // Merging again makes a new element, so a pointer to the earlier merged cell no longer refers
    // to one in the table.
    EXPECT_NE(merged, first);
    EXPECT_EQ((std::array{cs(merged).minRow, cs(merged).maxRow}), (std::array{0, 2}));
    EXPECT_EQ(cs(cell(2, 0)).combineId, merged->id);
    // The new block stays within column 0, so the neighbour in column 1 is not covered.
    EXPECT_EQ(cs(cell(1, 1)).combineId, 0);
}

TEST_F(TableCellsTest, MergingReachingIntoMergedCellsClosesTheBlock)
{
    // Four rows, three columns. Merged: A = rows 2..3 of column 1, B = row 1, columns 0..1. Selecting
    // (0, 0) and (2, 0) reaches into B, which widens the block into A; both are taken in whole.
    TableCells::addEndRow(style, frame, kMm1);
    TableCells::addEndColumn(style, frame, kMm1);
    selectOnly({cell(2, 1), cell(3, 1)});
    TableCells::combineCells(style);
    const auto a = style.combineCells.back();
    selectOnly({cell(1, 0), cell(1, 1)});
    TableCells::combineCells(style);
    ASSERT_EQ(style.combineCells.size(), 2u);

    // The block starts as rows 0 to 2 of column 0. B widens it to columns 0 and 1, and only then
    // does it meet A, which stretches it to row 3. A single pass that looked at A before B would
    // miss A.
    selectOnly({cell(0, 0), cell(2, 0)});
    TableCells::combineCells(style);

    ASSERT_EQ(style.combineCells.size(), 1u);
    const auto merged = style.combineCells.front();
    EXPECT_NE(merged, a);
    EXPECT_EQ((std::array{cs(merged).minRow, cs(merged).maxRow, cs(merged).minCol, cs(merged).maxCol}),
              (std::array{0, 3, 0, 1}));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(testing::Message() << row << "," << col);
            // Column 2 lies outside the closed block and must stay unmerged.
            EXPECT_EQ(cs(cell(row, col)).combineId, col < 2 ? merged->id : 0);
        }
    }
}

TEST_F(TableCellsTest, SplittingGivesTheStyleToEveryCellAndTheTextBackToTheTopLeft)
{
    selectOnly({cell(0, 0), cell(1, 1)});
    TableCells::combineCells(style);
    const auto merged = style.combineCells.front();
    merged->styleAs<ElTableCellStyle>()->bold = true;
    // The text is changed after merging, so the split has to hand back this text and not the "0"
    // the merge started with.
    merged->content->setContent(Content(QStringLiteral("merged")));
    style.multiSelect = true;

    // A cell that is not merged is refused with false, and the real merge must still be there for
    // the next call.
    EXPECT_FALSE(TableCells::splitCell(style, *cell(2, 0)));
    ASSERT_TRUE(TableCells::splitCell(style, *merged));

    EXPECT_TRUE(style.combineCells.empty());
    EXPECT_FALSE(style.multiSelect);
    EXPECT_EQ(style.selectedCells, std::vector<std::shared_ptr<ElData>>{cell(0, 0)});
    EXPECT_EQ(text(cell(0, 0)), "merged");
    for (const auto& c : {cell(0, 0), cell(0, 1), cell(1, 0), cell(1, 1)}) {
        EXPECT_TRUE(cs(c).bold);
        EXPECT_EQ(cs(c).combineId, 0);
        EXPECT_FALSE(cs(c).combined);
    }
    // The merged cell's style is spread over the block, but each cell must keep its own row and
    // column.
    EXPECT_EQ((std::array{cs(cell(1, 1)).row, cs(cell(1, 1)).col}), (std::array{1, 1}));
    EXPECT_FALSE(cs(cell(2, 0)).bold);
}

TEST_F(TableCellsTest, RemovingTheLastRowClampsOrDropsMergedCells)
{
    TableCells::addEndColumn(style, frame, kMm1);
    // This merged cell covers rows 1 and 2, so it loses one row below. The next one lies wholly in
    // row 2 and has nothing left.
    selectOnly({cell(1, 0), cell(2, 0)});
    TableCells::combineCells(style);
    const auto spanning = style.combineCells.back();
    selectOnly({cell(2, 1), cell(2, 2)});
    TableCells::combineCells(style);
    ASSERT_EQ(style.combineCells.size(), 2u);

    TableCells::removeEndRow(style, frame, kMm1);

    EXPECT_EQ(style.rowCount, 2);
    EXPECT_EQ(style.cells.size(), 6u);
    ASSERT_EQ(style.combineCells, std::vector<std::shared_ptr<ElData>>{spanning});
    // The range is cut to row 1 alone, and the element stays a merged cell although it now covers
    // a single cell.
    EXPECT_EQ(cs(spanning).maxRow, 1);
    // The selected merged cell went with its row; the first cell takes the selection.
    EXPECT_EQ(style.selectedCells, std::vector<std::shared_ptr<ElData>>{style.cells.front()});
    EXPECT_EQ(frame.size, QSizeF(4 * 4 + 3 * 80, 3 * 4 + 2 * 40));
}

TEST_F(TableCellsTest, AddedRowsAndColumnsCopyTheLastSize)
{
    // Unequal last sizes show that a new row or column copies its neighbour and not the default 40
    // or 80.
    style.rowHeights.back() = 56;
    style.colWidths.back() = 120;
    TableCells::addEndRow(style, frame, kMm1);
    TableCells::addEndColumn(style, frame, kMm1);

    EXPECT_EQ(style.rowHeights, (std::vector<double>{40, 40, 56, 56}));
    EXPECT_EQ(style.colWidths, (std::vector<double>{80, 120, 120}));
    // Adding a column to a grid stored row by row means inserting one cell at the end of each row,
    // here at indexes 2, 5, 8 and 11, not appending them all.
    ASSERT_EQ(style.cells.size(), 12u);
    // Every row ends with its new cell: the grid stays row by row.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(testing::Message() << row << "," << col);
            EXPECT_EQ(cs(cell(row, col)).row, row);
            EXPECT_EQ(cs(cell(row, col)).col, col);
        }
    }
    // The frame is measured from all current sizes, including the two changed by hand above: 336 ×
    // 212.
    EXPECT_EQ(frame.size, QSizeF(4 * 4 + 80 + 240, 5 * 4 + 80 + 112));
}

TEST_F(TableCellsTest, TheOnlyRowOrColumnStays)
{
    TableCells::removeEndRow(style, frame, kMm1);
    TableCells::removeEndRow(style, frame, kMm1);
    // Two calls already brought three rows down to one, so this one must change nothing. The
    // second column call below does the same for two columns.
    TableCells::removeEndRow(style, frame, kMm1);
    TableCells::removeEndColumn(style, frame, kMm1);
    TableCells::removeEndColumn(style, frame, kMm1);
    EXPECT_EQ(style.rowCount, 1);
    EXPECT_EQ(style.colCount, 1);
    EXPECT_EQ(style.cells.size(), 1u);
    EXPECT_EQ(frame.size, QSizeF(2 * 4 + 80, 2 * 4 + 40));
}

TEST_F(TableCellsTest, MergingNeedsTwoSelectedCells)
{
    selectOnly({cell(1, 1)});
    TableCells::combineCells(style);
    EXPECT_TRUE(style.combineCells.empty());
    // A refused merge leaves the selection as it was.
    EXPECT_TRUE(cell(1, 1)->state->isSelected);
}

} // namespace
} // namespace orv
