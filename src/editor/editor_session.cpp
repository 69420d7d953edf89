/*
 * Keeps one tab's live page in step with the window size, the stored set, the data rows and the
 * events on the bus. Layout comes first: it sets the scale, label size and origin that placing and
 * measuring rely on. `load` then turns page 1 of the set into live elements around that origin,
 * and the destructor stores them back. Paging runs from `m_pageIndex` into the elements' contents,
 * then to their boxes, and ends by selecting nothing. Apart from the plain redraw request, bus
 * handlers act on events that match this session by set id or element id, and leave the work to
 * the editing operations.
 */
#include "editor/editor_session.h"

#include "base/async.h"
#include "base/screen_utils.h"
#include "base/template_utils_display.h"
#include "base/time_utils.h"
#include "editor/editor_session_utils.h"
#include "model/el_background_style.h"
#include "model/el_frame.h"
#include "model/t_element.h"
#include "render/el_widget.h"
#include "render/palette.h"
#include "store/template_db_helper.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

namespace orv {
namespace {

using SessionUtils::forEachContents;
using SessionUtils::isBackground;
using SessionUtils::kDefaultWindowHeight;
using SessionUtils::kDefaultWindowWidth;
using SessionUtils::post;

// Counted from the end of the first `load`; both the style check and the missing-file toast wait
// this long.
constexpr int kStyleCheckDelayMs = 300;

/// Whether a frame at `place` (from the label's corner) is written as `stored` starts.
bool storedAt(QPointF place, const TElement& stored)
{
    // Both places are compared in stored units: the live one goes through the conversion to print
    // dots first. Exact equality is therefore right, and a live place that differs by less than
    // the rounding still counts as the same.
    ElFrame frame;
    frame.x = place.x();
    frame.y = place.y();
    TElement probe;
    frame.toTElement(probe, TemplateUtils::display2PrintRatio());
    return probe.startX == stored.startX && probe.startY == stored.startY;
}

} // namespace

// A null `stack` is replaced by a fresh one, so `actionStack` can dereference it freely. `set` has
// no such fallback and must not be null. Nothing is loaded here: the page stays empty until
// `load`.
EditorSession::EditorSession(std::shared_ptr<TemplateSet> set,
                             std::shared_ptr<ActionStack> stack,
                             EditorHost* host,
                             QObject* parent)
    : QObject(parent)
    , m_set(std::move(set))
    , m_stack(stack ? std::move(stack) : std::make_shared<ActionStack>())
    , m_host(host)
{
    subscribe();
    // A key release the window never saw would leave multi-select mode on for good.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The cast gives null under a plain QCoreApplication, which has no such signal. With
        // `this` as context the connection ends with the session.
        connect(application,
                &QGuiApplication::applicationStateChanged,
                this,
                [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive && m_multiSelectKeyHeld)
                        setMultiSelectKeyHeld(false);
                });
    }
}

// The `m_loaded` test matters: before `load` the live list is empty, and storing it would wipe the
// elements of page 1.
EditorSession::~EditorSession()
{
    // The tab's set keeps the edits of a tab closed without saving, for the close prompt to offer.
    if (m_loaded && !m_set->templates.empty())
        storeElements(*m_set);
}

// The event type is deduced from the handler's parameter, so a handler's signature alone decides
// what it receives. The lambda holds a bare `this`; the subscription is kept in the session for
// that reason.
template <typename T>
void EditorSession::listen(void (EditorSession::*handler)(const T&))
{
    // Handlers that measure make the scale theirs; an event for another tab leaves it alone.
    m_subscriptions.push_back(
            EventBusExt::getDefault().on<T>([this, handler](const T& event) { (this->*handler)(event); }));
}

