#include "sheet/excel_binding.h"

#include "sheet/excel_grid.h"
#include "sheet/excel_grid_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr qint64 kBase = 1'700'000'000'000;

struct Page
{
    QString text;
    std::optional<qint64> partId; // absent: no parts
};

std::vector<Page> pages(const ExcelElement& element)
{
    std::vector<Page> result;
    for (const Content& content : element.contents) {
        Page page{content.content.value_or(QString()), std::nullopt};
        if (content.list) {
            EXPECT_EQ(content.list->size(), 1u);
            const CustomData& part = content.list->front();
            EXPECT_EQ(part.from, CustomData::kFixedText);
            EXPECT_EQ(part.content, page.text);
            EXPECT_EQ(part.changeContent, QString());
            EXPECT_EQ(part.transType, 1);
            EXPECT_EQ(part.transNum, 1);
            EXPECT_EQ(part.length, 4);
            EXPECT_EQ(part.transPeriod, 1);
            page.partId = part.id;
        }
        result.push_back(page);
    }
    return result;
}

bool operator==(const Page& a, const Page& b)
{
    return a.text == b.text && a.partId == b.partId;
}

void PrintTo(const Page& page, std::ostream* out)
{
    *out << page.text.toStdString() << "#" << (page.partId ? std::to_string(*page.partId - kBase) : "none");
}

std::shared_ptr<ExcelData> sheet()
{
    return makeWorkbook({{"S",
                          {{"A0", "B0", "C0"},
                           {"A1", "", "C1"},
                           {"A2", "B2", "C2"},
                           {"", "", "C3"},
                           {"A4", "B4", "C4"},
                           {"A5", "B5", "C5"}}}});
}

TEST(ExcelBindingTest, SelectedCellsBecomeOneElementPerColumn)
{
    using Cells = std::vector<std::pair<int, int>>; // row, column
    const auto id = [](qint64 offset) { return std::optional<qint64>(kBase + offset); };

    const struct
    {
        const char* name;
        Cells cells;
        std::vector<std::vector<Page>> elements;
    } cases[] = {
            {"rows 2 and 5 of one column: the rows between leave no pages",
             {{2, 0}, {5, 0}},
             // row count 4 (2..5): id = base + 0 × 4 + (row − 2)
             {{{QStringLiteral("A2"), id(0)}, {QStringLiteral("A5"), id(3)}}}},
            {"one cell in each of two columns on neighbouring rows",
             {{0, 0}, {1, 2}},
             // row count 2: (0,0) → 0; (1,2) → 2 × 2 + 1
             {{{QStringLiteral("A0"), id(0)}, {QString(), std::nullopt}},
              {{QString(), std::nullopt}, {QStringLiteral("C1"), id(5)}}}},
            {"an empty selected cell beside a filled one keeps its row and its part",
             {{1, 1}, {1, 2}},
             {{{QString(), id(1)}}, {{QStringLiteral("C1"), id(2)}}}},
            {"a row whose selected cells are all empty is dropped for every element",
             {{2, 0}, {3, 0}, {4, 0}, {2, 1}, {3, 1}, {4, 1}},
             // row count 3 (2..4); column 1 ids start at 3
             {{{QStringLiteral("A2"), id(0)}, {QStringLiteral("A4"), id(2)}},
              {{QStringLiteral("B2"), id(3)}, {QStringLiteral("B4"), id(5)}}}},
            {"every selected cell empty: no element at all", {{3, 0}, {3, 1}, {1, 1}}, {}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExcelGrid grid(1);
        grid.readSheets(sheet());
        grid.setReplaceMode(false);
        for (const auto& [row, column] : c.cells)
            grid.handleSingleCellSelect(row, column);
        const auto result = ExcelBinding::addExcelElement(grid, kBase);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->size(), c.elements.size());
        for (size_t i = 0; i < result->size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pages((*result)[i]), c.elements[i]);
        }
    }
}

TEST(ExcelBindingTest, NothingSelectedGivesNoResult)
{
    ExcelGrid grid(1);
    grid.readSheets(sheet());
    EXPECT_FALSE(ExcelBinding::addExcelElement(grid, kBase));
}

TEST(ExcelBindingTest, ElementsCarryTheirColumnsKinds)
{
    ExcelGrid grid(1);
    grid.readSheets(sheet());
    grid.setColumnKind(0, ElementType::Barcode);
    grid.setColumnKind(2, ElementType::QR);
    grid.handleSelectAll(true);
    const auto result = ExcelBinding::addExcelElement(grid, kBase);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 3u);
    EXPECT_EQ((*result)[0].elementType, ElementType::Barcode);
    EXPECT_EQ((*result)[1].elementType, ElementType::Text);
    EXPECT_EQ((*result)[2].elementType, ElementType::QR);
    for (const ExcelElement& element : *result) {
        EXPECT_EQ(element.codeType, kExcelCodeType);
        EXPECT_EQ(element.contents.size(), 6u);
    }
    // Ids are unique across the import and rise with the row within a column.
    std::set<qint64> ids;
    for (const ExcelElement& element : *result) {
        for (const Content& content : element.contents)
            ids.insert(*content.list->front().id);
    }
    EXPECT_EQ(ids.size(), 18u);
}

