/*
 * Produces the text an element shows, either a plain text or one joined from fixed, serial and
 * quote parts. For a label, getContentAndSN refreshes the fixed and serial parts, getUnionContent
 * fills the quote parts, and getDisplayContent joins the results into the content's own text.
 * Quoting reads the other elements through getDisplayContent, so their serials must have advanced
 * first for a quote to show the new value. The shown text of a part lives in changeContent, while
 * a serial's start value stays untouched in the part's content.
 */
#include "model/content.h"

#include "base/style_utils.h"
#include "model/json_text.h"
#include "model/t_element.h"

#include <algorithm>
#include <limits>

namespace orv {

using JsonRead::Json;

namespace {

// Takes an optional sign followed by ASCII digits only. Empty text, a lone sign, spaces,
// separators and numbers outside 64 bits all give no value.
std::optional<qint64> parseDecimal(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the 64-bit minimum is reachable.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tested before multiplying, because signed overflow is undefined. Division truncates
        // toward zero, which makes the bound exact: at -922337203685477580 a further digit 8 still
        // fits and reaches the minimum, while 9 is refused.
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    // The minimum has no positive counterpart, so 9223372036854775808 is refused although the same
    // digits with a minus sign are accepted.
    if (!negative) {
        if (value == kMin)
            return std::nullopt;
        value = -value;
    }
    return value;
}

Error numberFormatError(const QString& message)
{
    return Error{2, QStringLiteral("number format error: ") + message};
}

// Uses up the labels left for the current value first. Once none are left, it computes the next
// value from the start text and the number of advances, not from the text last shown.
Status advanceSerial(CustomData& part)
{
    // A value shows for `transPeriod` labels before it advances.
    if (part.periodLeft >= 1) {
        --part.periodLeft;
        return {};
    }
    if (part.stepCount == std::numeric_limits<int>::max())
        return numberFormatError(QStringLiteral("serial advanced more often than a part can count"));
    // Both counters move before the checks below, so a part that fails has still spent this
    // advance.
    ++part.stepCount;
    // The label being prepared already uses one showing of the new value: a period of 3 leaves 2.
    // A period of 0 or less acts as 1, advancing on every label.
    part.periodLeft = std::max(part.transPeriod, 1) - 1;
    const auto start = parseDecimal(part.content);
    if (!start)
        return numberFormatError(
                QStringLiteral("serial start \"%1\" is not a 64-bit decimal integer").arg(part.content));
    if (!part.transNum)
        return numberFormatError(QStringLiteral("serial step is absent"));
    if (!part.length)
        return numberFormatError(QStringLiteral("serial length is absent"));
    if (*part.length > CustomData::kMaxLength)
        return numberFormatError(QStringLiteral("serial length %1 is too large").arg(*part.length));
    qint64 offset = 0;
    qint64 value = 0;
    const bool up = part.transType == 1;
    // The builtins return true on overflow instead of wrapping. Start "0010" with step 5 gives
    // offset 15 on the third advance, so counting up yields 25 and, at length 4, the text "0025".
    if (__builtin_mul_overflow(part.stepCount, *part.transNum, &offset)
        || (up ? __builtin_add_overflow(*start, offset, &value)
               : __builtin_sub_overflow(*start, offset, &value)))
        return numberFormatError(QStringLiteral("serial value leaves the 64-bit range"));
    // Negating as unsigned keeps the 64-bit minimum well defined. The sign stands outside the
    // padding, so -7 at length 4 becomes "-0007"; a value with more digits than the length is not
    // cut.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString digits = QString::number(magnitude);
    if (digits.size() < *part.length)
        digits = digits.rightJustified(*part.length, u'0');
    part.changeContent = value < 0 ? QStringLiteral("-") + digits : digits;
    return {};
}

} // namespace

Result<Content> Content::fromJson(const Json& json)
{
    JsonRead::ObjectReader reader(json, "content");
    Content result;
    result.content = reader.optionalText("content");
    if (const Json* parts = reader.optionalArray("list")) {
        auto list = JsonRead::readArray<CustomData>(*parts, &CustomData::fromJson);
        // A bad part ends the read at once, so its error is returned ahead of one noted for the
        // text above.
        if (!list.ok())
            return list.error();
        result.list = std::move(list).value();
    }
    if (!reader.ok())
        return reader.error();
    return result;
}

Json Content::toJson() const
{
    Json json = Json::object();
    json["content"] = JsonRead::orNull(content);
    if (list) {
        Json parts = Json::array();
        for (const CustomData& part : *list)
            parts.push_back(part.toJson());
        json["list"] = std::move(parts);
    } else {
        json["list"] = nullptr;
    }
    return json;
}

// Emits the same keys as toJson, so a field added to one has to be added to the other.
void JsonText::appendContent(std::string& out, const Content& item)
{
    // Most contents bound from a spreadsheet are a bare text: written without a tree.
    out += "{\"content\":";
    if (item.content)
        JsonText::appendString(out, *item.content);
    else
        out += "null";
    out += ",\"list\":";
    if (item.list)
        JsonText::appendArray(out, *item.list, [](std::string& into, const CustomData& part) {
            JsonText::appendCustomData(into, part);
        });
    else
        out += "null";
    out += '}';
}

QString Content::getDisplayContent()
{
    // Gives the return below something to dereference; an absent text thus turns into a stored
    // empty one.
    if (!content)
        content = QString();
    // Read through a const list: joining the texts must not give this content a part list of its own.
    const PartList& parts = list;
    if (parts && !parts->empty()) {
        QString joined;
        for (const CustomData& part : *parts) {
            joined += part.changeContent.isEmpty() ? part.content : part.changeContent;
            if (joined.size() >= kMaxContentLength) {
                joined.truncate(kMaxContentLength);
                break;
            }
        }
        content = joined;
    }
    return *content;
}

Content Content::copyContent(const Content& source)
{
    Content copy(source.content);
    if (source.list && !source.list->empty()) {
        std::vector<CustomData> parts;
        parts.reserve(source.list->size());
        for (const CustomData& part : *source.list)
            parts.push_back(CustomData::copyData(part));
        copy.list = std::move(parts);
    }
    return copy;
}

bool Content::hasPartFrom(int from) const
{
    if (!list)
        return false;
    for (const CustomData& part : *list) {
        if (part.from == from)
            return true;
    }
    return false;
}

bool Content::isVolatile() const
{
    return hasPartFrom(CustomData::kSerial) || hasPartFrom(CustomData::kQuote);
}

bool Content::isHaveQuote() const
{
    return hasPartFrom(CustomData::kQuote);
}

bool Content::isByQuote(const QString& id) const
{
    if (!list)
        return false;
    for (const CustomData& part : *list) {
        if (part.from != CustomData::kQuote)
            continue;
        // Splitting compares whole ids: "12" is found in "3,12" but not in "112".
        const QStringList ids = part.content.split(u',');
        if (ids.contains(id))
            return true;
    }
    return false;
}

Status Content::getContentAndSN()
{
    if (!list)
        return {};
    for (CustomData& part : *list) {
        if (part.from == CustomData::kFixedText) {
            part.changeContent = StyleUtils::isInputPlaceholder(part.content) ? QString() : part.content;
        } else if (part.from == CustomData::kSerial) {
            if (Status status = advanceSerial(part); !status)
                return status;
        }
    }
    return {};
}

void Content::getUnionContent(std::vector<TElement>& elements)
{
    // Without elements the parts stay as they are, rather than losing every id as unmatched.
    if (elements.empty() || !list)
        return;
    // Reading a quoted text never resizes a part list, so the reference stays valid.
    for (CustomData& part : *list) {
        if (part.from != CustomData::kQuote)
            continue;
        part.changeContent.clear();
        const QStringList pieces = part.content.split(u',');
        QStringList kept;
        for (const QString& piece : pieces) {
            if (part.changeContent.size() >= kMaxContentLength)
                break;
            // The first element of that id only; an element that quotes (this one among them) is never
            // quoted, so quotes form no chains and a text cannot grow with each refresh.
            for (TElement& element : elements) {
                // Ids match as plain decimal text, so "07" does not find element 7. An element
                // without exactly one content is passed over and a later one with the same id may
                // still match, whereas one that quotes ends the search.
                if (element.contents.size() != 1 || piece != QString::number(element.id))
                    continue;
                Content& quoted = element.contents.front();
                if (!quoted.isHaveQuote()) {
                    // This also rejoins and stores the quoted element's own text.
                    part.changeContent += quoted.getDisplayContent();
                    kept.append(piece);
                }
                break;
            }
        }
        part.changeContent.truncate(kMaxContentLength);
        // Unmatched ids are removed from the part itself: "3,8,5" becomes "3,5" when no element 8
        // exists, and 8 does not return by itself if such an element is added later.
        part.content = kept.join(u',');
    }
}

bool operator==(const Content& a, const Content& b)
{
    return a.content == b.content && a.list == b.list;
}

bool Content::sameStoredFields(const Content& other) const
{
    // An absent part list and an empty one count as different here.
    if (content != other.content || list.has_value() != other.list.has_value())
        return false;
    if (!list)
        return true;
    if (list->size() != other.list->size())
        return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].sameStoredFields((*other.list)[i]))
            return false;
    }
    return true;
}

} // namespace orv
