/*
 * Holds the settings of a linear barcode and finds the symbology that draws a given text.
 * getBarcode works in two steps: chooseBarcode maps the stored type number and the text to a plain
 * LinearChoice, noting in invalidContent whether the text suits the type, and makeBarcode turns
 * that choice into a barcode object. On the storage side, writeFields omits many values equal to
 * the defaults that readFields fills in, so a default must be changed in both or stored styles
 * change their meaning.
 */
#include "model/el_barcode_style.h"

#include "barcode/barcode.h"
#include "barcode/barcode_code39.h"
#include "barcode/barcode_code93.h"
#include "barcode/barcode_ean2.h"
#include "barcode/barcode_ean5.h"
#include "barcode/barcode_rm4scc.h"
#include "barcode/barcode_telepen.h"
#include "barcode/barcode_upc_a.h"
#include "barcode/template_utils_code.h"
#include "base/font_util.h"
#include "base/screen_utils.h"
#include "model/t_element.h"

#include <cmath>

namespace orv {
namespace {

// Drops the fraction of a dot and then scales at 8 dots to the millimetre: 2.9 dots count as 2 and
// give a quarter of mm1().
double dotsToPixels(double dots)
{
    return std::trunc(dots) * ScreenUtils::mm1() / 8;
}

} // namespace

// The numbers are the stored barcodeType values and must agree with the cases in chooseBarcode.
// The list is not in numeric order, so look an entry up by its code, not by its position. It is
// built on the first call and shared afterwards.
const QList<BarCodeType>& ElBarcodeStyle::barcodeTypes()
{
    static const QList<BarCodeType> types = {
            {10, QStringLiteral("Code_128"), QStringLiteral("ico_code_128.png")},
            {11, QStringLiteral("Codabar"), QStringLiteral("ico_code_codebar.png")},
            {12, QStringLiteral("Code_39"), QStringLiteral("ico_code_39.png")},
            {13, QStringLiteral("Code_93"), QStringLiteral("ico_code_93.png")},
            {23, QStringLiteral("EAN_2"), QStringLiteral("ico_code_ean2.png")},
            {22, QStringLiteral("EAN_5"), QStringLiteral("ico_code_ean5.png")},
            {17, QStringLiteral("EAN_8"), QStringLiteral("ico_code_ean8.png")},
            {16, QStringLiteral("EAN_13"), QStringLiteral("ico_code_ean13.png")},
            {19, QStringLiteral("GS_128"), QStringLiteral("ico_code_gs128.png")},
            {24, QStringLiteral("ISBN"), QStringLiteral("ico_code_isbn.png")},
            {18, QStringLiteral("ITF"), QStringLiteral("ico_code_itf.png")},
            {20, QStringLiteral("ITF_14"), QStringLiteral("ico_code_itf14.png")},
            {21, QStringLiteral("ITF_16"), QStringLiteral("ico_code_itf16.png")},
            {26, QStringLiteral("RM4SCC"), QStringLiteral("ico_code_rm4scc.png")},
            {25, QStringLiteral("TELEPEN"), QStringLiteral("ico_code_telepen.png")},
            {14, QStringLiteral("UPC_A"), QStringLiteral("ico_code_upga.png")},
            {15, QStringLiteral("UPC_E"), QStringLiteral("ico_code_upge.png")},
    };
    return types;
}

// A characterNum of 0 allows all three code sets, while 1, 2 and 3 allow only A, B or C. With
// another number, such as 4, all three stay off.
LinearChoice ElBarcodeStyle::code128Sets(LinearSymbology symbology) const
{
    LinearChoice choice;
    choice.symbology = symbology;
    choice.useCode128A = characterNum == 0 || characterNum == 1;
    choice.useCode128B = characterNum == 0 || characterNum == 2;
    choice.useCode128C = characterNum == 0 || characterNum == 3;
    return choice;
}

// An itfType of 0 takes the border from lineWidth and always shows it; 1 takes the width from
// borderWidth and shows it only above zero. Other values keep the width a new LinearChoice starts
// with, and borderWidth decides just whether the border appears.
LinearChoice ElBarcodeStyle::itfBorder(LinearSymbology symbology) const
{
    LinearChoice choice;
    choice.symbology = symbology;
    switch (itfType) {
    case 0:
        choice.borderWidth = dotsToPixels(lineWidth);
        choice.showBorder = true;
        break;
    case 1:
        choice.borderWidth = dotsToPixels(borderWidth);
        choice.showBorder = borderWidth > 0;
        break;
    default:
        choice.showBorder = borderWidth > 0;
        break;
    }
    return choice;
}

// Has a side effect: for a known type, invalidContent afterwards describes the text passed here,
// replacing the result for an earlier one.
std::shared_ptr<const Barcode> ElBarcodeStyle::getBarcode(const QString& content)
{
    return makeBarcode(chooseBarcode(barcodeType, content));
}

// Reads only the options that belong to the chosen kind: the code sets for Code 128 and GS1-128,
// the border for ITF-14 and ITF-16, and drawIsbn for ISBN. The text is not looked at again, so it
// must have been judged in chooseBarcode.
std::shared_ptr<const Barcode> ElBarcodeStyle::makeBarcode(const LinearChoice& c)
{
    switch (c.symbology) {
    case LinearSymbology::Code128:
        return Barcode::code128(c.useCode128A, c.useCode128B, c.useCode128C);
    case LinearSymbology::Gs128:
        return Barcode::gs128(c.useCode128A, c.useCode128B, c.useCode128C);
    case LinearSymbology::Codabar:
        return Barcode::codabar();
    case LinearSymbology::Code39:
        return BarcodeCode39::instance();
    case LinearSymbology::Code93:
        return BarcodeCode93::instance();
    case LinearSymbology::UpcA:
        return BarcodeUpcA::instance();
    case LinearSymbology::UpcE:
        return Barcode::upcE();
    case LinearSymbology::Ean13:
        return Barcode::ean13();
    case LinearSymbology::Ean8:
        return Barcode::ean8();
    case LinearSymbology::Itf:
        return Barcode::itf();
    case LinearSymbology::Itf14:
        return Barcode::itf14(c.borderWidth, c.showBorder);
    case LinearSymbology::Itf16:
        return Barcode::itf16(c.borderWidth, c.showBorder);
    case LinearSymbology::Ean5:
        return BarcodeEan5::instance();
    case LinearSymbology::Ean2:
        return BarcodeEan2::instance();
    case LinearSymbology::Isbn:
        return Barcode::isbn(c.drawIsbn);
    case LinearSymbology::Telepen:
        return BarcodeTelepen::instance();
    case LinearSymbology::Rm4scc:
        return BarcodeRm4scc::instance();
    }
    // Reached only by a value that matches none of the cases above.
    return Barcode::code128();
}

// A case leaves the choice empty when the text does not suit the type, and the end of the method
// turns that into the flag and a Code 128 fallback. Type 22 with "1234" has four characters
// instead of five, so invalidContent becomes true and Code 128 is returned.
LinearChoice ElBarcodeStyle::chooseBarcode(int code, const QString& content)
{
    const auto plain = [](LinearSymbology symbology) {
        LinearChoice choice;
        choice.symbology = symbology;
        return choice;
    };
    // The size is compared first, so the check runs only on a text of exactly the wanted size.
    const auto allDigits = [&content](int count) {
        return content.size() == count && TemplateUtils::checkUpcA(content);
    };
    std::optional<LinearChoice> choice;
    switch (code) {
    // Types 10 to 13, 19, 25 and 26 set a choice without testing the text, so they always clear
    // invalidContent.
    case 10:
        choice = code128Sets(LinearSymbology::Code128);
        break;
    case 11:
        choice = plain(LinearSymbology::Codabar);
        break;
    case 12:
        choice = plain(LinearSymbology::Code39);
        break;
    case 13:
        choice = plain(LinearSymbology::Code93);
        break;
    case 14:
        if (TemplateUtils::checkLength(content, 12))
            choice = plain(LinearSymbology::UpcA);
        break;
    case 15:
        if (TemplateUtils::checkUPCE(content))
            choice = plain(LinearSymbology::UpcE);
        break;
    case 16:
        if (TemplateUtils::checkLength(content, 13))
            choice = plain(LinearSymbology::Ean13);
        break;
    case 17:
        if (TemplateUtils::checkLength(content, 8))
            choice = plain(LinearSymbology::Ean8);
        break;
    case 18:
        // Interleaved 2 of 5 encodes digits in pairs, so an odd count is refused: "1234" passes
        // and "123" does not. An empty text counts as even.
        if (content.size() % 2 == 0)
            choice = plain(LinearSymbology::Itf);
        break;
    case 19:
        choice = code128Sets(LinearSymbology::Gs128);
        break;
    case 20:
        if (TemplateUtils::checkLength(content, 14))
            choice = itfBorder(LinearSymbology::Itf14);
        break;
    case 21:
        if (TemplateUtils::checkLength(content, 16))
            choice = itfBorder(LinearSymbology::Itf16);
        break;
    case 22:
        if (allDigits(5))
            choice = plain(LinearSymbology::Ean5);
        break;
    case 23:
        if (allDigits(2))
            choice = plain(LinearSymbology::Ean2);
        break;
    case 24:
        // An ISBN barcode is an EAN-13 code, hence the same length as type 16.
        if (TemplateUtils::checkLength(content, 13)) {
            choice = plain(LinearSymbology::Isbn);
            choice->drawIsbn = drawIsbn;
        }
        break;
    case 25:
        choice = plain(LinearSymbology::Telepen);
        break;
    case 26:
        choice = plain(LinearSymbology::Rm4scc);
        break;
    default:
        // An unknown type draws Code 128 without judging the content.
        return plain(LinearSymbology::Code128);
    }
    // Unknown types have returned by now, so for them the flag keeps its earlier value.
    invalidContent.value = !choice.has_value();
    // The fallback uses the code sets a new LinearChoice starts with, not those selected by
    // characterNum.
    return choice.value_or(plain(LinearSymbology::Code128));
}

QString ElBarcodeStyle::getFontFamily() const
{
    return FontUtil::getFontFamily(fontId, fontFamily);
}

void ElBarcodeStyle::readFields(const StyleReader& r)
{
    // The newer key wins, because the older one is not written for types from 19 up: type 11 is
    // stored under both keys, type 22 under barcodeType alone.
    const QString typeKey =
            r.has(QStringLiteral("barcodeType")) ? QStringLiteral("barcodeType") : QStringLiteral("codeType");
    barcodeType = r.integer(typeKey, kCode128);
    textPosition = r.integer(QStringLiteral("textPosition"), 2);
    fontSize = r.real(QStringLiteral("fontSize"), 20);
    fontId = r.integer(QStringLiteral("fontId"), 0);
    fontFamily = r.text(QStringLiteral("fontFamily"));
    lineWidth = r.real(QStringLiteral("lineWidth"), 2);
    textPadding = r.real(QStringLiteral("textPadding"), 2);
    textTopPadding = r.real(QStringLiteral("textTopPadding"), 2);
    borderWidth = r.real(QStringLiteral("borderWidth"), 1);
    itfType = r.integer(QStringLiteral("itfType"), 0);
    textAlign = r.integer(QStringLiteral("textAlign"), 1);
    bold = r.flag(QStringLiteral("bold"));
    italic = r.flag(QStringLiteral("italic"));
    drawIsbn = r.flag(QStringLiteral("drawIsbn"));
    characterNum = r.integer(QStringLiteral("characterNum"), 0);
    // An unversioned style keeps its text position under fontType. This replaces whatever was read
    // from textPosition above, and gives 2 if fontType is missing.
    if (r.unversioned())
        textPosition = r.integer(QStringLiteral("fontType"), 2);
}

void ElBarcodeStyle::writeFields(StyleWriter& w) const
{
    if (rotation != 0)
        w.addInt("rotation", rotation);
    if (barcodeType != kCode128) {
        w.addInt("barcodeType", barcodeType);
        // Readers of the older key know only the types below GS1-128.
        if (barcodeType < 19)
            w.addInt("codeType", barcodeType);
    }
    if (textPosition != 2)
        w.addInt("textPosition", textPosition);
    // Font size and line width are written even when they equal the reader's defaults.
    w.addReal("fontSize", fontSize);
    // An absent id and an id of 0 both leave the key out, and both read back as 0.
    if (fontId && *fontId > 0)
        w.addInt("fontId", *fontId);
    if (fontFamily)
        w.addText("fontFamily", *fontFamily);
    w.addReal("lineWidth", lineWidth);
    if (textPadding != 2)
        w.addReal("textPadding", textPadding);
    if (textTopPadding != 2)
        w.addReal("textTopPadding", textTopPadding);
    if (borderWidth != 1)
        w.addReal("borderWidth", borderWidth);
    if (itfType != 0)
        w.addInt("itfType", itfType);
    if (textAlign != 1)
        w.addInt("textAlign", textAlign);
    if (bold)
        w.addFlag("bold", true);
    if (italic)
        w.addFlag("italic", true);
    if (drawIsbn)
        w.addFlag("drawIsbn", true);
    if (characterNum != 0)
        w.addInt("characterNum", characterNum);
    // Written unconditionally, because the values above are in the current form: without a version
    // the next read would take the text position from fontType.
    w.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
}

void ElBarcodeStyle::copyStyle(const ElStyle& other)
{
    // A style of another kind leaves this one unchanged. Below, only settings are copied;
    // invalidContent stays, since it describes the text last judged by this object. A new setting
    // needs its own line here.
    const auto* o = dynamic_cast<const ElBarcodeStyle*>(&other);
    if (!o)
        return;
    rotation = o->rotation;
    barcodeType = o->barcodeType;
    textPosition = o->textPosition;
    fontSize = o->fontSize;
    fontId = o->fontId;
    fontFamily = o->fontFamily;
    lineWidth = o->lineWidth;
    textPadding = o->textPadding;
    textTopPadding = o->textTopPadding;
    borderWidth = o->borderWidth;
    itfType = o->itfType;
    textAlign = o->textAlign;
    bold = o->bold;
    italic = o->italic;
    drawIsbn = o->drawIsbn;
    characterNum = o->characterNum;
}

void ElBarcodeStyle::fromTElement(const TElement& element, double ratio, double dpiRatio, int)
{
    // Parsing comes first, as the steps below work on the parsed version and font size. An old
    // style's size is converted from pixels before rounding; in the reverse order the rounding
    // would apply to a value still in the old unit.
    parseStyle(element.style);
    if (StyleCodec::isOldVersion(versions))
        fontSize = fromOldPixels(fontSize, ratio);
    fontSize = roundDots(fontSize, dpiRatio, 20);
}

} // namespace orv
