/*
 * Turns text into Code 39 modules and a matching caption. At compile time the nine elements of
 * each character become a 13-module bit mask with the first module in bit 0, and the masks are
 * stored by ASCII code. Encoding looks up one mask per character and puts the start/stop mask at
 * both ends. The caption advances by the same 13 modules per character, stars included, so each
 * printed character lines up with its own pattern.
 */
#include "barcode/barcode_code39.h"

#include "barcode/barcode_patterns.h"

#include <array>

namespace orv {

namespace {

// The position of a character here is its index in kElements, so both lists must keep the same
// order. "*" is absent, which keeps data from containing a start/stop pattern.
constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Narrow (n) and wide (w) elements, bar first; the last entry is the start/stop "*".
constexpr std::array<std::string_view, 44> kElements = {
        "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn",
        "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw",
        "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww",
        "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn",
        "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",
        "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn",
        "nnnwnwnwn", "nwnnwnwnn",
};

// Wide elements are two modules; the thirteenth module is the light gap between characters.
constexpr std::uint32_t pattern(std::string_view elements)
{
    std::uint32_t p = 0;
    int module = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int width = elements[i] == 'w' ? 2 : 1;
        // Elements at even indexes are bars and set their bits; spaces just advance the module
        // position and leave zeros.
        for (int k = 0; k < width; ++k, ++module)
            if (i % 2 == 0)
                p |= std::uint32_t{1} << module;
    }
    return p;
}

constexpr auto kPatterns = [] {
    std::array<std::uint32_t, 128> table{};
    for (std::size_t i = 0; i < kChars.size(); ++i)
        table[static_cast<std::size_t>(kChars[i])] = pattern(kElements[i]);
    return table;
}();

constexpr std::uint32_t kStartStop = pattern(kElements[43]);

// "nwnnwnwnn" has bars at modules 0, 3, 5-6, 8-9 and 11: 1 + 8 + 96 + 768 + 2048 = 2921.
static_assert(kStartStop == 2921);

constexpr BarcodeCharSet kSet(kChars);

} // namespace

std::shared_ptr<const BarcodeCode39> BarcodeCode39::instance()
{
    static const auto shared = std::make_shared<const BarcodeCode39>();
    return shared;
}

const BarcodeCharSet& BarcodeCode39::charSet() const
{
    return kSet;
}

BarcodeModules BarcodeCode39::convert(const QString& data) const
{
    // Start and stop add two characters to the data, so "AB" takes 4 × 13 = 52 modules.
    BarcodeModules modules(static_cast<std::size_t>(data.size() + 2) * 13);
    modules.add(kStartStop, 13);
    for (const QChar c : data) {
        const char16_t u = c.unicode();
        // The range test must precede the narrowing cast: U+0141 would otherwise become 0x41 and
        // pass as "A".
        if (u >= 128 || !kSet.contains(static_cast<std::uint8_t>(u)))
            throw unableToEncode(QString(c));
        modules.add(kPatterns[u], 13);
    }
    modules.add(kStartStop, 13);
    return modules;
}

void BarcodeCode39::makeText(const QString& data,
                             double /*captionWidth*/,
                             double height,
                             double fontHeight,
                             double lineWidth,
                             bool below,
                             BarcodeTextAlign textAlign,
                             BarcodeSink& sink) const
{
    const QString caption = QLatin1Char('*') + data + QLatin1Char('*');
    BarcodeText text;
    text.top = below ? height - fontHeight : 0;
    text.width = 13 * lineWidth;
    text.height = fontHeight;
    text.align = textAlign;
    for (qsizetype k = 0; k < caption.size(); ++k) {
        // Cell k starts where convert puts character k; with a line width of 2, the third
        // character starts at 52.
        text.left = 13 * lineWidth * static_cast<double>(k);
        text.text = oneChar(caption[k]);
        sink.text(text);
    }
}

} // namespace orv
