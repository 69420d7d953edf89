/*
 * Encodes digits in pairs, the first of a pair in the bars and the second in the spaces between
 * them, and can draw a frame around the result. Encoding, checking and caption all start from the
 * same completed digits, supplied by prepare or checkLength. With a border, getWidth,
 * getLineWidth, drawnMargins and makeBytes must agree on the border thickness, and the first two
 * also on the quiet zone; without one, they defer to Barcode1D.
 */
#include "barcode/barcode_itf.h"

#include "barcode/barcode_exception.h"
#include "barcode/barcode_patterns.h"

#include <algorithm>
#include <array>

namespace orv {

namespace {

// The border share refers to the whole box width, the quiet share to the module count.
constexpr double kBorderShare = 0.015;
constexpr double kQuietModules = 10;
constexpr double kQuietShare = 0.07;

// Wide elements of each digit's five; bit k set: element k is wide.
constexpr std::array<std::uint32_t, 10> kWide = {
        patternFromModules("00110"),
        patternFromModules("10001"),
        patternFromModules("01001"),
        patternFromModules("11000"),
        patternFromModules("00101"),
        patternFromModules("10100"),
        patternFromModules("01100"),
        patternFromModules("00011"),
        patternFromModules("10010"),
        patternFromModules("01010"),
};

// Bit 0 is the first element: "00110" sets bits 2 and 3, 4 + 8 = 12.
static_assert(kWide[0] == 12);

// Each pair of digits as 18 modules: the first digit's elements form the bars, the second's the spaces.
constexpr auto kPairs = [] {
    // Every digit has two wide elements of 3 modules and three narrow ones of 1, so 9 modules, and
    // a pair has 18. Pair 01 takes bars 1, 1, 3, 3, 1 from the 0 and spaces 3, 1, 1, 1, 3 from the
    // 1.
    std::array<std::uint32_t, 100> pairs{};
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        std::uint32_t pattern = 0;
        int module = 0;
        for (int e = 0; e < 5; ++e) {
            const int bar = (kWide[p / 10] >> e) & 1 ? 3 : 1;
            for (int i = 0; i < bar; ++i, ++module)
                pattern |= std::uint32_t{1} << module;
            // Spaces only advance the position, as their bits are already 0.
            module += (kWide[p % 10] >> e) & 1 ? 3 : 1;
        }
        pairs[p] = pattern;
    }
    return pairs;
}();

// Bars and spaces relative to the bars; shifts every bar by `dy`.
class ShiftedBars : public BarcodeSink
{
public:
    // Holds a reference, so the target sink must outlive this object. A negative `dy` moves bars
    // up.
    ShiftedBars(BarcodeSink& target, double dy)
        : m_target(target)
        , m_dy(dy)
    {}

    void bar(const BarcodeBar& bar) override
    {
        BarcodeBar moved = bar;
        moved.top += m_dy;
        m_target.bar(moved);
    }

    // Captions pass through unshifted, because only the bars have to make way for the frame.
    void text(const BarcodeText& text) override { m_target.text(text); }

private:
    BarcodeSink& m_target;
    double m_dy;
};

} // namespace

// A required length overrides `addCheckDigit` and `padToEven`: prepare then goes straight to
// checkLength.
BarcodeItf::BarcodeItf(bool addCheckDigit,
                       bool padToEven,
                       bool showBorder,
                       std::optional<double> borderWidth,
                       std::optional<int> requiredLength)
    : m_addCheckDigit(addCheckDigit)
    , m_padToEven(padToEven)
    , m_showBorder(showBorder)
    , m_borderWidth(borderWidth)
    , m_requiredLength(requiredLength)
{}

int BarcodeItf::minLength() const
{
    // One digit fewer than required is accepted, since checkLength can add the check digit.
    return m_requiredLength ? *m_requiredLength - 1 : 1;
}

int BarcodeItf::maxLength() const
{
    return m_requiredLength ? *m_requiredLength : 1000;
}

