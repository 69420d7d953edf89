/*
 * Builds dash patterns from a line kind and stroke width, and cuts a straight length or a whole
 * path into the pieces to draw. Both cutters walk the pattern entry by entry and stay solid when
 * the pieces would be too many. With an unusable pattern, dashes returns nothing and leaves the
 * solid line to its caller, while dashPath returns the path unchanged.
 */
#include "render/dash_pattern.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace orv::DashPattern {
namespace {

// A stroke too thin for its pattern would yield millions of pieces; such a line is drawn solid.
constexpr double kMaxPieces = 100000;

// Single zero entries pass, but the sum must be positive: the callers divide by it, and their
// loops would never advance over zeros alone.
bool usable(const std::vector<double>& pattern)
{
    if (pattern.empty())
        return false;
    double period = 0;
    for (const double length : pattern) {
        if (!std::isfinite(length) || length < 0)
            return false;
        period += length;
    }
    return period > 0;
}

std::vector<double> scaled(std::initializer_list<double> units, double width)
{
    std::vector<double> lengths;
    for (const double unit : units)
        lengths.push_back(unit * width);
    return lengths;
}

} // namespace

std::vector<double> lineLengths(int lineKind, double width)
{
    switch (lineKind) {
    case 1:
        return scaled({2, 1}, width);
    case 2:
        return scaled({1, 1}, width);
    case 3:
        return scaled({2, 1, 1, 1}, width);
    case 4:
        return scaled({2, 1, 1, 1, 1, 1}, width);
    default:
        return {};
    }
}

// Kind 3 at width 2 gives 6, 2, 2, 2 here and 4, 2, 2, 2 in lineLengths; kind 2 is equal in both.
std::vector<double> shapeLengths(int lineKind, double width)
{
    switch (lineKind) {
    case 1:
        return scaled({3, 1}, width);
    case 2:
        return scaled({1, 1}, width);
    case 3:
        return scaled({3, 1, 1, 1}, width);
    case 4:
        return scaled({3, 1, 1, 1, 1, 1}, width);
    default:
        return {};
    }
}

std::vector<std::pair<double, double>> dashes(double length, const std::vector<double>& pattern)
{
    std::vector<std::pair<double, double>> pieces;
    if (!usable(pattern) || !(length > 0) || !std::isfinite(length))
        return pieces;
    double period = 0;
    for (const double value : pattern)
        period += value;
    // The estimate counts gaps too: length 1000 with pattern 0.002, 0.001 comes to about 666,667
    // entries, so one piece covers it all.
    if (length / period * pattern.size() > kMaxPieces)
        return {{0.0, length}};
    double x = 0;
    for (std::size_t i = 0; x < length; i = (i + 1) % pattern.size()) {
        const double end = x + pattern[i];
        // Even entries are dashes. The index restarts with the pattern, so dash and gap alternate
        // across the wrap only if the entry count is even.
        if (i % 2 == 0 && pattern[i] > 0)
            pieces.emplace_back(x, std::min(end, length));
        x = end;
    }
    return pieces;
}

QPainterPath dashPath(const QPainterPath& path, const std::vector<double>& pattern)
{
    if (!usable(pattern))
        return path;
    double period = 0;
    for (const double value : pattern)
        period += value;
    if (path.length() / period * pattern.size() > kMaxPieces)
        return path;
    QPainterPath result;
    // The position in the pattern outlives each segment. With pattern 4, 2 and segments of 3 and
    // 5, the second segment draws the dash's last 1, skips 2, then draws 2 of the next dash.
    std::size_t index = 0;
    double left = pattern[0];
    const auto polygons = path.toSubpathPolygons();
    for (const QPolygonF& polygon : polygons) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QLineF segment(polygon[i - 1], polygon[i]);
            const double length = segment.length();
            double at = 0;
            // A segment of length zero never enters the loop, which keeps the divisions by length
            // defined.
            while (at < length) {
                const double step = std::min(left, length - at);
                if (index % 2 == 0 && step > 0) {
                    const QPointF from = segment.pointAt(at / length);
                    const QPointF to = segment.pointAt((at + step) / length);
                    // Consecutive pieces of one dash join, so a dash bends smoothly round a curve.
                    if (left < pattern[index] && !result.isEmpty() && result.currentPosition() == from)
                        result.lineTo(to);
                    else {
                        result.moveTo(from);
                        result.lineTo(to);
                    }
                }
                at += step;
                left -= step;
                if (left <= 0) {
                    index = (index + 1) % pattern.size();
                    left = pattern[index];
                }
            }
        }
    }
    return result;
}

} // namespace orv::DashPattern
