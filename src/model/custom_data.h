#pragma once

#include "base/compact_optional.h"
#include "base/json_read.h"
#include "base/result.h"

#include <QString>

#include <optional>

namespace orv {

/// One part of a content: fixed text, a serial number or a quote of other elements.
struct CustomData
{
    /// The kinds of part stored in `from`.
    static constexpr int kFixedText = 0;
    static constexpr int kSerial = 1;
    static constexpr int kQuote = 2;
    /// The most digits a serial value is padded to. Longer stored lengths cannot come from the editor and
    /// would only exhaust memory: they are refused where they are used.
    static constexpr int kMaxLength = 4096;

    /// The constructor takes its id from the clock.
    CustomData();

    // Small and without padding: a bound spreadsheet holds one part per row, and a vector of one part fits
    // a 96-byte allocation. The optional numbers cannot hold their type's lowest value; reading a stored
    // part refuses it.
    CompactOptional<int> from = kFixedText;
    /// 1 counts up, anything else down.
    CompactOptional<int> transType = 1;
    CompactOptional<int> length = 4;
    int transPeriod = 1;
    /// Labels left before the serial value advances; not stored.
    int periodLeft = 0;
    /// Advances made since the part was read or copied; not stored.
    int stepCount = 0;
    /// Fixed text: the text; serial: the start value; quote: the quoted element ids, comma-separated.
    QString content = QStringLiteral("0000");
    QString changeContent;
    CompactOptional<qint64> transNum = 1;
    CompactOptional<qint64> id;

    [[nodiscard]] static Result<CustomData> fromJson(const JsonRead::Json& json);
    [[nodiscard]] JsonRead::Json toJson() const;

    /// Counters as a freshly read part has them: the start value shows for `transPeriod` labels.
    void restartCounters();
    /// True when the counters are as `restartCounters` leaves them.
    [[nodiscard]] bool countersAtStart() const;

    /// A copy with a fresh id and no advances.
    [[nodiscard]] static CustomData copyData(const CustomData& part);

    /// Parts are the same part when their id and kind agree; the texts may have moved on.
    friend bool operator==(const CustomData& a, const CustomData& b)
    {
        return a.id == b.id && a.from == b.from;
    }

    /// Every stored field equal, for round-trip checks.
    [[nodiscard]] bool sameStoredFields(const CustomData& other) const;
};

static_assert(sizeof(CustomData) <= 88, "a vector of one part no longer fits a 96-byte allocation");

} // namespace orv
