#include "barcode/barcode_qr.h"

#include <qrcodegen/qrcodegen.hpp>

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

} // namespace

const BarcodeCharSet& BarcodeQR::charSet() const
{
    static constexpr BarcodeCharSet kSet = BarcodeCharSet::range(0, 255);
    return kSet;
}

Barcode2DMatrix BarcodeQR::convert(const QByteArray& data) const
{
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    const std::vector<qrcodegen::QrSegment> segments{qrcodegen::QrSegment::makeBytes(bytes)};
    const int minVersion = m_typeNumber.value_or(qrcodegen::QrCode::MIN_VERSION);
    const int maxVersion = m_typeNumber.value_or(qrcodegen::QrCode::MAX_VERSION);
    // boostEcl off: the symbol carries exactly the level the user chose.
    auto code = std::make_shared<const qrcodegen::QrCode>(qrcodegen::QrCode::encodeSegments(
            segments, eccOf(m_errorCorrectLevel), minVersion, maxVersion, -1, false));
    const int size = code->getSize();
    return Barcode2DMatrix::fromXY(
            size, size, [code](int row, int column) { return code->getModule(column, row); });
}

} // namespace orv
