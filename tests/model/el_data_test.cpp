/*
 * Checks the live canvas element against its stored form: loading, saving, creating, copying,
 * rotating, aligning and inline text editing. Stored geometry is in printer dots and live geometry
 * in screen pixels, so the display-to-print ratio runs through much of the arithmetic. The fixture
 * pins the language, clock, text measurer and screen scale, because default texts, ids and sizes
 * depend on them. Helper functions build stored elements whose values are chosen to expose lost
 * fields and rounding, and the round-trip test sends the whole set through fromElement and
 * toTElementIfNeeded at several scales.
 */
#include "model/el_data.h"

#include "barcode/barcode_1d.h"
#include "base/screen_utils.h"
#include "base/style_utils.h"
#include "base/template_utils_display.h"
#include "base/time_utils.h"
#include "exif_jpeg.h"
#include "fake_text_measurer.h"
#include "model/el_background_style.h"
#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_image_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_line_style.h"
#include "model/el_logo_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_shape_style.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace orv {
namespace {

// 2023-11-14 22:13:20 UTC.
constexpr qint64 kNowMs = 1700000000000;

/// Sets the canvas scale for one test and puts back one pixel per dot afterwards.
class ScopedMm1
{
public:
    // The two arguments are pixels and the millimetres they cover, so 3.2 becomes 3200 over 1000.
    // With eight dots per millimetre that is 8 ÷ 3.2 = 2.5 dots per pixel.
    explicit ScopedMm1(double mm1) { ScreenUtils::init1MM(mm1 * 1000, 1000); }

    // This returns to a fixed 8, not to the scale that was active before. Nesting inside the
    // fixture works because the fixture's own scale is 8 too.
    ~ScopedMm1() { ScreenUtils::init1MM(8, 1); }

    // A copy would reset the scale as soon as it was destroyed, while the first object was still
    // meant to hold it.
    ScopedMm1(const ScopedMm1&) = delete;
    ScopedMm1& operator=(const ScopedMm1&) = delete;
};

// Gives each test a standing clock, a predictable text measurer and one pixel per dot. The members
// are built before SetUp runs and destroyed in reverse order, so the scale is put back first and
// the clock last.
class ElDataTest : public ::testing::Test
{
protected:
    // The expected placeholder, and the width measured from it, are those of the English text.
    void SetUp() override { StyleUtils::setLanguage(QStringLiteral("en")); }

