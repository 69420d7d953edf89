#include "sheet/csv_reader.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct CsvCase
{
    const char* name;
    QByteArray bytes;
    std::vector<QStringList> records;
};

TEST(CsvReaderTest, ReadsRecordsAsRfc4180WritesThem)
{
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const CsvCase cases[] = {
            {"quoted comma", "a,\"b,c\",d\n", {{s("a"), s("b,c"), s("d")}}},
            {"quoted line ends", "\"x\r\ny\",\"p\nq\"\n", {{s("x\r\ny"), s("p\nq")}}},
            {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{s("say \"hi\""), s("\"")}}},
            {"crlf", "a,b\r\nc,d\r\n", {{s("a"), s("b")}, {s("c"), s("d")}}},
            {"lone cr", "a\rb\rc", {{s("a")}, {s("b")}, {s("c")}}},
            {"mixed ends", "a\nb\r\nc\rd", {{s("a")}, {s("b")}, {s("c")}, {s("d")}}},
            {"no final line end", "a,b", {{s("a"), s("b")}}},
            // An empty field is the empty text, never absent.
            {"empty fields", ",x,\n", {{s(""), s("x"), s("")}}},
            {"empty text", "", {{s("")}}},
            {"only a line end", "\n", {{s("")}}},
            {"blank line in the middle", "a\n\nb\n", {{s("a")}, {s("")}, {s("b")}}},
            {"byte-order mark dropped", "\xEF\xBB\xBFName,Qty\n", {{s("Name"), s("Qty")}}},
            {"ragged rows keep their lengths",
             "a,b,c\nd\ne,f\n",
             {{s("a"), s("b"), s("c")}, {s("d")}, {s("e"), s("f")}}},
            {"quote inside a bare field is text", "5\"3,x\n", {{s("5\"3"), s("x")}}},
            {"utf-8", "\xC3\x9C\xE2\x9C\x93,\xE4\xB8\xAD\n", {{s("Ü✓"), s("中")}}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = CsvReader::parse(c.bytes);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message.toStdString();
        EXPECT_EQ(*parsed, c.records);
    }
}

TEST(CsvReaderTest, RefusesWhatIsNotCsvText)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
            {"unterminated quote", "a,\"never closed\nb,c\n"},
            {"unterminated at the end", "a,\""},
            {"invalid utf-8", "a,\xFF\xFE,b\n"},
            {"latin-1 text", "caf\xE9\n"},
            {"truncated utf-8 sequence", "a\xE2\x9C"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CsvReader::parse(c.bytes).ok());
    }
}

} // namespace
} // namespace orv
