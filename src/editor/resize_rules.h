#pragma once

#include <QPointF>
#include <QRectF>
#include <Qt>

#include <array>

namespace orv {

class ElData;

/// Where a handle sits on an element's box.
enum class HandleAlignment
{
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

/// The rules of the editing frame: which handles an element shows, where a handle of the unturned element
/// lies on screen, and how one pointer step of a handle drag changes the element's box. Lengths are canvas
/// pixels at zoom 1, `mm1` pixels per millimetre (one dot is mm1 / 8).
namespace ResizeRules {

inline constexpr std::array<HandleAlignment, 8> kHandles = {HandleAlignment::TopLeft,
                                                            HandleAlignment::TopCenter,
                                                            HandleAlignment::TopRight,
                                                            HandleAlignment::CenterLeft,
                                                            HandleAlignment::CenterRight,
                                                            HandleAlignment::BottomLeft,
                                                            HandleAlignment::BottomCenter,
                                                            HandleAlignment::BottomRight};

/// The screen place of a handle placed at `unturned` on an element turned by `quarterTurns` clockwise.
[[nodiscard]] HandleAlignment turnHandle(HandleAlignment unturned, int quarterTurns);

/// The system resize cursor over a handle shown at `alignment`.
[[nodiscard]] Qt::CursorShape cursorFor(HandleAlignment alignment);

/// The point of `box` where a handle at `alignment` is centred.
[[nodiscard]] QPointF handlePoint(HandleAlignment alignment, const QRectF& box);

[[nodiscard]] bool isLeftSide(HandleAlignment alignment);
[[nodiscard]] bool isRightSide(HandleAlignment alignment);
[[nodiscard]] bool isTopSide(HandleAlignment alignment);

/// Kinds whose height the handles change (codes, pictures, shapes, tables); text, dates and lines only
/// change their width.
[[nodiscard]] bool resizesHeight(const ElData& element);
/// 2D codes and pictures kept in proportion.
[[nodiscard]] bool scalesInProportion(const ElData& element);
/// Whether the element shows the handle placed at `unturned` on its unturned box (selection and lock
/// aside).
[[nodiscard]] bool showsHandle(const ElData& element, HandleAlignment unturned);

/// The whole module size (dots) a style keeps when a resize asks for `module` dots: a growing module is
/// cut after adding 0.1, a shrinking one after adding 0.9, so a module changes only once it is nearly a
/// whole dot away.
[[nodiscard]] int followModule(double current, double module);

/// One pointer step of a drag of the handle shown at `active` by (dx, dy): the element's box changes by
/// its kind's rules, within its minimums, the opposite edge staying where it was. A barcode's bar module
/// and a 2D code's module size follow the width; text fits its paragraph; a table refits its grid.
void resize(ElData& element, HandleAlignment active, double dx, double dy, double mm1);

/// The least height (width when turned) of a barcode's box in pixels: the bars' least height and, with a
/// caption, the caption and its gap. No gap, border or caption change may leave the box smaller.
[[nodiscard]] double barcodeLeastAcross(const ElData& element, double mm1);

/// One pointer step of the inline editor's side handle: the width follows the pointer within the editor's
/// minimum width at `zoom` and the width of a short sample text; the height fits the contents.
void resizeTextEntry(ElData& element, HandleAlignment active, double dx, double zoom, double mm1);

} // namespace ResizeRules
} // namespace orv
