#include "panels/serial_math.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

CustomData serial(const QString& start, int length, int type = 1, qint64 step = 1)
{
    CustomData part;
    part.from = CustomData::kSerial;
    part.content = start;
    part.length = length;
    part.transType = type;
    part.transNum = step;
    return part;
}

TEST(SerialMathTest, UpdateSerialLengthPadsOrCuts)
{
    struct Case
    {
        QString start;
        int digits;
        QString expected;
    };

    const Case cases[] = {
            {"7", 4, "0007"},
            {"012345", 3, "345"},
            {"0012", 2, "12"},
            {"12", 5, "00012"},
            {"", 3, "000"},
            {"1234", 4, "1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialMath::updateSerialLength(c.start, c.digits), c.expected) << c.start.toStdString();
}

TEST(SerialMathTest, PreviewTable)
{
    struct Case
    {
        const char* name;
        CustomData part;
        int copies;
        QString head;
        int entries;
    };

    const Case cases[] = {
            {"default", serial("0000", 4), 1, "0000,0001,0002,", 31},
            {"three copies", serial("0000", 4), 3, "0000,0000,0000,0001,", 33},
            {"ten copies", serial("0000", 4), 10, "0000,0000,", 40},
            {"down by two", serial("0003", 4, 0, 2), 1, "0003,0001,-0001,-0003,", 31},
            {"down by five, two copies", serial("10", 2, 0, 5), 2, "10,10,05,05,00,00,-05,-05,", 32},
            {"no copies", serial("0000", 4), 0, "0,1,2,3,4,5,6,7,8,9,10,11,12,13", 14},
            // Stored counts beyond the field: no more entries than ten copies show.
            {"two million copies", serial("0000", 4), 2000000, "0000,0000,", 40},
            {"most padding printing takes", serial("7", CustomData::kMaxLength), 1, "0000", 31},
    };
    for (const Case& c : cases) {
        const QString preview = SerialMath::preview(c.copies, c.part);
        EXPECT_TRUE(preview.startsWith(c.head)) << c.name << ": " << preview.toStdString();
        const auto entries = preview.split(u',', Qt::SkipEmptyParts).size();
        EXPECT_EQ(entries, c.entries) << c.name;
    }
    EXPECT_TRUE(SerialMath::preview(1, serial("0000", 4)).endsWith("0030,"));
    // A length printing refuses has no value to show.
    EXPECT_EQ(SerialMath::preview(1, serial("7", CustomData::kMaxLength + 1)), "");
}

TEST(SerialMathTest, NineteenDigitStartsNeitherCrashNorWrap)
{
    // The largest 64-bit value: the first value shows, the next would wrap, so the preview stops.
    const CustomData top = serial("9223372036854775807", 19);
    EXPECT_EQ(SerialMath::preview(1, top), "9223372036854775807,");
    // Counting down from it runs the full preview.
    const QString down = SerialMath::preview(1, serial("9223372036854775807", 19, 0));
    EXPECT_TRUE(down.startsWith("9223372036854775807,9223372036854775806,"));
    // Past the range there is no value at all, never a wrapped one.
    EXPECT_FALSE(SerialMath::parseStart("9223372036854775808"));
    EXPECT_FALSE(SerialMath::parseStart("9999999999999999999"));
    EXPECT_EQ(SerialMath::preview(1, serial("9999999999999999999", 19)), "");
    EXPECT_EQ(SerialMath::parseStart("0000000000000000012"), 12);
    EXPECT_FALSE(SerialMath::parseStart("12a"));
    EXPECT_FALSE(SerialMath::parseStart(""));
    // The lowest value is written with its sign, not wrapped.
    const CustomData low = serial("9223372036854775807", 19, 0, 999);
    EXPECT_EQ(SerialMath::valueAt(low, 1), "9223372036854774808");
}

} // namespace
} // namespace orv::test
