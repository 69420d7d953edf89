/*
 * Turns mouse and wheel input into calls on the session, the frame controller and the scroll
 * controller, and repaints from their state. View changes come back through onViewChanged and
 * session changes through onSessionChanged, which pass the current view transform to the frames
 * before repainting. Elements stay in unzoomed canvas pixels, and viewTransform is the one mapping
 * to the screen for painting, hit tests and the inline editor. That editor is a child widget,
 * created and closed to follow the session's inline element.
 */
#include "editor/canvas_widget.h"

#include "editor/canvas_painter.h"
#include "editor/canvas_ruler.h"
#include "editor/custom_content_host.h"
#include "editor/edit_events.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editor/element_menu.h"
#include "editor/scale_painter.h"
#include "editor/table_selection.h"
#include "editor/template_scroll_bar.h"
#include "editor/template_utils_edit.h"
#include "model/el_line_segment_style.h"
#include "render/el_widget.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace orv {
namespace {

/// Screen pixels the thumb moves per wheel notch.
constexpr double kWheelStep = 50;
/// Room around a changed box for its border, handles and badge.
constexpr double kOverlayReach = 16;

// The record is taken by value and moved into the bus, so callers can build it in place.
void post(auto record)
{
    EventBusExt::getDefault().fire(std::move(record));
}

// The box is in canvas pixels at zoom 1; map it through viewTransform before using it for widget
// geometry.
QRectF boxOf(const ElData& element)
{
    const ElFrame& frame = *element.frame;
    return {frame.x, frame.y, frame.width(), frame.height()};
}

// The inline editor's needs when the page gives no host: keys stand for their texts, toasts go out as a
// signal.
class CanvasContentHost : public CustomContentHost
{
public:
    explicit CanvasContentHost(CanvasWidget& canvas)
        : m_canvas(canvas)
    {}

    void showErrorToast(const QString& key) override { emit m_canvas.toastRequested(key); }

    bool isByQuote(const ElData& element) const override
    {
        return TemplateUtils::isByQuote(m_canvas.session().elements(), element);
    }

    // The part's content is a comma-separated list of view ids: "a,b" asks for the texts of two
    // elements.
    QString quotedText(const CustomData& part) const override
    {
        return TemplateUtils::getElDataAboutUnionByViewIDS(m_canvas.session().elements(),
                                                           part.content.split(QLatin1Char(',')));
    }

    // Both values of the flag post the same refresh event; the flag itself is not passed on.
    void setShortcutsEnabled(bool) override { post(RefreshMainEvent{}); }

private:
    CanvasWidget& m_canvas;
};

} // namespace

CanvasWidget::CanvasWidget(EditorSession& session, CustomContentHost* contentHost, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_frames(session)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt reports moves only while a button is held, and neither the hover cursor
    // nor the add picture could follow the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover every pixel of the dirty area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (contentHost == nullptr) {
        m_ownHost = std::make_unique<CanvasContentHost>(*this);
        contentHost = m_ownHost.get();
    }
    m_contentHost = contentHost;
    m_horizontalRuler = new CanvasRuler(m_session, m_scroll, false, this);
    m_verticalRuler = new CanvasRuler(m_session, m_scroll, true, this);
    m_horizontalBar = new TemplateScrollBar(m_scroll, false, this);
    m_verticalBar = new TemplateScrollBar(m_scroll, true, this);

    connect(&m_session, &EditorSession::changed, this, &CanvasWidget::onSessionChanged);
    connect(&m_session, &EditorSession::selectionChanged, this, &CanvasWidget::onSessionChanged);
    // The scroll controller gets the new size and fitted zoom before the children are laid out,
    // because the bars' visibility is read from it.
    connect(&m_session, &EditorSession::geometryChanged, this, [this] {
        m_scroll.setViewport(m_session.canvasSize());
        m_scroll.setFittedZoom(m_session.fittedZoom());
        layoutChildren();
    });
    connect(&m_scroll, &TemplateScrollController::changed, this, &CanvasWidget::onViewChanged);

    auto& bus = EventBusExt::getDefault();
    // pointerDown stands left of the || so that it runs for every table, even after one has
    // already reported a change.
    m_subscriptions.push_back(bus.on<TablePointerDownEvent>([this](const TablePointerDownEvent& event) {
        bool changed = false;
        for (const auto& element : m_session.elements()) {
            if (element->type == ElementType::Table)
                changed = TableSelection::pointerDown(*element, event.cell) || changed;
        }
        if (changed) {
            m_session.requestPanelRefresh();
            update();
        }
    }));
    m_subscriptions.push_back(bus.on<RefreshElementContentEvent>([this](const RefreshElementContentEvent&) {
        if (m_editor)
            m_editor->refreshContent();
    }));
    m_subscriptions.push_back(bus.on<RefreshElementSizeEvent>([this](const RefreshElementSizeEvent&) {
        if (m_editor)
            m_editor->refreshSize();
    }));
    // A part without an id cannot be matched and is ignored.
    m_subscriptions.push_back(bus.on<CustomDeleteEvent>([this](const CustomDeleteEvent& event) {
        if (m_editor && event.part.id)
            m_editor->deletePart(*event.part.id);
    }));

    // The signals report later changes only, so the session's present size, fitted zoom and inline
    // element are taken over by hand here.
    m_scroll.setViewport(m_session.canvasSize());
    m_scroll.setFittedZoom(m_session.fittedZoom());
    syncInlineEditor();
}

