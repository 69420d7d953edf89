#pragma once

#include "model/element_type.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QTransform>

class QPainter;

namespace orv {

class AligningLineView;
class EditorSession;
class FrameController;

/// Paints the editing canvas of a session: the grey area, the shown elements through the view (only those
/// meeting `dirty`), the grid and the guides of a drag, then the selection frames, lock badges and handles
/// at their on-screen size whatever the zoom.
namespace CanvasPainter {

inline constexpr QRgb kCanvasGrey = 0xFFE4E4E4;
inline constexpr QRgb kBlueAccent = 0xFF448AFF;
inline constexpr QRgb kRedAccent = 0xFFFF5252;
inline constexpr QRgb kLightGreen = 0xFF90EE90;
inline constexpr QRgb kHandleFill = 0xFFF5F5F5;
inline constexpr QRgb kHandleRing = 0xFF397CE8;
/// Screen pixels.
inline constexpr double kBorder = 3;
inline constexpr double kHandleDiameter = 10;
inline constexpr double kBadge = 20;

/// Side of the picture that follows the pointer in add mode, screen pixels.
inline constexpr int kAddPicture = 30;

/// The picture of the kind add mode inserts, its top-left corner at the pointer: a frame holding a sign of
/// the kind (text and line segments share one).
void paintAddPicture(QPainter& painter, ElementType kind, const QPointF& pointer);

/// `dirty` is in screen pixels; `view` maps canvas pixels to them.
void paint(QPainter& painter,
           const QRect& dirty,
           EditorSession& session,
           const FrameController& frames,
           const QTransform& view,
           AligningLineView& grid);

} // namespace CanvasPainter
} // namespace orv
