#pragma once

#include <QPainterPath>

#include <utility>
#include <vector>

namespace orv::DashPattern {

/// The dash and gap lengths of line kinds 1 to 4 for a straight line of stroke `width`; empty for solid.
[[nodiscard]] std::vector<double> lineLengths(int lineKind, double width);

/// The same for shape outlines, whose dashes are 3 strokes long instead of 2.
[[nodiscard]] std::vector<double> shapeLengths(int lineKind, double width);

/// The dashes of `pattern` (dash, gap, dash, ...) laid along 0..`length` from 0; the last one is cut at
/// `length`. Empty for an empty pattern or one without positive lengths.
[[nodiscard]] std::vector<std::pair<double, double>> dashes(double length,
                                                            const std::vector<double>& pattern);

/// `path` cut into the dashes of `pattern`, starting with a dash at its start and running on through its
/// subpaths; the path itself when the pattern is empty.
[[nodiscard]] QPainterPath dashPath(const QPainterPath& path, const std::vector<double>& pattern);

} // namespace orv::DashPattern
