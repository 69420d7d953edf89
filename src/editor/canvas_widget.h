#pragma once

#include "base/event_bus.h"
#include "editor/aligning_line_view.h"
#include "editor/frame_controller.h"
#include "editor/template_scroll_controller.h"

#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace orv {

class CanvasRuler;
class CustomContentHost;
class EditorSession;
class ElCustomContent;
class TemplateScrollBar;

/// The editing canvas of one tab, over the tab's `EditorSession`: the grey area, the page at the zoom and
/// pan, the grid and snap guides, the selection frames and handles (drawn at their on-screen size at every
/// zoom), two rulers and two scroll bars. Mouse input selects, moves and resizes elements through
/// `FrameController`; every finished drag is one undo step on the session. The widget is the canvas area:
/// its size lays the session out, so embed it where the canvas should be and give it its space.
class CanvasWidget : public QWidget
{
    Q_OBJECT

public:
    /// `contentHost` serves the inline text editor (toasts, translations, quotes, shortcuts); without one
    /// the canvas answers itself (keys as texts, toasts through `toastRequested`).
    explicit CanvasWidget(EditorSession& session,
                          CustomContentHost* contentHost = nullptr,
                          QWidget* parent = nullptr);
    ~CanvasWidget() override;

    [[nodiscard]] EditorSession& session() const { return m_session; }

    [[nodiscard]] TemplateScrollController& scrollController() { return m_scroll; }

    [[nodiscard]] const FrameController& frames() const { return m_frames; }

    /// The zoom, held within 1 to 20; the pan starts again from the centre.
    void setZoom(double zoom);

    [[nodiscard]] double zoom() const { return m_scroll.zoom(); }

    /// Canvas pixels (zoom 1) to widget pixels.
    [[nodiscard]] QTransform viewTransform() const;
    [[nodiscard]] QPointF toScreen(const QPointF& canvas) const;
    [[nodiscard]] QPointF toCanvas(const QPointF& screen) const;

    /// The open inline text editor, or null.
    [[nodiscard]] ElCustomContent* inlineEditorWidget() const { return m_editor; }

signals:
    /// The element menu is about to be shown (tests pick its entries here).
    void elementMenuAboutToShow(QMenu* menu);
    /// The inline editor asks for an error toast of a translation key (no content host given).
    void toastRequested(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void onSessionChanged();
    void onViewChanged();
    void layoutChildren();
    void syncInlineEditor();
    void placeInlineEditor();
    void pressAt(const QPointF& position, Qt::MouseButton button, const QPoint& globalPosition);
    void updateCursor(const QPointF& position);
    void updateCanvasRect(const QRectF& canvasRect);
    void updateRulers();

    EditorSession& m_session;
    std::unique_ptr<CustomContentHost> m_ownHost;
    CustomContentHost* m_contentHost = nullptr;
    TemplateScrollController m_scroll;
    FrameController m_frames;
    AligningLineView m_grid;
    CanvasRuler* m_horizontalRuler = nullptr;
    CanvasRuler* m_verticalRuler = nullptr;
    TemplateScrollBar* m_horizontalBar = nullptr;
    TemplateScrollBar* m_verticalBar = nullptr;
    QPointer<ElCustomContent> m_editor;
    std::vector<Subscription> m_subscriptions;
    bool m_pressed = false;
    /// Where the pointer is over the canvas in add mode.
    std::optional<QPointF> m_addPointer;
};

} // namespace orv
