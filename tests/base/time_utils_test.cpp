/*
 * Checks the replaceable clock and the formatter that turns milliseconds into text from a list of
 * tokens. A `ScopedClock` holds the time still for as long as it lives, and the system clock
 * returns when it goes out of scope.
 */
#include "base/time_utils.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// 2024-03-05 07:08:09.123456 UTC; tests run with TZ=UTC.
constexpr qint64 kMicros = 1709622489123456;

TEST(TimeUtilsTest, CurrentTimeFollowsTheInjectedClock)
{
    TimeUtils::ScopedClock clock(kMicros);
    EXPECT_EQ(TimeUtils::currentTimeMicros(), kMicros);
    // The last three digits are cut off, not rounded: 1709622489123456 becomes 1709622489123.
    EXPECT_EQ(TimeUtils::currentTimeMillis(), 1709622489123);
    clock.advanceMillis(5);
    EXPECT_EQ(TimeUtils::currentTimeMillis(), 1709622489128);
}

TEST(TimeUtilsTest, SystemClockReturnsAfterTheOverrideEnds)
{
    {
        TimeUtils::ScopedClock clock(0);
        EXPECT_EQ(TimeUtils::currentTimeMillis(), 0);
    }
    // The bound lies in November 2023, so a clock still stuck at the override's 0 would fail.
    EXPECT_GT(TimeUtils::currentTimeMillis(), 1700000000000);
}

TEST(TimeUtilsTest, FormatWritesTokenByToken)
{
    struct Case
    {
        const char* name;
        qint64 millis;
        QStringList tokens;
        QString expected;
    };

    // Each list entry is one token, matched whole and by case: "mm" is the month and "nn" the
    // minute, while "MM" or "yy" is copied as it stands. One second before the epoch must borrow
    // through every field, giving 23:59:59 on 31 December 1969.
    const Case cases[] = {
            {"date with dashes", 1709622489123, {"yyyy", "-", "mm", "-", "dd"}, "2024-03-05"},
            {"time", 1709622489123, {"HH", ":", "nn", ":", "ss"}, "07:08:09"},
            {"date without separators", 1709622489123, {"yyyy", "mm", "dd"}, "20240305"},
            {"month first, CJK literals", 1709622489123, {"mm", "月", "yyyy", "年"}, "03月2024年"},
            {"unknown tokens are copied", 1709622489123, {"MM", "yy", "d", "x"}, "MMyydx"},
            {"afternoon hour is 00-23", 1709596800000 + 23 * 3600000LL, {"HH"}, "23"},
            {"epoch", 0, {"yyyy", "/", "mm", "/", "dd", " ", "HH"}, "1970/01/01 00"},
            {"before the epoch", -1000, {"yyyy", "mm", "dd", "HH", "nn", "ss"}, "19691231235959"},
            {"leap day", 1709164800000, {"dd", ".", "mm"}, "29.02"},
            {"no tokens", 1709622489123, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeUtils::format(c.millis, c.tokens), c.expected);
    }
}

} // namespace
} // namespace orv
