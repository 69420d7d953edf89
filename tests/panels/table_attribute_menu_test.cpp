/*
 * Works the table property panel with simulated clicks and typing on a placed table, then checks
 * the model, the table's box and the undo history. A test places a table, presses cells through
 * TableSelection, uses the panel's controls and calls settle() before it reads the panel again.
 * TableShot copies the table's state, so that the state before a change can be compared with the
 * state after undo and redo. The cell selection is left out of that copy and is checked directly
 * on the table style where it matters.
 */
#include "panels/table_attribute_menu.h"

#include "base/screen_utils.h"
#include "editor/table_selection.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"
#include "model/el_table_view_state.h"
#include "panel_fixture.h"
#include "panels/number_picker.h"

#include <QToolButton>

namespace orv::test {
namespace {

/// Everything of a table that an undo must give back, cell by cell (the cell selection aside).
struct TableShot
{
    int rows = 0;
    int cols = 0;
    double lineWidth = 0;
    std::vector<double> rowHeights;
    std::vector<double> colWidths;
    // Held as handles to the cells, so undo has to bring back the same cell objects in the same
    // order. A change inside a cell would not show here; the styles and texts lists below catch
    // that.
    std::vector<ElDataPtr> cells;
    std::vector<ElDataPtr> merged;
    QStringList styles;
    QStringList texts;
    QSizeF size;

    static TableShot of(const ElData& table)
    {
        const auto& style = *table.styleAs<ElTableStyle>();
        // The values follow the order in which the fields are declared, so a new field has to be
        // added at the same place in both. The two empty braces stand for styles and texts, which
        // the loop below fills.
        TableShot shot{style.rowCount,
                       style.colCount,
                       style.lineWidth,
                       style.rowHeights,
                       style.colWidths,
                       style.cells,
                       style.combineCells,
                       {},
                       {},
                       table.frame->size};
        // Plain cells go first and merged ones after them, in one flat list. A new table of 3 × 2
        // cells gives six entries, and one merge makes them seven.
        for (const auto* list : {&style.cells, &style.combineCells}) {
            for (const auto& cell : *list) {
                shot.styles << cell->style->toStyle();
                // A cell without content counts as an empty text, so a shot cannot tell the two
                // apart.
                shot.texts << cell->content->current->content.value_or(QString());
            }
        }
        return shot;
    }

    // Compares member by member, the sizes as exact doubles. Undo therefore has to put back the
    // stored numbers; a recalculated size that is off by a rounding error would fail.
    bool operator==(const TableShot&) const = default;
};

class TableAttributeMenuTest : public PanelFixture
{
protected:
    /// A new table (2 columns, 3 rows) whose cells show their index.
    ElDataPtr placeTable()
    {
        const ElDataPtr table = ElData::table(20, 20);
        // Numbered row by row: row 0 shows "0" and "1", row 1 "2" and "3", row 2 "4" and "5".
        // Later checks use these texts to tell which cell they found.
        for (std::size_t i = 0; i < grid(table).cells.size(); ++i)
            grid(table).cells[i]->content->setContent(Content(QString::number(i)));
        return place(table);
    }

    // The live style, not a copy: tests read results from it and also write to it to set up a
    // state without recording a step.
    static ElTableStyle& grid(const ElDataPtr& table) { return *table->styleAs<ElTableStyle>(); }

    static ElDataPtr cell(const ElDataPtr& table, int row, int col)
    {
        // Cells are stored row by row, so with two columns row 2, column 1 is index 1 + 2 × 2 = 5.
        // The column count is read at each call, so the same row and column still work after a
        // column was added.
        return grid(table).cells[static_cast<std::size_t>(col + row * grid(table).colCount)];
    }

    static QString text(const ElDataPtr& cell) { return cell->content->current->content.value_or(QString()); }

    TableAttributeMenu* menu() const { return shown<TableAttributeMenu>(); }

    QToolButton* button(const QString& name) const { return child<QToolButton>(menu(), name); }

    DesktopNumberPicker* picker(const QString& name) const
    {
        return child<DesktopNumberPicker>(menu(), name);
    }

