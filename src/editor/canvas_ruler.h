#pragma once

#include <QWidget>

namespace orv {

class EditorSession;
class TemplateScrollController;
class FrameController;

/// A ruler along the top or left edge of the canvas area, drawn by `ScalePainter` from the session's label
/// and the tab's zoom and pan, with a band over the single selected element.
class CanvasRuler : public QWidget
{
    Q_OBJECT

public:
    CanvasRuler(EditorSession& session,
                TemplateScrollController& scroll,
                bool isVertical,
                QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorSession& m_session;
    TemplateScrollController& m_scroll;
    bool m_vertical;
};

} // namespace orv
