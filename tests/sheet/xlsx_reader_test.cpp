/*
 * Runs XlsxReader::read on committed fixtures and on packages built in memory, and compares the
 * sheets it returns as lists of optional texts. Accepted input is checked cell by cell, refused
 * input by failure and often by error code or message. Many tests run both the strict and the
 * lenient pass, since some input has to fail in both and some is readable in the lenient one
 * alone. The helpers below turn sheets and literals into the same Cells form, so that a plain
 * comparison settles a row.
 */
#include "sheet/xlsx_reader.h"

#include "sheet/excel_file_reader.h"
#include "sheet/xlsx_package.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Cells = std::vector<std::optional<QString>>;
// Stands for a cell without a value, which is not the same as a cell holding an empty text.
constexpr std::nullopt_t none = std::nullopt;

// A file that can't be opened fails the test but doesn't stop it, because ASSERT can't be used in
// a function returning a value; the caller then goes on with empty bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ORV_SHEET_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Takes narrow literals so that texts and none can be mixed in one list, and decodes them as
// UTF-8.
Cells cells(std::initializer_list<std::optional<const char*>> texts)
{
    Cells result;
    for (const auto& text : texts)
        result.push_back(text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt);
    return result;
}

/// Every row of a sheet, empty ones included, as lists of cells.
std::vector<Cells> rowsOf(const ExcelSheet& sheet)
{
    std::vector<Cells> rows;
    for (int i = 0; i < sheet.rowCount(); ++i)
        rows.push_back(sheet.row(i).cells());
    return rows;
}

std::vector<QString> sheetNames(const ExcelData& data)
{
    std::vector<QString> names;
    for (const ExcelSheet& sheet : data.sheets)
        names.push_back(sheet.name);
    return names;
}

// The names are not in alphabetical order, so a reader that sorted the sheets would fail the
// comparison.
const std::vector<QString> kSheetOrder{
        QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Middle")};

TEST(XlsxReaderTest, ReadsWhatOpenpyxlWrites)
{
    const auto data = XlsxReader::read(fixture("openpyxl.xlsx"), XlsxReader::Pass::Strict);
    // Has to be an ASSERT: a failed result holds no sheets for the lines below to look at.
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    EXPECT_EQ(sheetNames(*data), kSheetOrder);
    const auto rows = rowsOf(data->sheets[0]);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_TRUE(rows[0].empty()); // the leading empty row
    EXPECT_EQ(rows[1], cells({"Name", "Price", "Note", "Qty"}));
    // The gap at C3 keeps its place as none, so the 5 stays in the fourth column.
    EXPECT_EQ(rows[2], cells({"Apple", "1.5", none, "5"}));
    EXPECT_EQ(rows[3], cells({"Pear", "2", "TRUE", "FALSE"}));
    EXPECT_EQ(rows[4], cells({"2024-03-05", "2024-03-05 09:05:30", "09:05:30", "0.3"}));
    // openpyxl stores formulas without a cached value, numbers with 16 significant digits, and an empty text
    // as an inline string without a value.
    EXPECT_EQ(rows[5], cells({none, "-0.5", "1e+21", "123456789012345700"}));
    // A row with values runs to the sheet's width of four, here with none at its end, while the
    // empty row at index 0 yields no cells at all.
    EXPECT_EQ(rows[6], cells({"line\nbreak", "  padded  ", "Ünïcödé ✓", none}));
    EXPECT_EQ(data->sheets[1].row(0).cells(), cells({"only", "row"}));
    const auto middle = rowsOf(data->sheets[2]);
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle[2], cells({none, none, "lonely"}));
}

// LibreOffice stores plain booleans as the numbers 1 and 0; only formula results keep the boolean type.
const std::vector<Cells> kLibreOfficeZeta{
        {},
        cells({"Name", "Price", "Note", "Qty"}),
        cells({"Apple", "1.5", none, "5"}),
        cells({"Pear", "2", "1", "0"}),
        cells({"2024-03-05", "2024-03-05 09:05:30", "0.1", "-12.25"}),
        cells({"3", "Apple!", "#DIV/0!", "TRUE"}),
        cells({"Bold rich text", "Apple", none, none}),
};

