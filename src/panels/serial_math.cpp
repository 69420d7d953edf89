/*
 * Does the arithmetic of serial numbers on 64-bit integers, reporting overflow as an empty result
 * instead of wrapping. `preview` asks `valueAt` for one value after another, and `valueAt` reads
 * the start through `parseStart`.
 */
#include "panels/serial_math.h"

namespace orv::SerialMath {

std::optional<qint64> parseStart(const QString& digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The builtins return true on overflow, so the value is refused at the digit that breaks
        // the range.
        if (__builtin_mul_overflow(value, 10, &value)
            || __builtin_add_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    }
    return value;
}

QString updateSerialLength(const QString& start, int digits)
{
    const QString value = start.isEmpty() ? QStringLiteral("0") : start;
    if (digits <= 0)
        return value;
    if (value.size() < digits)
        return value.rightJustified(digits, u'0');
    return value.right(digits);
}

std::optional<QString> valueAt(const CustomData& part, qint64 step)
{
    const auto start = parseStart(part.content);
    if (!start)
        return std::nullopt;
    qint64 offset = 0;
    qint64 value = 0;
    if (__builtin_mul_overflow(step, part.transNum.value_or(1), &offset))
        return std::nullopt;
    const bool up = part.transType == 1;
    if (up ? __builtin_add_overflow(*start, offset, &value) : __builtin_sub_overflow(*start, offset, &value))
        return std::nullopt;
    // Negating the smallest 64-bit value as a signed number would overflow; the unsigned
    // subtraction gives 9223372036854775808.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString digits = QString::number(magnitude);
    const int length = part.length.value_or(1);
    if (length > CustomData::kMaxLength)
        return std::nullopt;
    // The sign is not counted in the length: -5 at length 3 becomes "-005".
    if (digits.size() < length)
        digits = digits.rightJustified(length, u'0');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString preview(int copiesPerStep, const CustomData& part)
{
    if (copiesPerStep <= 0)
        return QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13");
    // A stored count of copies per step is not bounded by its field: the preview stops at what ten copies,
    // the field's most, would show.
    constexpr int kMostEntries = 40;
    QString result;
    int entries = 0;
    qint64 step = 0;
    // `n` counts entries, not values. With 3 copies it runs 0, 3, ... 30, giving 11 values and 33
    // entries; with 50 it runs once and the inner limit stops at 40.
    for (int n = 0; n <= 30; n += copiesPerStep) {
        const auto value = valueAt(part, step++);
        if (!value)
            break;
        for (int i = 0; i < copiesPerStep && entries < kMostEntries; ++i, ++entries)
            result += *value + u',';
    }
    return result;
}

} // namespace orv::SerialMath