    // The clock takes microseconds, hence the factor of 1000 on a millisecond constant. It stands
    // still unless a test advances it, which makes generated ids predictable.
    TimeUtils::ScopedClock clock{kNowMs * 1000};
    ScopedFakeMeasurer fake;
    ScopedMm1 scale{8};
};

// Builds content whose text and single part agree. Passing kQuote as the origin makes an element
// that counts as quoting another one.
Content partsContent(const QString& text, int from = CustomData::kFixedText)
{
    CustomData part;
    part.from = from;
    part.content = text;
    return Content(text, std::vector<CustomData>{part});
}

// Builds a stored element by writing a typed style to its string form. The sizes are odd and one
// position is negative, so a rounding error at an uneven scale shows. The lock flag and source
// type vary with the type code: an even code is locked, and a code divisible by 3 has no source
// type, so true, false and absent values all occur across the set.
TElement storedElement(ElementType type, ElStyle&& style, std::vector<Content> contents = {})
{
    TElement element;
    element.type = elementTypeCode(type);
    // The ids lie just below the pinned time, apart from one another as long as the type codes
    // differ.
    element.id = kNowMs - 1000 + element.type;
    element.width = 203;
    element.height = 97;
    element.startX = 37;
    element.startY = -13;
    element.zOrder = 3;
    element.style = style.toStyle();
    element.contents = std::move(contents);
    element.isLock = element.type % 2 == 0;
    element.sourceType = element.type % 3 == 0 ? std::optional<int>() : std::optional<int>(element.type % 2);
    return element;
}

// Makes a default style, lets the callback change it and returns it, so a style can be set up
// inside a call's argument list.
template <typename Style>
Style styled(auto&& change)
{
    Style style;
    change(style);
    return style;
}

// Builds one 80 × 40 table cell at its grid place; row 1 and column 1 give the position 2 + 80 =
// 82 and 2 + 40 = 42. A combineId of 0 marks a cell outside any merge. The lock flag and source
// type that storedElement derives from the type code are overwritten with fixed values.
TElement cellElement(int row, int col, qint64 combineId, qint64 id)
{
    ElTableCellStyle style;
    style.row = row;
    style.col = col;
    TElement cell =
            storedElement(ElementType::TableCell, std::move(style), {partsContent(QStringLiteral("c"))});
    cell.id = id;
    cell.combineId = combineId;
    cell.startX = 2 + col * 80;
    cell.startY = 2 + row * 40;
    cell.width = 80;
    cell.height = 40;
    cell.isLock = false;
    cell.sourceType = 0;
    return cell;
}

// A 2 × 2 table whose top row is one merged cell.
TElement mergedTable()
{
    // This id ties the merge together: both top cells name it as their combineId, and the entry in
    // combineCells carries it as its own id. The three places must agree.
    const qint64 mergedId = kNowMs - 5;
    TElement table = storedElement(ElementType::Table, styled<ElTableStyle>([](ElTableStyle& s) {
                                       s.rowCount = 2;
                                       s.colCount = 2;
                                       s.lineWidth = 3;
                                   }));
    table.cells = {cellElement(0, 0, mergedId, kNowMs - 4),
                   cellElement(0, 1, mergedId, kNowMs - 3),
                   cellElement(1, 0, 0, kNowMs - 2),
                   cellElement(1, 1, 0, kNowMs - 1)};
    // The merged cell covers columns 0 to 1 of the top row: its start stays at the default, and
    // maxCol is the last column covered, not a count.
    ElTableCellStyle merged;
    merged.combined = true;
    merged.maxCol = 1;
    TElement mergedCell = storedElement(ElementType::TableCell, std::move(merged), {partsContent("m")});
    mergedCell.id = mergedId;
    table.combineCells = {mergedCell};
    // The second column is 96 wide and the second row 48 high, although the cells themselves store
    // 80 and 40. The two sets of numbers differ so that one cannot stand in for the other on the
    // way back.
    table.colWidths = {CellNum{80.0}, CellNum{96.0}};
    table.rowHeights = {CellNum{40.0}, CellNum{48.0}};
    return table;
}

// One stored element of every kind, each in the form the writer produces.
std::vector<TElement> everyKind()
{
    // Tests pick entries by position: 0 is the image and 1 is the text. Keep these two in front
    // when adding kinds.
    std::vector<TElement> elements;
    elements.push_back(storedElement(ElementType::Image,
                                     styled<ElImageStyle>([](ElImageStyle& s) {
                                         s.effect = 2;
                                         s.threshold = 100;
                                         s.rotation = 270;
                                     }),
                                     {Content(QStringLiteral("Velmora/tempaltes/t1/image1.png"))}));
    // The first content has a part list and the second has none, so both forms go through the
    // round trip.
    elements.push_back(
            storedElement(ElementType::Text,
                          styled<ElTextStyle>([](ElTextStyle& s) {
                              s.bold = true;
                              s.fontSize = 24;
                              s.rotation = 90;
                          }),
                          {partsContent(QStringLiteral("Hello")), Content(QStringLiteral("page 2"))}));
    elements.push_back(storedElement(ElementType::Line, styled<ElLineStyle>([](ElLineStyle& s) {
                                         s.lineWidth = 6;
                                         s.lineType = 2;
                                     })));
    elements.push_back(storedElement(ElementType::Barcode,
                                     styled<ElBarcodeStyle>([](ElBarcodeStyle& s) {
                                         s.barcodeType = 16;
                                         s.rotation = 90;
                                     }),
                                     {Content(QStringLiteral("4006381333931"))}));
    elements.push_back(storedElement(ElementType::QR,
                                     styled<ElQRCodeStyle>([](ElQRCodeStyle& s) { s.qrType = 3; }),
                                     {Content(QStringLiteral("https://example.org"))}));
    elements.push_back(storedElement(ElementType::Date,
                                     styled<ElDateStyle>([](ElDateStyle& s) {
                                         // The time must be fixed. With timeType 0 the clock would
                                         // replace the stored 1600000000000 on loading and the
                                         // result could not equal the original.
                                         s.timeType = 1;
                                         s.time = 1600000000000;
                                     }),
                                     {Content(QStringLiteral("2020-09-13 12:26:40"))}));
    elements.push_back(storedElement(ElementType::Logo,
                                     styled<ElLogoStyle>([](ElLogoStyle& s) { s.scale = 1; }),
                                     {Content(QStringLiteral("Velmora/materials/material_a.png"))}));
    elements.push_back(storedElement(ElementType::Shape, styled<ElShapeStyle>([](ElShapeStyle& s) {
                                         s.shape = 2;
                                         s.isFill = true;
                                     })));
    elements.push_back(storedElement(ElementType::Background,
                                     styled<ElBackgroundStyle>([](ElBackgroundStyle& s) {
                                         s.effect = 3;
                                         s.shapeType = 1;
                                     }),
                                     {Content(QStringLiteral("Velmora/tempaltes/t1/back.png"))}));
    elements.push_back(mergedTable());
    elements.push_back(cellElement(1, 1, 0, kNowMs - 77));
    // These kinds are all stored with a text style and a content that has no part list.
    for (const ElementType type : {ElementType::TemplateQR,
                                   ElementType::Excel,
                                   ElementType::Pdf,
                                   ElementType::ImageSet,
                                   ElementType::TextEntry})
        elements.push_back(storedElement(type, ElTextStyle(), {Content(QStringLiteral("x"))}));
    elements.push_back(
            storedElement(ElementType::LineSegment, styled<ElLineSegmentStyle>([](ElLineSegmentStyle& s) {
                              // Fractional ends show that line segment coordinates are not rounded
                              // to whole dots the way frame sizes are.
                              s.x1 = 1.5;
                              s.y1 = 2;
                              s.x2 = 30.25;
                              s.y2 = 2;
                          })));
    // Sharing and quoting flags away from their defaults, and absent, must come back as they were.
    TElement& text = elements[1];
    text.isReferred = true;
    text.refers = std::vector<qint64>{kNowMs - 9, kNowMs - 8};
    text.isEditable = false;
    text.isReferencable = false;
    text.isLocalOnly = true;
    text.isSharable = false;
    // Both names refer into the vector, so nothing may be appended after this point: growth would
    // move the elements and leave the references dangling.
    TElement& image = elements[0];
    // An empty optional is a state of its own, different from false, and has to stay empty after
    // loading and saving.
    image.isReferred.reset();
    image.refers.reset();
    image.isEditable.reset();
    image.isReferencable.reset();
    image.isLocalOnly.reset();
    image.isSharable.reset();
    return elements;
}

// Loading divides dots by the ratio and saving multiplies them again. At ratio 2.5 a width of 203
// dots lives as 81.2 pixels and must return as 203, so the live frame has to keep its fractions.
TEST_F(ElDataTest, StoredElementsComeBackEqualAtEveryScale)
{
    // 8: one pixel per dot; 3.2: ratio 2.5; 3.7795: a 96 dpi screen; 13.37: a zoomed canvas.
    for (const double mm1 : {8.0, 3.2, 3.7795, 13.37}) {
        // The scale has to be set before loading, since both directions must use the same ratio.
        // It hides the fixture's member of the same name for one pass of the loop.
        ScopedMm1 scale(mm1);
        for (const TElement& stored : everyKind()) {
            SCOPED_TRACE(QStringLiteral("mm1 %1, type %2").arg(mm1).arg(stored.type).toStdString());
            const ElDataPtr live = ElData::fromElement(stored);
            ASSERT_TRUE(live);
            const auto back = ElData::toTElementIfNeeded(*live, TemplateUtils::display2PrintRatio());
            ASSERT_TRUE(back);
            // Comparing the whole JSON text covers each field that toJson writes, including ones
            // added later, without a list of checks here.
            EXPECT_EQ(back->toJson().dump(), stored.toJson().dump());
        }
    }
}

TEST_F(ElDataTest, ReadingAtADisplayScaleScalesGeometryAndStyle)
{
    TElement stored = everyKind()[1];
    // The second argument enlarges the element while reading: 203 × 2 = 406 and -13 × 2 = -26.
    // Style lengths follow too, so the font size 24 becomes 48.
    const ElDataPtr live = ElData::fromElement(stored, 2.0);
    ASSERT_TRUE(live);
    const auto back = ElData::toTElementIfNeeded(*live, TemplateUtils::display2PrintRatio());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 406);
    EXPECT_EQ(back->height, 194);
    EXPECT_EQ(back->startX, 74);
    EXPECT_EQ(back->startY, -26);
    EXPECT_EQ(live->styleAs<ElTextStyle>()->fontSize, 48);
}