TEST(XlsxReaderTest, ReadsWhatLibreOfficeWrites)
{
    const auto data = XlsxReader::read(fixture("libreoffice.xlsx"), XlsxReader::Pass::Strict);
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    EXPECT_EQ(sheetNames(*data), kSheetOrder);
    const auto rows = rowsOf(data->sheets[0]);
    // The loop indexes the expected rows by the count of the rows read, so the two sizes have to
    // agree first.
    ASSERT_EQ(rows.size(), kLibreOfficeZeta.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], kLibreOfficeZeta[i]);
    }
    EXPECT_EQ(rowsOf(data->sheets[2]).back(), cells({none, none, "lonely"}));
}

TEST(XlsxReaderTest, StrictOoxmlNeedsTheLenientPass)
{
    const QByteArray bytes = fixture("strict.xlsx");
    // The strict pass must report failure here and not return a partial reading, otherwise a
    // caller couldn't tell that the lenient pass is needed.
    EXPECT_FALSE(XlsxReader::read(bytes, XlsxReader::Pass::Strict).ok());
    const auto data = XlsxReader::read(bytes, XlsxReader::Pass::Lenient);
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    EXPECT_EQ(sheetNames(*data), kSheetOrder);
    // Without cell references the cells of a row close up: the gap in row 3 is lost, the rest reads the same.
    const auto rows = rowsOf(data->sheets[0]);
    ASSERT_EQ(rows.size(), kLibreOfficeZeta.size());
    // The rows compared have no gap before a value, so closing up doesn't change them; the one at
    // index 6 has its gaps at the end. The row at index 2 would read Apple, 1.5, 5 and then none.
    EXPECT_EQ(rows[1], kLibreOfficeZeta[1]);
    EXPECT_EQ(rows[5], kLibreOfficeZeta[5]);
    EXPECT_EQ(rows[6], kLibreOfficeZeta[6]);
}

