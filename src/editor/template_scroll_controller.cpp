/*
 * Keeps zoom, thumbs and pan in step. A scroll moves and clamps the thumb first and derives the
 * pan from it, so the thumb's limits also limit the pan. Zoom changes recentre both thumbs from
 * the viewport, so a new viewport size should be set before the zoom or a reset.
 */
#include "editor/template_scroll_controller.h"

#include <algorithm>

namespace orv {

TemplateScrollController::TemplateScrollController(QObject* parent)
    : QObject(parent)
{}

void TemplateScrollController::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    reset();
}

void TemplateScrollController::setFittedZoom(double fitted)
{
    m_fittedZoom = std::clamp(fitted, kMinZoom, kMaxZoom);
    m_zoom = m_fittedZoom;
    reset();
}

double TemplateScrollController::hScrollBarLength() const
{
    // A viewport 800 wide with fitted zoom 2 and zoom 4 gives a thumb of 400. The setters hold the
    // zoom at 1 or more, so the divisor is not zero.
    return std::max(0.0, m_viewport.width() * m_fittedZoom / m_zoom);
}

double TemplateScrollController::vScrollBarLength() const
{
    return std::max(0.0, m_viewport.height() * m_fittedZoom / m_zoom);
}

void TemplateScrollController::reset()
{
    m_pan = QPointF();
    m_vThumb = m_viewport.height() / 2;
    m_hThumb = m_viewport.width() / 2;
    emit changed();
}

double TemplateScrollController::clampThumb(double centre, double length, double track)
{
    if (centre + length / 2 > track)
        return track - length / 2;
    if (centre < length / 2)
        return length / 2;
    return centre;
}

void TemplateScrollController::doHorizontalScroll(double distance)
{
    if (distance == 0)
        return;
    const double width = m_viewport.width();
    m_hThumb = clampThumb(m_hThumb + distance, hScrollBarLength(), width);
    // The page moves against the thumb: with width 800, zoom 4 and fitted zoom 2, a thumb moved
    // from 400 to 500 pans by -200.
    m_pan.setX((width / 2 - m_hThumb) * m_zoom / m_fittedZoom);
    emit changed();
}

void TemplateScrollController::doVerticalScroll(double distance)
{
    if (distance == 0)
        return;
    const double height = m_viewport.height();
    m_vThumb = clampThumb(m_vThumb + distance, vScrollBarLength(), height);
    m_pan.setY((height / 2 - m_vThumb) * m_zoom / m_fittedZoom);
    emit changed();
}

} // namespace orv
