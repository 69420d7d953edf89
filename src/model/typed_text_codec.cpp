/*
 * Turns a list of content parts into one marker text and back. encode() wraps a typed part's shown
 * text in a marker of its own and records the part in a MarkerMap; decode() needs that same map,
 * because the text carries only what is shown, not the part's other fields. spans() and runText()
 * split such a text without the map. The two readers differ on a run left open: spans() treats it
 * as plain, decode() still yields its part.
 */
#include "model/typed_text_codec.h"

#include "model/el_table_cell_style.h"
#include "model/el_text_style.h"

namespace orv::TypedTextCodec {

namespace {

constexpr char16_t kFirstSerial = 0x2000;
constexpr char16_t kFirstQuote = 0x2008;

// The % operator keeps the sign of its left side, so the second step lifts negative slots into 0
// to 7: -1 gives 7. Slot 8 comes back to 0, which is why encode() has to refuse a ninth part of a
// kind.
int wrap(int slot)
{
    return ((slot % kSlotCount) + kSlotCount) % kSlotCount;
}

void appendPlain(std::vector<Span>& result, qsizetype start, qsizetype length)
{
    if (length <= 0)
        return;
    if (!result.empty() && !result.back().isTyped() && result.back().start + result.back().length == start) {
        result.back().length += length;
        return;
    }
    result.push_back(Span{start, length, QChar()});
}

int from(const CustomData& part)
{
    return part.from.value_or(CustomData::kFixedText);
}

} // namespace

QChar serialMarker(int slot)
{
    return QChar(static_cast<char16_t>(kFirstSerial + wrap(slot)));
}

QChar quoteMarker(int slot)
{
    return QChar(static_cast<char16_t>(kFirstQuote + wrap(slot)));
}

bool isSerialMarker(QChar c)
{
    return c.unicode() >= kFirstSerial && c.unicode() < kFirstSerial + kSlotCount;
}

bool isQuoteMarker(QChar c)
{
    return c.unicode() >= kFirstQuote && c.unicode() < kFirstQuote + kSlotCount;
}

bool isMarker(QChar c)
{
    return isSerialMarker(c) || isQuoteMarker(c);
}

bool containsMarker(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isMarker(c); });
}

QString removeMarkers(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isMarker(c))
            result.append(c);
    }
    return result;
}

// Example: a, U+2000, 12, U+2000, b gives plain {0, 1}, typed {1, 4} and plain {5, 1}. The closing
// search looks for the opening character itself, so other markers inside a run belong to that run.
std::vector<Span> spans(const QString& text)
{
    std::vector<Span> result;
    if (text.isEmpty()) {
        result.push_back(Span{});
        return result;
    }
    qsizetype plainStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (!isMarker(c)) {
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(c, i + 1);
        if (close < 0)
            break; // an unclosed run stays plain, up to the end
        appendPlain(result, plainStart, i - plainStart);
        result.push_back(Span{i, close - i + 1, c});
        i = close + 1;
        plainStart = i;
    }
    appendPlain(result, plainStart, text.size() - plainStart);
    return result;
}

QString runText(const QString& text, const Span& span)
{
    QString run = text.mid(span.start, span.length);
    if (span.isTyped())
        run.remove(span.marker);
    return run;
}

// Serial parts take entries 0 to 7 and quotes 8 to 15, so U+200A lands in 8 + 2 = 10. A character
// that is no marker is ignored, and setting a marker again replaces its part.
void MarkerMap::set(QChar marker, const CustomData& part)
{
    if (isSerialMarker(marker))
        m_parts[marker.unicode() - kFirstSerial] = part;
    else if (isQuoteMarker(marker))
        m_parts[kSlotCount + marker.unicode() - kFirstQuote] = part;
}

const CustomData* MarkerMap::find(QChar marker) const
{
    const std::optional<CustomData>* slot = nullptr;
    if (isSerialMarker(marker))
        slot = &m_parts[marker.unicode() - kFirstSerial];
    else if (isQuoteMarker(marker))
        slot = &m_parts[kSlotCount + marker.unicode() - kFirstQuote];
    return slot != nullptr && *slot ? &**slot : nullptr;
}

QString defaultShownText(const CustomData& part)
{
    if (from(part) == CustomData::kQuote)
        return part.changeContent;
    return part.content;
}

Result<Encoded> encode(const std::vector<CustomData>& parts,
                       const std::function<QString(const CustomData&)>& shownText)
{
    if (countOf(parts, CustomData::kSerial) > kSlotCount || countOf(parts, CustomData::kQuote) > kSlotCount)
        return Error{
                1, QStringLiteral("a content holds at most %1 serial numbers and %1 quotes").arg(kSlotCount)};
    Encoded result;
    int serials = 0;
    int quotes = 0;
    for (const CustomData& part : parts) {
        const int kind = from(part);
        if (kind != CustomData::kSerial && kind != CustomData::kQuote) {
            result.text += removeMarkers(part.content);
            continue;
        }
        // The counter moves on before the empty-text test, so a part left out still uses up its
        // marker: of three serial numbers with the second empty, the text holds U+2000 and U+2002.
        const QChar marker = kind == CustomData::kSerial ? serialMarker(serials++) : quoteMarker(quotes++);
        const QString text = removeMarkers(shownText ? shownText(part) : defaultShownText(part));
        if (text.isEmpty())
            continue;
        result.text += marker + text + marker;
        result.map.set(marker, part);
    }
    return result;
}

std::vector<CustomData> decode(const QString& text, const MarkerMap& map, const QString& emptyText)
{
    std::vector<CustomData> result;
    QString plain;
    QChar open;
    const auto emitTyped = [&](QChar marker) {
        if (const CustomData* part = map.find(marker))
            result.push_back(*part);
    };
    // `open` is null outside a run and holds the opening marker inside one. Characters inside a
    // run are skipped, since the part comes from the map; changing the text between two markers
    // has no effect on the result.
    for (const QChar c : text) {
        if (open.isNull()) {
            if (isMarker(c)) {
                if (!plain.isEmpty())
                    result.push_back(fixedText(plain));
                plain.clear();
                open = c;
            } else {
                plain.append(c);
            }
        } else if (c == open) {
            emitTyped(open);
            open = QChar();
        }
    }
    if (!open.isNull())
        emitTyped(open);
    else if (!plain.isEmpty())
        result.push_back(fixedText(plain));
    // Contents always hold a part; a text of stray markers counts as empty.
    if (result.empty())
        result.push_back(fixedText(emptyText));
    return result;
}

CustomData fixedText(const QString& text)
{
    CustomData part;
    part.from = CustomData::kFixedText;
    part.content = text;
    return part;
}

// A null style fails both casts and gives "0000". The cell test comes first, so a style that is
// both a cell and a text style keeps the space.
QString emptyContent(const ElStyle* style)
{
    if (dynamic_cast<const ElTableCellStyle*>(style) != nullptr)
        return QStringLiteral(" ");
    if (dynamic_cast<const ElTextStyle*>(style) != nullptr)
        return {};
    return QStringLiteral("0000");
}

// Goes through from(), so a part without a kind counts as fixed text.
int countOf(const std::vector<CustomData>& parts, int kind)
{
    return static_cast<int>(std::count_if(
            parts.begin(), parts.end(), [kind](const CustomData& p) { return from(p) == kind; }));
}

} // namespace orv::TypedTextCodec