TEST(XlsxReaderTest, DamagedPackagesFailBothPasses)
{
    for (const char* name : {"corrupt.xlsx", "not_a_zip.xlsx", "bomb.xlsx"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(name);
        for (const auto pass : {XlsxReader::Pass::Strict, XlsxReader::Pass::Lenient}) {
            const auto data = XlsxReader::read(bytes, pass);
            // Just the failure is asserted, not its code, so the reader may refuse a file for
            // whichever fault it meets first.
            EXPECT_FALSE(data.ok());
        }
    }
}

TEST(XlsxReaderTest, LimitsBoundWhatAPackageMayCost)
{
    const QByteArray bytes = fixture("libreoffice.xlsx");

    const struct
    {
        const char* name;
        // A pointer to member lets each case name the one field it lowers. All the fields used
        // here therefore have to be qint64.
        qint64 XlsxReader::Limits::*limit;
        qint64 value;
    } cases[] = {
            {"one entry's size", &XlsxReader::Limits::maxEntryBytes, 1000},
            {"all entries' size", &XlsxReader::Limits::maxTotalBytes, 4000},
            {"entry count", &XlsxReader::Limits::maxEntries, 3},
            {"cell count", &XlsxReader::Limits::maxCells, 20},
            {"sheet count", &XlsxReader::Limits::maxSheets, 2},
            {"file size", &XlsxReader::Limits::maxFileBytes, 7000},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XlsxReader::Limits limits;
        // The other limits keep their defaults, so the refusal comes from this one. The sheet
        // limit of 2 is below the fixture's three sheets, and the cell limit of 20 is below the 21
        // values in Zeta alone.
        limits.*c.limit = c.value;
        for (const auto pass : {XlsxReader::Pass::Strict, XlsxReader::Pass::Lenient}) {
            const auto data = XlsxReader::read(bytes, pass, limits);
            ASSERT_FALSE(data.ok());
            EXPECT_EQ(data.error().code, int(SheetError::Limit)) << data.error().message.toStdString();
        }
    }
    // The same bytes pass under the default limits, which shows that the failures above came from
    // the lowered values and not from the fixture.
    EXPECT_TRUE(XlsxReader::read(bytes, XlsxReader::Pass::Lenient).ok());
}

// What is passed as before lands inside the worksheet element ahead of the sheet data, which is
// where a dimension element belongs.
QByteArray packageWithSheet(const QByteArray& sheetData, const QByteArray& before = {})
{
    XlsxPackage package;
    package.addSheet(QStringLiteral("S"), before + "<sheetData>" + sheetData + "</sheetData>");
    return package.bytes();
}

TEST(XlsxReaderTest, RefusesHostileOrAbsurdSheets)
{
    // A bound of the sheet is a limit, which the caller takes as final; damaged XML only fails this pass.
    const struct
    {
        const char* name;
        QByteArray bytes;
        // The limit cases sit just past the edge: XFD is 24 * 676 + 6 * 26 + 4 = 16384, so XFE is
        // column 16385, and row 1048577 follows the last one. The long run of letters would
        // overflow a 32-bit number at its eighth letter, so the reader has to stop before it
        // multiplies that far.
        SheetError code;
    } cases[] = {
            {"row beyond the last row",
             packageWithSheet(R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"),
             SheetError::Limit},
            {"column beyond XFD",
             packageWithSheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"),
             SheetError::Limit},
            {"absurd column letters",
             packageWithSheet(R"(<row r="1"><c r="AAAAAAAAAAAAAAA1"><v>1</v></c></row>)"),
             SheetError::Limit},
            {"negative row",
             packageWithSheet(R"(<row r="-3"><c r="A1"><v>1</v></c></row>)"),
             SheetError::Format},
            {"malformed xml", packageWithSheet(R"(<row r="1"><c r="A1"><v>1</c></row>)"), SheetError::Format},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto pass : {XlsxReader::Pass::Strict, XlsxReader::Pass::Lenient}) {
            const auto data = XlsxReader::read(c.bytes, pass);
            ASSERT_FALSE(data.ok());
            EXPECT_EQ(data.error().code, int(c.code)) << data.error().message.toStdString();
        }
    }
}

TEST(XlsxReaderTest, ExpandsNoEntities)
{
    XlsxPackage package;
    package.addSheet(
            QStringLiteral("S"),
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&big;</t></is></c></row></sheetData>",
            "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY big \"&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>");
    // Expanded, big would come to six times ten letters, a text of 60. The read has to fail
    // instead of returning that text or dropping the reference, and this even in the lenient pass,
    // which forgives more. The entity ext is declared but not used by the cell.
    EXPECT_FALSE(XlsxReader::read(package.bytes(), XlsxReader::Pass::Lenient).ok());
}

TEST(XlsxReaderTest, ValueTextForms)
{
    // Cell type, style (1 is a date format, 2 a time, 3 a date and time), stored value, expected text.
    const struct
    {
        // Numbers are expected in the shortest text that reads back as the same double, in plain
        // form when it is no longer than the exponent form. So 0.001 stays, being as long as
        // 1e-03, while 0.0002 becomes 2e-04. Doubles just above 1 lie about 2.2e-16 apart, which
        // is why 1.0000000000000001 turns into 1 but 1.0000000000000002 survives.
        const char* cell;
        // Set to none when the cell has no value, as for a formula without a cached result. A
        // formula whose cached text is empty expects an empty text instead.
        std::optional<const char*> text;
    } cases[] = {
            {R"(<c r="A1"><v>42</v></c>)", "42"},
            {R"(<c r="A1"><v>42.0</v></c>)", "42"},
            {R"(<c r="A1"><v>4.2E1</v></c>)", "42"},
            {R"(<c r="A1"><v>-0</v></c>)", "0"},
            {R"(<c r="A1"><v>0.1</v></c>)", "0.1"},
            {R"(<c r="A1"><v>1.0000000000000002</v></c>)", "1.0000000000000002"},
            {R"(<c r="A1"><v>123456789012345678</v></c>)", "123456789012345680"},
            {R"(<c r="A1"><v>1.5E-7</v></c>)", "1.5e-07"},
            // Decimals already in their shortest form are taken as written; the rest are rewritten.
            {R"(<c r="A1"><v>0.37</v></c>)", "0.37"},
            {R"(<c r="A1"><v>-12345678.9</v></c>)", "-12345678.9"},
            {R"(<c r="A1"><v>0.001</v></c>)", "0.001"},
            {R"(<c r="A1"><v>0.0002</v></c>)", "2e-04"},
            {R"(<c r="A1"><v>1.50</v></c>)", "1.5"},
            {R"(<c r="A1"><v>.5</v></c>)", "0.5"},
            {R"(<c r="A1"><v>0.30000000000000004</v></c>)", "0.30000000000000004"},
            {R"(<c r="A1"><v>1.0000000000000001</v></c>)", "1"},
            {R"(<c r="A1" t="n"><v>007</v></c>)", "7"},
            {R"(<c r="A1" t="b"><v>1</v></c>)", "TRUE"},
            {R"(<c r="A1" t="b"><v>0</v></c>)", "FALSE"},
            {R"(<c r="A1" t="e"><v>#N/A</v></c>)", "#N/A"},
            {R"(<c r="A1" t="str"><f>A2</f><v>cached</v></c>)", "cached"},
            {R"(<c r="A1" t="str"><f>""</f><v></v></c>)", ""},
            {R"(<c r="A1"><f>1+1</f></c>)", none},
            {R"(<c r="A1" s="5"/>)", none},
            {R"(<c r="A1" t="d"><v>2024-03-05T00:00:00Z</v></c>)", "2024-03-05"},
            {R"(<c r="A1" t="d"><v>2024-03-05T09:05:30.000</v></c>)", "2024-03-05 09:05:30"},
            {R"(<c r="A1" t="inlineStr"><is><r><t>a</t></r><r><t xml:space="preserve"> b</t></r></is></c>)",
             "a b"},
            {R"(<c r="A1" t="inlineStr"><is><t>tab_x0009_here</t></is></c>)", "tab\there"},
            {R"(<c r="A1" s="1"><v>45356</v></c>)", "2024-03-05"},
            {R"(<c r="A1" s="1"><v>1</v></c>)", "1900-01-01"},
            {R"(<c r="A1" s="2"><v>0.378819444444444</v></c>)", "09:05:30"},
            {R"(<c r="A1" s="3"><v>45356.5</v></c>)", "2024-03-05 12:00:00"},
            {R"(<c r="A1" s="4"><v>45356.5</v></c>)", "45356.5"},
    };

    // A cell's s attribute counts the entries of cellXfs from 0. The entry in cellStyleXfs must
    // not be counted: it would shift the list by one, s="1" would then find format 0, and 45356
    // would stay a number. Format 165 contains the letters d and y, but within a quoted literal,
    // so its cells are not dates.
    const QByteArray styles =
            R"(<numFmts><numFmt numFmtId="164" formatCode="[$-409]d\-mmm\-yy;@"/>)"
            R"(<numFmt numFmtId="165" formatCode="&quot;day&quot; 0.0"/></numFmts>)"
            R"(<cellStyleXfs count="1"><xf numFmtId="22"/></cellStyleXfs>)"
            R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="21"/><xf numFmtId="22"/>)"
            R"(<xf numFmtId="165"/></cellXfs>)";
    // Two date cases depend on detail. Serial 1 is 1900-01-01, yet 45356 is 2024-03-05 only if the
    // day count includes the 29 February 1900 that never was. The time 0.378819444444444 is a hair
    // under 32730 of 86400 seconds, so cutting it off instead of rounding would give 09:05:29.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        XlsxPackage package;
        package.setStyles(styles);
        package.addSheet(QStringLiteral("S"),
                         QByteArray("<sheetData><row r=\"1\">") + c.cell + "</row></sheetData>");
        const auto data = XlsxReader::read(package.bytes(), XlsxReader::Pass::Strict);
        ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
        // A row whose single cell has no value still counts as a row, so this holds for the none
        // cases too.
        ASSERT_EQ(data->sheets.at(0).rowCount(), 1);
        const std::optional<QString> got = data->sheets[0].row(0).cell(0);
        const std::optional<QString> want =
                c.text ? std::optional<QString>(QString::fromUtf8(*c.text)) : std::nullopt;
        // Comparing the optionals keeps no value and empty text apart, which comparing plain
        // strings would not.
        EXPECT_EQ(got, want);
    }
}

