/*
 * Reads and writes style strings of "key:value;" pairs and holds the number rules they share. On
 * reading, parseStyle splits the string into a StyleMap, wraps it in a StyleReader and passes that
 * to the subclass's readFields, where a missing or malformed number becomes the caller's fallback.
 * On writing, toStyle lets writeFields fill a StyleWriter, whose typed values are then turned into
 * text. The escaping in convertJson2StyleString and the unescaping in convertStyle2Json must
 * change together.
 */
#include "model/el_style.h"

#include "base/screen_utils.h"
#include "model/t_element.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orv {

using JsonRead::Json;

namespace StyleCodec {

namespace {

// Leads a string whose text values escape ";" and "\\" with a backslash. Only a string with a ";" in a
// value carries it, so every other string is written exactly as before and every older string, which has no
// marker, is read exactly as before.
constexpr QStringView kEscapedMarker = u"escapes:1;";

void addPair(StyleMap& pairs, QStringView piece)
{
    // "a:b:c" gives key "a" with value "b:c". "a:" adds no pair, so an empty value reads back as
    // the caller's fallback.
    const qsizetype colon = piece.indexOf(u':');
    if (colon < 0 || colon == piece.size() - 1)
        return;
    pairs.insert(piece.left(colon).toString(), piece.mid(colon + 1).toString());
}

} // namespace

StyleMap convertStyle2Json(const QString& text)
{
    StyleMap pairs;
    if (!QStringView(text).startsWith(kEscapedMarker)) {
        for (const QStringView piece : QStringView(text).split(u';'))
            addPair(pairs, piece);
        return pairs;
    }
    // Splitting at every ";" would cut escaped values, so this walks the characters: after the
    // marker, "a:x\;y;" gives "a" the value "x;y". A lone backslash at the very end is kept as it
    // stands.
    QString piece;
    for (qsizetype i = kEscapedMarker.size(); i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            piece += text.at(++i);
        } else if (c == u';') {
            addPair(pairs, piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Takes a last pair that lacks its closing ";". After a closed one the piece is empty and
    // addPair skips it.
    addPair(pairs, piece);
    return pairs;
}

QString formatReal(double value)
{
    // parseReal refuses these words, so a NaN or infinity written here reads back as the fallback.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits and their exponent, laid out the way number texts have always been
    // written: plain decimals between 1e-6 and 1e21, exponent form outside.
    std::array<char, 64> buffer{};
    const auto result =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
    std::string sign;
    if (mantissa.front() == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    // k counts the digits and n is the place of the decimal point among them. 1500 has digits "15"
    // and n = 4, giving "1500.0"; 12.5 has "125" and n = 2; 0.00025 has "25" and n = -3, so three
    // zeros follow "0.". 1e21 has n = 22 and becomes "1e+21".
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;
    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, static_cast<std::size_t>(n)) + "."
              + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(sign + out);
}

namespace {

QString valueText(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return JsonRead::toQString(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return formatReal(value.get<double>());
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        // Nested values are written as compact JSON; the replace handler keeps invalid UTF-8 from
        // throwing.
        return JsonRead::toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

struct NumberText
{
    // The digits without their sign. Callers may read the first character, since splitSign returns
    // nothing for an empty body.
    std::string body;
    bool negative = false;
};

// Blanks around a number are ignored, as everywhere numbers are read from texts; one sign may lead.
std::optional<NumberText> splitSign(const QString& text)
{
    const QString trimmed = text.trimmed();
    NumberText number;
    number.body.reserve(static_cast<std::size_t>(trimmed.size()));
    for (const QChar c : trimmed) {
        // Refusing anything beyond ASCII makes the cast to char below lossless and rules out
        // digits of other scripts.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        number.body += static_cast<char>(c.unicode());
    }
    if (!number.body.empty() && (number.body.front() == '+' || number.body.front() == '-')) {
        number.negative = number.body.front() == '-';
        number.body.erase(0, 1);
    }
    if (number.body.empty())
        return std::nullopt;
    return number;
}

} // namespace

QString convertJson2StyleString(const Json& pairs)
{
    QString out;
    if (!pairs.is_object())
        return out;
    // One ";" in any text value switches the whole string to the escaped form, so the marker has
    // to be decided before the first pair is written. Keys are not escaped and must not contain
    // ":" or ";".
    bool escaped = false;
    for (auto it = pairs.begin(); it != pairs.end() && !escaped; ++it)
        escaped = it.value().is_string()
                  && it.value().get_ref<const std::string&>().find(';') != std::string::npos;
    if (escaped)
        out += kEscapedMarker;
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        out += JsonRead::toQString(it.key());
        out += u':';
        QString value = valueText(it.value());
        if (escaped && it.value().is_string()) {
            // Backslashes are doubled first; the other order would also double those added in
            // front of ";".
            value.replace(u'\\', QStringLiteral("\\\\"));
            value.replace(u';', QStringLiteral("\\;"));
        }
        out += value;
        out += u';';
    }
    return out;
}

std::optional<double> parseReal(const QString& text)
{
    const auto number = splitSign(text);
    if (!number)
        return std::nullopt;
    const std::string_view view = number->body;
    const bool negative = number->negative;
    // Only digits, a point and an exponent: from_chars alone would also take "inf", "nan" and hex forms.
    if (!(std::isdigit(static_cast<unsigned char>(view.front())) || view.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
            std::from_chars(view.data(), view.data() + view.size(), value, std::chars_format::general);
    // The number must use up the whole text: "4px" gives nothing, and so does "1e999", which
    // overflows.
    if (ec != std::errc() || end != view.data() + view.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<qint64> parseInt(const QString& text)
{
    const auto number = splitSign(text);
    if (!number)
        return std::nullopt;
    std::string_view view = number->body;
    const bool negative = number->negative;
    int base = 10;
    // A bare "0x" stays decimal and then fails at the "x".
    if (view.size() > 2 && view[0] == '0' && (view[1] == 'x' || view[1] == 'X')) {
        base = 16;
        view.remove_prefix(2);
    }
    if (view.empty() || view.front() == '+' || view.front() == '-')
        return std::nullopt;
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), magnitude, base);
    if (ec != std::errc() || end != view.data() + view.size())
        return std::nullopt;
    // "0xFFFFFFFFFFFFFFFF" becomes -1 here, while the same value in decimal is refused as too
    // large.
    if (base == 16) {
        // Hexadecimal texts may use all 64 bits, as two's complement.
        const auto value = static_cast<qint64>(magnitude);
        return negative ? static_cast<qint64>(0 - magnitude) : value;
    }
    constexpr auto kMax = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (negative) {
        // The negative range reaches one further than the positive, so 9223372036854775808 passes
        // only with a minus. Negating while still unsigned avoids signed overflow.
        if (magnitude > kMax + 1)
            return std::nullopt;
        return static_cast<qint64>(0 - magnitude);
    }
    if (magnitude > kMax)
        return std::nullopt;
    return static_cast<qint64>(magnitude);
}

bool isOldVersion(const std::optional<QString>& versions)
{
    if (!versions)
        return true;
    return parseReal(*versions).value_or(0) < 2.0;
}

} // namespace StyleCodec

std::optional<QString> StyleReader::text(const QString& key) const
{
    const auto it = m_pairs.constFind(key);
    if (it == m_pairs.constEnd())
        return std::nullopt;
    return *it;
}

QString StyleReader::text(const QString& key, const QString& fallback) const
{
    return m_pairs.value(key, fallback);
}

double StyleReader::real(const QString& key, double fallback) const
{
    const auto it = m_pairs.constFind(key);
    if (it == m_pairs.constEnd())
        return fallback;
    return StyleCodec::parseReal(*it).value_or(fallback);
}

qint64 StyleReader::int64(const QString& key, qint64 fallback) const
{
    const auto it = m_pairs.constFind(key);
    if (it == m_pairs.constEnd())
        return fallback;
    return StyleCodec::parseInt(*it).value_or(fallback);
}

int StyleReader::integer(const QString& key, int fallback) const
{
    const qint64 value = int64(key, fallback);
    // "3000000000" gives the fallback instead of wrapping to a negative number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(value);
}

bool StyleReader::flag(const QString& key) const
{
    return m_pairs.value(key) == u"true";
}

bool StyleReader::flagDefaultTrue(const QString& key) const
{
    return m_pairs.value(key) != u"false";
}

int StyleReader::rotation(const QString& key) const
{
    // Read as a real so that "90.0" works, which integer would refuse. The bounds are checked
    // before the cast because converting an out-of-range double to int is undefined.
    const double value = real(key, 0);
    if (value <= std::numeric_limits<int>::min() - 1.0 || value >= std::numeric_limits<int>::max() + 1.0)
        return 0;
    return static_cast<int>(std::trunc(value));
}

void StyleWriter::addInt(const char* key, qint64 value)
{
    m_pairs[key] = value;
}

void StyleWriter::addReal(const char* key, double value)
{
    // Written with a point, as in "4.0", so the key has to be read back with real; int64 would
    // refuse that text.
    m_pairs[key] = value;
}

void StyleWriter::addFlag(const char* key, bool value)
{
    m_pairs[key] = value;
}

void StyleWriter::addText(const char* key, const QString& value)
{
    m_pairs[key] = JsonRead::toStd(value);
}

QString StyleWriter::toString() const
{
    return StyleCodec::convertJson2StyleString(m_pairs);
}

void ElStyle::parseStyle(const std::optional<QString>& text)
{
    if (text) {
        const StyleReader reader(StyleCodec::convertStyle2Json(*text));
        // Set before readFields, so a subclass can already consult the version there. A string
        // without the key clears the earlier version, and one without a rotation sets it to 0.
        versions = reader.text(QStringLiteral("versions"));
        if (readsRotation())
            rotation = reader.rotation(QStringLiteral("rotation"));
        readFields(reader);
    }
    afterParse();
}

QString ElStyle::toStyle()
{
    // Has to come first: writeFields is const and cannot renew a field itself.
    beforeWrite();
    StyleWriter writer;
    writeFields(writer);
    return writer.toString();
}

void ElStyle::fromTElement(const TElement& element, double, double, int)
{
    // The base class does no scaling; a style with stored pixel sizes overrides this and uses the
    // ratios.
    parseStyle(element.style);
}

void ElStyle::toTElement(TElement& element, double)
{
    element.style = toStyle();
}

double ElStyle::roundDots(double value, double dpiRatio, double fallback)
{
    // At a ratio of 1.5, 3 dots give 4.5 + 0.5 = 5. An infinite or NaN product yields the
    // fallback.
    const double rounded = std::trunc(value * dpiRatio + 0.5);
    return std::isfinite(rounded) ? rounded : fallback;
}

double ElStyle::fromOldPixels(double value, double ratio)
{
    // Takes out the display ratio, then the size of one unit. With mm1() at 16 and a ratio of 2,
    // 12 pixels give 12 / 2 / 2 = 3. Both divisors must be nonzero for a finite result.
    return value / ratio / (ScreenUtils::mm1() / 8);
}

} // namespace orv