// Sizes and positions follow different rules when turned into dots. At ratio 2.5, 3.9 pixels are
// 9.75 dots, stored as 10 for a width but as 9 for a position. Halves round up, so 4.2 pixels or
// 10.5 dots give 11. Cutting goes toward zero, so -1.7 pixels or -4.25 dots give -4, not -5.
TEST_F(ElDataTest, FrameRoundsSizesToNearestAndCutsPositions)
{
    struct Case
    {
        const char* name;
        double x;
        double width;
        int startX;
        int storedWidth;
    };

    // Ratio 2.5 (3.2 pixels per millimetre).
    const Case cases[] = {
            {"9.75 dots cut, 9.75 rounded", 3.9, 3.9, 9, 10},
            {"negative positions cut toward zero", -1.7, 1.0, -4, 3},
            {"10.9 dots is 10", 4.36, 4.2, 10, 11},
            {"-3.7 dots is -3", -1.48, 0.2, -3, 1},
            {"exact dots stay", 1.2, 1.2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElFrame frame;
        frame.x = c.x;
        frame.size = QSizeF(c.width, 1);
        TElement element;
        frame.toTElement(element, 2.5);
        EXPECT_EQ(element.startX, c.startX);
        EXPECT_EQ(element.width, c.storedWidth);
    }
}

// Code 17 belongs to no element type, and loading answers with a null pointer instead of a default
// element. Callers have to test the result.
TEST_F(ElDataTest, UnknownTypeCodeGivesNoElement)
{
    TElement stored = everyKind()[1];
    stored.type = 17;
    EXPECT_FALSE(ElData::fromElement(stored));
}

TEST_F(ElDataTest, PageContents)
{
    TElement stored = storedElement(ElementType::Text,
                                    ElTextStyle(),
                                    {Content(QStringLiteral("one")),
                                     Content(QStringLiteral("two")),
                                     Content(QStringLiteral("three"))});
    // The 5 passed here does not select a page: the first content is shown. By contrast,
    // setPageIndex(5) on three contents stops at the last one.
    const ElDataPtr live = ElData::fromElement(stored, 1.0, 5);
    EXPECT_EQ(live->content->current->content, QStringLiteral("one"));
    live->content->setPageIndex(5);
    EXPECT_EQ(live->content->current->content, QStringLiteral("three"));
    live->content->setPageIndex(1);
    EXPECT_EQ(live->content->current->content, QStringLiteral("two"));
    // The shown content is the page's content itself, so an edit reaches what is saved.
    live->content->current->content = QStringLiteral("edited");
    const auto back = ElData::toTElementIfNeeded(*live, 1);
    EXPECT_EQ(back->contents[1].content, QStringLiteral("edited"));
}

// Loading gives a table cell without a part list one part holding a blank, while a text element
// keeps its missing list. The blank stands in the part only; it is not taken from the content's
// text a.
TEST_F(ElDataTest, TableCellWithoutPartsGetsABlankPart)
{
    TElement cell = storedElement(ElementType::TableCell, ElTableCellStyle(), {Content(QStringLiteral("a"))});
    TElement text = storedElement(ElementType::Text, ElTextStyle(), {Content(QStringLiteral("a"))});
    const ElDataPtr liveCell = ElData::fromElement(cell);
    ASSERT_TRUE(liveCell->content->current->list);
    ASSERT_EQ(liveCell->content->current->list->size(), 1u);
    EXPECT_EQ(liveCell->content->current->list->front().content, QStringLiteral(" "));
    EXPECT_FALSE(ElData::fromElement(text)->content->current->list);
}

// A background whose content is empty, unset or still the placeholder is dropped on saving, so the
// optional result has to be checked. Both language versions of the placeholder count, whatever
// language is active: the fixture runs in English and the Chinese one is dropped as well.
TEST_F(ElDataTest, EmptyBackgroundIsNotStored)
{
    struct Case
    {
        const char* name;
        std::optional<QString> text;
        bool stored;
    };

    const Case cases[] = {
            {"placeholder", QStringLiteral("DoubleClickInput"), false},
            {"Chinese placeholder", QStringLiteral("双击输入内容"), false},
            {"empty", QString(), false},
            {"unset", std::nullopt, false},
            {"a picture", QStringLiteral("Velmora/b.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElDataPtr background = ElData::background(QSizeF(100, 50), QSizeF(100, 50), 0, 0, 0);
        // The shown content is changed directly, so the row's text replaces whatever the factory
        // put there.
        background->content->current->content = c.text;
        EXPECT_EQ(ElData::toTElementIfNeeded(*background, 1).has_value(), c.stored);
    }
}

TEST_F(ElDataTest, FactoriesGiveTheirSizes)
{
    const ElDataPtr text = ElData::text(3, 4);
    // Fake measure: half the font size per character; "Double-click to type" at 20 pixels, plus 20.
    EXPECT_EQ(text->frame->size, QSizeF(220, 20));
    EXPECT_EQ(text->content->current->content, QStringLiteral("Double-click to type"));
    EXPECT_EQ(text->state->sourceType, 0);
    EXPECT_EQ(text->frame->x, 3);

    // Passing contents marks the element as imported: its source type is 1 instead of 0, and the
    // first row is the one shown.
    const ElDataPtr imported =
            ElData::text(0, 0, {Content(QStringLiteral("row 1")), Content(QStringLiteral("row 2"))});
    EXPECT_EQ(imported->state->sourceType, 1);
    EXPECT_EQ(imported->content->contents.size(), 2u);
    EXPECT_EQ(imported->content->current->content, QStringLiteral("row 1"));

    const ElDataPtr date = ElData::date(0, 0);
    EXPECT_EQ(date->content->current->content, QStringLiteral("2023-11-14 22:13:20"));
    // The date text has 19 characters of 10 pixels plus the same 20 extra pixels as a text
    // element, which makes 210.
    EXPECT_EQ(date->frame->size, QSizeF(19 * 10 + 20, 20));

    const ElDataPtr barcode = ElData::barcode(0, 0);
    EXPECT_EQ(barcode->content->current->content, QStringLiteral("0000"));
    // Code 128 of "0000" in code set C: start C, "00", "00", the check character (11 modules each) and
    // the 13-module stop, 57 modules of 2 pixels; the caption adds no margin. 10 mm high.
    EXPECT_EQ(barcode->frame->size, QSizeF(57 * 2, 80));
    // Text Code 128 cannot draw is measured as "0000".
    EXPECT_EQ(ElData::barcode(0, 0, {Content(QStringLiteral("条码"))})->frame->size, barcode->frame->size);

    // A QR code of "0000" is version 1: 21 modules of 4 dots.
    const ElDataPtr qr = ElData::qr(0, 0, {}, QStringLiteral("17"), QStringLiteral("Box"));
    EXPECT_EQ(qr->frame->size, QSizeF(84, 84));
    EXPECT_EQ(qr->styleAs<ElQRCodeStyle>()->relevanceId, QStringLiteral("17"));
    EXPECT_EQ(qr->styleAs<ElQRCodeStyle>()->relevanceName, QStringLiteral("Box"));
    EXPECT_TRUE(qr->styleAs<ElQRCodeStyle>()->templateCurrent);
    // Fifty lowercase letters exceed the 32 bytes that version 2 holds at the low correction level
    // but fit the 53 of version 3, which has 29 modules: 29 × 4 = 116.
    EXPECT_EQ(ElData::qr(0, 0, {Content(QString(50, u'x'))})->frame->size, QSizeF(116, 116));

    // 2 columns of 80 dots, 3 rows of 40 and four-dot lines: 172 × 136 dots.
    const ElDataPtr table = ElData::table(0, 0);
    // The grid has one more line than it has columns or rows: 2 × 80 + 3 × 4 = 172 and 3 × 40 + 4
    // × 4 = 136.
    EXPECT_EQ(table->frame->size, QSizeF(172, 136));
    EXPECT_EQ(table->styleAs<ElTableStyle>()->cells.size(), 6u);

    EXPECT_EQ(ElData::shape(0, 0)->frame->size, QSizeF(50, 50));
    EXPECT_EQ(ElData::line(0, 0)->frame->size, QSizeF(50, 24));

    // The ends are stored as canvas coordinates, not relative to the frame. They run along the
    // middle of the four-pixel box: y is 20 + 4 ÷ 2 = 22, and x goes from 10 to 10 + 50 = 60.
    const ElDataPtr segment = ElData::lineSegment(10, 20);
    EXPECT_EQ(segment->frame->size, QSizeF(50, 4));
    const auto* ends = segment->styleAs<ElLineSegmentStyle>();
    EXPECT_EQ(QPointF(ends->x1, ends->y1), QPointF(10, 22));
    EXPECT_EQ(QPointF(ends->x2, ends->y2), QPointF(60, 22));

    // The label size is kept in the style apart from the frame, the number after the two sizes
    // becomes the shape type, and a new background is locked.
    const ElDataPtr background = ElData::background(QSizeF(300, 200), QSizeF(280, 180), 2, 10, 10);
    EXPECT_TRUE(background->state->isLock);
    EXPECT_EQ(background->styleAs<ElBackgroundStyle>()->effect, 3);
    EXPECT_EQ(background->styleAs<ElBackgroundStyle>()->shapeType, 2);
    EXPECT_EQ(background->styleAs<ElBackgroundStyle>()->labelSize, QSizeF(280, 180));
}

// Lengths defined in dots or millimetres shrink with the scale, while lengths defined in pixels do
// not. At half the usual scale the line keeps its 50 pixel width, but its 24 dots of height become
// 12 pixels; the table halves on both sides, and the 10 mm barcode is 40 pixels high.
TEST_F(ElDataTest, FactoriesFollowTheScale)
{
    ScopedMm1 scale(4);
    EXPECT_EQ(ElData::line(0, 0)->frame->size, QSizeF(50, 12));
    EXPECT_EQ(ElData::table(0, 0)->frame->size, QSizeF(86, 68));
    EXPECT_EQ(ElData::barcode(0, 0)->frame->height(), 40);
}

// The box is 160 pixels wide and its height follows the picture's proportions: twice as wide as
// high gives 80, and the same picture turned by a quarter gives 320. An image honours the
// orientation tag and a logo does not.
TEST_F(ElDataTest, PictureBoxFollowsThePictureAndItsExifOrientation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(QImage(400, 200, QImage::Format_RGB32).save(plain));

    for (quint16 orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(orientation));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::jpegWithOrientation(orientation));
        // The file has to be closed before the factories open it by path, or buffered bytes might
        // not have reached the disk.
        file.close();
        // Orientations 5 to 8 keep the picture turned by a quarter.
        const QSizeF box = orientation >= 5 ? QSizeF(160, 320) : QSizeF(160, 80);
        EXPECT_EQ(ElData::image(0, 0, path)->frame->size, box);
        // A logo keeps the stored sides.
        EXPECT_EQ(ElData::logo(0, 0, path)->frame->size, QSizeF(160, 80));
    }

    const ElDataPtr missing = ElData::image(0, 0, dir.filePath(QStringLiteral("none.png")));
    // Without a readable picture the box is a 160 pixel square. For a path that does not exist the
    // content stays unset as well.
    EXPECT_EQ(missing->frame->size, QSizeF(160, 160));
    EXPECT_FALSE(missing->content->current->content);

    // A file that exists but does not decode must take the same square box, so a check for
    // existence alone is not enough.
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_EQ(ElData::image(0, 0, broken)->frame->size, QSizeF(160, 160));

    EXPECT_EQ(ElData::image(0, 0, plain)->content->current->content, plain);
    // A remote material that is not cached yet gets no picture.
    EXPECT_EQ(ElData::logo(0, 0, QStringLiteral("https://example.org/a.png"))->content->current->content,
              std::nullopt);
}

// A paste gets a new id, moves by 5 in both directions and resets the source type to 0. Its style
// and shown content are new objects, so editing the copy leaves the source alone.
TEST_F(ElDataTest, CopyForPaste)
{
    const ElDataPtr source = ElData::shape(10, 20);
    source->state->isSelected = true;
    source->state->sourceType = 1;
    // With no contents at all, the copy has to supply a blank content of its own instead of
    // following a null pointer.
    source->content->contents.clear();
    source->content->current.reset();
    const ElDataPtr copy = ElData::copyElData(*source, 3);
    ASSERT_TRUE(copy);
    // The second argument is added to the fresh id. The source took kNowMs, the next id is kNowMs
    // + 1, and the offset 3 makes kNowMs + 4.
    EXPECT_EQ(copy->id, kNowMs + 1 + 3); // the source took the id of now
    EXPECT_EQ(QPointF(copy->frame->x, copy->frame->y), QPointF(15, 25));
    EXPECT_TRUE(copy->state->isSelected);
    EXPECT_EQ(copy->state->sourceType, 0);
    EXPECT_EQ(copy->content->current->content, QStringLiteral(" "));
    EXPECT_NE(copy->style, source->style);

    const ElDataPtr text = ElData::text(0, 0);
    text->styleAs<ElTextStyle>()->bold = true;
    const ElDataPtr textCopy = ElData::copyElData(*text, 0);
    EXPECT_TRUE(textCopy->styleAs<ElTextStyle>()->bold);
    EXPECT_NE(textCopy->content->current, text->content->current);
    EXPECT_EQ(textCopy->content->current->content, text->content->current->content);

    const ElDataPtr tableElement = ElData::table(0, 0);
    const auto* table = tableElement->styleAs<ElTableStyle>();
    // The selected first cell is asserted beforehand, since otherwise the next check would prove
    // nothing. Unlike the shape above, a copied cell loses its selection.
    ASSERT_TRUE(table->cells.front()->state->isSelected);
    EXPECT_FALSE(ElData::copyElData(*table->cells.front(), 0)->state->isSelected);

    // Line segments and backgrounds cannot be copied this way: the result is null, so callers must
    // check it before use.
    EXPECT_FALSE(ElData::copyElData(*ElData::lineSegment(0, 0), 0));
    EXPECT_FALSE(ElData::copyElData(*ElData::background(QSizeF(1, 1), QSizeF(1, 1), 0, 0, 0), 0));
}

// A quarter turn swaps the sides about an unmoved centre. A 100 × 40 box at the origin has its
// centre at (50, 20), so the turned box starts at 50 - 20 = 30 and 20 - 50 = -30. The result is
// kept within 0 to 359: 270 + 270 = 540 gives 180, and 90 - 450 = -360 gives 0.
TEST_F(ElDataTest, RotateByQuarterTurns)
{
    struct Case
    {
        const char* name;
        int startRotation;
        int angle;
        bool result;
        int rotation;
        QRectF box;
    };

    const Case cases[] = {
            {"quarter turn about the centre", 0, 90, true, 90, QRectF(30, -30, 40, 100)},
            {"back the other way", 0, -90, true, 270, QRectF(30, -30, 40, 100)},
            {"half turn keeps the box", 0, 180, true, 180, QRectF(0, 0, 100, 40)},
            {"three quarters from 270", 270, 270, true, 180, QRectF(30, -30, 40, 100)},
            {"below -360", 90, -450, true, 0, QRectF(30, -30, 40, 100)},
            {"45 degrees changes nothing", 0, 45, false, 0, QRectF(0, 0, 100, 40)},
            {"135 degrees changes nothing", 90, 135, false, 90, QRectF(0, 0, 100, 40)},
            // Corrupt stored rotations near the integer limits: 2147483637 is 117 past a whole turn.
            {"near the top limit", 2147483637, 90, true, 207, QRectF(30, -30, 40, 100)},
            {"near the bottom limit", -2147483638, -90, true, 152, QRectF(30, -30, 40, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElDataPtr element = ElData::text(0, 0);
        element->frame->size = QSizeF(100, 40);
        element->style->rotation = c.startRotation;
        // The stored rotation has to be reduced before the angle is added, because 2147483637 + 90
        // does not fit an int. Reduced first, it is 117 + 90 = 207; at the other end, -118 - 90 =
        // -208 becomes 152. The angle, not the sum, must be a multiple of 90; otherwise the call
        // returns false and changes nothing.
        EXPECT_EQ(element->rotate(c.angle), c.result);
        EXPECT_EQ(element->style->rotation, c.rotation);
        EXPECT_EQ(QRectF(element->frame->x,
                         element->frame->y,
                         element->frame->width(),
                         element->frame->height()),
                  c.box);
    }
}

TEST_F(ElDataTest, ElementsMadeInOneMillisecondGetDistinctIds)
{
    // The clock stands still, as it does for a factory run, a paste or a spreadsheet import.
    std::set<qint64> ids;
    std::vector<ElDataPtr> made;
    made.push_back(ElData::text(0, 0));
    made.push_back(ElData::barcode(0, 0));
    made.push_back(ElData::table(0, 0));
    // Two copies of one source with offsets 0 and 1 come close to each other's ids, which would
    // collide if the second one started from the same base.
    made.push_back(ElData::copyElData(*made.front(), 0));
    made.push_back(ElData::copyElData(*made.front(), 1));
    for (const ElDataPtr& element : made) {
        ASSERT_TRUE(element);
        ids.insert(element->id);
        if (const auto* table = element->styleAs<ElTableStyle>()) {
            for (const auto& cell : table->cells)
                ids.insert(cell->id);
        }
    }
    // The table is the third element made, so its position in the vector matters here. Its six
    // cells and the five elements must give eleven different ids.
    const std::size_t cells = made[2]->styleAs<ElTableStyle>()->cells.size();
    EXPECT_EQ(ids.size(), made.size() + cells);

    // An id read from a file, a little ahead of this clock, is not handed out again.
    TElement stored = everyKind()[1];
    // With the clock standing still, this is exactly the id that generateId would hand out next.
    // Loading the element has to push the generator past it, or the next new element would share
    // its id.
    stored.id = ElData::generateId() + 1;
    ASSERT_TRUE(ElData::fromElement(stored));
    EXPECT_NE(ElData::generateId(), stored.id);
    EXPECT_GT(ElData::generateId(), stored.id);
}

// Two clicks count as a double click when less than 300 ms lie between them: 299 passes and 300
// does not. Each call also records its own time, which is why the third click is measured from the
// second. A click that comes too late starts the count again at 1.
TEST_F(ElDataTest, DoubleClickWithinTheInterval)
{
    const ElDataPtr element = ElData::shape(0, 0);
    clock.advanceMillis(1000);
    EXPECT_FALSE(element->isDoubleClick());
    clock.advanceMillis(299);
    EXPECT_TRUE(element->isDoubleClick());
    clock.advanceMillis(299);
    EXPECT_TRUE(element->isDoubleClick()) << "a third quick click is another double click";
    clock.advanceMillis(300);
    EXPECT_FALSE(element->isDoubleClick());
    EXPECT_EQ(element->clickCount, 1);
}

// The frame holds the box as it appears after turning, so the raw size swaps the sides back at 90
// degrees and leaves them alone at 180.
TEST_F(ElDataTest, RawSizeOfATurnedElement)
{
    const ElDataPtr element = ElData::text(0, 0);
    element->frame->size = QSizeF(40, 100);
    element->style->rotation = 90;
    EXPECT_EQ(element->getRawWidth(), 100);
    EXPECT_EQ(element->getRawHeight(), 40);
    element->style->rotation = 180;
    EXPECT_EQ(element->getRawWidth(), 40);
}

// An element is held back from pasting when it quotes another one, is a template QR, or is a table
// in which a cell quotes. The table case changes one inner cell, so the check has to look inside
// the cells and not just at the table's own content.
TEST_F(ElDataTest, ElementsThatMayNotBePastedElsewhere)
{
    const ElDataPtr plain = ElData::text(0, 0);
    EXPECT_FALSE(plain->isNoPaste());

    const ElDataPtr quoting = ElData::text(0, 0, {partsContent(QStringLiteral("123"), CustomData::kQuote)});
    EXPECT_TRUE(quoting->isNoPaste());

    const ElDataPtr templateQr = ElData::qr(0, 0);
    EXPECT_FALSE(templateQr->isNoPaste());
    templateQr->styleAs<ElQRCodeStyle>()->qrType = ElQRCodeStyle::kTemplateQR;
    EXPECT_TRUE(templateQr->isNoPaste());

    const ElDataPtr table = ElData::table(0, 0);
    EXPECT_FALSE(table->isNoPaste());
    table->styleAs<ElTableStyle>()->cells[3]->content->setContent(
            partsContent(QStringLiteral("9"), CustomData::kQuote));
    EXPECT_TRUE(table->isNoPaste());
}

TEST_F(ElDataTest, TextEntryHeightWithoutParts)
{
    const ElDataPtr entry = ElData::createElTextData(*ElData::shape(0, 0), 2);
    entry->content->setContent(Content(QStringLiteral("plain")));
    // 20 ÷ zoom + 1.5 lines of "哈" (each 10 high in the fake).
    EXPECT_EQ(ElData::getRichTextContent(*entry, 2), 25);
}

TEST_F(ElDataTest, TextEntryMarkersCycleThroughEight)
{
    // Nine serial parts are one more than there are markers, so the ninth has to start again at
    // U+2000. The quote has a marker of its own, U+2008, outside that cycle.
    std::vector<CustomData> parts;
    for (int i = 0; i < 9; ++i) {
        CustomData serial;
        serial.from = CustomData::kSerial;
        serial.content = QStringLiteral("0001");
        parts.push_back(serial);
    }
    CustomData quote;
    quote.from = CustomData::kQuote;
    // A quote is laid out with changeContent, not with content, so that is the field to fill here.
    quote.changeContent = QStringLiteral("q");
    parts.push_back(quote);

    const ElDataPtr entry = ElData::text(0, 0, {Content(QStringLiteral("x"), parts)});
    entry->type = ElementType::TextEntry;
    // Each span (4 characters and two markers, 10 pixels apiece) overflows a 50-pixel line.
    entry->frame->size.setWidth(52);
    // Creating the element has already measured text, and those entries must go so that the list
    // holds only this call's layouts.
    fake.measurer->paragraphs.clear();
    const double height = ElData::getRichTextContent(*entry, 1);
    const QStringList& laidOut = fake.measurer->paragraphs;
    // One entry comes from the height sample and ten from the parts: nine serials and one quote.
    ASSERT_EQ(laidOut.size(), 11);
    EXPECT_EQ(laidOut[0], QStringLiteral("哈"));
    for (int i = 0; i < 9; ++i) {
        const QChar marker(static_cast<char16_t>(0x2000 + i % 8));
        EXPECT_EQ(laidOut[i + 1], QString(marker) + QStringLiteral("0001") + marker) << i;
    }
    EXPECT_EQ(laidOut[10], QStringLiteral("\u2008q\u2008"));
    EXPECT_EQ(height, 20 + 15 + 10 * 10);
}

TEST_F(ElDataTest, TextEntryBox)
{
    const ElDataPtr entry = ElData::createElTextData(*ElData::shape(0, 0), 2);
    entry->frame->size.setWidth(30);
    ElData::setElTextEntrySize(*entry, 2);
    EXPECT_EQ(entry->frame->width(), 47);
    // The minimum width stays at 80 here, because 101 ÷ 2 = 50.5 is smaller than the 80 pixels of
    // the sample text.
    EXPECT_EQ(entry->frame->minWidth, 80);
    EXPECT_EQ(entry->frame->height(), 25);

    const ElDataPtr text = ElData::text(0, 0);
    const QSizeF before = text->frame->size;
    // An element that is not a text entry is left as it is, so the call may be made without
    // checking the type first.
    ElData::setElTextEntrySize(*text, 2);
    EXPECT_EQ(text->frame->size, before);
}

// The inline editor is a second element over the same content object, so typing changes the source
// directly. It takes the source's id as well, which means that an id does not tell the two apart.
// A text element's style is copied, while a barcode's style object is shared.
TEST_F(ElDataTest, InlineEditorSharesTheSourceContents)
{
    const ElDataPtr text = ElData::text(100, 50);
    text->frame->size = QSizeF(200, 30);
    const ElDataPtr editor = ElData::createElTextData(*text, 2);
    EXPECT_EQ(editor->id, text->id);
    EXPECT_EQ(editor->type, ElementType::TextEntry);
    EXPECT_EQ(editor->content, text->content);
    EXPECT_NE(editor->style, text->style);
    // The editor sits 21 ÷ zoom above its source, which is 10.5 at zoom 2 and 21 at zoom 1 in the
    // cell case below.
    EXPECT_EQ(editor->frame->y, 50 - 10.5);
    EXPECT_EQ(editor->frame->width(), 200);

    const ElDataPtr code = ElData::barcode(0, 0);
    EXPECT_EQ(ElData::createElTextData(*code, 1)->style, code->style);

    const ElDataPtr table = ElData::table(40, 60);
    const ElDataPtr cell = table->styleAs<ElTableStyle>()->cells[2];
    cell->frame->x = 3;
    cell->frame->y = 45;
    // A cell's position is relative to its table, so the table has to be passed in: x is 40 + 3 =
    // 43 and y is 60 + 45 - 21 = 84.
    const ElDataPtr cellEditor = ElData::createElTextData(*cell, 1, table.get());
    EXPECT_EQ(QPointF(cellEditor->frame->x, cellEditor->frame->y), QPointF(43, 45 - 21 + 60));
    // "最小宽度...." at 20 pixels is 80 wide in the fake; 101 ÷ zoom wins.
    EXPECT_EQ(cellEditor->frame->width(), 101);
}

// The guide sits at 100 and the box is 20 × 40. Top and Left put the near edge on it, Bottom and
// Right subtract the full side (100 - 40 = 60 and 100 - 20 = 80), and the centred cases subtract
// half of it. The other coordinate must keep its starting value of 5 or 7.
TEST_F(ElDataTest, AlignmentMovesTheBox)
{
    struct Case
    {
        Aligning aligning;
        QPointF position;
    };

    const Case cases[] = {
            {Aligning::Top, QPointF(5, 100)},
            {Aligning::Bottom, QPointF(5, 60)},
            {Aligning::Left, QPointF(100, 7)},
            {Aligning::Right, QPointF(80, 7)},
            {Aligning::CenterHorizontal, QPointF(90, 7)},
            {Aligning::CenterVertical, QPointF(5, 80)},
    };
    for (const Case& c : cases) {
        ElFrame frame;
        frame.x = 5;
        frame.y = 7;
        frame.size = QSizeF(20, 40);
        frame.scaleAligning(c.aligning, 100);
        EXPECT_EQ(QPointF(frame.x, frame.y), c.position) << int(c.aligning);
    }
}

} // namespace
} // namespace orv