void EditorSession::subscribe()
{
    listen(&EditorSession::onAddElement);
    listen(&EditorSession::onRefreshPage);
    listen(&EditorSession::onDeleteElement);
    listen(&EditorSession::onAuxiliaryline);
    listen(&EditorSession::onLayoutGrid);
    listen(&EditorSession::onCopyElement);
    listen(&EditorSession::onRotateElement);
    listen(&EditorSession::onScaleFinish);
    listen(&EditorSession::onMoveFinish);
    listen(&EditorSession::onLockedElement);
    listen(&EditorSession::onAddQuote);
    listen(&EditorSession::onSetTemplate);
    listen(&EditorSession::onSaveTemplate);
    listen(&EditorSession::onDoubleClick);
    listen(&EditorSession::onPageElement);
    listen(&EditorSession::onExcelPage);
    listen(&EditorSession::onImportExcel);
    listen(&EditorSession::onKeyboard);
}

// Geometry.

void EditorSession::computeGeometry(const QSizeF& windowSize)
{
    // Worked example: a 1280 × 720 window leaves a canvas of 891 × 493, so one millimetre is 493 /
    // 330 ≈ 1.494 pixels. A 100 × 50 mm label is wider in proportion than the canvas (2 against
    // 1.81), so the width limits it: (891 - 60) × 0.85 / 100 ≈ 7.06 pixels per millimetre, a zoom
    // of about 4.73.
    double width = windowSize.width() - kInsetWidth;
    double height = windowSize.height() - kInsetHeight;
    if (width <= 0 || height <= 0) {
        if (m_canvasSize) {
            std::cout << "小于最小宽高，不进行设置" << std::endl;
            return;
        }
        // Each side is raised on its own: a first window of 300 × 720 gives a canvas of 330 × 493.
        width = std::max(width, double(kCanvasMillimetres));
        height = std::max(height, double(kCanvasMillimetres));
    }
    m_windowSize = windowSize;
    m_canvasSize = QSizeF(width, height);
    m_mm1 = height / kCanvasMillimetres;
    // Must follow the assignment of `m_canvasSize`, which `activate` reads.
    activate();
    const int widthMm = m_set->getWidthInMM();
    const int heightMm = m_set->getHeightInMM();
    m_labelSize = QSizeF(widthMm * m_mm1, heightMm * m_mm1);
    double zoom = 1;
    if (widthMm > 0 && heightMm > 0) {
        // Compares proportions to find the side that runs out of room first; fitting the other
        // side would push the label past the canvas edge.
        const bool wide = double(widthMm) / heightMm >= width / height;
        zoom = wide ? (width - 60) * 0.85 / widthMm : (height - 60) * 0.85 / heightMm;
        zoom /= m_mm1;
    } else {
        zoom = 20;
    }
    // The finite test comes before the clamp because `std::clamp` would let a NaN through. A
    // canvas side under 60 pixels makes the zoom negative, which the clamp lifts to 1.
    m_fittedZoom = std::isfinite(zoom) ? std::clamp(zoom, 1.0, 20.0) : 1.0;
    // Each completed layout goes back to the fitted zoom, dropping one given to `setZoom`.
    m_zoom = m_fittedZoom;
    // Centres the label at zoom 1. The origin goes negative along a side where the label is larger
    // than the canvas.
    m_origin = QPointF((width - m_labelSize.width()) / 2, (height - m_labelSize.height()) / 2);
}

void EditorSession::layoutWindow(const QSizeF& windowSize)
{
    if (!m_loaded) {
        computeGeometry(windowSize);
        emit geometryChanged();
        return;
    }
    selectNone();
    activate();
    // The old scale and origin have to be read before `computeGeometry` overwrites them; the
    // elements' present places are expressed in these.
    const double oldMm1 = m_mm1;
    const QPointF oldOrigin = m_origin;
    computeGeometry(windowSize);
    // A canvas height going from 330 to 660 gives a ratio of 2. When the window was too small and
    // the last layout was kept, the ratio is 1 and the origin is the same, so nothing shifts.
    const double ratio = m_mm1 / oldMm1;
    for (std::size_t i = 0; i < m_elements->size(); ++i) {
        ElData& element = *(*m_elements)[i];
        // The first frame background fills the canvas area itself.
        if (i == 0 && element.type == ElementType::Background) {
            element.frame->x = 0;
            element.frame->y = 0;
            element.frame->size = canvasSize();
            continue;
        }
        rescaleElement(element, oldOrigin, ratio, m_origin);
        if (auto* background = element.styleAs<ElBackgroundStyle>())
            background->labelSize = m_labelSize;
        if ((element.type == ElementType::Text || element.type == ElementType::Date)
            && !element.content->isEmpty())
            refitBox(element);
    }
    emit geometryChanged();
    emit changed();
}