    /// A press on a cell as the canvas hands it on.
    void pressCell(const ElDataPtr& table, const ElDataPtr& cell)
    {
        // The press goes straight to the selection code, so the panel refresh has to be requested
        // by hand in the next line. A failed ASSERT leaves just this helper; the calling test runs
        // on.
        ASSERT_TRUE(TableSelection::pointerDown(*table, cell));
        session->requestPanelRefresh();
        settle();
    }

    /// Merges the given cells with the panel: multiple selection on, the cells pressed, merge pressed,
    /// multiple selection off again.
    ElDataPtr merge(const ElDataPtr& table, std::initializer_list<ElDataPtr> cells)
    {
        // The first cell is pressed while single selection is still on, which makes it the start
        // of the new selection. The mode is switched after that, so the following presses add to
        // it. The list must hold at least one cell.
        pressCell(table, *cells.begin());
        clickAndSettle(button("tableSelectMode"));
        for (auto it = cells.begin() + 1; it != cells.end(); ++it)
            pressCell(table, *it);
        clickAndSettle(button("tableMerge"));
        // Asks the model first, because an unconditional click would switch the mode on again if
        // the merge had already ended it.
        if (grid(table).multiSelect)
            clickAndSettle(button("tableSelectMode"));
        // The newest merged cell stands last. If the merge was refused while an older one exists,
        // the older one comes back, so a test with several merges also checks their number.
        return grid(table).combineCells.empty() ? nullptr : grid(table).combineCells.back();
    }

    void clickAndSettle(QWidget* widget)
    {
        click(widget);
        settle();
    }

    /// Types into a spin box and leaves it, as a user moving on to the next control.
    void typeValue(const QString& name, const QString& value)
    {
        typeInto(picker(name)->field(), value);
        // Leaving the field is part of the entry: a value below the least is raised at this point
        // and not while typing.
        leaveField();
        settle();
    }