QString BarcodeItf::prepare(const QString& data) const
{
    if (m_requiredLength)
        return checkLength(data, *m_requiredLength);
    QString digits = data;
    // The coming check digit counts towards the parity: "123" plus a check digit is already even,
    // while "1234" becomes "01234" first. The zero adds nothing to the weighted sum, so padding
    // leaves the check digit unchanged.
    if (m_padToEven && (digits.size() + (m_addCheckDigit ? 1 : 0)) % 2 != 0)
        digits.prepend(QLatin1Char('0'));
    if (m_addCheckDigit)
        digits += checkSumModulo10(digits);
    return digits;
}

BarcodeModules BarcodeItf::convert(const QString& data) const
{
    const QString digits = prepare(data);
    if (!m_requiredLength && digits.size() % 2 != 0)
        throw BarcodeException(name() + QStringLiteral(" barcode can only encode an even number of digits."));
    // 4 start modules, 9 per digit and 5 stop modules: 14 digits give 135.
    BarcodeModules modules(static_cast<std::size_t>(digits.size()) * 9 + 9);
    // Lowest bit first, the start is dark, light, dark, light, each one module wide.
    modules.add(0b0101, 4);
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const QChar c1 = digits[i];
        const QChar c2 = digits[i + 1];
        // The range check must come before the table lookup, as another character would give an
        // index outside the pairs.
        if (c1 < u'0' || c1 > u'9' || c2 < u'0' || c2 > u'9')
            throw unableToEncode(QString(c1) + c2);
        modules.add(kPairs[static_cast<std::size_t>((c1.unicode() - u'0') * 10 + (c2.unicode() - u'0'))], 18);
    }
    modules.add(patternFromModules("11101"), 5);
    return modules;
}

void BarcodeItf::verifyBytes(const QByteArray& data) const
{
    const QString text = decodeUtf8(data);
    // Checks run on the completed digits, so an added zero or check digit counts towards the even
    // length.
    const QString digits = m_requiredLength ? checkLength(text, maxLength()) : prepare(text);
    if (digits.size() % 2 != 0)
        throw BarcodeException(name() + QStringLiteral(" barcode can only encode an even number of digits."));
    verifyBaseBytes(digits.toUtf8());
}

void BarcodeItf::makeText(const QString& data,
                          double captionWidth,
                          double height,
                          double fontHeight,
                          double lineWidth,
                          bool below,
                          BarcodeTextAlign textAlign,
                          BarcodeSink& sink) const
{
    // The caption shows what is encoded, including a padding zero and an added check digit.
    Barcode1D::makeText(prepare(data), captionWidth, height, fontHeight, lineWidth, below, textAlign, sink);
}

void BarcodeItf::makeGroupedText(const QString& data,
                                 std::initializer_list<int> groups,
                                 double captionWidth,
                                 double height,
                                 double fontHeight,
                                 double lineWidth,
                                 bool below,
                                 BarcodeTextAlign textAlign,
                                 BarcodeSink& sink) const
{
    // Needs a required length, which is dereferenced without a test. Digits beyond the sum of
    // `groups` are left out of the caption. Groups 1, 2, 5, 5, 1 turn 12345678901231 into "1 23
    // 45678 90123 1".
    const QString t = checkLength(data, *m_requiredLength);
    QString caption;
    qsizetype at = 0;
    for (const int size : groups) {
        if (at > 0)
            caption += QLatin1Char(' ');
        caption += QStringView(t).mid(at, size);
        at += size;
    }
    Barcode1D::makeText(caption, captionWidth, height, fontHeight, lineWidth, below, textAlign, sink);
}

double BarcodeItf::border(double width) const
{
    if (!m_showBorder)
        return 0;
    // A given width is absolute; otherwise a box 200 wide gets a border of 3.
    return m_borderWidth ? *m_borderWidth : width * kBorderShare;
}

