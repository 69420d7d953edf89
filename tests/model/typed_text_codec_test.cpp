/*
 * Checks the conversion between a list of typed parts and a single string in which each serial or
 * quote is wrapped in a pair of marker characters. Encoding yields that string plus a map from
 * marker to part; decoding needs both, because the string carries only the displayed text while
 * the settings live in the map. The later tests cover the neighbouring helpers: placeholders for
 * empty text, splitting into spans, and stripping markers.
 */
#include "model/typed_text_codec.h"

#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_table_cell_style.h"
#include "model/el_text_style.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace TypedTextCodec;

// Fields not passed here keep the CustomData defaults, which the round trip test relies on when it
// looks at transNum and length.
CustomData part(int from, const QString& content, qint64 id, const QString& shown = {})
{
    CustomData result;
    result.from = from;
    result.content = content;
    result.changeContent = shown;
    result.id = id;
    return result;
}

// Builds a string from code units, so that markers, which are invisible or look like spaces, stay
// readable as numbers in the expectations.
QString u(std::initializer_list<char16_t> chars)
{
    QString result;
    for (char16_t c : chars)
        result.append(QChar(c));
    return result;
}

TEST(TypedTextCodecTest, TextSerialTextQuoteRoundTrip)
{
    CustomData serial = part(CustomData::kSerial, QStringLiteral("0007"), 11);
    // These values differ from the defaults of 1 and 4 checked below, so the comparison after
    // decoding fails if the settings are not restored.
    serial.transNum = 3;
    serial.length = 6;
    const CustomData quote = part(CustomData::kQuote, QStringLiteral("41,42"), 12, QStringLiteral("Lot"));
    const std::vector<CustomData> parts{part(CustomData::kFixedText, QStringLiteral("A"), 10),
                                        serial,
                                        part(CustomData::kFixedText, QStringLiteral("B c"), 13),
                                        quote};

    const auto encoded = encode(parts);
    ASSERT_TRUE(encoded.ok());
    // A serial shows its content, while a quote shows its changeContent: "Lot" is in the string
    // and "41,42" is not. The quote's content therefore has to come back through the map.
    EXPECT_EQ(encoded->text,
              QStringLiteral("A") + u({0x2000}) + QStringLiteral("0007") + u({0x2000}) + QStringLiteral("B c")
                      + u({0x2008}) + QStringLiteral("Lot") + u({0x2008}));

    const std::vector<CustomData> back = decode(encoded->text, encoded->map);
    ASSERT_EQ(back.size(), 4U);
    EXPECT_EQ(back[0].from, CustomData::kFixedText);
    EXPECT_EQ(back[0].content, QStringLiteral("A"));
    // Typed parts come back as themselves, settings included.
    EXPECT_TRUE(back[1].sameStoredFields(serial));
    EXPECT_EQ(back[2].content, QStringLiteral("B c"));
    EXPECT_TRUE(back[3].sameStoredFields(quote));
    // A fixed text comes back as a new part of the defaults.
    EXPECT_EQ(back[2].transNum, 1);
    EXPECT_EQ(back[2].length, 4);
}

TEST(TypedTextCodecTest, MarkersCountPerKind)
{
    const std::vector<CustomData> parts{
            part(CustomData::kQuote, QStringLiteral("1"), 1, QStringLiteral("q")),
            part(CustomData::kSerial, QStringLiteral("1"), 2),
            part(CustomData::kSerial, QStringLiteral("2"), 3),
            part(CustomData::kQuote, QStringLiteral("2"), 4, QStringLiteral("r"))};
    const auto encoded = encode(parts);
    ASSERT_TRUE(encoded.ok());
    // Serials take markers from 0x2000 upwards and quotes from 0x2008 upwards, each counting on
    // its own. The order quote, serial, serial, quote thus gives 0x2008, 0x2000, 0x2001, 0x2009.
    EXPECT_EQ(encoded->text,
              u({0x2008, 'q', 0x2008, 0x2000, '1', 0x2000, 0x2001, '2', 0x2001, 0x2009, 'r', 0x2009}));
    ASSERT_NE(encoded->map.find(QChar(0x2001)), nullptr);
    EXPECT_EQ(encoded->map.find(QChar(0x2001))->id, 3);
    // Only two serials were encoded, so the third serial marker has no entry and the lookup gives
    // a null pointer.
    EXPECT_EQ(encoded->map.find(QChar(0x2002)), nullptr);
}

TEST(TypedTextCodecTest, NinthPartOfAKindIsRefused)
{
    std::vector<CustomData> parts;
    // Fills every slot of both kinds at once, which must still encode and decode without losing a
    // part.
    for (int i = 0; i < kSlotCount; ++i) {
        parts.push_back(part(CustomData::kSerial, QString::number(i), i));
        parts.push_back(part(CustomData::kQuote, QString::number(i), 100 + i, QStringLiteral("q")));
    }
    const auto eight = encode(parts);
    ASSERT_TRUE(eight.ok());
    EXPECT_EQ(decode(eight->text, eight->map).size(), parts.size());

    for (int from : {CustomData::kSerial, CustomData::kQuote}) {
        std::vector<CustomData> nine = parts;
        // One part too many of either kind fails the whole encoding.
        nine.push_back(part(from, QStringLiteral("9"), 999, QStringLiteral("q")));
        EXPECT_FALSE(encode(nine).ok());
    }
}

