/*
 * Reads, writes and copies the styles of lines, shapes and free line segments, which share
 * rotation, line width and line type. The string is parsed first, and only then is the width
 * scaled, since the scaling depends on the version found in the string. The version and width are
 * always written, while other line fields appear only when they differ from their defaults.
 */
#include "model/el_line_style.h"

#include "model/el_line_segment_style.h"
#include "model/el_shape_style.h"
#include "model/t_element.h"

#include <QStringList>

namespace orv {
namespace {

void writeVersionAndWidth(StyleWriter& writer, double lineWidth)
{
    writer.addText("versions", QString::fromLatin1(StyleCodec::kCurrentVersion));
    writer.addReal("lineWidth", lineWidth);
}

} // namespace

void ElLineStyle::copyLineFields(const ElLineStyle& other)
{
    rotation = other.rotation;
    lineWidth = other.lineWidth;
    lineType = other.lineType;
}

// Shape and segment styles are accepted as sources too, giving their line fields. The reverse does
// not hold: a shape or segment ignores a plain line style.
void ElLineStyle::copyStyle(const ElStyle& other)
{
    if (const auto* line = dynamic_cast<const ElLineStyle*>(&other))
        copyLineFields(*line);
}

double ElLineStyle::scaleLineWidth(double lineWidth,
                                   const std::optional<QString>& versions,
                                   double ratio,
                                   double dpiRatio)
{
    // Only old strings need the pixel conversion, and the result is raised to at least 1: a
    // converted 0.4 becomes 1, while 2.5 stays. Newer widths go to the rounding as stored.
    if (StyleCodec::isOldVersion(versions))
        lineWidth = std::max(1.0, fromOldPixels(lineWidth, ratio));
    return roundDots(lineWidth, dpiRatio, 4);
}

void ElLineStyle::fromTElement(const TElement& element, double ratio, double dpiRatio, int)
{
    // Fills `lineWidth` and `versions`, which the next line reads.
    parseStyle(element.style);
    lineWidth = scaleLineWidth(lineWidth, versions, ratio, dpiRatio);
}

void ElLineStyle::readFields(const StyleReader& reader)
{
    lineType = reader.integer(QStringLiteral("lineType"), 0);
    lineWidth = reader.real(QStringLiteral("lineWidth"), 4);
}

void ElLineStyle::writeFields(StyleWriter& writer) const
{
    if (rotation != 0)
        writer.addInt("rotation", rotation);
    if (lineType != 0)
        writer.addInt("lineType", lineType);
    writeVersionAndWidth(writer, lineWidth);
}

void ElShapeStyle::copyStyle(const ElStyle& other)
{
    const auto* shapeStyle = dynamic_cast<const ElShapeStyle*>(&other);
    if (shapeStyle == nullptr)
        return;
    isFill = shapeStyle->isFill;
    shape = shapeStyle->shape;
    // Copies the rotation as well, unlike reading, which resets it.
    copyLineFields(*shapeStyle);
}

void ElShapeStyle::readFields(const StyleReader& reader)
{
    // Shapes are never turned, whatever the string says.
    rotation = 0;
    lineType = reader.integer(QStringLiteral("lineType"), 0);
    shape = reader.integer(QStringLiteral("shape"), 0);
    isFill = reader.flag(QStringLiteral("isFill"));
    // For old strings both values read above are replaced, even when the old names are absent: the
    // shape then becomes 0 and the fill false. The version must therefore be known before this
    // method runs.
    if (StyleCodec::isOldVersion(versions)) {
        // Strings before version 2.0 named the shape "shapeType" and wrote the fill as "1".
        shape = reader.integer(QStringLiteral("shapeType"), 0);
        isFill = reader.text(QStringLiteral("fill")) == u"1";
    }
    lineWidth = reader.real(QStringLiteral("lineWidth"), 4);
}

// Rotation is not written, in keeping with the reader, which sets it to 0.
void ElShapeStyle::writeFields(StyleWriter& writer) const
{
    if (isFill)
        writer.addFlag("isFill", true);
    if (lineType != 0)
        writer.addInt("lineType", lineType);
    if (shape != 0)
        writer.addInt("shape", shape);
    writeVersionAndWidth(writer, lineWidth);
}

void ElLineSegmentStyle::copyStyle(const ElStyle& other)
{
    const auto* segment = dynamic_cast<const ElLineSegmentStyle*>(&other);
    if (segment == nullptr)
        return;
    copyLineFields(*segment);
    x1 = segment->x1;
    y1 = segment->y1;
    x2 = segment->x2;
    y2 = segment->y2;
}

void ElLineSegmentStyle::readFields(const StyleReader& reader)
{
    ElLineStyle::readFields(reader);
    const auto endPoints = reader.text(QStringLiteral("endPoints"));
    if (!endPoints)
        return;
    const QStringList pieces = endPoints->split(u',');
    // With no end points, or with a list such as "1,2,3" that lacks a piece, all four coordinates
    // keep their previous values. With four pieces, one that cannot be parsed becomes 0 and the
    // others still count.
    if (pieces.size() != 4)
        return;
    x1 = StyleCodec::parseReal(pieces[0]).value_or(0);
    y1 = StyleCodec::parseReal(pieces[1]).value_or(0);
    x2 = StyleCodec::parseReal(pieces[2]).value_or(0);
    y2 = StyleCodec::parseReal(pieces[3]).value_or(0);
}

void ElLineSegmentStyle::writeFields(StyleWriter& writer) const
{
    ElLineStyle::writeFields(writer);
    // The order x1, y1, x2, y2 is the one `readFields` expects, since the pieces carry no names.
    const QStringList points{StyleCodec::formatReal(x1),
                             StyleCodec::formatReal(y1),
                             StyleCodec::formatReal(x2),
                             StyleCodec::formatReal(y2)};
    writer.addText("endPoints", points.join(u','));
}

} // namespace orv
