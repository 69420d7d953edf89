/*
 * Checks how picture, background, logo, line, shape and segment styles turn into style strings and
 * back. Styles are filled by hand or through parseStyle and fromTElement, then compared by field
 * or by the exact text of toStyle. Copies between kinds are tested as well, to show which fields
 * cross over and which stay at their defaults. The tests build their own styles, but the stored
 * line widths also depend on the process-wide screen scale.
 */
#include "model/el_background_style.h"
#include "model/el_image_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_line_style.h"
#include "model/el_logo_style.h"
#include "model/el_shape_style.h"
#include "model/el_text_style.h"
#include "model/t_element.h"

#include <QLineF>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ElPictureStyleTest, WritesOnlyWhatDiffersFromTheDefaults)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<ElStyle> style;
        QString written;
    };

    // The values are set to differ from a new style's. A field left at its default would be
    // missing from the string and prove nothing.
    auto image = std::make_unique<ElImageStyle>();
    image->rotation = 90;
    image->effect = 2;
    image->scale = 1;
    image->threshold = 50;
    auto logo = std::make_unique<ElLogoStyle>();
    logo->effect = 5;
    logo->threshold = 9;
    logo->scale = 1;
    auto background = std::make_unique<ElBackgroundStyle>();
    background->effect = 3;
    background->shapeType = 2;
    auto shape = std::make_unique<ElShapeStyle>();
    shape->isFill = true;
    shape->shape = 3;
    shape->lineType = 1;
    auto segment = std::make_unique<ElLineSegmentStyle>();
    // Whole numbers gain a ".0" and fractions keep their shortest digits, so these four values
    // come out as "1.0,2.5,0.1,-4.0".
    segment->x1 = 1;
    segment->y1 = 2.5;
    segment->x2 = 0.1;
    segment->y2 = -4;
    // The expected texts fix the key order as well as the values. Line styles write lineWidth even
    // at its default 4.0, and after versions. The array cannot be const or copied, since it owns
    // the styles moved into it.
    Case cases[] = {
            {"new image", std::make_unique<ElImageStyle>(), "versions:3.0;"},
            {"image", std::move(image), "rotation:90;effect:2;scale:1;threshold:50;versions:3.0;"},
            {"a logo writes rotation and scale only", std::move(logo), "scale:1;versions:3.0;"},
            {"background", std::move(background), "effect:3;shapeType:2;versions:3.0;"},
            {"new line", std::make_unique<ElLineStyle>(), "versions:3.0;lineWidth:4.0;"},
            {"shape", std::move(shape), "isFill:true;lineType:1;shape:3;versions:3.0;lineWidth:4.0;"},
            {"segment", std::move(segment), "versions:3.0;lineWidth:4.0;endPoints:1.0,2.5,0.1,-4.0;"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.style->toStyle(), c.written);
    }
}

TEST(ElPictureStyleTest, BackgroundAlwaysReadsEffectThree)
{
    // Absent, empty and contradicting text are separate inputs. Even "effect:0" must end as 3, and
    // toStyle then writes the 3 out.
    for (const std::optional<QString>& text : {std::optional<QString>(),
                                               std::optional<QString>(""),
                                               std::optional<QString>("effect:0;versions:3.0;")}) {
        ElBackgroundStyle style;
        TElement element;
        element.style = text;
        style.fromTElement(element, 1, 1, 0);
        EXPECT_EQ(style.effect, 3) << text.value_or("(absent)").toStdString();
        EXPECT_EQ(style.toStyle(), "effect:3;versions:3.0;");
        // Reading the string alone does the same.
        ElBackgroundStyle parsed;
        parsed.parseStyle(text);
        EXPECT_EQ(parsed.effect, 3) << text.value_or("(absent)").toStdString();
    }
}

TEST(ElPictureStyleTest, LogoKeepsEffectAndThresholdWhenRead)
{
    // The starting values differ from those in the string, so a kept field can be told from one
    // that was read: effect stays 2 although the text says 4, while scale and rotation are taken
    // over.
    ElLogoStyle logo;
    logo.effect = 2;
    logo.threshold = 90;
    logo.parseStyle(QStringLiteral("effect:4;threshold:10;scale:1;rotation:90;"));
    EXPECT_EQ(logo.effect, 2);
    EXPECT_EQ(logo.threshold, 90);
    EXPECT_EQ(logo.scale, 1);
    EXPECT_EQ(logo.rotation, 90);
}