TEST(XlsxReaderTest, SheetsOutsideTheFastRoadReadTheSame)
{
    const struct
    {
        const char* name;
        // The latin-1 case brings its own XML declaration here, which replaces the default UTF-8
        // one. Its byte E9 is not valid UTF-8 where it stands, so it reads as é only if the
        // declared encoding is followed.
        QByteArray prolog;
        QByteArray body;
        const char* text;
    } cases[] = {
            // The fast scanner reads UTF-8 only; the full reader takes over.
            {"latin-1 sheet",
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n",
             "<sheetData><row r=\"1\"><c r=\"A1\" "
             "t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row></sheetData>",
             "café"},
            {"rows inside a wrapper element",
             {},
             "<ext><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData></ext>",
             "7"},
            {"comments and character data",
             {},
             "<sheetData><!-- c --><row r=\"1\"><c r=\"A1\" "
             "t=\"str\"><v><![CDATA[a<b]]></v></c></row></sheetData>",
             "a<b"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XlsxPackage package;
        package.addSheet(QStringLiteral("S"), c.body, c.prolog);
        // The strict pass is used, so the change to the full reader has to happen within that pass
        // and can't be left to the lenient one.
        const auto data = XlsxReader::read(package.bytes(), XlsxReader::Pass::Strict);
        ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
        EXPECT_EQ(data->sheets.at(0).row(0).cells(), cells({c.text}));
    }
}

TEST(XlsxReaderTest, LenientPassReadsDamagedValuesAsNone)
{
    XlsxPackage package;
    package.setSharedStrings(R"(<si><t>zero</t></si>)");
    package.addSheet(QStringLiteral("S"),
                     R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>7</v></c>)"
                     R"(<c r="C1"><v>abc</v></c><c r="D1"><v>4</v></c></row></sheetData>)");
    // The table holds one string, so index 7 points past its end, and abc is no number. In the
    // strict pass such values fail the whole read.
    EXPECT_FALSE(XlsxReader::read(package.bytes(), XlsxReader::Pass::Strict).ok());
    const auto data = XlsxReader::read(package.bytes(), XlsxReader::Pass::Lenient);
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    // Each damaged value becomes none in its own place, so the 4 from D1 stays in the fourth
    // column.
    EXPECT_EQ(data->sheets.at(0).row(0).cells(), cells({"zero", none, none, "4"}));
}

