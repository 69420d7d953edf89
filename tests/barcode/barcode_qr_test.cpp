/*
 * Tests the QR encoder by reading its symbols back, by comparing them module for module with those
 * of the qrcodegen library, and by checking how it fails. BarcodeQR::convert() produces the
 * matrix, and decodeSymbolWithLevel() returns both the bytes and the correction level found in it.
 * The failure test follows one error through convert(), verifyBytes(), makeBytesOperations() and
 * getBarSize(), which do not all report it with the same exception type.
 */
#include "barcode/barcode_qr.h"

#include "barcode/barcode_exception.h"
#include "symbol_decoder.h"

#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>

#include <random>

namespace orv {
namespace {

TEST(BarcodeQRTest, SymbolsDecode)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        BarcodeQRCorrectionLevel level;
        // Without a value the encoder picks the version itself; with one, the symbol keeps that
        // size even if the data would fit a smaller one.
        std::optional<int> version;
        // Zero means that the size is not checked for this case. Version 5, for example, gives 4 ×
        // 5 + 17 = 37.
        int size; // 4 × version + 17
    };

    // The 17 and 18 byte cases sit on either side of a limit. Version 1-L holds 152 data bits, and
    // byte mode spends 4 on the mode and 8 on the length: 17 bytes need 148 bits and fit, 18 need
    // 156 and move up to version 2.
    const Case cases[] = {
            {"placeholder 0000, level low, version 1",
             "0000",
             BarcodeQRCorrectionLevel::Low,
             std::nullopt,
             21},
            {"17 bytes fill 1-L", QByteArray(17, 'x'), BarcodeQRCorrectionLevel::Low, std::nullopt, 21},
            {"18 bytes need 2-L", QByteArray(18, 'x'), BarcodeQRCorrectionLevel::Low, std::nullopt, 25},
            {"level medium",
             "https://example.com/label?id=42",
             BarcodeQRCorrectionLevel::Medium,
             std::nullopt,
             0},
            {"level quartile", "Quartile", BarcodeQRCorrectionLevel::Quartile, std::nullopt, 0},
            {"level high", "High", BarcodeQRCorrectionLevel::High, std::nullopt, 0},
            {"UTF-8",
             "\xe6\xbc\xa2\xe5\xad\x97 \xe2\x82\xac",
             BarcodeQRCorrectionLevel::Low,
             std::nullopt,
             0},
            {"fixed version 1 stays small data", "1", BarcodeQRCorrectionLevel::High, 1, 21},
            {"fixed version 5", "fixed version", BarcodeQRCorrectionLevel::Medium, 5, 37},
            {"fixed version 10", "v10", BarcodeQRCorrectionLevel::Quartile, 10, 57},
            {"fixed version 40", "v40", BarcodeQRCorrectionLevel::Low, 40, 177},
            {"2953 bytes at 40-L", QByteArray(2953, 'z'), BarcodeQRCorrectionLevel::Low, std::nullopt, 177},
    };
    // Indexed by the numeric value of BarcodeQRCorrectionLevel, so the order has to follow that
    // enum.
    const char* levelNames[] = {"L", "M", "Q", "H"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarcodeQR qr(c.level, c.version);
        const Barcode2DMatrix matrix = qr.convert(c.data);
        if (c.size > 0) {
            EXPECT_EQ(matrix.width, c.size);
        }
        EXPECT_EQ(matrix.height, matrix.width);
        const auto decoded = test::decodeSymbolWithLevel(matrix);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->first, c.data);
        // The chosen level, never a higher one picked by the encoder.
        EXPECT_EQ(decoded->second, levelNames[static_cast<int>(c.level)]);
    }
}

// The symbol qrcodegen draws for the data with a given mask, row-major.
std::vector<bool>
qrcodegenSymbol(const QByteArray& data, BarcodeQRCorrectionLevel level, int version, int mask)
{
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    // Giving the version as both minimum and maximum rules out any other size, and the final false
    // stops qrcodegen from raising the correction level when there is room to spare. The cast to
    // Ecc works only while both enums list their levels in the same order.
    const auto code = qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(bytes)},
                                                        static_cast<qrcodegen::QrCode::Ecc>(level),
                                                        version,
                                                        version,
                                                        mask,
                                                        false);
    // The row loop is the outer one, so the result can be compared directly with the pixels of a
    // Barcode2DMatrix.
    std::vector<bool> modules;
    for (int y = 0; y < code.getSize(); ++y)
        for (int x = 0; x < code.getSize(); ++x)
            modules.push_back(code.getModule(x, y));
    return modules;
}

