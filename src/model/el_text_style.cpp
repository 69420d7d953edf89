/*
 * Reads, writes, copies, scales and compares the text part of a style. The reading and writing
 * helpers take the alignment default as a parameter, which lets table cells reuse them with
 * centred text as the default. Opening an element parses the string first and then scales the
 * sizes, since the scaling works on the values just read and depends on the string's version.
 */
#include "model/el_text_style.h"

#include "model/t_element.h"

namespace orv {

void ElTextStyle::readTextFields(const StyleReader& r, int textAlignDefault)
{
    fontSize = r.real(QStringLiteral("fontSize"), 20);
    bold = r.flag(QStringLiteral("bold"));
    italic = r.flag(QStringLiteral("italic"));
    underline = r.flag(QStringLiteral("underline"));
    isLineThrough = r.flag(QStringLiteral("isLineThrough"));
    isAntiWhite = r.flag(QStringLiteral("isAntiWhite"));
    letterSpacing = r.real(QStringLiteral("letterSpacing"), 0);
    lineSpacing = r.real(QStringLiteral("lineSpacing"), 0);
    fontId = r.integer(QStringLiteral("fontId"), 0);
    fontFamily = r.text(QStringLiteral("fontFamily"));
    textAlign = r.integer(QStringLiteral("textAlign"), textAlignDefault);
    if (r.unversioned()) {
        // Strings written before versions were recorded used other keys, "1" for flags, and spacings
        // in other steps.
        italic = r.text(QStringLiteral("italy")) == u"1";
        bold = r.text(QStringLiteral("bold")) == u"1";
        underline = r.text(QStringLiteral("underline")) == u"1";
        // A missing "align" gives 0 here whatever textAlignDefault says, so a class with another
        // default has to set textAlign again afterwards.
        textAlign = r.integer(QStringLiteral("align"), 0);
        // A stored line spacing of 5 becomes 0.5, and a stored letter spacing of 0.5 becomes 5.
        lineSpacing /= 10;
        letterSpacing *= 10;
    }
}

void ElTextStyle::readFields(const StyleReader& reader)
{
    readTextFields(reader, 0);
}

void ElTextStyle::writeTextHead(StyleWriter& w, int textAlignDefault) const
{
    if (rotation != 0)
        w.addInt("rotation", rotation);
    // Values equal to the reader's default are omitted, so this default must match the one given
    // to readTextFields. A centred text writes textAlign 1, while a centred table cell writes
    // nothing.
    if (textAlign != textAlignDefault)
        w.addInt("textAlign", textAlign);
    if (bold)
        w.addFlag("bold", true);
    if (italic)
        w.addFlag("italic", true);
    if (underline)
        w.addFlag("underline", true);
    if (isLineThrough)
        w.addFlag("isLineThrough", true);
    if (isAntiWhite)
        w.addFlag("isAntiWhite", true);
}

void ElTextStyle::writeSpacing(StyleWriter& w) const
{
    w.addReal("lineSpacing", lineSpacing);
    w.addReal("letterSpacing", letterSpacing);
    w.addReal("fontSize", fontSize);
}

void ElTextStyle::writeFont(StyleWriter& w) const
{
    // An absent id and the default font 0 are both left out, and both read back as 0.
    if (fontId && *fontId > 0)
        w.addInt("fontId", *fontId);
    if (fontFamily)
        w.addText("fontFamily", *fontFamily);
}

void ElTextStyle::writeFields(StyleWriter& w) const
{
    writeTextHead(w, 0);
    w.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
    writeSpacing(w);
    writeFont(w);
}

void ElTextStyle::copyTextFields(const ElTextStyle& o)
{
    rotation = o.rotation;
    fontSize = o.fontSize;
    bold = o.bold;
    italic = o.italic;
    underline = o.underline;
    isLineThrough = o.isLineThrough;
    isAntiWhite = o.isAntiWhite;
    letterSpacing = o.letterSpacing;
    lineSpacing = o.lineSpacing;
    fontId = o.fontId;
    fontFamily = o.fontFamily;
    textAlign = o.textAlign;
}

void ElTextStyle::copyStyle(const ElStyle& other)
{
    // A source that is not a text style leaves this one unchanged.
    if (const auto* text = dynamic_cast<const ElTextStyle*>(&other))
        copyTextFields(*text);
}

void ElTextStyle::scaleSizes(double ratio, double dpiRatio)
{
    // Old pixel sizes must become dots before the rounding below, which applies to strings of
    // every version. The fields are changed in place, so this may run only once after each parse;
    // a second call would scale them again.
    if (StyleCodec::isOldVersion(versions)) {
        fontSize = fromOldPixels(fontSize, ratio);
        letterSpacing = fromOldPixels(letterSpacing, ratio);
        lineSpacing = fromOldPixels(lineSpacing, ratio);
    }
    fontSize = roundDots(fontSize, dpiRatio, 20);
    letterSpacing = roundDots(letterSpacing, dpiRatio, 0);
    lineSpacing = roundDots(lineSpacing, dpiRatio, 0);
}

void ElTextStyle::fromTElement(const TElement& element, double ratio, double dpiRatio, int)
{
    parseStyle(element.style);
    scaleSizes(ratio, dpiRatio);
}

bool ElTextStyle::isEqual(const ElStyle& other) const
{
    // Classes derived from the text style pass this cast too, and only their text fields are
    // compared. The sizes must match exactly, and paragraph.value is compared as a pointer, not by
    // the text it lays out.
    const auto* o = dynamic_cast<const ElTextStyle*>(&other);
    return o && bold == o->bold && fontSize == o->fontSize && lineSpacing == o->lineSpacing
           && textAlign == o->textAlign && underline == o->underline && italic == o->italic
           && letterSpacing == o->letterSpacing && rotation == o->rotation && fontId == o->fontId
           && fontFamily == o->fontFamily && paragraph.value == o->paragraph.value;
}

} // namespace orv