TEST(XlsxReaderTest, EmptyRowsCostNothing)
{
    // The last row a sheet may have, after a million empty ones, and a gap in the middle.
    const auto data = XlsxReader::read(
            packageWithSheet(
                    R"(<row r="2"><c r="B2"><v>5</v></c></row>)"
                    R"(<row r="1048576"><c r="A1048576" t="inlineStr"><is><t>last</t></is></c></row>)"),
            XlsxReader::Pass::Strict);
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    const ExcelSheet& sheet = data->sheets.at(0);
    EXPECT_EQ(sheet.rowCount(), 1048576);
    // The row count reaches to the last row, but just the two rows with values are stored. The
    // empty rows looked up next, at 0 and 500000, have no storage behind them.
    EXPECT_EQ(sheet.storedRowCount(), 2);
    EXPECT_TRUE(sheet.row(0).isEmpty());
    EXPECT_TRUE(sheet.row(500000).isEmpty());
    EXPECT_EQ(sheet.row(1).cells(), cells({none, "5"}));
    // Row indices start at 0, so row 1048576 is found at 1048575. Column B of the other row sets
    // the width of two, hence the none at the end.
    EXPECT_EQ(sheet.row(1048575).cells(), cells({"last", none}));
}

// A row per number with one value in the last column (XFD), its <dimension> saying so: some 11 KB on disk
// for 1,220 rows.
QByteArray farRightRows(int rows)
{
    QByteArray data;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        // The value equals the row number, so a test can tell whether a value came back in its own
        // row. For r = 1 the cell is XFD1 with the value 1.
        data += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>" + n + "</v></c></row>";
    }
    return packageWithSheet(data, "<dimension ref=\"XFD1:XFD" + QByteArray::number(rows) + "\"/>");
}

