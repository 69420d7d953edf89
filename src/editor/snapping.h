#pragma once

#include "model/el_data.h"

#include <QPointF>

#include <vector>

namespace orv {

/// One snap guide line in canvas pixels: vertical at the start's x from the start's y down to the end's y,
/// or horizontal at the start's y from the start's x to the end's x.
struct AligningOffset
{
    QPointF startOffset;
    QPointF endOffset;
    bool isVertical = false;

    friend bool operator==(const AligningOffset& a, const AligningOffset& b)
    {
        return a.startOffset == b.startOffset && a.endOffset == b.endOffset;
    }
};

/// Snapping of a single dragged element to the edges and centres of the others.
namespace Snapping {

/// Two positions this many printer dots apart or closer attract each other.
inline constexpr int kToleranceDots = 4;

/// Snaps `dragged` (its frame already at the pointer's position, its raw drag position beside it) to every
/// element of `elements` after the first (the canvas background); the label background takes part. Edges
/// compare in whole dots at `mm1` pixels per millimetre; a relation near for the box but not for the raw
/// position releases the element to its raw position. Sets the partners' aligned flags (cleared on all
/// others) and returns the guide lines. With `guidesOn` off nothing snaps and no flag stays set.
std::vector<AligningOffset>
snap(const std::vector<ElDataPtr>& elements, ElData& dragged, bool guidesOn, double mm1);

} // namespace Snapping
} // namespace orv
