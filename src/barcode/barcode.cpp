/*
 * Holds what the symbologies share: length and character checks, strict UTF-8 decoding, the
 * wording of errors, and wrappers that collect drawing operations in a vector. Checking and
 * drawing are separate paths: the make functions go to the symbology's encoder without these
 * checks, so a caller who wants the limits enforced verifies first.
 */
#include "barcode/barcode.h"

#include "barcode/barcode_exception.h"

#include <QStringDecoder>

#include <algorithm>

namespace orv {

void Barcode::verifyBytes(const QByteArray& data) const
{
    verifyBaseBytes(data);
}

void Barcode::verifyBaseBytes(const QByteArray& data) const
{
    // Lengths count bytes, not characters: "é" is two bytes in UTF-8 and uses up two of
    // maxLength().
    if (data.size() > maxLength())
        throw BarcodeException(QStringLiteral("Unable to encode \"%1\", maximum length is %2 for %3 Barcode")
                                       .arg(byteList(data))
                                       .arg(maxLength())
                                       .arg(name()));
    if (data.size() < minLength())
        throw BarcodeException(QStringLiteral("Unable to encode \"%1\", minimum length is %2 for %3 Barcode")
                                       .arg(byteList(data))
                                       .arg(minLength())
                                       .arg(name()));
    const BarcodeCharSet& set = charSet();
    for (const char c : data) {
        // Plain char may be signed; without the cast, byte 0xE9 could become a negative number.
        const auto b = static_cast<std::uint8_t>(c);
        if (!set.contains(b))
            throw unableToEncode(QString(QChar(b)));
    }
}

std::vector<BarcodeOperation> Barcode::makeOperations(const QString& data, const BarcodeDrawArgs& args) const
{
    BarcodeOperationList list;
    make(data, args, list);
    // A member of a local is not moved implicitly on return; without std::move the whole vector
    // would be copied.
    return std::move(list.operations);
}

std::vector<BarcodeOperation> Barcode::makeBytesOperations(const QByteArray& data,
                                                           const BarcodeDrawArgs& args) const
{
    BarcodeOperationList list;
    makeBytes(data, args, list);
    return std::move(list.operations);
}

QString Barcode::toString() const
{
    return QStringLiteral("Barcode ") + name();
}

QString Barcode::decodeUtf8(const QByteArray& data) const
{
    // ASCII bytes mean the same in Latin-1 and UTF-8, so pure ASCII, empty data included, needs
    // neither the decoder nor its error check.
    if (std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(data);
    // Stateless makes a sequence cut off at the end of the data an error instead of holding it
    // back for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to %2 Barcode, it is not valid UTF-8")
                                       .arg(byteList(data), name()));
    return text;
}

BarcodeException Barcode::unableToEncode(const QString& what) const
{
    return BarcodeException(QStringLiteral("Unable to encode \"%1\" to %2 Barcode").arg(what, name()));
}

QString Barcode::byteList(const QByteArray& data)
{
    QString out;
    // Up to three digits and ", " per byte, plus two brackets: bytes 65 and 66 reserve 12
    // characters and use 8.
    out.reserve(data.size() * 5 + 2);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += QString::number(static_cast<std::uint8_t>(data[i]));
    }
    out += QLatin1Char(']');
    return out;
}

} // namespace orv
