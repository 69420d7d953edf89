#pragma once

#include "base/screen_utils.h"
#include "render/render_context.h"

#include <QString>

#include <optional>

class QPainter;

namespace orv {

class ElData;

/// The views of every element kind. Building a view is split in two: `prepare` does the work that changes
/// the element (the clock of a date, a missing paragraph, the cell layout of a table, the invalid flag of a
/// code), and `paint` only reads it, so one prepared element paints alike on every surface.
namespace ElWidget {

/// Readies `element` for painting at `context`.
void prepare(ElData& element, const RenderContext& context);

/// Paints `element` at its frame, turned by its quarter turns, on a surface whose unit is the frame's.
void paint(QPainter& painter, const ElData& element, const RenderContext& context);

/// Recomputes the box of a text or date element (or table cell) from its text; other styles are left alone.
void setElTextWidgetSize(ElData& element, double mm1 = ScreenUtils::mm1());

/// Recomputes the length of a barcode element along its bars from its symbol.
void setElBarCodeWidgetSize(ElData& element, double mm1 = ScreenUtils::mm1());

/// True when the element shows a white box instead of its view: it has two or more page contents and the
/// data page shown is beyond them.
[[nodiscard]] bool isBeyondContents(const ElData& element);

} // namespace ElWidget

namespace ElQRCode {

/// Recomputes the box of a 2D-code element from its symbol; with `qr` the style's encoder is rebuilt first.
void setElQRWidgetSize(ElData& element, bool qr = false, double mm1 = ScreenUtils::mm1());

} // namespace ElQRCode

namespace ElLogo {

/// The local path of a logo: a remote material's cached copy when it exists, a program path unchanged, any
/// other path when its file exists; absent otherwise.
[[nodiscard]] std::optional<QString> handleMaterialClick(const QString& path);

} // namespace ElLogo

} // namespace orv