void EditorSession::setZoom(double zoom)
{
    // Zero, negative and non-finite zooms become 1. The 1 to 20 range of the fitted zoom is not
    // applied here.
    m_zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1;
    if (m_editElement) {
        activate();
        ElData::setElTextEntrySize(*m_editElement, m_zoom);
        emit changed();
    }
}

void EditorSession::activate() const
{
    // Does nothing before the first layout, when there is no canvas height to derive a scale from.
    if (m_canvasSize)
        ScreenUtils::init1MM(m_canvasSize->height(), kCanvasMillimetres);
}

RenderContext EditorSession::renderContext(double zoom) const
{
    RenderContext context;
    context.mm1 = m_mm1;
    context.isEditPage = true;
    context.scale = zoom;
    context.templateId = m_set->id;
    return context;
}

Palette EditorSession::canvasPalette() const
{
    activate();
    const std::optional<int> shapeType =
            m_set->templates.empty() ? std::nullopt : std::optional<int>(m_set->templates.front().shapeType);
    return Palette::canvasPage(canvasSize(), *m_elements, renderContext(), m_editElement, shapeType);
}

// The page.

void EditorSession::load()
{
    // Also serves as a reload: the lists are refilled in place, so undo steps holding `m_elements`
    // keep pointing at the current page.
    if (!m_canvasSize)
        computeGeometry(QSizeF(kDefaultWindowWidth, kDefaultWindowHeight));
    activate();
    if (m_set->templates.empty())
        m_set->templates.push_back(
                Template::create(m_set->id, m_set->width, m_set->height, m_set->tm_create, m_set->tm_update));
    // Taken after the possible `push_back`, which could move the vector's storage and leave the
    // reference dangling.
    const Template& page = m_set->templates.front();
    m_addType.reset();
    m_addImagePath.reset();
    m_addLogoPath.reset();
    m_editElement.reset();
    m_editedElement.reset();
    m_inlineBefore.reset();
    // The flags are cleared while `m_selection` still names the elements. One that does not come
    // back from the file may still be held by an undo step, and would otherwise return marked as
    // selected.
    for (const auto& element : *m_selection)
        element->state->isSelected = false;
    m_selection->clear();
    m_selectedElement.reset();
    stampCatalogue();

    // Undo steps hold the elements themselves: a reload (after the print page or the template settings)
    // puts what it reads into the objects it replaces, so the steps still reach the page.
    std::unordered_map<qint64, ElDataPtr> previous;
    for (const auto& element : *m_elements)
        previous.emplace(element->id, element);
    m_elements->clear();
    ElementList loaded;
    // A place is stored in whole dots: an element the file still puts where it stood keeps its exact place,
    // or undoing a move after the reload would leave it a fraction of a dot off.
    std::vector<std::pair<ElDataPtr, QPointF>> exact;
    for (const TElement& stored : page.elements) {
        auto element = ElData::fromElement(stored, 1.0, 0);
        if (!element)
            continue;
        // Reuse needs the same id and the same type; an element whose type changed gets a new
        // object.
        if (const auto kept = previous.find(element->id);
            kept != previous.end() && kept->second->type == element->type) {
            // Measured from the label's corner, as stored places are, so it can be compared with
            // `stored` and applied to the origin later.
            const QPointF stood = kept->second->frame
                                          ? QPointF(kept->second->frame->x, kept->second->frame->y) - m_origin
                                          : QPointF();
            // Has to be worked out before the assignment below overwrites the old frame.
            const bool same = kept->second->frame && storedAt(stood, stored);
            *kept->second = *element;
            element = kept->second;
            // Each old object is reused once: a second stored element with the same id would
            // otherwise share it, and the page would hold one object twice.
            previous.erase(kept);
            if (same)
                exact.emplace_back(element, stood);
        }
        loaded.push_back(std::move(element));
    }
    TemplateUtils::insertElements(*m_elements, loaded);
    // Stored places count from the label's corner, live ones from the canvas corner.
    for (const auto& element : *m_elements)
        moveElement(*element, m_origin);
    // Moves by the rounding error alone. An element that stood 10.30 from the label's corner and
    // was read back as 10.25 is shifted by 0.05.
    for (const auto& [element, stood] : exact)
        moveElement(*element, stood + m_origin - QPointF(element->frame->x, element->frame->y));
    // The list was emptied above, so frames exist here only if the stored page brought its own. A
    // front background with content of its own does not count as a frame.
    const bool hasFrames = !m_elements->empty() && isBackground(m_elements->front())
                           && !m_elements->front()->content->current;
    if (!hasFrames) {
        const auto label =
                ElData::background(m_labelSize, m_labelSize, page.shapeType, m_origin.x(), m_origin.y());
        const auto canvas = ElData::background(canvasSize(), m_labelSize, page.shapeType, 0, 0);
        // Two inserts at the front, in this order, leave the canvas frame at index 0 and the label
        // frame at 1. `layoutWindow` relies on index 0 being the canvas.
        m_elements->insert(m_elements->begin(), label);
        m_elements->insert(m_elements->begin(), canvas);
    }
    if (!m_loaded) {
        // The warnings come once the page is on screen, as the first open's last step.
        QTimer::singleShot(kStyleCheckDelayMs, this, &EditorSession::checkStyleVersions);
        // As the timer's context object, `this` keeps the callback from running after the session
        // is destroyed.
        QTimer::singleShot(kStyleCheckDelayMs, this, [this] {
            if (m_set->missingTemplateFile && m_host)
                m_host->toast(-1, QStringLiteral("templateFileMissing"));
        });
    }
    m_loaded = true;
    // Comes before `postPageIndex`, which sends the count and the index settled here. The index
    // survives a reload unless there are now fewer pages.
    recountDataPages();
    postPageIndex();
    TemplateUtils::updateTextAndSerialAll(*m_elements);
    emit selectionChanged();
    emit changed();
}