TEST(XlsxReaderTest, AValueFarRightCostsItsValueNotTheRowsWidth)
{
    // 1,220 rows read 16,384 columns wide are 19,988,480 cells of the 20 million; one row more is beyond.
    const QByteArray within = farRightRows(1220);
    // 1,221 rows of 16,384 columns come to 20,004,864 cells. The limit thus goes by rows times
    // width, although just one value per row is stored.
    const QByteArray beyond = farRightRows(1221);
    for (const auto pass : {XlsxReader::Pass::Strict, XlsxReader::Pass::Lenient}) {
        const auto data = XlsxReader::read(within, pass);
        ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
        const ExcelSheet& sheet = data->sheets.at(0);
        EXPECT_EQ(sheet.rowCount(), 1220);
        // The rows keep their values, not the 16,383 gaps before each.
        EXPECT_EQ(sheet.storedCellCount(), 1220);
        // The first row, one in the middle and the last. Index 611 is row 612 and holds the value
        // 612, hence the row + 1 below.
        for (const int row : {0, 611, 1219}) {
            const ExcelRow cells = sheet.row(row);
            // The size is the width the row is read at, not the single value it stores.
            EXPECT_EQ(cells.size(), kMaxSheetColumns);
            EXPECT_EQ(cells.cell(kMaxSheetColumns - 1), QString::number(row + 1));
            EXPECT_EQ(cells.cell(kMaxSheetColumns - 2), none);
            EXPECT_EQ(cells.cell(0), none);
            EXPECT_EQ(cells.firstFilledColumn(), kMaxSheetColumns - 1);
        }

        const auto refused = XlsxReader::read(beyond, pass);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, int(SheetError::Limit)) << refused.error().message.toStdString();
    }
}

