/*
 * Compares a dragged box with the other boxes in whole printer dots, moves it in pixels onto a
 * matching edge or centre, and records a guide line for the match. snap() handles the two axes
 * separately through decide(), which knows nothing of x or y. The frame is changed in place while
 * the loop runs, so later partners are compared with the box as earlier ones left it, and the
 * order of the elements matters.
 */
#include "editor/snapping.h"

#include <cmath>
#include <cstdlib>

namespace orv::Snapping {
namespace {

// A box in whole printer dots, as the element would be stored.
struct DotBox
{
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;

    [[nodiscard]] long long right() const { return left + width; }

    [[nodiscard]] long long bottom() const { return top + height; }
};

// Starts are cut towards zero while extents are rounded. With mm1 16 a pixel is half a dot, so x 9
// gives 4 (from 4.5) and width 9 gives 5.
DotBox dotBox(const ElFrame& frame, double dotsPerPixel)
{
    return {static_cast<long long>(std::trunc(frame.x * dotsPerPixel)),
            static_cast<long long>(std::trunc(frame.y * dotsPerPixel)),
            static_cast<long long>(std::trunc(frame.width() * dotsPerPixel + 0.5)),
            static_cast<long long>(std::trunc(frame.height() * dotsPerPixel + 0.5))};
}

bool near(double a, double b)
{
    // The limit itself counts: 4 dots apart is near, 4.5 (possible between centres) is not.
    return std::abs(a - b) <= kToleranceDots;
}

// One axis of a box: its start, extent and the raw start, in dots and in pixels.
struct Axis
{
    long long start;
    long long extent;
    // Read only for the dragged box; the other box passes 0.
    long long raw;
    double startPx;
    double extentPx;
};

// The snapped start in pixels and the guide's coordinate, or nothing when no relation holds; `released`
// when the deciding relation fails for the raw position.
struct Decision
{
    bool holds = false;
    bool snapped = false;
    double start = 0;
    double guide = 0;
};

Decision decide(const Axis& other, const Axis& dragged)
{
    const double otherEnd = double(other.start + other.extent);
    const double otherCentre = other.start + other.extent / 2.0;
    const double end = double(dragged.start + dragged.extent);
    const double centre = dragged.start + dragged.extent / 2.0;
    const double raw = double(dragged.raw);

    struct Relation
    {
        bool now;
        bool atRaw;
        double start;
        double guide;
    };

    // The order is a ranking: the first near relation decides, even if a later one is closer. With
    // the other box at 100 and extent 50, a box at 103 with extent 40 matches start to start; a
    // raw start of 103 snaps it to 100, a raw start of 106 releases it. The new start comes from
    // the pixel values, so the rounding to dots never enters the frame.
    const Relation relations[] = {
            {near(other.start, dragged.start), near(other.start, raw), other.startPx, other.startPx},
            {near(otherEnd, end),
             near(otherEnd, raw + dragged.extent),
             other.startPx + other.extentPx - dragged.extentPx,
             other.startPx + other.extentPx},
            {near(otherCentre, centre),
             near(otherCentre, raw + dragged.extent / 2.0),
             other.startPx + other.extentPx / 2 - dragged.extentPx / 2,
             other.startPx + other.extentPx / 2},
            {near(otherEnd, dragged.start),
             near(otherEnd, raw),
             other.startPx + other.extentPx,
             other.startPx + other.extentPx},
            {near(other.start, end),
             near(other.start, raw + dragged.extent),
             other.startPx - dragged.extentPx,
             other.startPx},
    };
    for (const Relation& relation : relations) {
        if (relation.now)
            return {true, relation.atRaw, relation.start, relation.guide};
    }
    return {};
}

} // namespace

std::vector<AligningOffset>
snap(const std::vector<ElDataPtr>& elements, ElData& dragged, bool guidesOn, double mm1)
{
    std::vector<AligningOffset> lines;
    if (elements.empty() || mm1 <= 0)
        return lines;
    const double dotsPerPixel = 8 / mm1;
    ElFrame& f = *dragged.frame;
    for (std::size_t i = 1; i < elements.size(); ++i) {
        ElData& other = *elements[i];
        // Cleared before the skip below, so the dragged element loses its flag too, and with
        // guides off so does every element after the first.
        other.state->isAligned = false;
        if (other.id == dragged.id || !guidesOn)
            continue;
        const ElFrame& e = *other.frame;
        const DotBox eBox = dotBox(e, dotsPerPixel);
        const DotBox fBox = dotBox(f, dotsPerPixel);
        const auto rawX = static_cast<long long>(std::trunc(f.dragX * dotsPerPixel));
        const auto rawY = static_cast<long long>(std::trunc(f.dragY * dotsPerPixel));

        const Decision horizontal = decide({eBox.left, eBox.width, 0, e.x, e.width()},
                                           {fBox.left, fBox.width, rawX, f.x, f.width()});
        if (horizontal.holds) {
            if (horizontal.snapped) {
                f.x = horizontal.start;
                other.state->isAligned = true;
                const DotBox now = dotBox(f, dotsPerPixel);
                // The guide spans both boxes, from the higher top to the lower bottom.
                const double top = now.top < eBox.top ? f.y : e.y;
                const double bottom = now.bottom() < eBox.bottom() ? e.y + e.height() : f.y + f.height();
                lines.push_back({{horizontal.guide, top}, {horizontal.guide, bottom}, true});
            } else {
                f.x = f.dragX;
            }
        }
        const Decision vertical = decide({eBox.top, eBox.height, 0, e.y, e.height()},
                                         {fBox.top, fBox.height, rawY, f.y, f.height()});
        if (vertical.holds) {
            if (vertical.snapped) {
                f.y = vertical.start;
                other.state->isAligned = true;
                // Measured again because x may have changed above, and the ends of this guide
                // depend on the new left and right.
                const DotBox now = dotBox(f, dotsPerPixel);
                const double left = now.left < eBox.left ? f.x : e.x;
                const double right = now.right() < eBox.right() ? e.x + e.width() : f.x + f.width();
                lines.push_back({{left, vertical.guide}, {right, vertical.guide}, false});
            } else {
                f.y = f.dragY;
            }
        }
    }
    return lines;
}

} // namespace orv::Snapping
