#pragma once

#include "model/el_data.h"
#include "model/el_frame.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include <vector>

namespace orv {

/// Where a tab's label lies on its canvas: the top-left corner, the size in canvas pixels and the canvas
/// pixels per millimetre. Each session has its own, so two open tabs never read each other's.
struct LabelGeometry
{
    QPointF origin;
    QSizeF size;
    double mm1 = 1;
};

/// The direction of an even distribution.
enum class Equally
{
    Horizontal,
    Vertical,
};

namespace TemplateUtils {

/// The coordinate the chosen edge or centre line of the elements moves to: for one element a line of the
/// label (top and bottom 1 mm inside), for several the bounds of the selection; 0 for none.
[[nodiscard]] double
getCoordinates(const std::vector<ElDataPtr>& elements, Aligning aligning, const LabelGeometry& label);

/// Spreads three or more elements evenly along the axis, moving their frames in place; sorts the list by
/// position. Elements that fit side by side get equal gaps between the outermost two; overlapping ones get
/// evenly spaced leading edges.
void getEqually(std::vector<ElDataPtr>& elements, Equally equally);

/// The shown texts of the elements whose ids are listed, joined without separator; unknown ids add nothing.
[[nodiscard]] QString getElDataAboutUnionByViewIDS(const std::vector<ElDataPtr>& elements,
                                                   const QStringList& ids);

/// True when another text, 2D-code or barcode element of the list quotes `element`.
[[nodiscard]] bool isByQuote(const std::vector<ElDataPtr>& elements, const ElData& element);

/// Refreshes every quote part of the page from the texts of the elements it names, and measures the
/// boxes of the elements that hold parts again (2D codes and barcodes only with `barcode`; `qr` rebuilds
/// 2D symbols). Every element is visited, including those after one without parts.
void updateTextAndSerialAll(const std::vector<ElDataPtr>& elements, bool barcode = true, bool qr = false);

} // namespace TemplateUtils
} // namespace orv