void BarcodeItf::makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
{
    if (!m_showBorder) {
        Barcode1D::makeBytes(data, args, sink);
        return;
    }
    const double b = border(args.width);
    const int position = args.textPosition.value_or(0);
    const double fontHeight = args.fontHeight.value_or(0);
    const double band =
            position == 0 ? 0 : fontHeight + (position == 1 ? args.textTopPadding : args.textPadding);
    // With the caption above, the core stands the bars on the bottom of the box; the frame needs b below
    // them.
    ShiftedBars shifted(sink, position == 1 ? -b : 0);
    Barcode1D::makeBytes(data, args, shifted);

    // For height 100, band 20 and b = 3, the bar area is 74 high. A caption below puts it at 3 to
    // 77, one above at 23 to 97, with the frame just outside in both cases.
    const double barsTop = position == 1 ? band + b : b;
    const double barsHeight = args.height - band - 2 * b;
    const auto frame = [&](double left, double top, double width, double height) {
        BarcodeBar bar;
        bar.black = true;
        bar.left = left;
        bar.top = top;
        bar.width = width;
        bar.height = height;
        // The frame goes to the original sink, since its coordinates are final and must not be
        // shifted.
        sink.bar(bar);
    };
    frame(0, barsTop - b, args.width, b);
    frame(0, barsTop + barsHeight, args.width, b);
    // The side strips fill only the space between the top and bottom ones, so the corners are not
    // drawn twice.
    frame(0, barsTop, b, barsHeight);
    frame(args.width - b, barsTop, b, barsHeight);
}

double BarcodeItf::getHeight(int index,
                             int count,
                             double width,
                             double availableHeight,
                             double fontHeight,
                             double padding,
                             bool drawText) const
{
    // One border thickness comes off here and marginTop reports another, matching the two that
    // makeBytes subtracts for the bar area.
    return Barcode1D::getHeight(index, count, width, availableHeight, fontHeight, padding, drawText)
           - border(width);
}

double BarcodeItf::marginTop(double width, double /*fontHeight*/, double /*textTopPadding*/) const
{
    return border(width);
}

double BarcodeItf::quietModules(std::size_t modules)
{
    // At least the 10 modules scanners need, else 7 % of the bars as before.
    return std::max(kQuietModules, kQuietShare * static_cast<double>(modules));
}

double BarcodeItf::boxWidth(double inner) const
{
    // A border given as a share of the box width takes that share on both sides.
    return m_borderWidth ? inner + 2 * *m_borderWidth : inner / (1 - 2 * kBorderShare);
}

double BarcodeItf::getWidth(const QString& data, bool drawText, double lineWidth, double fontHeight) const
{
    if (!m_showBorder)
        return Barcode1D::getWidth(data, drawText, lineWidth, fontHeight);
    const std::size_t n = convert(data).size();
    if (n == 0)
        return 0;
    // With 135 modules, line width 1 and a fixed border of 2, the box is 135 + 20 + 4 = 159.
    return boxWidth((static_cast<double>(n) + 2 * quietModules(n)) * lineWidth);
}

double BarcodeItf::getLineWidth(const QString& data, double width, bool drawText, double fontHeight) const
{
    if (!m_showBorder)
        return Barcode1D::getLineWidth(data, width, drawText, fontHeight);
    const std::size_t n = convert(data).size();
    if (n == 0)
        return 0;
    // The inverse of getWidth.
    const double inner = m_borderWidth ? width - 2 * *m_borderWidth : width * (1 - 2 * kBorderShare);
    return inner / (static_cast<double>(n) + 2 * quietModules(n));
}

std::pair<double, double> BarcodeItf::drawnMargins(const BarcodeDrawArgs& args, std::size_t modules) const
{
    if (!m_showBorder)
        return Barcode1D::drawnMargins(args, modules);
    // Centres the bars in the box, each side covering border and quiet zone: (159 - 135) / 2 = 12,
    // which is 2 + 10.
    const double side = (args.width - static_cast<double>(modules) * args.lineWidth) / 2;
    return {side, side};
}

} // namespace orv