// Left to QWidget, the child editor would be deleted after the members, and so after m_ownHost.
// Deleting a null pointer does nothing when no editor is open.
CanvasWidget::~CanvasWidget()
{
    // The editor reads its host until it has finished; the host dies with this object's members.
    delete m_editor.data();
}

// QTransform applies the step written last first: move the centre to zero, scale, then move back
// with the pan added. With an 800 by 600 area, zoom 2 and pan (10, 0), canvas x 500 becomes (500 -
// 400) * 2 + 400 + 10 = 610.
QTransform CanvasWidget::viewTransform() const
{
    const QSizeF area = m_session.canvasSize();
    const QPointF centre(area.width() / 2, area.height() / 2);
    const QPointF pan = m_scroll.pan();
    const double zoom = m_scroll.zoom();
    QTransform view;
    view.translate(centre.x() + pan.x(), centre.y() + pan.y());
    view.scale(zoom, zoom);
    view.translate(-centre.x(), -centre.y());
    return view;
}

QPointF CanvasWidget::toScreen(const QPointF& canvas) const
{
    return viewTransform().map(canvas);
}

// The inverse exists as long as the zoom is not zero.
QPointF CanvasWidget::toCanvas(const QPointF& screen) const
{
    return viewTransform().inverted().map(screen);
}

// The session, the frames and the editor are not told here; they follow in onViewChanged when the
// controller signals the change.
void CanvasWidget::setZoom(double zoom)
{
    m_scroll.setZoom(zoom);
}

void CanvasWidget::onViewChanged()
{
    m_session.setZoom(m_scroll.zoom());
    m_frames.setView(viewTransform());
    if (m_editor) {
        m_editor->setZoom(m_scroll.zoom());
        placeInlineEditor();
    }
    layoutChildren();
    update();
    updateRulers();
}

void CanvasWidget::onSessionChanged()
{
    m_frames.setView(viewTransform());
    syncInlineEditor();
    update();
    updateRulers();
}

// Call this after anything that alters the zoom, pan, selection or a frame, since the rulers do
// not watch for changes themselves.
void CanvasWidget::updateRulers()
{
    m_horizontalRuler->setVisible(m_session.rulersVisible());
    m_verticalRuler->setVisible(m_session.rulersVisible());
    m_horizontalRuler->update();
    m_verticalRuler->update();
}

// Rulers follow the widget's size, bars the session's canvas size. The rulers are raised last so
// that they cover the bar ends where they meet.
void CanvasWidget::layoutChildren()
{
    const int thickness = static_cast<int>(ScalePainter::kThickness);
    m_horizontalRuler->setGeometry(0, 0, width(), thickness);
    m_verticalRuler->setGeometry(0, 0, thickness, height());
    const int bar = TemplateScrollBar::kThickness;
    const QSizeF area = m_session.canvasSize();
    m_horizontalBar->setGeometry(
            0, static_cast<int>(area.height()) - bar, static_cast<int>(area.width()), bar);
    m_verticalBar->setGeometry(static_cast<int>(area.width()) - bar, 0, bar, static_cast<int>(area.height()));
    m_horizontalBar->setVisible(m_scroll.scrollable());
    m_verticalBar->setVisible(m_scroll.scrollable());
    m_horizontalRuler->raise();
    m_verticalRuler->raise();
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSizeF wanted(width(), height());
    // Laying out only on a real difference keeps a resize that the session already knows from
    // starting another layout. An empty widget is skipped, so the session keeps its last usable
    // size.
    if (wanted != m_session.canvasSize() && width() > 0 && height() > 0) {
        m_session.layoutWindow(
                QSizeF(width() + EditorSession::kInsetWidth, height() + EditorSession::kInsetHeight));
    }
    // These steps run even when the layout above was skipped, as the children still have to fit
    // the widget.
    m_frames.setView(viewTransform());
    layoutChildren();
    placeInlineEditor();
}