TEST(BarcodeQRTest, EveryFixedVersionDecodes)
{
    // The mask is chosen here, from one mask-0 symbol, rather than by qrcodegen: the result must be exactly
    // qrcodegen's symbol with one of the eight masks, and read back.
    for (int version = 1; version <= 40; ++version) {
        SCOPED_TRACE(version);
        // Cycles through the four levels as the version grows: version 1 uses medium, 2 quartile,
        // 3 high and 4 low.
        const auto level = static_cast<BarcodeQRCorrectionLevel>(version % 4);
        // Seven bytes per version stay within the capacity even at level high: version 3 gets 21
        // bytes, and 3-H holds 24. The version is also the seed, so every version has its own
        // data.
        const QByteArray data = test::randomBytes(version * 7, static_cast<unsigned>(version));
        const Barcode2DMatrix matrix = BarcodeQR(level, version).convert(data);
        EXPECT_EQ(matrix.width, 4 * version + 17);
        bool sameAsQrcodegen = false;
        // Stops at the first mask whose whole symbol is equal. If none of the eight matches, the
        // flag stays false and the check below fails.
        for (int mask = 0; mask < 8 && !sameAsQrcodegen; ++mask)
            sameAsQrcodegen = matrix.pixels == qrcodegenSymbol(data, level, version, mask);
        EXPECT_TRUE(sameAsQrcodegen);
        const auto decoded = test::decodeSymbolWithLevel(matrix);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->first, data);
    }
}

// Runs each failing input through verifyBytes() and compares the complete message. Messages that
// start with "Unable" come from the length limits of 1 and 2953 bytes; the others concern the
// version or the capacity of the symbol and are also expected when drawing and measuring.
TEST(BarcodeQRTest, Failures)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        BarcodeQRCorrectionLevel level;
        std::optional<int> version;
        QString message; // as verifyBytes reports it
    };

    // The bit counts are 4 for the mode, the length field, and 8 per byte. In version 1 the length
    // field has 8 bits, so 20 bytes take 4 + 8 + 160 = 172. In version 40 it has 16, so 2953 bytes
    // take 4 + 16 + 23624 = 23644. The 2954 byte message lists every byte as a number, 122 for
    // 'z': 2953 of them with a comma and one without.
    const Case cases[] = {
            // Version 1-H holds 7 bytes.
            {"20 bytes in 1-H",
             QByteArray(20, 'a'),
             BarcodeQRCorrectionLevel::High,
             1,
             QStringLiteral("Data length = 172 bits, Max capacity = 72 bits")},
            {"8 bytes in 1-H",
             QByteArray(8, 'a'),
             BarcodeQRCorrectionLevel::High,
             1,
             QStringLiteral("Data length = 76 bits, Max capacity = 72 bits")},
            {"version 0", "x", BarcodeQRCorrectionLevel::Low, 0, QStringLiteral("Invalid value")},
            {"version 41", "x", BarcodeQRCorrectionLevel::Low, 41, QStringLiteral("Invalid value")},
            {"empty data",
             QByteArray(),
             BarcodeQRCorrectionLevel::Low,
             std::nullopt,
             QStringLiteral("Unable to encode \"[]\", minimum length is 1 for QR-Code Barcode")},
            {"2954 bytes",
             QByteArray(2954, 'z'),
             BarcodeQRCorrectionLevel::Low,
             std::nullopt,
             QStringLiteral("Unable to encode \"[") + QStringLiteral("122, ").repeated(2953)
                     + QStringLiteral("122]\", maximum length is 2953 for QR-Code Barcode")},
            {"2953 bytes at level medium",
             QByteArray(2953, 'z'),
             BarcodeQRCorrectionLevel::Medium,
             std::nullopt,
             QStringLiteral("Data length = 23644 bits, Max capacity = 18672 bits")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarcodeQR qr(c.level, c.version);
        EXPECT_EQ(test::barcodeExceptionMessage([&] { qr.verifyBytes(c.data); }), c.message);
        // Drawing reports the encoder's failure the same way: callers catch only BarcodeException.
        if (!c.message.startsWith(QStringLiteral("Unable"))) {
            BarcodeDrawArgs args;
            args.width = args.height = 100;
            EXPECT_EQ(test::barcodeExceptionMessage([&] { (void)qr.makeBytesOperations(c.data, args); }),
                      c.message);
            EXPECT_EQ(test::barcodeExceptionMessage([&] { (void)qr.getBarSize(c.data, 1); }), c.message);
        }
    }
    // convert() itself lets the std::length_error through, so code that calls it directly cannot
    // rely on catching BarcodeException as callers of the three methods above can.
    EXPECT_THROW((void)BarcodeQR(BarcodeQRCorrectionLevel::High, 1).convert(QByteArray(20, 'a')),
                 std::length_error);
}

// The factory returns the base type, so the cast is needed to reach the QR settings. Called
// without arguments it gives level low and no fixed version, and the maximum length of 2953 is the
// byte capacity of version 40 at that level.
TEST(BarcodeQRTest, FactoryAndName)
{
    const auto qr = std::dynamic_pointer_cast<BarcodeQR>(Barcode::qrCode());
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->name(), QStringLiteral("QR-Code"));
    EXPECT_EQ(qr->errorCorrectLevel(), BarcodeQRCorrectionLevel::Low);
    EXPECT_FALSE(qr->typeNumber().has_value());
    EXPECT_EQ(qr->maxLength(), 2953);
}

} // namespace
} // namespace orv