TEST(ElPictureStyleTest, CopyWithinTheImageFamily)
{
    // The logo's own effect is 0, so the image's 1 cannot come from a plain copy of the field. Its
    // threshold of 3 must likewise not replace the image's default 127.
    ElLogoStyle logo;
    logo.effect = 0;
    logo.scale = 1;
    logo.threshold = 3;
    logo.rotation = 180;
    ElImageStyle image;
    image.copyStyle(logo);
    EXPECT_EQ(image.effect, 1) << "a logo counts as effect 1";
    EXPECT_EQ(image.scale, 1);
    EXPECT_EQ(image.rotation, 180);
    EXPECT_EQ(image.threshold, 127) << "the threshold is never copied";
    EXPECT_FALSE(image.isUniformScale());

    // Even between two backgrounds shapeType is not carried over: 2 in the source leaves the copy
    // at 0.
    ElBackgroundStyle background;
    background.shapeType = 2;
    ElBackgroundStyle copy;
    copy.copyStyle(background);
    EXPECT_EQ(copy.shapeType, 0);

    // A source outside the picture family changes nothing that toStyle would write.
    ElImageStyle untouched;
    untouched.copyStyle(ElLineStyle());
    EXPECT_EQ(untouched.toStyle(), ElImageStyle().toStyle());
}

TEST(ElLineStyleTest, ShapeReading)
{
    struct Case
    {
        const char* name;
        QString text;
        int shape;
        bool isFill;
    };

    // The old keys shapeType and fill count when the version is old or absent, and then win over
    // the new ones: shapeType:2 beats shape:1, and fill:1 beats isFill:false.
    const Case cases[] = {
            {"current keys", "shape:2;isFill:true;rotation:90;versions:3.0;", 2, true},
            {"old keys in an old string", "versions:1.0;shapeType:2;fill:1;shape:1;isFill:false;", 2, true},
            {"old keys in an unversioned string", "shapeType:3;fill:0;", 3, false},
            {"old keys beside a current version are ignored", "versions:3.0;shapeType:2;fill:1;", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElShapeStyle style;
        style.parseStyle(c.text);
        EXPECT_EQ(style.shape, c.shape);
        EXPECT_EQ(style.isFill, c.isFill);
        EXPECT_EQ(style.rotation, 0) << "shapes are never turned";
    }
}

TEST(ElLineStyleTest, SegmentEndPoints)
{
    struct Case
    {
        const char* name;
        QString endPoints;
        QLineF expected;
    };

    // A wrong count of numbers must leave all four coordinates as they were, so they start at
    // values no case contains in full. With the right count, an unreadable piece becomes 0 and the
    // rest is still used.
    const QLineF before(7, 8, 9, 10);
    const Case cases[] = {
            {"four numbers", "1.5,2,-3,4e1", QLineF(1.5, 2, -3, 40)},
            {"three numbers", "1,2,3", before},
            {"five numbers", "1,2,3,4,5", before},
            {"a piece that is no number", "1,x,3,4", QLineF(1, 0, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElLineSegmentStyle style;
        style.x1 = before.x1();
        style.y1 = before.y1();
        style.x2 = before.x2();
        style.y2 = before.y2();
        style.parseStyle(QStringLiteral("versions:3.0;endPoints:") + c.endPoints + u';');
        EXPECT_EQ(QLineF(style.x1, style.y1, style.x2, style.y2), c.expected);
    }
}

TEST(ElLineStyleTest, LineWidthFromAStoredElement)
{
    // Current widths are multiplied by dpiRatio and rounded: 3 * 2.5 = 7.5 gives 8. Old ones are
    // divided by ratio, 5 / 0.5 = 10, with 1 as the lower limit.
    struct Case
    {
        const char* name;
        QString text;
        double ratio;
        double dpiRatio;
        double lineWidth;
    };

    // ScreenUtils::mm1 is 8 in tests, so an old pixel width is divided by the ratio alone.
    const Case cases[] = {
            {"current string", "lineWidth:6.0;versions:3.0;", 1, 1, 6},
            {"rounded at the display scale", "lineWidth:3.0;versions:3.0;", 1, 2.5, 8},
            {"old pixel width back to dots", "lineWidth:5.0;", 0.5, 1, 10},
            {"old width below one dot becomes one", "lineWidth:0.3;", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElLineStyle style;
        TElement element;
        element.style = c.text;
        style.fromTElement(element, c.ratio, c.dpiRatio, 0);
        EXPECT_EQ(style.lineWidth, c.lineWidth);
    }
}

TEST(ElLineStyleTest, CopyWithinTheLineFamily)
{
    // A plain line takes the fields it shares with a segment. A shape refuses the same source and
    // keeps its default width 4, while a segment also takes the end points.
    ElLineSegmentStyle segment;
    segment.lineWidth = 9;
    segment.lineType = 3;
    segment.x2 = 44;
    ElLineStyle line;
    line.copyStyle(segment);
    EXPECT_EQ(line.lineWidth, 9);
    EXPECT_EQ(line.lineType, 3);

    ElShapeStyle shape;
    shape.copyStyle(segment);
    EXPECT_EQ(shape.lineWidth, 4) << "a shape copies only from a shape";

    ElLineSegmentStyle copy;
    copy.copyStyle(segment);
    EXPECT_EQ(copy.x2, 44);
}

} // namespace
} // namespace orv
