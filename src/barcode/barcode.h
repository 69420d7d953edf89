#pragma once

#include "barcode/barcode_char_set.h"
#include "barcode/barcode_exception.h"
#include "barcode/barcode_operations.h"
#include "barcode/barcode_qr_correction_level.h"
#include "barcode/pdf417_security_level.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orv {

/// A symbology: checks content and turns it into drawing operations. Unit-free: every length is in the
/// caller's unit. Objects are immutable apart from the matrix cache of 2D symbologies.
class Barcode
{
public:
    virtual ~Barcode() = default;

    /// The symbology's name in messages ("CODE 128").
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual const BarcodeCharSet& charSet() const = 0;

    [[nodiscard]] virtual int minLength() const { return 1; }

    [[nodiscard]] virtual int maxLength() const { return 1000; }

    /// Throws BarcodeException when the text cannot be drawn.
    void verify(const QString& data) const { verifyBytes(data.toUtf8()); }

    /// Throws BarcodeException when the bytes cannot be drawn.
    virtual void verifyBytes(const QByteArray& data) const;

    /// Produces the operations of `data` (encoded as UTF-8) into `sink`; does not verify first.
    /// Throws BarcodeException before the first operation when the data cannot be encoded.
    virtual void make(const QString& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const
    {
        makeBytes(data.toUtf8(), args, sink);
    }

    virtual void makeBytes(const QByteArray& data, const BarcodeDrawArgs& args, BarcodeSink& sink) const = 0;

    [[nodiscard]] std::vector<BarcodeOperation> makeOperations(const QString& data,
                                                               const BarcodeDrawArgs& args) const;
    [[nodiscard]] std::vector<BarcodeOperation> makeBytesOperations(const QByteArray& data,
                                                                    const BarcodeDrawArgs& args) const;

    /// "Barcode " followed by the name.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] static std::shared_ptr<Barcode>
    code128(bool useCode128A = true, bool useCode128B = true, bool useCode128C = true);
    [[nodiscard]] static std::shared_ptr<Barcode> gs128(bool useCode128A, bool useCode128B, bool useCode128C);
    [[nodiscard]] static std::shared_ptr<Barcode> codabar();
    [[nodiscard]] static std::shared_ptr<Barcode> ean8();
    [[nodiscard]] static std::shared_ptr<Barcode> ean13();
    [[nodiscard]] static std::shared_ptr<Barcode> upcE();
    [[nodiscard]] static std::shared_ptr<Barcode> isbn(bool drawIsbn);
    [[nodiscard]] static std::shared_ptr<Barcode> itf();
    [[nodiscard]] static std::shared_ptr<Barcode> itf14(std::optional<double> borderWidth, bool showBorder);
    [[nodiscard]] static std::shared_ptr<Barcode> itf16(std::optional<double> borderWidth, bool showBorder);
    [[nodiscard]] static std::shared_ptr<Barcode> aztec();
    [[nodiscard]] static std::shared_ptr<Barcode> dataMatrix();
    [[nodiscard]] static std::shared_ptr<Barcode>
    pdf417(double rowHeightFactor, double preferredRatio, Pdf417SecurityLevel securityLevel);
    [[nodiscard]] static std::shared_ptr<Barcode>
    qrCode(BarcodeQRCorrectionLevel errorCorrectLevel = BarcodeQRCorrectionLevel::Low,
           std::optional<int> typeNumber = std::nullopt);

protected:
    /// Strict UTF-8 decoding; throws BarcodeException naming the bytes when they are malformed.
    [[nodiscard]] QString decodeUtf8(const QByteArray& data) const;

    /// "Unable to encode \"{what}\" to {name} Barcode".
    [[nodiscard]] BarcodeException unableToEncode(const QString& what) const;

    /// The length and character-set checks shared by every symbology.
    void verifyBaseBytes(const QByteArray& data) const;

    /// The bytes written as "[65, 66]", as messages quote data that is not shown as text.
    [[nodiscard]] static QString byteList(const QByteArray& data);
};

} // namespace orv