TEST(XlsxReaderTest, RowsWithFewValuesReadAsRowsKeptWhole)
{
    // Far apart values, an empty text, a value left of an earlier one (taken by the lenient pass only, the
    // later value winning), and a row wider than all others that sets the width.
    const QByteArray sheetData =
            R"(<row r="1"><c r="B1"><v>1</v></c><c r="AA1" t="inlineStr"><is><t></t></is></c>)"
            R"(<c r="ZZ1"><v>3</v></c></row>)"
            R"(<row r="2"><c r="C2"><v>9</v></c><c r="A2"><v>7</v></c><c r="C2"><v>8</v></c></row>)"
            R"(<row r="3"><c r="A3"><v>4</v></c><c r="BA3"><v>5</v></c></row>)";
    // The strict pass refuses the sheet because A2 and a second C2 come after the first C2, while
    // it expects columns in rising order.
    EXPECT_FALSE(XlsxReader::read(packageWithSheet(sheetData), XlsxReader::Pass::Strict).ok());
    const auto data = XlsxReader::read(packageWithSheet(sheetData), XlsxReader::Pass::Lenient);
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    const ExcelSheet& sheet = data->sheets.at(0);
    const int width = 26 * 26 + 26; // ZZ
    // The expected rows are written out at full width and filled with none, so the comparison also
    // checks every gap between the values.
    Cells first(size_t(width), none);
    first[1] = QStringLiteral("1");
    // AA is the 27th column, index 26. Its empty text is a value and has to come back as one, not
    // as a gap.
    first[26] = QString();
    first[width - 1] = QStringLiteral("3");
    Cells second(size_t(width), none);
    second[0] = QStringLiteral("7");
    second[2] = QStringLiteral("8");
    Cells third(size_t(width), none);
    third[0] = QStringLiteral("4");
    // BA is 2 * 26 + 1 = 53, so its index is 52.
    third[52] = QStringLiteral("5");
    EXPECT_EQ(rowsOf(sheet), (std::vector<Cells>{first, second, third}));
    EXPECT_EQ(sheet.row(0).firstFilledColumn(), 1);
    // A2 comes after C2 in the XML, so the first filled column has to follow the column order and
    // not the order of arrival.
    EXPECT_EQ(sheet.row(1).firstFilledColumn(), 0);
}

// Forty sheets of a 2 KB package naming one worksheet whose only row is the last one: each sheet would be
// read again from the same part.
TEST(XlsxReaderTest, SheetsSharingOnePartAreRefused)
{
    XlsxPackage package;
    package.addSheet(QStringLiteral("S1"),
                     R"(<sheetData><row r="1048576"><c r="A1048576"><v>1</v></c></row></sheetData>)");
    // Adds S2 to S40, whose relationships all lead to the part of S1 at index 0.
    for (int i = 2; i <= 40; ++i)
        package.addSheetSharingPart(QStringLiteral("S%1").arg(i), 0);
    for (const auto pass : {XlsxReader::Pass::Strict, XlsxReader::Pass::Lenient}) {
        const auto data = XlsxReader::read(package.bytes(), pass);
        ASSERT_FALSE(data.ok());
        // The message is checked because a bare failure could have another cause; the word ties
        // the refusal to the shared part.
        EXPECT_TRUE(data.error().message.contains(QStringLiteral("share")))
                << data.error().message.toStdString();
    }
}

TEST(XlsxReaderTest, AStoppedReadIsCancelled)
{
    std::stop_source stop;
    // The stop is requested before the read begins, so the outcome doesn't depend on timing. The
    // fixture reads well otherwise, which leaves the stop as the cause of the failure.
    stop.request_stop();
    const auto data =
            XlsxReader::read(fixture("libreoffice.xlsx"), XlsxReader::Pass::Strict, {}, stop.get_token());
    ASSERT_FALSE(data.ok());
    // Cancelled has its own code, so a caller can tell a stopped read from a damaged file.
    EXPECT_EQ(data.error().code, int(SheetError::Cancelled));
}

TEST(XlsxReaderTest, SheetsShareOneTextStore)
{
    XlsxPackage package;
    package.setSharedStrings(R"(<si><t>same</t></si>)");
    package.addSheet(QStringLiteral("A"),
                     R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData>)");
    package.addSheet(QStringLiteral("B"),
                     R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>0</v></c></row>)"
                     R"(</sheetData>)");
    const auto data = XlsxReader::read(package.bytes(), XlsxReader::Pass::Strict);
    ASSERT_TRUE(data.ok()) << data.error().message.toStdString();
    // Both sheets have to refer to the same store; two stores with equal content would not do.
    EXPECT_EQ(data->sheets[0].texts(), data->sheets[1].texts());
    // The shared string is kept once, whichever cells show it.
    EXPECT_EQ(data->sheets[0].texts()->size(), 4);
    EXPECT_EQ(data->sheets[1].row(0).cells(), cells({"same", "same"}));
}

} // namespace
} // namespace orv