TEST(TypedTextCodecTest, TypedPartsWithoutTextAreLeftOutAndMarkersInTextsDropped)
{
    // The quote has content but no display text, and that alone leaves it out. Marker characters
    // inside the texts of the other parts are removed, as they would otherwise be read as the
    // start or end of a run.
    const std::vector<CustomData> parts{part(CustomData::kSerial, QString(), 1),
                                        part(CustomData::kQuote, QStringLiteral("9"), 2, QString()),
                                        part(CustomData::kFixedText, u({'a', 0x2003, 'b'}), 3),
                                        part(CustomData::kSerial, u({'1', 0x2000, '2'}), 4)};
    const auto encoded = encode(parts);
    ASSERT_TRUE(encoded.ok());
    // The empty serial still used the first slot.
    EXPECT_EQ(encoded->text, u({'a', 'b', 0x2001, '1', '2', 0x2001}));
    const auto back = decode(encoded->text, encoded->map);
    ASSERT_EQ(back.size(), 2U);
    // Index 0 is the fixed text "ab". The surviving serial is found under 0x2001, which shows that
    // the skipped one shifted the numbering.
    EXPECT_EQ(back[1].id, 4);
}

TEST(TypedTextCodecTest, DecodeEdgeCases)
{
    // Only 0x2000 has a part here, so the other markers used in the cases are strays.
    MarkerMap map;
    map.set(QChar(0x2000), part(CustomData::kSerial, QStringLiteral("5"), 50));

    struct Case
    {
        const char* name;
        QString text;
        std::vector<std::pair<int, QString>> expected; // kind and content
    };

    // A stray pair takes its enclosed text with it: "z" disappears, and "x" and "y" stay two
    // separate parts. For a known marker the content comes from the map, which is why the typed
    // "k" is lost and "5" remains. When nothing is left, one empty fixed text is returned, so the
    // result still has a part.
    const Case cases[] = {
            {"empty text", QString(), {{CustomData::kFixedText, QString()}}},
            {"marker without a part is skipped",
             u({'x', 0x2005, 'z', 0x2005, 'y'}),
             {{CustomData::kFixedText, QStringLiteral("x")}, {CustomData::kFixedText, QStringLiteral("y")}}},
            {"run left open still gives its part",
             u({'x', 0x2000, '5'}),
             {{CustomData::kFixedText, QStringLiteral("x")}, {CustomData::kSerial, QStringLiteral("5")}}},
            {"text typed into a run is lost",
             u({0x2000, '5', 'k', 0x2000}),
             {{CustomData::kSerial, QStringLiteral("5")}}},
            {"only stray markers", u({0x2006, 0x2006}), {{CustomData::kFixedText, QString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = decode(c.text, map);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(parts.size(), c.expected.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].from, c.expected[i].first);
            EXPECT_EQ(parts[i].content, c.expected[i].second);
        }
    }
}

TEST(TypedTextCodecTest, EmptyTextKeepsThePlaceholderOfItsKind)
{
    const ElTextStyle text;
    const ElTableCellStyle cell;
    const ElBarcodeStyle barcode;
    const ElQRCodeStyle qr;
    EXPECT_EQ(emptyContent(&text), QString());
    EXPECT_EQ(emptyContent(&cell), QStringLiteral(" "));
    EXPECT_EQ(emptyContent(&barcode), QStringLiteral("0000"));
    EXPECT_EQ(emptyContent(&qr), QStringLiteral("0000"));
    // The third argument becomes the content of the single fixed part that stands for an empty
    // text.
    const auto parts = decode(QString(), MarkerMap(), emptyContent(&barcode));
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_EQ(parts[0].from, CustomData::kFixedText);
    EXPECT_EQ(parts[0].content, QStringLiteral("0000"));
}

TEST(TypedTextCodecTest, SpanRule)
{
    struct Case
    {
        const char* name;
        QString text;
        // A span is start, length and marker, with a null QChar for plain text. The length of a
        // run includes both its markers: in a, 0x2000, 1, 0x2000, b the run starts at 1 with
        // length 3, and b follows at 4.
        std::vector<Span> expected;
    };

    const QChar s0(0x2000);
    const QChar q0(0x2008);
    // Unlike decoding, where an open run still gives its part, a marker without its closing twin
    // counts here as plain text. Empty text gives one span of length zero.
    const Case cases[] = {
            {"empty", QString(), {Span{0, 0, QChar()}}},
            {"plain", QStringLiteral("abc"), {Span{0, 3, QChar()}}},
            {"text, run, text",
             u({'a', 0x2000, '1', 0x2000, 'b'}),
             {Span{0, 1, QChar()}, Span{1, 3, s0}, Span{4, 1, QChar()}}},
            {"other markers inside a run belong to it",
             u({0x2008, 'x', 0x2001, 'y', 0x2008}),
             {Span{0, 5, q0}}},
            {"unclosed run is plain", u({'a', 0x2000, '1'}), {Span{0, 3, QChar()}}},
            {"adjacent runs",
             u({0x2000, '1', 0x2000, 0x2008, 'q', 0x2008}),
             {Span{0, 3, s0}, Span{3, 3, q0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spans(c.text), c.expected);
    }
    const QString run = u({0x2008, 'x', 0x2008});
    // The span covers the markers, while the returned text is only what lies between them.
    EXPECT_EQ(runText(run, spans(run)[0]), QStringLiteral("x"));
}

TEST(TypedTextCodecTest, RemoveMarkersCoversAllSixteen)
{
    QString text = QStringLiteral("a");
    for (char16_t c = 0x2000; c <= 0x200F; ++c)
        text.append(QChar(c));
    // The direct neighbours of the marker range, one above and one below, must survive the
    // removal.
    text.append(QChar(0x2010)).append(QChar(0x1FFF));
    EXPECT_TRUE(containsMarker(text));
    EXPECT_EQ(removeMarkers(text), u({'a', 0x2010, 0x1FFF}));
    EXPECT_FALSE(containsMarker(removeMarkers(text)));
}

} // namespace
} // namespace orv
