#pragma once

#include "model/el_text_style.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace orv {

/// A date pattern or time pattern with the tokens handed to `TimeUtils::format`.
using DatePattern = std::pair<QString, QStringList>;

/// A date and time element: a text style with the shown time and its patterns.
class ElDateStyle : public ElTextStyle
{
public:
    /// `time` starts at the current time.
    ElDateStyle();

    /// Milliseconds since the epoch.
    qint64 time = 0;
    /// 0 follows the clock (renewed on every read and write); any other value keeps `time`.
    int timeType = 0;
    /// A key of the date-pattern map; "无" for no date.
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    /// An entry of the time-pattern list; "无" for no time.
    QString timePattern = QStringLiteral("HH:mm:ss");

    /// The date patterns in the order the date panel offers them.
    [[nodiscard]] static const std::vector<DatePattern>& getDateFormatMap();
    [[nodiscard]] static const std::vector<DatePattern>& getTimeFormatMap();
    /// The time patterns by the index stored under "timeFormat"; not the map's order.
    [[nodiscard]] static const QStringList& timeFormatList();

    /// Renews `time` when the element follows the clock.
    void changeTime();
    /// The date and time shown for `millis`: the date tokens, a blank when both parts are shown, the time
    /// tokens. A pattern outside the maps shows nothing for its part.
    [[nodiscard]] QString getDisplayTime(qint64 millis) const;

    [[nodiscard]] std::unique_ptr<ElStyle> clone() const override
    {
        return std::make_unique<ElDateStyle>(*this);
    }

    void copyStyle(const ElStyle& other) override;

protected:
    void readFields(const StyleReader& reader) override;
    void writeFields(StyleWriter& writer) const override;

    void beforeWrite() override { changeTime(); }
};

} // namespace orv
