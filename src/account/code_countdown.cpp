/*
 * Times the wait between two code requests by comparing the clock with the start time, not by
 * counting timer ticks. start() locks the button state and arms the timer; tick() works out the
 * seconds left and unlocks at zero. Both emit changed(), after which text() gives the new caption.
 */
#include "account/code_countdown.h"

#include "base/time_utils.h"
#include "shell/translations.h"

#include <algorithm>

namespace orv {
namespace {

constexpr int kDefaultTickMs = 1000;

int& tickInterval()
{
    static int ms = kDefaultTickMs;
    return ms;
}

} // namespace

CodeCountdown::CodeCountdown(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CodeCountdown::tick);
}

void CodeCountdown::setTickIntervalMs(int ms)
{
    // Shared by all countdowns and read in start(), so a running one keeps its pace; zero or less
    // restores 1000 ms.
    tickInterval() = ms > 0 ? ms : kDefaultTickMs;
}

QString CodeCountdown::text() const
{
    if (!m_enabled)
        return QString::number(m_countdown) + QLatin1Char('s');
    return orv::tr(m_again ? "userGetCodeAgain" : "userGetCode");
}

void CodeCountdown::start()
{
    m_startMs = TimeUtils::currentTimeMillis();
    m_enabled = false;
    m_countdown = kSeconds;
    m_timer.start(tickInterval());
    emit changed();
}

void CodeCountdown::tick()
{
    // Whole seconds since the start; a timer that fires a few milliseconds early still counts its second.
    constexpr qint64 kEarlyMs = 50;
    const qint64 elapsedMs = std::max<qint64>(0, TimeUtils::currentTimeMillis() - m_startMs);
    // At 960 ms, 1010 / 1000 gives 1, so 59 are left; at 940 ms it gives 0 and the count stays at
    // 60. The cap comes before the cast, so a long sleep cannot overflow the int.
    const int elapsed = static_cast<int>(std::min<qint64>(kSeconds, (elapsedMs + kEarlyMs) / 1000));
    const int left = kSeconds - elapsed;
    if (left == m_countdown)
        return;
    if (left > 0) {
        m_countdown = left;
    } else {
        m_timer.stop();
        m_enabled = true;
        m_again = true;
        m_countdown = kSeconds;
    }
    emit changed();
}

} // namespace orv
