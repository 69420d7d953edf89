#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orv::TimeUtils {

/// A clock answering microseconds since 1970-01-01 UTC.
using Clock = std::function<qint64()>;

/// Replaces the process clock; an empty function restores the system clock. Tests pin time with it.
void setClock(Clock clock);

[[nodiscard]] qint64 currentTimeMicros();

/// Counts the changes of the process clock, so what was derived from the old clock can start again.
[[nodiscard]] quint64 clockGeneration();

/// Whole milliseconds since the epoch (microseconds divided by 1000, cut toward zero).
[[nodiscard]] qint64 currentTimeMillis();

/// The local date and time of `millis` written token by token: "yyyy" year, "mm" month, "dd" day,
/// "HH" hour 00-23, "nn" minute, "ss" second; any other token is copied as it stands.
[[nodiscard]] QString format(qint64 millis, const QStringList& tokens);

/// Pins the clock for the lifetime of the object.
class ScopedClock
{
public:
    explicit ScopedClock(qint64 micros);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void set(qint64 micros) { m_micros = micros; }

    void advanceMillis(qint64 millis) { m_micros += millis * 1000; }

private:
    qint64 m_micros;
};

} // namespace orv::TimeUtils
