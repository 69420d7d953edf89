/*
 * Turns the options of a 2D-code element into an encoder and into the text to encode, and carries
 * them to and from the style string. choose2D settles the raw fields into values a factory takes,
 * getBarcodeType builds from that choice and keeps the result in m_cached, and qrBar hands out the
 * kept one. Reading or copying fields leaves m_cached alone, so getBarcodeType has to run after a
 * change before qrBar reflects it.
 */
#include "model/el_qr_code_style.h"

#include "barcode/barcode.h"

#include <QUrl>

namespace orv {

const QList<BarCodeType>& ElQRCodeStyle::barCodeTypes()
{
    // The leading numbers equal kQR to kTemplateQR. The list is built once, so the returned
    // reference stays valid.
    static const QList<BarCodeType> types = {
            {0, QStringLiteral("QR"), QStringLiteral("ico_code_qr.png")},
            {1, QStringLiteral("PDF_417"), QStringLiteral("ico_code_pdf417.png")},
            {2, QStringLiteral("DATA_Matrix"), QStringLiteral("ico_code_data_matrix.png")},
            {3, QStringLiteral("Aztec"), QStringLiteral("ico_code_aztce.png")},
            {4, QStringLiteral("Scan(QR)"), QStringLiteral("ico_code_qr.png")},
    };
    return types;
}

Choice2D ElQRCodeStyle::choose2D() const
{
    Choice2D choice;
    switch (qrType) {
    case kQR:
        // An out-of-range level falls back to 1 instead of the nearest limit: 7 gives 1, not 4.
        // The field keeps its raw value, so writeFields still stores 7.
        choice.errorCorrectLevel =
                qrErrorCorrectLevel >= 2 && qrErrorCorrectLevel <= 4 ? qrErrorCorrectLevel : 1;
        if (qrTypeNumber != 0)
            choice.typeNumber = qrTypeNumber;
        break;
    case kPdf417:
        choice.symbology = Symbology2D::Pdf417;
        // The factory takes the row height in modules, not dots: the defaults 8 and 4 give 2.
        choice.rowHeightFactor = moduleHeight / lineWidth;
        choice.preferredRatio = preferredRatio;
        choice.securityLevel = securityLevel >= 0 && securityLevel <= 8 ? securityLevel : 2;
        break;
    case kDataMatrix:
        choice.symbology = Symbology2D::DataMatrix;
        break;
    case kAztec:
        choice.symbology = Symbology2D::Aztec;
        break;
    default:
        // The template QR and unknown types use QR with its defaults.
        break;
    }
    return choice;
}

std::shared_ptr<const Barcode> ElQRCodeStyle::getBarcodeType()
{
    const Choice2D c = choose2D();
    switch (c.symbology) {
    case Symbology2D::QR:
        // The factory's levels start at 0, so 1 to 4 become 0 to 3; choose2D has already ruled out
        // other values. If a factory throws, the assignment does not happen and the earlier
        // encoder stays kept.
        m_cached.value =
                Barcode::qrCode(static_cast<BarcodeQRCorrectionLevel>(c.errorCorrectLevel - 1), c.typeNumber);
        break;
    case Symbology2D::Pdf417:
        m_cached.value = Barcode::pdf417(
                c.rowHeightFactor, c.preferredRatio, static_cast<Pdf417SecurityLevel>(c.securityLevel));
        break;
    case Symbology2D::DataMatrix:
        m_cached.value = Barcode::dataMatrix();
        break;
    case Symbology2D::Aztec:
        m_cached.value = Barcode::aztec();
        break;
    }
    return m_cached.value;
}

std::shared_ptr<const Barcode> ElQRCodeStyle::qrBar()
{
    if (!m_cached.value)
        return getBarcodeType();
    return m_cached.value;
}

QString ElQRCodeStyle::getContent(const QString& text, int pageIndex) const
{
    if (qrType != kTemplateQR)
        return text;
    // "_" separates id from name, so it is escaped in the id as well.
    const QString idPiece = QStringLiteral("QM-tid=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(relevanceId, {}, "_")) + u'_'
                            + QString::fromLatin1(QUrl::toPercentEncoding(relevanceName));
    // Text "a" becomes "a?QM-tid=…", "a?" becomes "a?QM-tid=…", and "a?x=1" becomes
    // "a?x=1&QM-tid=…". Blanks after a final "?" are ignored by the test but stay in the output.
    QString out = text;
    if (text.contains(u'?')) {
        if (text.trimmed().endsWith(u'?'))
            out += idPiece;
        else
            out += u'&' + idPiece;
    } else {
        out += u'?' + idPiece;
    }
    return out + QStringLiteral("&QM-pid=") + QString::number(pageIndex);
}

void ElQRCodeStyle::readFields(const StyleReader& r)
{
    const QString typeKey =
            r.has(QStringLiteral("qrCodeType")) ? QStringLiteral("qrCodeType") : QStringLiteral("qrType");
    qrType = r.integer(typeKey, kQR);
    // An unversioned string takes its type from "codeType" alone: without that key the result is
    // kQR, even if one of the other keys was present.
    if (r.unversioned())
        qrType = r.integer(QStringLiteral("codeType"), kQR);
    lineWidth = r.real(QStringLiteral("lineWidth"), 4);
    qrTypeNumber = r.integer(QStringLiteral("qrTypeNumber"), 0);
    qrErrorCorrectLevel = r.integer(QStringLiteral("qrErrorCorrectLevel"), 1);
    moduleHeight = r.real(QStringLiteral("moduleHeight"), 8);
    preferredRatio = r.real(QStringLiteral("preferredRatio"), 2);
    securityLevel = r.integer(QStringLiteral("securityLevel"), 2);
    relevanceId = r.text(QStringLiteral("relevanceId"), QString());
    relevanceName = r.text(QStringLiteral("relevanceName"), QString());
    templateCurrent = r.flagDefaultTrue(QStringLiteral("templateCurrent"));
}

void ElQRCodeStyle::writeFields(StyleWriter& w) const
{
    // Values equal to the defaults are left out, so each default tested here must match the
    // fallback in readFields, or a stored element would change when read back.
    if (rotation != 0)
        w.addInt("rotation", rotation);
    // Aztec is written under the newer key only.
    if (qrType != kQR && qrType != kAztec)
        w.addInt("qrType", qrType);
    if (qrType != kQR)
        w.addInt("qrCodeType", qrType);
    if (lineWidth != 4)
        w.addReal("lineWidth", lineWidth);
    if (qrTypeNumber != 0)
        w.addInt("qrTypeNumber", qrTypeNumber);
    if (qrErrorCorrectLevel != 1)
        w.addInt("qrErrorCorrectLevel", qrErrorCorrectLevel);
    if (moduleHeight != 8)
        w.addReal("moduleHeight", moduleHeight);
    if (preferredRatio != 2)
        w.addReal("preferredRatio", preferredRatio);
    if (securityLevel != 2)
        w.addInt("securityLevel", securityLevel);
    // Written unconditionally, because a string without it would be read through "codeType".
    w.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
    w.addText("relevanceId", relevanceId);
    w.addText("relevanceName", relevanceName);
    if (!templateCurrent)
        w.addFlag("templateCurrent", false);
}

void ElQRCodeStyle::copyStyle(const ElStyle& other)
{
    // The version and the kept encoder are not taken over.
    const auto* o = dynamic_cast<const ElQRCodeStyle*>(&other);
    if (!o)
        return;
    rotation = o->rotation;
    qrType = o->qrType;
    lineWidth = o->lineWidth;
    qrTypeNumber = o->qrTypeNumber;
    qrErrorCorrectLevel = o->qrErrorCorrectLevel;
    moduleHeight = o->moduleHeight;
    preferredRatio = o->preferredRatio;
    securityLevel = o->securityLevel;
    relevanceId = o->relevanceId;
    relevanceName = o->relevanceName;
    templateCurrent = o->templateCurrent;
}

} // namespace orv