void EditorSession::stampCatalogue()
{
    if (m_catalogue == nullptr)
        return;
    // Copied so that the callback needs nothing from the session. The update event goes out only
    // when exactly one catalogue row changed; a set the catalogue does not hold yields no event.
    const qint64 id = m_set->id;
    m_catalogue->updateById(id, TimeUtils::currentTimeMillis())
            .then(this, Async::reported([id](const Result<int>& changed) {
                      if (changed.ok() && *changed == 1)
                          post(LocalTemplateUpdateEvent{{}, id});
                  }));
}

void EditorSession::checkStyleVersions()
{
    if (m_elements->empty() || m_set->templates.empty())
        return;
    // Platforms 0 to 2 are accepted. A page outside that range gets the platform warning alone,
    // and the version loop stops at the first mismatch, so one check posts at most one warning.
    const int platform = m_set->templates.front().platform;
    if (platform < 0 || platform > 2) {
        std::cout << "异平台模板" << std::endl;
        post(TemplateVersionsLowEvent{{}, QStringLiteral("toastPlatformError")});
        return;
    }
    for (const auto& element : *m_elements) {
        if (element->style->versions != QString::fromLatin1(StyleCodec::kCurrentVersion)) {
            std::cout << "版本过低" << std::endl;
            post(TemplateVersionsLowEvent{{}, QStringLiteral("toastVersionError")});
            return;
        }
    }
}

ElDataPtr EditorSession::findElement(qint64 id) const
{
    const auto found = std::ranges::find_if(*m_elements, [id](const ElDataPtr& e) { return e->id == id; });
    return found == m_elements->end() ? nullptr : *found;
}

void EditorSession::settleIds(const ElementList& added)
{
    // Ids are creation times: elements made in the same millisecond would share one, and quotes name
    // elements by id.
    std::unordered_set<qint64> taken;
    for (const auto& element : *m_elements)
        taken.insert(element->id);
    // With 1000 on the page and two new elements both numbered 1000, the new ones become 1001 and
    // 1002. The ids change in the objects themselves, so callers holding them see the final
    // numbers.
    for (const auto& element : added) {
        while (taken.contains(element->id))
            ++element->id;
        taken.insert(element->id);
    }
}