// Brings the editor widget in line with the session: closes one that belongs to another element or
// to none, then opens one if an element is being edited. Calling it again without a change just
// places the editor anew.
void CanvasWidget::syncInlineEditor()
{
    const ElDataPtr& entry = m_session.inlineEditor();
    if (m_editor && (!entry || m_editor->element() != entry)) {
        ElCustomContent* old = m_editor;
        // The member is cleared before finish(), so a signal that leads back here does not find
        // the same editor and close it twice. Deletion is deferred because the call may come from
        // one of the editor's own handlers; hide() removes it from view meanwhile.
        m_editor = nullptr;
        old->finish();
        old->hide();
        old->deleteLater();
    }
    if (entry && !m_editor) {
        const auto& set = *m_session.templateSet();
        const bool severalColumns = !set.templates.empty() && set.templates.front().colNum > 1;
        const qint64 setId = m_session.setId();
        auto* editor = new ElCustomContent(entry, zoom(), setId, severalColumns, *m_contentHost, this);
        editor->setObjectName(QStringLiteral("inlineEditor"));
        connect(editor, &ElCustomContent::partEditRequested, this, [](const std::optional<CustomData>& part) {
            post(CustomEditEvent{{}, part});
        });
        // Capturing entry by value copies the shared pointer, so the element outlives the
        // session's own reference for as long as this connection exists.
        connect(editor, &ElCustomContent::addQuoteRequested, this, [entry, setId](const CustomData& part) {
            post(AddQuoteElementEvent{{}, entry, part, true, setId});
        });
        connect(editor, &ElCustomContent::importExcelRequested, this, [entry, setId] {
            post(ImportExcelElementEvent{{}, entry, setId});
        });
        // Other elements may show text taken from this one, so all texts are refreshed and the
        // whole canvas is repainted.
        connect(editor, &ElCustomContent::contentEdited, this, [this] {
            TemplateUtils::updateTextAndSerialAll(m_session.elements(), true, true);
            update();
        });
        connect(editor, &ElCustomContent::pageRefreshRequested, this, [this] {
            placeInlineEditor();
            update();
        });
        // The session records the edit as one content step when the editor closes.
        m_editor = editor;
        editor->show();
    }
    placeInlineEditor();
}

void CanvasWidget::placeInlineEditor()
{
    const ElDataPtr& entry = m_session.inlineEditor();
    if (!m_editor || !entry)
        return;
    const QRectF box = viewTransform().mapRect(boxOf(*entry));
    // The editor may be taller than its element, so that a low box still leaves room for its
    // minimum height. Sizes are rounded up, 100.2 to 101, so that no fraction is cut off.
    const double height = std::max(box.height(), double(m_editor->minimumSizeHint().height()));
    m_editor->setGeometry(
            QRect(box.topLeft().toPoint(),
                  QSize(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(height)))));
    m_editor->raise();
}

