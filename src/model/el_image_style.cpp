/*
 * Reads, writes and copies the styles of pictures, logos and backgrounds. Most fields are left out
 * of the written string when they hold their default, and the reader puts the same value back, so
 * a default must be changed on both sides together. The version is written in every case, as the
 * last field.
 */
#include "model/el_image_style.h"

#include "model/el_background_style.h"
#include "model/el_logo_style.h"
#include "model/t_element.h"

namespace orv {
namespace {

void writeVersion(StyleWriter& writer)
{
    writer.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
}

} // namespace

void ElImageStyle::copyStyle(const ElStyle& other)
{
    // Logo and background styles pass this cast too, being derived from the picture style.
    const auto* image = dynamic_cast<const ElImageStyle*>(&other);
    if (image == nullptr)
        return;
    rotation = image->rotation;
    // A logo source counts as effect 1 whatever its own `effect` field holds.
    effect = dynamic_cast<const ElLogoStyle*>(image) != nullptr ? 1 : image->effect;
    scale = image->scale;
}

void ElImageStyle::readFields(const StyleReader& reader)
{
    effect = reader.integer(QStringLiteral("effect"), 0);
    scale = reader.integer(QStringLiteral("scale"), 0);
    threshold = reader.integer(QStringLiteral("threshold"), 127);
}

void ElImageStyle::writePictureFields(StyleWriter& writer) const
{
    if (rotation != 0)
        writer.addInt("rotation", rotation);
    if (effect != 0)
        writer.addInt("effect", effect);
    if (scale != 0)
        writer.addInt("scale", scale);
    if (threshold != 127)
        writer.addInt("threshold", threshold);
}

void ElImageStyle::writeFields(StyleWriter& writer) const
{
    writePictureFields(writer);
    writeVersion(writer);
}

// A logo takes neither effect nor threshold from the string, and its writer leaves them out as
// well.
void ElLogoStyle::readFields(const StyleReader& reader)
{
    scale = reader.integer(QStringLiteral("scale"), 0);
}

void ElLogoStyle::writeFields(StyleWriter& writer) const
{
    if (rotation != 0)
        writer.addInt("rotation", rotation);
    if (scale != 0)
        writer.addInt("scale", scale);
    writeVersion(writer);
}

void ElBackgroundStyle::fromTElement(const TElement& element, double, double, int)
{
    parseStyle(element.style);
}

void ElBackgroundStyle::readFields(const StyleReader& reader)
{
    ElImageStyle::readFields(reader);
    shapeType = reader.integer(QStringLiteral("shapeType"), 0);
}

void ElBackgroundStyle::writeFields(StyleWriter& writer) const
{
    // Calls the shared helper instead of `ElImageStyle::writeFields`, which would put the version
    // before `shapeType`.
    writePictureFields(writer);
    if (shapeType != 0)
        writer.addInt("shapeType", shapeType);
    writeVersion(writer);
}

} // namespace orv
