/*
 * Holds the pattern tables of date elements, composes the shown text from them and reads, writes
 * and copies the fields. A pattern's text is a key to a token list, and the date and time tokens
 * are joined into one list for a single formatting call. The date pattern is stored as its text,
 * the time pattern as an index into a separate list. Reading replaces unknown values with
 * defaults, so after a read both patterns are found in the tables. An element that follows the
 * clock gets the current time whenever it is read.
 */
#include "model/el_date_style.h"

#include "base/time_utils.h"

namespace orv {
namespace {

// The match is exact and case-sensitive. Null means an unknown pattern, while "无" is found and
// gives an empty list.
const QStringList* findTokens(const std::vector<DatePattern>& patterns, const QString& pattern)
{
    for (const DatePattern& entry : patterns) {
        if (entry.first == pattern)
            return &entry.second;
    }
    return nullptr;
}

} // namespace

ElDateStyle::ElDateStyle()
    : time(TimeUtils::currentTimeMillis())
{}

const std::vector<DatePattern>& ElDateStyle::getDateFormatMap()
{
    // The keys write the month as "MM" but the tokens as "mm", so the tokens cannot be derived by
    // splitting the key. Elements store the key itself: renaming one makes stored elements that
    // use it fall back to "yyyy-MM-dd".
    static const std::vector<DatePattern> patterns = {
            {QStringLiteral("yyyy-MM-dd"), {"yyyy", "-", "mm", "-", "dd"}},
            {QStringLiteral("yyyy/MM/dd"), {"yyyy", "/", "mm", "/", "dd"}},
            {QStringLiteral("yyyyMMdd"), {"yyyy", "mm", "dd"}},
            {QStringLiteral("yyyy年MM月dd日"), {"yyyy", "年", "mm", "月", "dd", "日"}},
            {QStringLiteral("yyyy-MM"), {"yyyy", "-", "mm"}},
            {QStringLiteral("yyyy/MM"), {"yyyy", "/", "mm"}},
            {QStringLiteral("yyyyMM"), {"yyyy", "mm"}},
            {QStringLiteral("yyyy年MM月"), {"yyyy", "年", "mm", "月"}},
            {QStringLiteral("MM-dd"), {"mm", "-", "dd"}},
            {QStringLiteral("MM/dd"), {"mm", "/", "dd"}},
            {QStringLiteral("MMdd"), {"mm", "dd"}},
            {QStringLiteral("MM月dd日"), {"mm", "月", "dd", "日"}},
            {QStringLiteral("MM-yyyy-dd"), {"mm", "-", "yyyy", "-", "dd"}},
            {QStringLiteral("MM/yyyy/dd"), {"mm", "/", "yyyy", "/", "dd"}},
            {QStringLiteral("MMyyyydd"), {"mm", "yyyy", "dd"}},
            // The pattern text shows 年 first, but the month has always been followed by 月.
            {QStringLiteral("MM年yyyy月dd日"), {"mm", "月", "yyyy", "年", "dd", "日"}},
            {QStringLiteral("MM-yyyy"), {"mm", "-", "yyyy"}},
            {QStringLiteral("MM/yyyy"), {"mm", "/", "yyyy"}},
            {QStringLiteral("MMyyyy"), {"mm", "yyyy"}},
            {QStringLiteral("MM月yyyy年"), {"mm", "月", "yyyy", "年"}},
            {QStringLiteral("dd-MM-yyyy"), {"dd", "-", "mm", "-", "yyyy"}},
            {QStringLiteral("dd/MM/yyyy"), {"dd", "/", "mm", "/", "yyyy"}},
            {QStringLiteral("ddMMyyyy"), {"dd", "mm", "yyyy"}},
            {QStringLiteral("dd日MM月yyyy年"), {"dd", "日", "mm", "月", "yyyy", "年"}},
            {QStringLiteral("dd-MM"), {"dd", "-", "mm"}},
            {QStringLiteral("dd/MM"), {"dd", "/", "mm"}},
            {QStringLiteral("ddMM"), {"dd", "mm"}},
            {QStringLiteral("dd日MM月"), {"dd", "日", "mm", "月"}},
            {QStringLiteral("无"), {}},
    };
    return patterns;
}

const std::vector<DatePattern>& ElDateStyle::getTimeFormatMap()
{
    // Minutes are the token "nn" although the keys show "mm", because "mm" already stands for the
    // month in the date tokens and both end up in the same list.
    static const std::vector<DatePattern> patterns = {
            {QStringLiteral("HH:mm:ss"), {"HH", ":", "nn", ":", "ss"}},
            {QStringLiteral("HH时mm分ss秒"), {"HH", "时", "nn", "分", "ss", "秒"}},
            {QStringLiteral("HH时mm分"), {"HH", "时", "nn", "分"}},
            {QStringLiteral("HH:mm"), {"HH", ":", "nn"}},
            {QStringLiteral("无"), {}},
    };
    return patterns;
}

const QStringList& ElDateStyle::timeFormatList()
{
    // The positions are part of the stored form: index 2 means "HH:mm:ss", so reordering or
    // inserting entries would change what saved elements show. Each entry must be spelled exactly
    // like a key of the time map, or its tokens are not found.
    static const QStringList list = {QStringLiteral("HH时mm分ss秒"),
                                     QStringLiteral("HH时mm分"),
                                     QStringLiteral("HH:mm:ss"),
                                     QStringLiteral("HH:mm"),
                                     QStringLiteral("无")};
    return list;
}

void ElDateStyle::changeTime()
{
    // Any other type keeps a fixed time, which this call leaves untouched.
    if (timeType == 0)
        time = TimeUtils::currentTimeMillis();
}

QString ElDateStyle::getDisplayTime(qint64 millis) const
{
    const QStringList* date = findTokens(getDateFormatMap(), dateFormat);
    const QStringList* clock = findTokens(getTimeFormatMap(), timePattern);
    QStringList tokens;
    if (date)
        tokens += *date;
    // The blank needs tokens on both sides: "yyyy-MM-dd" with "HH:mm" gives yyyy - mm - dd, a
    // blank, then HH : nn, while "无" on either side leaves no stray blank.
    if (date && clock && !date->isEmpty() && !clock->isEmpty())
        tokens += QStringLiteral(" ");
    if (clock)
        tokens += *clock;
    return TimeUtils::format(millis, tokens);
}

void ElDateStyle::readFields(const StyleReader& r)
{
    readTextFields(r, 0);
    time = r.int64(QStringLiteral("time"), TimeUtils::currentTimeMillis());
    timeType = r.integer(QStringLiteral("timeType"), 0);
    // Must follow the reading of `timeType`, which decides whether the stored time just read is
    // replaced by the current one.
    changeTime();
    dateFormat = r.text(QStringLiteral("dateFormat"), QStringLiteral("yyyy-MM-dd"));
    if (!findTokens(getDateFormatMap(), dateFormat))
        dateFormat = QStringLiteral("yyyy-MM-dd");
    // A missing index counts as 0, which is "HH时mm分ss秒" and not the "HH:mm:ss" a newly made style
    // starts with.
    int index = r.integer(QStringLiteral("timeFormat"), 0);
    // This also catches the -1 that `writeFields` stores for a pattern outside the list.
    if (index < 0 || index >= timeFormatList().size())
        index = 0;
    timePattern = timeFormatList().at(index);
}

// This method is const and writes `time` as it stands; renewing it is the task of `beforeWrite`.
void ElDateStyle::writeFields(StyleWriter& w) const
{
    writeTextHead(w, 0);
    w.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
    writeSpacing(w);
    w.addInt("time", time);
    w.addInt("timeType", timeType);
    w.addText("dateFormat", dateFormat);
    w.addInt("timeFormat", timeFormatList().indexOf(timePattern));
    writeFont(w);
}

void ElDateStyle::copyStyle(const ElStyle& other)
{
    // A source that is not a date style leaves the time and patterns alone, and only the text part
    // below is applied.
    if (const auto* date = dynamic_cast<const ElDateStyle*>(&other)) {
        time = date->time;
        timePattern = date->timePattern;
        timeType = date->timeType;
        dateFormat = date->dateFormat;
    }
    ElTextStyle::copyStyle(other);
}

} // namespace orv