void CanvasWidget::pressAt(const QPointF& position, Qt::MouseButton button, const QPoint& globalPosition)
{
    // In add mode a press never reaches the frames: left inserts at the pointer, right cancels,
    // and other buttons do neither. m_pressed is left alone, so no drag starts from it.
    if (const auto type = m_session.addType()) {
        if (button == Qt::LeftButton) {
            const QPointF canvas = toCanvas(position);
            m_session.addElementAt(*type, canvas.x(), canvas.y());
        } else if (button == Qt::RightButton) {
            m_session.cancelAdding();
        }
        unsetCursor();
        m_addPointer.reset();
        update();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_session.activate();
    // hitTest and press work in screen pixels, so the frames need the current transform before
    // either is called.
    m_frames.setView(viewTransform());
    // Typing ends where the user clicks: the editor writes its last parts before the session closes it.
    if (m_editor && m_frames.hitTest(position).element != m_session.inlineEditor())
        m_editor->finish();
    const FrameController::Press press = m_frames.press(position, button);
    // Moves and releases are passed to the frames only while this is set, which takes a left press
    // that the controller has made active.
    m_pressed = button == Qt::LeftButton && m_frames.active();
    if (press.menu && press.element) {
        QMenu* menu = ElementMenu::create(
                this, press.element->state->isLock, m_session.setId(), [this](const QString& key) {
                    return m_contentHost->translate(key);
                });
        // Emitted before popup(), so listeners can still reach the menu's entries before it is
        // shown.
        emit elementMenuAboutToShow(menu);
        menu->popup(globalPosition);
    }
    update();
    updateRulers();
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    pressAt(event->position(), event->button(), event->globalPosition().toPoint());
    event->accept();
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click; the frames tell a double click by the release times.
    pressAt(event->position(), event->button(), event->globalPosition().toPoint());
    event->accept();
}

void CanvasWidget::updateCursor(const QPointF& position)
{
    if (m_session.addType()) {
        // The kind's picture follows the pointer instead of the system pointer.
        setCursor(Qt::BlankCursor);
        // The old and new places of the picture are repainted together. From (10, 10) to (20, 15)
        // that is the area from (10, 10) to (51, 46). On the first move the old rectangle is null
        // and adds nothing.
        const QRectF was = m_addPointer ? QRectF(*m_addPointer, QSizeF(31, 31)) : QRectF();
        m_addPointer = position;
        update(was.united(QRectF(position, QSizeF(31, 31))).toAlignedRect());
        return;
    }
    // Add mode has ended while a picture was still showing, so its last place is repainted to
    // erase it.
    if (m_addPointer) {
        update(QRectF(*m_addPointer, QSizeF(31, 31)).toAlignedRect());
        m_addPointer.reset();
    }
    // Handles come first, then segment ends, then the body, since they can lie over the element
    // they belong to. The background gets the normal cursor.
    const FrameController::Hit hit = m_frames.hitTest(position);
    if (hit.handle)
        setCursor(ResizeRules::cursorFor(*hit.handle));
    else if (hit.segmentEnd)
        setCursor(Qt::SizeHorCursor);
    else if (hit.element && hit.element->type != ElementType::Background)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        updateCursor(event->position());
        return;
    }
    // Noted before move() replaces the guides: lines that have just vanished also need a full
    // repaint to be erased.
    const bool hadGuides = !m_frames.guideLines().empty();
    if (!m_frames.move(event->position()))
        return;
    if (m_frames.dragged() && m_frames.dragged() == m_session.inlineEditor())
        placeInlineEditor();
    // lastChange() is a single rectangle, so the short repaint is kept for one element dragged
    // without guides.
    const bool several = m_session.selection().size() > 1;
    if (hadGuides || !m_frames.guideLines().empty() || several)
        update();
    else
        updateCanvasRect(m_frames.lastChange());
    updateRulers();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_frames.release(event->position());
    update();
    updateRulers();
}

// Only the picture goes away; add mode stays on, and the next move over the canvas brings the
// picture back.
void CanvasWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_addPointer) {
        update(QRectF(*m_addPointer, QSizeF(31, 31)).toAlignedRect());
        m_addPointer.reset();
    }
}

void CanvasWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!m_scroll.scrollable())
        return;
    // Touchpads may give pixels directly; otherwise one notch of 120 units becomes 50 pixels. The
    // sign is turned because Qt counts rotation away from the user as positive: -120 gives a dy of
    // 50, down the bar.
    double dy = -event->pixelDelta().y();
    if (dy == 0)
        dy = -event->angleDelta().y() / 120.0 * kWheelStep;
    double dx = -event->pixelDelta().x();
    if (dx == 0)
        dx = -event->angleDelta().x() / 120.0 * kWheelStep;
    // Shift turns the wheel sideways, as elsewhere on the desktop.
    if (event->modifiers() & Qt::ShiftModifier) {
        // Some platforms already swap the axes when Shift is held, so an existing sideways step is
        // kept.
        dx = dx != 0 ? dx : dy;
        dy = 0;
    }
    if (dy != 0) {
        // The test is whether the thumb moved at all, so any vertical step without effect is
        // handed to the horizontal bar.
        const double before = m_scroll.verticalThumbCentre();
        m_scroll.doVerticalScroll(dy);
        // A label that is wide rather than tall has nothing more to show up or down: go sideways.
        if (m_scroll.verticalThumbCentre() == before)
            m_scroll.doHorizontalScroll(dy);
    }
    if (dx != 0)
        m_scroll.doHorizontalScroll(dx);
}

// The margin is added after mapping because borders and handles keep their screen size. At zoom 2,
// a box 100 wide becomes 200 and then 232 with 16 on each side.
void CanvasWidget::updateCanvasRect(const QRectF& canvasRect)
{
    const QRectF screen = viewTransform()
                                  .mapRect(canvasRect)
                                  .adjusted(-kOverlayReach, -kOverlayReach, kOverlayReach, kOverlayReach);
    update(screen.toAlignedRect());
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_session.activate();
    CanvasPainter::paint(painter, event->rect(), m_session, m_frames, viewTransform(), m_grid);
    // Drawn last so that it lies over the elements and frames. Until the pointer has moved over
    // the canvas there is no position, and nothing is drawn.
    if (const auto type = m_session.addType(); type && m_addPointer)
        CanvasPainter::paintAddPicture(painter, *type, *m_addPointer);
}

} // namespace orv