void EditorSession::addNewElements(const ElementList& added, bool byHand)
{
    if (added.empty())
        return;
    // Must precede the insertion: once on the page, a new element would find its own id taken and
    // be renumbered for nothing.
    settleIds(added);
    TemplateUtils::insertElements(*m_elements, added);
    // The step is recorded after the insertion because `push` expects the change to be made
    // already. The page index is the same before and after, since adding does not turn the page.
    if (byHand)
        push(std::make_unique<AddAction>(added, m_elements, m_set->id, m_pageIndex, m_pageIndex));
    else
        post(ChangeTemplatePageMenuEvent{{}, m_set->id});
}

// Data pages.

void EditorSession::recountDataPages()
{
    // The count is what the elements hold now: a binding replaced by a shorter one takes its pages along.
    m_pageCount = 1;
    // The longest list decides: contents of 3 and 7 rows give 7 pages, and contents without a list
    // leave the count at 1.
    for (const auto& element : *m_elements) {
        forEachContents(*element, [this](const ElContent& contents) {
            m_pageCount = std::max(m_pageCount, static_cast<int>(contents.contents.size()));
        });
    }
    // An index past the end falls back to the last page: page 9 of what are now 7 pages becomes 7.
    // No event is posted here, so callers that need the switcher updated call `postPageIndex`
    // themselves.
    if (m_pageCount < 2)
        m_pageIndex = 1;
    else if (m_pageIndex >= m_pageCount)
        m_pageIndex = m_pageCount;
    showPage();
}

void EditorSession::showPage()
{
    // Pages count from 1, rows in the contents from 0.
    for (const auto& element : *m_elements)
        forEachContents(*element, [this](ElContent& contents) { contents.setPageIndex(m_pageIndex - 1); });
}

bool EditorSession::switchDataPage(int page)
{
    // Page 1 is valid even without data. Asking for the page already shown also answers true, but
    // its boxes are not measured again.
    if (!(page == 1 || (page > 1 && page <= m_pageCount)))
        return false;
    const bool moved = page != m_pageIndex;
    m_pageIndex = page;
    applyDataPage(moved);
    return true;
}

bool EditorSession::goToDataPage(int page)
{
    const int before = m_pageIndex;
    if (page == before)
        return false;
    m_singleSelectMode = true;
    // Paging shows another row of the data; it changes nothing that undo should give back.
    if (!switchDataPage(page))
        return false;
    postPageIndex();
    return true;
}

void EditorSession::applyDataPage(bool measure)
{
    // Another tab may have set the process-wide scale since, and the boxes below are measured with
    // it. `showPage` comes next so that measuring sees the new page's contents.
    activate();
    showPage();
    // Every measured box follows the page: texts wrap anew and codes encode the page's own data. The
    // same page shows the same contents, so its boxes stand.
    if (measure) {
        for (const auto& element : *m_elements)
            measureForPage(*element);
    }
    select(nullptr);
    emit changed();
}

void EditorSession::measureForPage(ElData& element)
{
    if (element.type == ElementType::Barcode)
        ElWidget::setElBarCodeWidgetSize(element);
    else
        refitBox(element, element.type == ElementType::QR);
}

void EditorSession::postPageIndex()
{
    // Carries the set id because the bus is shared by all tabs.
    post(ChangePageIndexEvent{{}, m_set->id, m_pageIndex, m_pageCount});
}

// Events.

void EditorSession::onAddElement(const AddElementEvent& event)
{
    // Every tab's session hears this event; without the id test an element would be armed in all
    // of them at once. The same test guards the other handlers that take a set id.
    if (event.setId == m_set->id)
        startAdding(event.type);
}

void EditorSession::onRefreshPage(const RefreshPageEvent&)
{
    // No id is compared: redrawing changes no data, so a request meant for another tab costs only
    // a repaint.
    emit changed();
}

void EditorSession::onDeleteElement(const DeleteElementEvent& event)
{
    if (event.setId == m_set->id)
        deleteSelection();
}

void EditorSession::onAuxiliaryline(const AuxiliarylineEvent& event)
{
    if (event.setId == m_set->id)
        m_guidesOn = event.on;
}