TEST(ExcelBindingTest, SingleColumnModeGivesOneElement)
{
    ExcelGrid grid(0);
    grid.readSheets(sheet());
    grid.setShownColumn(1);
    grid.handleSelectAll(true);
    const auto result = ExcelBinding::addExcelElement(grid, kBase);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    // Rows 1 and 3 have an empty B cell and nothing else selected.
    EXPECT_EQ(result->front().contents.size(), 4u);
}

// The rows' parts name the column they came from for as long as the program runs; when two imports made
// parts with one id, each part still names its own column, and a part whose text was edited names none.
TEST(ExcelBindingTest, PartsNameTheColumnTheirImportMadeThemFrom)
{
    // Ids far from the other tests' imports, which stay known for the whole run.
    constexpr qint64 base = kBase + 7'000'000;
    ExcelGrid grid(1);
    grid.readSheets(sheet());
    ASSERT_NE(grid.titleText(0), grid.titleText(1));
    ASSERT_NE(grid.titleText(0), grid.titleText(2));
    grid.setReplaceMode(false);
    for (const auto& [row, column] : {std::pair{1, 0}, {2, 0}, {2, 2}})
        grid.handleSingleCellSelect(row, column);
    const auto first = ExcelBinding::addExcelElement(grid, base);
    ASSERT_TRUE(first && first->size() == 2u);
    // Rows 1..2: column 0 → base + 0, base + 1; column 2 → base + 4 + 1 (row 1 of column 2 was not selected).
    const CustomData a2 = (*first)[0].contents[1].list->front();
    const CustomData c2 = (*first)[1].contents[1].list->front();
    ASSERT_EQ(a2.id, base + 1);
    ASSERT_EQ(c2.id, base + 5);

    // A second import whose one part meets the first's id base + 1: column 1, row 2 → base + 1 × 1 + 0.
    grid.handleSelectAll(false);
    grid.handleSingleCellSelect(2, 1);
    const auto second = ExcelBinding::addExcelElement(grid, base);
    ASSERT_TRUE(second && second->size() == 1u);
    const CustomData b2 = (*second)[0].contents[0].list->front();
    ASSERT_EQ(b2.id, base + 1);

    EXPECT_EQ(ExcelBinding::columnOf(a2), grid.titleText(0));
    EXPECT_EQ(ExcelBinding::columnOf(c2), grid.titleText(2));
    EXPECT_EQ(ExcelBinding::columnOf(b2), grid.titleText(1));

    CustomData edited = a2;
    edited.content = QStringLiteral("A2 changed");
    EXPECT_EQ(ExcelBinding::columnOf(edited), QString());
    CustomData noId = a2;
    noId.id.reset();
    EXPECT_EQ(ExcelBinding::columnOf(noId), QString());
    CustomData elsewhere = a2;
    elsewhere.id = base - 1;
    EXPECT_EQ(ExcelBinding::columnOf(elsewhere), QString());
}

// A column imported on its own drops its empty cells' rows; finding an element bound before in the sheet
// gives the rows its pages came from, so the two can share data pages.
TEST(ExcelBindingTest, ElementsBoundBeforeAreFoundOnTheirSheetRows)
{
    constexpr qint64 base = kBase + 9'000'000;
    ExcelGrid grid(1);
    grid.readSheets(sheet());
    grid.handleColumnSelect(1);
    const auto imported = ExcelBinding::addExcelElement(grid, base);
    ASSERT_TRUE(imported && imported->size() == 1u);
    // B1 and B3 are empty: pages B0, B2, B4, B5.
    ASSERT_EQ((*imported)[0].rows, (std::vector<int>{0, 2, 4, 5}));

    using Pages = std::vector<std::optional<BoundPage>>;
    Pages bound;
    for (const Content& content : (*imported)[0].contents)
        bound.push_back(BoundPage{*content.list->front().id, content.list->front().content});
    const auto page = [](qint64 id, const char* text) { return std::optional(BoundPage{id, text}); };

    const struct
    {
        const char* name;
        Pages pages;
        std::optional<std::vector<int>> rows;
    } cases[] = {
            {"the column's own import", bound, std::vector<int>{0, 2, 4, 5}},
            {"ids stepping as rows of another column",
             {page(7, "C3"), page(8, "C4")},
             std::vector<int>{3, 4}},
            // Ids read from a file are fresh: the column is walked, a text at its next filled cell.
            {"fresh ids on rows they do not name", {page(1, "B0"), page(2, "B2")}, std::vector<int>{0, 2}},
            {"texts of another sheet", {page(1, "X"), page(2, "Y")}, std::nullopt},
            {"fresh ids that do not rise", {page(2, "B0"), page(2, "B2")}, std::vector<int>{0, 2}},
            {"fresh ids over texts out of order", {page(1, "B2"), page(2, "B0")}, std::nullopt},
            {"a page without a part", {page(1, "B0"), std::nullopt}, std::nullopt},
            {"nothing but empty texts", {page(1, ""), page(3, "")}, std::nullopt},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExcelBinding::findRows(grid, c.pages), c.rows);
    }

    // Laid onto every row, the empty cells' rows get empty pages without parts.
    const std::vector<Content> laid =
            ExcelBinding::layOut((*imported)[0].contents, (*imported)[0].rows, {0, 1, 2, 3, 4, 5});
    QStringList texts;
    for (const Content& content : laid)
        texts << (content.list ? content.content.value_or(QString()) : QStringLiteral("-"));
    EXPECT_EQ(texts, (QStringList{"B0", "-", "B2", "-", "B4", "B5"}));
}

} // namespace
} // namespace orv
