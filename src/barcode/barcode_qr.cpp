/*
 * Turns bytes into a QR symbol: qrcodegen encodes them once with mask 0, and maskedSymbol derives
 * the other seven masked symbols from that result and keeps the one of lowest penalty. This rests
 * on two tables per version, the function modules and, built from those, the modules each mask
 * inverts; both live in function-local statics and are filled on first use. Images are flat
 * vectors of 0 or 1 per module, row by row, so module (x, y) is at y * size + x.
 */
#include "barcode/barcode_qr.h"

#include "barcode/barcode_every_byte.h"

#include <qrcodegen/qrcodegen.hpp>

#include <array>
#include <cstdlib>
#include <limits>
#include <memory>

namespace orv {

namespace {

qrcodegen::QrCode::Ecc eccOf(BarcodeQRCorrectionLevel level)
{
    switch (level) {
    case BarcodeQRCorrectionLevel::Low:
        return qrcodegen::QrCode::Ecc::LOW;
    case BarcodeQRCorrectionLevel::Medium:
        return qrcodegen::QrCode::Ecc::MEDIUM;
    case BarcodeQRCorrectionLevel::Quartile:
        return qrcodegen::QrCode::Ecc::QUARTILE;
    case BarcodeQRCorrectionLevel::High:
        return qrcodegen::QrCode::Ecc::HIGH;
    }
    return qrcodegen::QrCode::Ecc::LOW;
}

using Modules = std::vector<std::uint8_t>;

// The modules no mask touches (finders with separators, timing, alignment, format and version areas),
// as ISO/IEC 18004 lays them out; built once per version.
const Modules& functionModules(int version)
{
    // Indexed by the version itself, 1 to 40, so entry 0 stays unused; an empty vector means the
    // version has not been built yet.
    static std::array<Modules, 41> cache;
    Modules& map = cache[static_cast<std::size_t>(version)];
    if (!map.empty())
        return map;
    const int size = 4 * version + 17;
    map.assign(static_cast<std::size_t>(size * size), 0);
    const auto mark = [&](int x, int y) {
        if (x >= 0 && x < size && y >= 0 && y < size)
            map[static_cast<std::size_t>(y * size + x)] = 1;
    };
    for (int i = 0; i < size; ++i) {
        mark(6, i);
        mark(i, 6);
    }
    // A finder reaches 3 modules from its centre; going to 4 takes in the light separator, and
    // mark drops what falls outside the symbol.
    for (const auto& [cx, cy] : {std::pair{3, 3}, std::pair{size - 4, 3}, std::pair{3, size - 4}})
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                mark(cx + dx, cy + dy);
    if (version > 1) {
        // Centres run back from size - 7 in even steps while the first stays at 6, so the first
        // gap may be wider. Version 7 has size 45, count 3 and step 70 / 8 * 2 = 16, giving 6, 22
        // and 38.
        const int count = version / 7 + 2;
        const int step = (version * 8 + count * 3 + 5) / (count * 4 - 4) * 2;
        std::vector<int> positions(static_cast<std::size_t>(count));
        positions[0] = 6;
        for (int i = count - 1, pos = size - 7; i >= 1; --i, pos -= step)
            positions[static_cast<std::size_t>(i)] = pos;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j) {
                // These three centres would fall on the finders, where no alignment pattern is
                // drawn.
                if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0))
                    continue;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        mark(positions[static_cast<std::size_t>(i)] + dx,
                             positions[static_cast<std::size_t>(j)] + dy);
            }
    }
    for (int i = 0; i <= 8; ++i) {
        mark(8, i);
        mark(i, 8);
    }
    // The second copy of the format bits lies beside the other two finders; in column 8 the step i
    // = 7 also covers the module that stays dark.
    for (int i = 0; i < 8; ++i) {
        mark(size - 1 - i, 8);
        mark(8, size - 1 - i);
    }
    if (version >= 7)
        for (int i = 0; i < 18; ++i) {
            mark(size - 11 + i % 3, i / 3);
            mark(i / 3, size - 11 + i % 3);
        }
    return map;
}