void EditorSession::onLayoutGrid(const LayoutGridEvent& event)
{
    if (event.setId != m_set->id)
        return;
    m_gridOn = event.on;
    emit changed();
}

void EditorSession::onCopyElement(const CopyElementEvent& event)
{
    // The empty-selection test stops the paste too, which would otherwise bring in whatever the
    // shared clipboard still holds.
    if (event.setId != m_set->id || m_selection->empty())
        return;
    copySelection();
    paste();
}

void EditorSession::onRotateElement(const RotateElementEvent& event)
{
    if (event.setId == m_set->id)
        rotateSelection(event.angle, true);
}

void EditorSession::onScaleFinish(const ScaleElementFinishEvent& event)
{
    const ElDataPtr element = findElement(event.elementId);
    // For a line or table the event's rectangles are not used at all. If the last press was on
    // another element, there is no starting box and nothing is recorded.
    if (element && (element->type == ElementType::LineSegment || element->type == ElementType::Table)) {
        // The record carries no end points or grid: the box at the press has them.
        if (m_pressBox && m_pressBox->first == element->id)
            recordScale(event.elementId, m_pressBox->second, ElementBox::of(*element));
        return;
    }
    ElementBox before;
    before.rect = event.before;
    ElementBox after;
    after.rect = event.after;
    recordScale(event.elementId, before, after);
}

void EditorSession::onMoveFinish(const MoveElementFinishEvent& event)
{
    // The event names an element, not a set; `recordMove` ignores an id that is not in this
    // session's selection.
    recordMove(event.elementId, event.offset);
}

void EditorSession::onLockedElement(const LockedElementEvent& event)
{
    if (event.setId == m_set->id)
        lockSelection(event.locked);
}

void EditorSession::onAddQuote(const AddQuoteElementEvent& event)
{
    if (event.setId == m_set->id && !m_selection->empty())
        showQuoteDialog(event.element, event.part, event.isNew);
}

void EditorSession::onSetTemplate(const SetTemplateEvent& event)
{
    if (event.setId == m_set->id)
        showTemplateSizeDialog();
}

void EditorSession::onSaveTemplate(const SaveTemplateEvent& event)
{
    if (event.setId != m_set->id)
        return;
    // Kinds 1, 3 and 4 branch off here; the rest, 0 and 2 among them, reach `save`. The folder
    // path is used only there, as save-as asks for its own.
    if (event.kind == 1)
        showSaveAsDialog();
    else if (event.kind == 3 || event.kind == 4)
        exportImage(event.kind);
    else
        save(event.kind, event.folderPath);
}

void EditorSession::onDoubleClick(const DoubleClickEvent& event)
{
    if (event.setId == m_set->id && m_singleSelectMode)
        beginInlineEdit(event.element, m_zoom);
}

void EditorSession::onPageElement(const PageElementEvent& event)
{
    if (event.setId != m_set->id)
        return;
    // Unlike `goToDataPage`, this posts no page index event, and a request for the current page
    // still runs through `applyDataPage`.
    m_singleSelectMode = true;
    switchDataPage(event.page);
}

void EditorSession::onExcelPage(const ExcelPageEvent& event)
{
    if (event.setId != m_set->id)
        return;
    // Read before the recount, which may lower the index. On page 5, with a new binding of 3 rows
    // and an event for page 8, the recount gives 3, page 8 is refused, and the boxes are measured
    // because 3 differs from 5.
    const int before = m_pageIndex;
    recountDataPages();
    if (event.page == 1 || (event.page > 1 && event.page <= m_pageCount))
        m_pageIndex = event.page;
    applyDataPage(m_pageIndex != before);
    postPageIndex();
}

void EditorSession::onImportExcel(const ImportExcelElementEvent& event)
{
    if (event.setId == m_set->id && !m_selection->empty())
        importExcelInto(event.element);
}

void EditorSession::onKeyboard(const KeyboardElementEvent& event)
{
    if (event.setId == m_set->id)
        changeElement(event.operation, event.multiSelectKeyHeld, event.shift);
}

} // namespace orv