    // Sizes are stored in dots, 8 to the millimetre, while the box is in screen pixels. 80 dots
    // are 10 mm and so 10 × mm1() pixels.
    static double pixels(double dots) { return dots * ScreenUtils::mm1() / 8; }
};

TEST_F(TableAttributeMenuTest, SelectingATableShowsItsPanelWithTheFirstCellsSizes)
{
    placeTable();
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_EQ(picker("tableLineWidth")->field()->text(), "4");
    // The field shows millimetres: the stored 80 dots read as 10, and the row's 40 dots as 5. The
    // line width above is shown in dots, as it is stored.
    EXPECT_EQ(picker("tableColumnWidth")->field()->text(), "10");
    EXPECT_EQ(picker("tableRowHeight")->field()->text(), "5");
    EXPECT_EQ(button("tableMerge")->toolTip(), "combine");
    EXPECT_EQ(button("tableSelectMode")->toolTip(), "multipleSelect");
}

TEST_F(TableAttributeMenuTest, SizesChangeTheCurrentCellsColumnOrRowAndUndoRedoExactly)
{
    struct Case
    {
        const char* picker;
        const char* typed;
        bool column;
        double dots;
    };

    // Typed values are millimetres and expected ones dots: 20 × 8 = 160 and 12 × 8 = 96. The typed
    // 1000 ends at 800 dots, which is 100 mm.
    const Case cases[] = {
            {"tableColumnWidth", "20", true, 160},
            {"tableRowHeight", "12", false, 96},
            // Below the least size nothing is taken while typing; leaving the field makes it 3 mm.
            {"tableColumnWidth", "2", true, 24},
            {"tableRowHeight", "1000", false, 800},
    };
    for (const Case& c : cases) {
        const ElDataPtr table = placeTable();
        // This cell lies in the second column and the second row, so index 1 is the changed line
        // in both kinds of case and index 0 the one that must stay.
        pressCell(table, cell(table, 1, 1));
        const TableShot before = TableShot::of(*table);
        typeValue(c.picker, c.typed);
        const auto& sizes = c.column ? grid(table).colWidths : grid(table).rowHeights;
        const std::size_t other = 0;
        EXPECT_DOUBLE_EQ(sizes[1], c.dots) << c.picker << " " << c.typed;
        EXPECT_DOUBLE_EQ(sizes[other], c.column ? 80 : 40) << "only the current cell's line changes";
        // The box grows by the same amount as the line. 160 dots in place of 80 add 80 dots, or 10
        // mm; the case that ends at 24 gives 24 - 80 = -56, so the box shrinks by 7 mm.
        const double grown = pixels(c.dots - (c.column ? 80 : 40));
        const QSizeF expected = before.size + (c.column ? QSizeF(grown, 0) : QSizeF(0, grown));
        EXPECT_NEAR(table->frame->width(), expected.width(), 1e-6);
        EXPECT_NEAR(table->frame->height(), expected.height(), 1e-6);
        const TableShot after = TableShot::of(*table);

        // One entry can record several steps, so undo runs until the old state is back. The
        // comparison comes first, which stops the loop before it undoes more than needed, and
        // undo() returning false ends it if the state is never reached.
        while (TableShot::of(*table) != before && session->undo()) {
        }
        EXPECT_EQ(TableShot::of(*table), before) << c.typed;
        while (session->redo()) {
        }
        EXPECT_EQ(TableShot::of(*table), after) << c.typed;
        // The next case places its own table, so that its sizes start from 80 and 40 again.
        session->deleteSelection();
        settle();
    }
}

TEST_F(TableAttributeMenuTest, LineWidthRefitsTheBoxAndHoldsItsLeast)
{
    const ElDataPtr table = placeTable();
    const TableShot before = TableShot::of(*table);
    const int depth = undoSize();

    // The field still has the focus here, so neither the model nor the history may have moved.
    // Leaving it below raises the 1 to the least, 2, and records the first step.
    typeInto(picker("tableLineWidth")->field(), "1");
    EXPECT_DOUBLE_EQ(grid(table).lineWidth, 4) << "below 2 is not taken while typing";
    EXPECT_EQ(undoSize(), depth);
    leaveField();
    settle();
    EXPECT_DOUBLE_EQ(grid(table).lineWidth, 2);
    // 3 × 2 + 160 dots wide, 4 × 2 + 120 dots high.
    EXPECT_NEAR(table->frame->width(), pixels(166), 1e-6);
    EXPECT_NEAR(table->frame->height(), pixels(128), 1e-6);
    EXPECT_EQ(picker("tableLineWidth")->field()->text(), "2");

    // The first digit, 1, is below the least and is not taken, so 12 arrives as a single step.
    // With the earlier correction to 2 that makes the two steps counted below.
    typeValue("tableLineWidth", "12");
    EXPECT_DOUBLE_EQ(grid(table).lineWidth, 12);
    EXPECT_NEAR(table->frame->width(), pixels(3 * 12 + 160), 1e-6);

    EXPECT_EQ(undoSize(), depth + 2);
    session->undo();
    session->undo();
    EXPECT_EQ(TableShot::of(*table), before);
}

TEST_F(TableAttributeMenuTest, RowsAndColumnsAreAddedAndRemovedAtTheEndOneUndoEach)
{
    const ElDataPtr table = placeTable();
    // The last column and row get sizes of their own, so a copy of the last one can be told from a
    // copy of the first or a default.
    grid(table).colWidths.back() = 120;
    grid(table).rowHeights.back() = 56;
    // The sizes above were written straight into the model, which leaves the box as it was. It is
    // recalculated here, before the start shot, so later box checks begin from a matching state.
    table->frame->size = QSizeF(ElTableViewState::calculateTotalWidth(grid(table)),
                                ElTableViewState::calculateTotalHeight(grid(table)));
    const TableShot start = TableShot::of(*table);

    clickAndSettle(button("tableAddColumn"));
    EXPECT_EQ(grid(table).colCount, 3);
    EXPECT_EQ(grid(table).cells.size(), 9u);
    EXPECT_DOUBLE_EQ(grid(table).colWidths.back(), 120) << "a new column copies the last width";
    // Row 1, column 0 is now index 3, where it was index 2 before. Its text is still "2", so the
    // new cells went in at the end of each row and not at the end of the list.
    EXPECT_EQ(text(cell(table, 1, 0)), "2") << "the old cells keep their places";
    // Three columns have four lines: 4 × 4 + 80 + 120 + 120 = 336 dots.
    EXPECT_NEAR(table->frame->width(), pixels(4 * 4 + 80 + 120 + 120), 1e-6);

    clickAndSettle(button("tableAddRow"));
    EXPECT_EQ(grid(table).rowCount, 4);
    EXPECT_DOUBLE_EQ(grid(table).rowHeights.back(), 56);
    const TableShot grown = TableShot::of(*table);

    session->undo();
    EXPECT_EQ(grid(table).rowCount, 3);
    session->undo();
    EXPECT_EQ(TableShot::of(*table), start);
    session->redo();
    session->redo();
    EXPECT_EQ(TableShot::of(*table), grown);

    // Down to one row and one column; one more press changes nothing but is still a step.
    for (int i = 0; i < 3; ++i)
        clickAndSettle(button("tableRemoveRow"));
    for (int i = 0; i < 2; ++i)
        clickAndSettle(button("tableRemoveColumn"));
    // Four rows less three and three columns less two leave one of each.
    EXPECT_EQ(grid(table).rowCount, 1);
    EXPECT_EQ(grid(table).colCount, 1);
    const TableShot single = TableShot::of(*table);
    const int depth = undoSize();
    clickAndSettle(button("tableRemoveRow"));
    clickAndSettle(button("tableRemoveColumn"));
    EXPECT_EQ(TableShot::of(*table), single);
    EXPECT_EQ(undoSize(), depth + 2);

    // Takes back all recorded steps, including the two that changed nothing. The start shot is
    // reached because the sizes set by hand above are not in the history.
    while (session->undo()) {
    }
    EXPECT_EQ(TableShot::of(*table), start);
}

TEST_F(TableAttributeMenuTest, MergeAndSplitWithTheButtonAndUndoGivesTheTextsBack)
{
    const ElDataPtr table = placeTable();
    const TableShot start = TableShot::of(*table);

    // This cell and the one pressed later are opposite corners. The merge takes the whole
    // rectangle between them, rows 0 to 2 and columns 0 to 1, although only two cells were
    // pressed.
    pressCell(table, cell(table, 0, 1));
    clickAndSettle(button("tableSelectMode"));
    EXPECT_EQ(button("tableSelectMode")->toolTip(), "singleSelect");
    EXPECT_FALSE(picker("tableColumnWidth")->isVisibleTo(menu()))
            << "no sizes while several cells can be picked";
    pressCell(table, cell(table, 2, 0));
    clickAndSettle(button("tableMerge"));

    ASSERT_EQ(grid(table).combineCells.size(), 1u);
    const ElDataPtr merged = grid(table).combineCells.front();
    // The text comes from the top-left cell of the rectangle, which was not pressed itself.
    EXPECT_EQ(text(merged), "0");
    EXPECT_EQ(text(cell(table, 2, 1)), " ") << "covered cells are blanked";
    EXPECT_EQ(button("tableMerge")->toolTip(), "split");
    // Written without a step, so the shot taken next already holds "all" and the undo of the split
    // has to return to it.
    merged->content->setContent(Content(QStringLiteral("all")));
    const TableShot mergedShot = TableShot::of(*table);

    clickAndSettle(button("tableMerge"));
    EXPECT_TRUE(grid(table).combineCells.empty());
    // Splitting hands the merged cell's text to the top-left cell, which also becomes the whole
    // selection.
    EXPECT_EQ(text(cell(table, 0, 0)), "all");
    EXPECT_EQ(grid(table).selectedCells, std::vector<ElDataPtr>{cell(table, 0, 0)});
    EXPECT_EQ(button("tableMerge")->toolTip(), "combine");

    session->undo();
    EXPECT_EQ(TableShot::of(*table), mergedShot);
    // While merged, the top-left cell keeps its own "0" and the merged cell holds "all", so undo
    // has to restore both texts.
    EXPECT_EQ(text(cell(table, 0, 0)), "0");
    session->undo();
    EXPECT_EQ(TableShot::of(*table), start);
}

TEST_F(TableAttributeMenuTest, TheCurrentMergedCellSplitsWhenTheTableHasSeveral)
{
    const ElDataPtr table = placeTable();
    const ElDataPtr top = merge(table, {cell(table, 0, 0), cell(table, 0, 1)});
    const ElDataPtr bottom = merge(table, {cell(table, 2, 0), cell(table, 2, 1)});
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    ASSERT_EQ(grid(table).combineCells.size(), 2u);

    pressCell(table, top);
    EXPECT_EQ(button("tableMerge")->toolTip(), "split");
    const TableShot before = TableShot::of(*table);
    clickAndSettle(button("tableMerge"));
    EXPECT_EQ(grid(table).combineCells, std::vector<ElDataPtr>{bottom});
    // A combineId of 0 means the cell is not covered; otherwise it is the id of the merged cell
    // that covers it. The split frees the cells of the top merge and leaves those of the bottom
    // one alone.
    EXPECT_EQ(cell(table, 0, 1)->styleAs<ElTableCellStyle>()->combineId, 0);
    EXPECT_EQ(cell(table, 2, 1)->styleAs<ElTableCellStyle>()->combineId, bottom->id);
    EXPECT_TRUE(host.toasts.isEmpty()) << host.toasts.join(", ").toStdString();

    session->undo();
    EXPECT_EQ(TableShot::of(*table), before);
}

TEST_F(TableAttributeMenuTest, MergingAcrossAMergedCellTakesItInWhole)
{
    const ElDataPtr table = placeTable();
    const ElDataPtr left = merge(table, {cell(table, 0, 0), cell(table, 1, 0)});
    ASSERT_NE(left, nullptr);
    left->content->setContent(Content(QStringLiteral("kept")));
    const TableShot before = TableShot::of(*table);

    // Rows 1..2 of both columns reach halfway into the merged rows 0..1 of the first column.
    merge(table, {cell(table, 1, 1), cell(table, 2, 0)});
    ASSERT_EQ(grid(table).combineCells.size(), 1u);
    const ElDataPtr merged = grid(table).combineCells.front();
    const auto& ms = *merged->styleAs<ElTableCellStyle>();
    // The pressed cells span rows 1 to 2, and the old merged cell reaches up to row 0, so the
    // range grows to rows 0 to 2 and columns 0 to 1.
    EXPECT_EQ((std::array{ms.minRow, ms.maxRow, ms.minCol, ms.maxCol}), (std::array{0, 2, 0, 1}));
    EXPECT_EQ(text(merged), "kept") << "the text shown at the top-left stays";
    // The grown range is the whole table, so all six plain cells must carry the new id, also the
    // two that carried the old merged cell's.
    for (const auto& covered : grid(table).cells)
        EXPECT_EQ(covered->styleAs<ElTableCellStyle>()->combineId, merged->id);

    session->undo();
    EXPECT_EQ(TableShot::of(*table), before);
}

TEST_F(TableAttributeMenuTest, SwitchingMultipleSelectionOffKeepsTheFirstSelectedCell)
{
    const ElDataPtr table = placeTable();
    pressCell(table, cell(table, 1, 0));
    clickAndSettle(button("tableSelectMode"));
    pressCell(table, cell(table, 0, 1));
    pressCell(table, cell(table, 2, 1));
    ASSERT_EQ(grid(table).selectedCells.size(), 3u);
    const int depth = undoSize();

    clickAndSettle(button("tableSelectMode"));
    EXPECT_FALSE(grid(table).multiSelect);
    EXPECT_EQ(grid(table).selectedCells, std::vector<ElDataPtr>{cell(table, 1, 0)});
    // The selection is kept twice, as a list in the table style and as a flag in each cell.
    // Counting the flags shows that the other two were cleared as well.
    int flagged = 0;
    for (const auto& c : grid(table).cells)
        flagged += c->state->isSelected ? 1 : 0;
    EXPECT_EQ(flagged, 1);
    EXPECT_TRUE(picker("tableRowHeight")->isVisibleTo(menu()));
    EXPECT_EQ(undoSize(), depth) << "the mode is no step";
}

} // namespace
} // namespace orv::test