// True where the mask inverts the module in column x, row y. In case 5 the sum is 0 only when both
// remainders are, so x * y must be a multiple of 6.
bool maskBit(int mask, int x, int y)
{
    switch (mask) {
    case 0:
        return (x + y) % 2 == 0;
    case 1:
        return y % 2 == 0;
    case 2:
        return x % 3 == 0;
    case 3:
        return (x + y) % 3 == 0;
    case 4:
        return (x / 3 + y / 2) % 2 == 0;
    case 5:
        return x * y % 2 + x * y % 3 == 0;
    case 6:
        return (x * y % 2 + x * y % 3) % 2 == 0;
    default:
        return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

// Per version, the modules each of the eight masks inverts (data modules only); built once per version.
const std::array<Modules, 8>& maskFlips(int version)
{
    static std::array<std::array<Modules, 8>, 41> cache;
    std::array<Modules, 8>& flips = cache[static_cast<std::size_t>(version)];
    if (!flips[0].empty())
        return flips;
    const int size = 4 * version + 17;
    const Modules& function = functionModules(version);
    for (int mask = 0; mask < 8; ++mask) {
        Modules& flip = flips[static_cast<std::size_t>(mask)];
        flip.resize(function.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto i = static_cast<std::size_t>(y * size + x);
                flip[i] = static_cast<std::uint8_t>(function[i] == 0 && maskBit(mask, x, y));
            }
    }
    return flips;
}

// The 15 format bits (level indicator and mask, BCH-protected, XOR 0x5412) in both of their places.
void drawFormatBits(Modules& image, int size, qrcodegen::QrCode::Ecc ecc, int mask)
{
    constexpr std::array<int, 4> kIndicator = {1, 0, 3, 2}; // L, M, Q, H
    const int data = kIndicator[static_cast<std::size_t>(ecc)] << 3 | mask;
    int rem = data;
    // Polynomial division leaves ten check bits. For level L and mask 0, data is 8 and rem ends as
    // 0x3D6, so bits is 0x23D6 ^ 0x5412 = 0x77C4.
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const int bits = (data << 10 | rem) ^ 0x5412;
    const auto set = [&](int x, int y, int bit) {
        image[static_cast<std::size_t>(y * size + x)] = static_cast<std::uint8_t>((bits >> bit) & 1);
    };
    // Row 6 and column 6 belong to the timing patterns, so the first copy steps over them.
    for (int i = 0; i <= 5; ++i)
        set(8, i, i);
    set(8, 7, 6);
    set(8, 8, 7);
    set(7, 8, 8);
    for (int i = 9; i < 15; ++i)
        set(14 - i, 8, i);
    for (int i = 0; i < 8; ++i)
        set(size - 1 - i, 8, i);
    for (int i = 8; i < 15; ++i)
        set(8, size - 15 + i, i);
    image[static_cast<std::size_t>((size - 8) * size + 8)] = 1;
}

// Penalty rules 1 and 3 of ISO/IEC 18004 over one row: runs of five or more equal modules, and the
// finder-like 1011101 with four light modules on one side, the quiet zone counting as light.
long linePenalty(const std::uint8_t* line, int size)
{
    long penalty = 0;
    int run = 0;
    int colour = -1;
    unsigned window = 0;
    // The zeroed window before the start and four extra light modules after the end stand for the
    // quiet zone; they feed only the finder test, not the runs.
    for (int i = 0; i < size + 4; ++i) {
        const unsigned bit = i < size ? line[i] : 0;
        if (i < size) {
            if (static_cast<int>(bit) == colour) {
                ++run;
            } else {
                if (run >= 5)
                    penalty += run - 2;
                colour = static_cast<int>(bit);
                run = 1;
            }
        }
        window = ((window << 1) | bit) & 0x7FF;
        // The 11-bit window holds 1011101 followed or preceded by four light modules; a pattern
        // with light on both sides matches twice and costs 80.
        if (window == 0x5D0 || window == 0x05D)
            penalty += 40;
    }
    if (run >= 5)
        penalty += run - 2;
    return penalty;
}

// The caller supplies transposed as scratch space of size * size entries; filling it during the
// row pass lets linePenalty read the columns as contiguous rows.
long penalty(const Modules& image, Modules& transposed, int size)
{
    long total = 0;
    long dark = 0;
    for (int y = 0; y < size; ++y) {
        const std::uint8_t* row = image.data() + static_cast<std::ptrdiff_t>(y) * size;
        for (int x = 0; x < size; ++x) {
            transposed[static_cast<std::size_t>(x * size + y)] = row[x];
            dark += row[x];
            if (y + 1 < size && x + 1 < size && row[x] == row[x + 1] && row[x] == row[x + size]
                && row[x] == row[x + size + 1])
                total += 3;
        }
        total += linePenalty(row, size);
    }
    for (int x = 0; x < size; ++x)
        total += linePenalty(transposed.data() + static_cast<std::ptrdiff_t>(x) * size, size);
    // Rule 4: 10 points for every full 5 % the dark share strays from one half.
    const long cells = static_cast<long>(size) * size;
    // The division rounds up before 1 is taken off: with 265 of 441 modules dark, (890 + 440) /
    // 441 - 1 = 2, so 20 points. The number of cells is odd, so dark is never exactly half and k
    // never drops to -1.
    const long k = (std::abs(dark * 20 - cells * 10) + cells - 1) / cells - 1;
    return total + k * 10;
}

// qrcodegen scores all eight masks by redrawing the whole symbol each time, which costs more than the
// rest of the encoding. The symbol is encoded once with mask 0; the other masked symbols follow by
// inverting the data modules and rewriting the format bits, and the one of least penalty is kept.
Modules maskedSymbol(const qrcodegen::QrCode& maskZero, qrcodegen::QrCode::Ecc ecc)
{
    const int size = maskZero.getSize();
    const std::array<Modules, 8>& flips = maskFlips(maskZero.getVersion());
    Modules unmasked(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto i = static_cast<std::size_t>(y * size + x);
            // XOR with the flips of mask 0 undoes that mask; function modules have flip 0 and stay
            // as the library drew them.
            unmasked[i] = static_cast<std::uint8_t>(maskZero.getModule(x, y) ? 1 : 0) ^ flips[0][i];
        }
    Modules best;
    Modules image(unmasked.size());
    Modules transposed(unmasked.size());
    long bestPenalty = std::numeric_limits<long>::max();
    for (int mask = 0; mask < 8; ++mask) {
        const Modules& flip = flips[static_cast<std::size_t>(mask)];
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = unmasked[i] ^ flip[i];
        // The copied format bits still name mask 0, so they are rewritten before scoring, which
        // counts them too.
        drawFormatBits(image, size, ecc, mask);
        const long p = penalty(image, transposed, size);
        // On a tie the lower mask number stays.
        if (p < bestPenalty) {
            bestPenalty = p;
            best.swap(image);
            // After the first swap image is the formerly empty best and needs its size back; in
            // later rounds its old contents are overwritten in full.
            image.resize(unmasked.size());
        }
    }
    return best;
}

} // namespace

const BarcodeCharSet& BarcodeQR::charSet() const
{
    return everyByte();
}

Barcode2DMatrix BarcodeQR::convert(const QByteArray& data) const
{
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    const std::vector<qrcodegen::QrSegment> segments{qrcodegen::QrSegment::makeBytes(bytes)};
    const int minVersion = m_typeNumber.value_or(qrcodegen::QrCode::MIN_VERSION);
    const int maxVersion = m_typeNumber.value_or(qrcodegen::QrCode::MAX_VERSION);
    // boostEcl off: the symbol carries exactly the level the user chose.
    const qrcodegen::QrCode maskZero = qrcodegen::QrCode::encodeSegments(
            segments, eccOf(m_errorCorrectLevel), minVersion, maxVersion, 0, false);
    // The level passed here must be the one the library encoded with, since drawFormatBits writes
    // it into the symbol; a raised level would make the two disagree.
    const Modules symbol = maskedSymbol(maskZero, eccOf(m_errorCorrectLevel));
    Barcode2DMatrix matrix;
    matrix.width = maskZero.getSize();
    matrix.height = matrix.width;
    matrix.pixels.assign(symbol.begin(), symbol.end());
    return matrix;
}

} // namespace orv
