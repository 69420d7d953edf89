/*
 * Captures log lines through a replaced sink and checks their text under a fixed clock, and that a
 * product build writes none. The sink and the build flag outlive a test, so the fixture puts both
 * back.
 */
#include "base/log.h"

#include "base/time_utils.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_wasProduct = isProductBuild();
        setLogSink([this](const QString& line) { m_lines << line; });
    }

    void TearDown() override
    {
        setLogSink({});
        setProductBuild(m_wasProduct);
    }

    QStringList m_lines;
    bool m_wasProduct = false;
};

TEST_F(LogTest, WritesLocalTimeThenTheMessage)
{
    setProductBuild(false);
    TimeUtils::ScopedClock clock(1673687103042518); // 2023-01-14 09:05:03.042518 UTC
    jLog("deviceId is 12345");
    // With the last three digits at zero the time is written in milliseconds, ".042" instead of
    // ".042518".
    clock.set(1673687103042000);
    jLog(QStringLiteral("whole milliseconds"));
    jLog(42);
    EXPECT_EQ(m_lines,
              (QStringList{"2023-01-14 09:05:03.042518--deviceId is 12345",
                           "2023-01-14 09:05:03.042--whole milliseconds",
                           "2023-01-14 09:05:03.042--42"}));
}

TEST_F(LogTest, SilentInAProductBuild)
{
    setProductBuild(true);
    jLog("secret");
    jLog(7);
    EXPECT_TRUE(m_lines.isEmpty());
}

} // namespace
} // namespace orv
