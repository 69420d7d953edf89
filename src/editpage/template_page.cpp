/*
 * Ties one tab's editing session, undo stack, canvas, property column and bars together. The
 * constructor loads the session, builds the widgets on top of it and then connects the session's
 * signals to `refresh`, which reads the state anew. The children are placed by hand in
 * `layoutChildren` from the canvas insets. The destructor cuts the event sources off first, then
 * deletes the readers of the session and last the session itself.
 */
#include "editpage/template_page.h"

#include "base/async.h"
#include "base/time_utils.h"
#include "editor/action_manager.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editor/element_actions.h"
#include "editpage/template_info_card.h"
#include "panels/edit_menu_page.h"
#include "panels/shortcut_switch.h"
#include "render/el_widget.h"
#include "shell/translations.h"
#include "store/template_db_helper.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

namespace orv {
namespace {

// Returns a reference to the pointer so that the setter can assign through it. A page copies the
// pointer when it is made, so a later change does not reach pages already open; null stands for
// the process-wide catalogue.
TemplateDbHelper*& defaultCatalogue()
{
    static TemplateDbHelper* catalogue = nullptr;
    return catalogue;
}

} // namespace

TemplatePage::TemplatePage(const TemplateSet& set, QWidget* parent)
    : JState(parent)
    , m_set(std::make_shared<TemplateSet>(set))
    , m_stack(ActionManager::instance().takeActionStack(set.id))
    , m_catalogue(defaultCatalogue())
{
    setObjectName(QStringLiteral("templatePage"));
    setProperty("templateSetId", set.id);
    setFocusPolicy(Qt::StrongFocus);
    m_session = new EditorSession(m_set, m_stack, this, this);
    if (m_catalogue != nullptr)
        m_session->setCatalogue(m_catalogue);
    // Nothing is changed yet, so closing the tab asks nothing until an edit says otherwise. Posted before
    // the load, which may report a change of its own.
    EventBusExt::getDefault().fire(TemplateSaveOrChangeEvent{{}, set.id, false});
    // The first load warns about old or foreign styles once the page is on screen.
    m_session->load();

    // The bars come before the canvas: `buildBars` ends in a `refresh`, which skips its zoom part
    // while `m_canvas` is still null.
    buildBars();
    m_canvas = new CanvasWidget(*m_session, this, this);
    m_panels = new EditMenuPage(*m_session, *this, this);
    m_panels->setObjectName(QStringLiteral("propertyColumn"));

    connect(m_session, &EditorSession::changed, this, &TemplatePage::refresh);
    connect(m_session, &EditorSession::selectionChanged, this, &TemplatePage::refresh);
    connect(m_session, &EditorSession::undoStateChanged, this, &TemplatePage::refresh);
    // The template settings may rename the set; they end by laying the canvas out again.
    connect(m_session, &EditorSession::geometryChanged, this, &TemplatePage::refresh);
    connect(&m_canvas->scrollController(), &TemplateScrollController::changed, this, &TemplatePage::refresh);

    auto& bus = EventBusExt::getDefault();
    const qint64 id = set.id;
    // An edit in another tab's set refreshes this page too; as `refresh` reads this page's own
    // state, that run shows the same as before.
    m_subscriptions.push_back(bus.on<EditEvent>([this](const EditEvent&) { refresh(); }));
    m_subscriptions.push_back(bus.on<RefreshTemplateEvent>([this, id](const RefreshTemplateEvent& event) {
        if (event.setId == id && !m_canvas->hasFocus())
            m_canvas->setFocus(Qt::OtherFocusReason);
    }));
    // Opening a set whose tab is open already only shows the tab; it still counts as an opening.
    m_subscriptions.push_back(bus.on<TemplateEditEvent>([this, id](const TemplateEditEvent& event) {
        if (event.set.id != id)
            return;
        TemplateDbHelper& catalogue = m_catalogue != nullptr ? *m_catalogue : TemplateDbHelper::getInstance();
        catalogue.updateById(id, TimeUtils::currentTimeMillis())
                .then(this, Async::reported([id](const Result<int>& changed) {
                          // A failed write, or one that touched no row, announces nothing.
                          if (changed.ok() && *changed == 1)
                              EventBusExt::getDefault().fire(LocalTemplateUpdateEvent{{}, id});
                      }));
    }));
    // Installed on the application, so the page's `eventFilter` also sees events of widgets
    // outside the page. The destructor has to take it off again.
    qApp->installEventFilter(this);
    refresh();
}

TemplatePage::~TemplatePage()
{
    qApp->removeEventFilter(this);
    // With the subscriptions gone, no bus event can call into the page while its parts are being
    // deleted.
    m_subscriptions.clear();
    // The canvas and the column read the session until they go.
    delete m_panels;
    delete m_canvas;
    // The session was created before the canvas and the column, so leaving them all to the
    // parent's cleanup would delete it ahead of them.
    delete m_session;
    ActionManager::instance().removeActionStack(m_set->id);
}

void TemplatePage::setDefaultCatalogue(TemplateDbHelper* catalogue)
{
    defaultCatalogue() = catalogue;
}

qint64 TemplatePage::setId() const
{
    return m_set->id;
}

void TemplatePage::resizeEvent(QResizeEvent* event)
{
    JState::resizeEvent(event);
    layoutChildren();
    updateTallWindow();
}

void TemplatePage::showEvent(QShowEvent* event)
{
    JState::showEvent(event);
    updateTallWindow();
}

// Runs on showing as well as on resizing, because the page may enter its window without changing
// size. Only crossing the limit rebuilds the add bar: a window 827 pixels high is still short, one
// of 828 is tall.
void TemplatePage::updateTallWindow()
{
    const bool tall = window()->height() > kTallWindowHeight;
    if (tall == m_tallWindow)
        return;
    m_tallWindow = tall;
    buildAddBar();
}

// In a page of 1280 × 800 the canvas gets 1280 - 81 - 308 = 891 by 800 - 121 - 65 = 614 pixels.
// The add bar starts at 81 and is 653 high, so it ends one pixel above the bottom bar at 735.
void TemplatePage::layoutChildren()
{
    const int w = width();
    const int h = height();
    m_topBar->setGeometry(0, 0, w, kCanvasTop - 41);
    // Follows the top bar's new geometry, since the gaps depend on the width it now has.
    fitTopBar();
    m_addBar->setGeometry(0, kCanvasTop - 40, kCanvasLeft - 1, h - kCanvasTop + 40 - kCanvasBottom - 1);
    m_contextScroll->setGeometry(kCanvasLeft, kCanvasTop - 40, w - kCanvasLeft, 38);
    m_bottomBar->setGeometry(0, h - kCanvasBottom, w, kCanvasBottom);
    m_panels->setGeometry(w - EditMenuPage::kWidth,
                          kCanvasTop - 1,
                          EditMenuPage::kWidth,
                          h - kCanvasTop + 1 - kCanvasBottom - 1);
    // A page smaller than its insets would give a zero or negative size; the canvas keeps at least
    // one pixel each way.
    m_canvas->setGeometry(kCanvasLeft,
                          kCanvasTop,
                          std::max(1, w - kCanvasLeft - kCanvasRight),
                          std::max(1, h - kCanvasTop - kCanvasBottom));
    // The card ends 40 pixels above the page's lower edge and so overlaps the 65-pixel bottom bar,
    // which is why it is raised when shown.
    m_infoCard->move(60, h - 40 - TemplateInfoCard::kHeight);
}

void TemplatePage::enterEvent(QEnterEvent* event)
{
    JState::enterEvent(event);
    // A focused widget inside the page, such as a field being typed in, keeps the keyboard. With
    // no focus widget at all `isAncestorOf` is false and the canvas takes it.
    if (ShortcutSwitch::instance().enabled() && !isAncestorOf(QApplication::focusWidget()))
        m_canvas->setFocus(Qt::MouseFocusReason);
}

void TemplatePage::showTemplateInfo(bool shown)
{
    if (shown) {
        // Filled at each showing, so a new name or size is picked up.
        m_infoCard->showSet(*m_set, sizeText(*m_set));
        m_infoCard->raise();
    }
    m_infoCard->setVisible(shown);
}

void TemplatePage::showDataPage(int page)
{
    m_session->goToDataPage(page);
}

void TemplatePage::updateCodeNote()
{
    m_codeNotePending = false;
    if (m_canvas == nullptr)
        return;
    QStringList lines;
    QRectF first;
    for (const auto& element : m_session->elements()) {
        if (!element->state->isVisible || element->frame == nullptr)
            continue;
        const auto refusal = ElWidget::codeRefusal(*element);
        if (!refusal)
            continue;
        // Each `arg` fills the lowest-numbered placeholder left, so the order of the arguments
        // matters.
        QString line = orv::tr(refusal->key);
        for (const QString& arg : refusal->args)
            line = line.arg(arg);
        if (lines.isEmpty()) {
            const ElFrame& frame = *element->frame;
            // Both corners go through `toScreen`, which puts the anchor in canvas pixels; later
            // refused elements add their text but do not move the note.
            first = QRectF(m_canvas->toScreen(QPointF(frame.x, frame.y)),
                           m_canvas->toScreen(QPointF(frame.x + frame.width(), frame.y + frame.height())));
        }
        // Codes refused with the same words share one line.
        if (!lines.contains(line))
            lines.append(line);
    }
    if (lines.isEmpty()) {
        if (m_codeNote != nullptr)
            m_codeNote->hide();
        return;
    }
    if (m_codeNote == nullptr) {
        // A child of the canvas, so the position worked out below is in canvas coordinates.
        m_codeNote = new QLabel(m_canvas);
        m_codeNote->setObjectName(QStringLiteral("codeRefusalNote"));
        m_codeNote->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_codeNote->setStyleSheet(
                QStringLiteral("QLabel { color: #D32F2F; background: rgba(255, 255, 255, 230);"
                               " border: 1px solid #F5C2C0; border-radius: 3px; padding: 2px 4px; }"));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (m_codeNote->text() != text) {
        m_codeNote->setText(text);
        m_codeNote->adjustSize();
    }
    // Under the code, inside the canvas.
    const QRect area = m_canvas->rect();
    // On a canvas 600 wide a note of 180 starts at 420 at most. The inner `max` keeps the upper
    // bound at 0 or more when the note is wider than the canvas, as `std::clamp` needs ordered
    // bounds.
    const int x = std::clamp(qRound(first.left()), 0, std::max(0, area.width() - m_codeNote->width()));
    const int y =
            std::clamp(qRound(first.bottom()) + 4, 0, std::max(0, area.height() - m_codeNote->height()));
    if (m_codeNote->pos() != QPoint(x, y))
        m_codeNote->move(x, y);
    if (!m_codeNote->isVisible())
        m_codeNote->show();
}

QString TemplatePage::sizeText(const TemplateSet& set)
{
    // Eight dots make a millimetre: 576 × 400 reads "72mm x 50mm".
    return QStringLiteral("%1mm x %2mm").arg(set.width / 8).arg(set.height / 8);
}

double TemplatePage::zoom() const
{
    return m_canvas->zoom();
}

void TemplatePage::setZoom(double zoom)
{
    // The refresh afterwards sets the slider to the zoom the canvas really holds.
    m_canvas->setZoom(std::clamp(zoom, 1.0, 20.0));
    refresh();
}

} // namespace orv
