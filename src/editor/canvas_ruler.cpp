/*
 * Paints one ruler from the session and the scroll controller, both read anew at each paint. It
 * stores no zoom, pan or selection and connects to no signal, so its owner must call update()
 * after a change.
 */
#include "editor/canvas_ruler.h"

#include "editor/editor_session.h"
#include "editor/scale_painter.h"
#include "editor/template_scroll_controller.h"

#include <QPainter>

namespace orv {

CanvasRuler::CanvasRuler(EditorSession& session,
                         TemplateScrollController& scroll,
                         bool isVertical,
                         QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_scroll(scroll)
    , m_vertical(isVertical)
{
    setObjectName(isVertical ? QStringLiteral("verticalRuler") : QStringLiteral("horizontalRuler"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CanvasRuler::paintEvent(QPaintEvent*)
{
    const auto& set = *m_session.templateSet();
    const int lengthMm = m_vertical ? set.getHeightInMM() : set.getWidthInMM();
    const QPointF pan = m_scroll.pan();
    ScalePainter ruler(
            lengthMm, m_session.mm1(), m_scroll.zoom(), m_vertical ? pan.y() : pan.x(), m_vertical);
    const auto& element = m_session.selectedElement();
    // The band is left out while the inline editor is open. Frames are in canvas pixels, so x 130
    // with origin 100 starts the band at 30.
    if (element && !m_session.inlineEditor()) {
        const ElFrame& frame = *element->frame;
        const QPointF origin = m_session.origin();
        if (m_vertical)
            ruler.setSelection(frame.y - origin.y(), frame.height());
        else
            ruler.setSelection(frame.x - origin.x(), frame.width());
    }
    QPainter painter(this);
    ruler.paint(painter, size());
}

} // namespace orv
