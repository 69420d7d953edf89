#include "editor/editor_session.h"

#include "base/log.h"
#include "base/screen_utils.h"
#include "base/template_utils_display.h"
#include "base/time_utils.h"
#include "editor/editor_clipboard.h"
#include "editor/style_actions.h"
#include "editor/table_actions.h"
#include "model/el_background_style.h"
#include "model/el_barcode_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "model/template_file.h"
#include "render/el_qr_code.h"
#include "render/el_widget.h"
#include "render/palette.h"
#include "render/template_utils_save.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

namespace orv {
namespace {

constexpr double kDefaultWindowWidth = 1280;
constexpr double kDefaultWindowHeight = 720;
constexpr int kSaveDelayMs = 20;
constexpr int kStyleCheckDelayMs = 300;

void post(auto record)
{
    EventBusExt::getDefault().fire(std::move(record));
}

bool isBackground(const ElDataPtr& element)
{
    return element && element->type == ElementType::Background;
}

// Every content of the element, and of every cell and merged cell of a table.
template <typename Visit>
void forEachContents(const ElData& element, const Visit& visit)
{
    if (const auto* table = element.styleAs<ElTableStyle>()) {
        for (const auto* cells : {&table->cells, &table->combineCells}) {
            for (const auto& cell : *cells)
                visit(*cell->content);
        }
        return;
    }
    visit(*element.content);
}

// The text flag a toggle changes in a style; none for a style without it (barcodes have no underline).
bool* fontFlag(ElStyle& style, ElementState toggle)
{
    if (auto* text = dynamic_cast<ElTextStyle*>(&style)) {
        switch (toggle) {
        case ElementState::Bold:
            return &text->bold;
        case ElementState::Italic:
            return &text->italic;
        case ElementState::Underline:
            return &text->underline;
        default:
            return nullptr;
        }
    }
    if (auto* barcode = dynamic_cast<ElBarcodeStyle*>(&style)) {
        if (toggle == ElementState::Bold)
            return &barcode->bold;
        if (toggle == ElementState::Italic)
            return &barcode->italic;
    }
    return nullptr;
}

// The element a text toggle reads and changes: a table's first selected cell, else the element itself.
ElDataPtr toggleTarget(const ElDataPtr& element)
{
    switch (element->type) {
    case ElementType::Text:
    case ElementType::Date:
    case ElementType::Barcode:
        return element;
    case ElementType::Table: {
        const auto* table = element->styleAs<ElTableStyle>();
        return table && !table->selectedCells.empty() ? table->selectedCells.front() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Points quote parts that name an element of the copied group at that element's copy.
void repointQuotes(const std::vector<ElDataPtr>& copies, const std::unordered_map<qint64, qint64>& ids)
{
    if (ids.empty())
        return;
    for (const auto& copy : copies) {
        forEachContents(*copy, [&](ElContent& contents) {
            for (const auto& content : contents.contents) {
                if (!content->list)
                    continue;
                for (CustomData& part : *content->list) {
                    if (part.from != CustomData::kQuote)
                        continue;
                    QStringList quoted = part.content.split(QLatin1Char(','));
                    for (QString& id : quoted) {
                        bool ok = false;
                        const auto found = ids.find(id.toLongLong(&ok));
                        if (ok && found != ids.end())
                            id = QString::number(found->second);
                    }
                    part.content = quoted.join(QLatin1Char(','));
                }
            }
        });
    }
}

// The library reloads its lists, and the tab of the set (if any) shows it saved.
void postSaved(qint64 id)
{
    post(LocalTemplateUpdateEvent{{}, id});
    post(TemplateSaveOrChangeEvent{{}, id, false});
}

// Points the template QR codes that link the set being edited at `id` and `name`.
void relinkTemplateCodes(Template& page, qint64 id, const QString& name)
{
    for (TElement& stored : page.elements) {
        if (stored.type != elementTypeCode(ElementType::QR))
            continue;
        ElQRCodeStyle style;
        style.parseStyle(stored.style);
        if (style.qrType != ElQRCodeStyle::kTemplateQR || !style.templateCurrent)
            continue;
        style.relevanceId = QString::number(id);
        style.relevanceName = name;
        stored.style = style.toStyle();
    }
}

} // namespace

EditorClipboard& EditorClipboard::instance()
{
    static EditorClipboard clipboard;
    return clipboard;
}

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
        connect(application,
                &QGuiApplication::applicationStateChanged,
                this,
                [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive && m_multiSelectKeyHeld)
                        setMultiSelectKeyHeld(false);
                });
    }
}

EditorSession::~EditorSession()
{
    // The tab's set keeps the edits of a tab closed without saving, for the close prompt to offer.
    if (m_loaded && !m_set->templates.empty())
        storeElements(*m_set);
}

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
    double width = windowSize.width() - kInsetWidth;
    double height = windowSize.height() - kInsetHeight;
    if (width <= 0 || height <= 0) {
        if (m_canvasSize) {
            std::cout << "小于最小宽高，不进行设置" << std::endl;
            return;
        }
        width = std::max(width, double(kCanvasMillimetres));
        height = std::max(height, double(kCanvasMillimetres));
    }
    m_windowSize = windowSize;
    m_canvasSize = QSizeF(width, height);
    m_mm1 = height / kCanvasMillimetres;
    activate();
    const int widthMm = m_set->getWidthInMM();
    const int heightMm = m_set->getHeightInMM();
    m_labelSize = QSizeF(widthMm * m_mm1, heightMm * m_mm1);
    double zoom = 1;
    if (widthMm > 0 && heightMm > 0) {
        const bool wide = double(widthMm) / heightMm >= width / height;
        zoom = wide ? (width - 60) * 0.85 / widthMm : (height - 60) * 0.85 / heightMm;
        zoom /= m_mm1;
    } else {
        zoom = 20;
    }
    m_fittedZoom = std::isfinite(zoom) ? std::clamp(zoom, 1.0, 20.0) : 1.0;
    m_zoom = m_fittedZoom;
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
    const double oldMm1 = m_mm1;
    const QPointF oldOrigin = m_origin;
    computeGeometry(windowSize);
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
    m_zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1;
    if (m_editElement) {
        activate();
        ElData::setElTextEntrySize(*m_editElement, m_zoom);
        emit changed();
    }
}

void EditorSession::activate() const
{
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
    if (!m_canvasSize)
        computeGeometry(QSizeF(kDefaultWindowWidth, kDefaultWindowHeight));
    activate();
    if (m_set->templates.empty())
        m_set->templates.push_back(
                Template::create(m_set->id, m_set->width, m_set->height, m_set->tm_create, m_set->tm_update));
    const Template& page = m_set->templates.front();
    m_addType.reset();
    m_addImagePath.reset();
    m_addLogoPath.reset();
    m_editElement.reset();
    m_editedElement.reset();
    m_inlineBefore.reset();
    for (const auto& element : *m_selection)
        element->state->isSelected = false;
    m_selection->clear();
    m_selectedElement.reset();
    stampCatalogue();

    m_elements->clear();
    ElementList loaded;
    for (const TElement& stored : page.elements) {
        if (auto element = ElData::fromElement(stored, 1.0, 0))
            loaded.push_back(std::move(element));
    }
    TemplateUtils::insertElements(*m_elements, loaded);
    for (const auto& element : *m_elements)
        moveElement(*element, m_origin);
    const bool hasFrames = !m_elements->empty() && isBackground(m_elements->front())
                           && !m_elements->front()->content->current;
    if (!hasFrames) {
        const auto label =
                ElData::background(m_labelSize, m_labelSize, page.shapeType, m_origin.x(), m_origin.y());
        const auto canvas = ElData::background(canvasSize(), m_labelSize, page.shapeType, 0, 0);
        m_elements->insert(m_elements->begin(), label);
        m_elements->insert(m_elements->begin(), canvas);
    }
    if (!m_loaded) {
        // The warnings come once the page is on screen, as the first open's last step.
        QTimer::singleShot(kStyleCheckDelayMs, this, &EditorSession::checkStyleVersions);
        QTimer::singleShot(kStyleCheckDelayMs, this, [this] {
            if (m_set->missingTemplateFile && m_host)
                m_host->toast(-1, QStringLiteral("templateFileMissing"));
        });
    }
    m_loaded = true;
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
    const qint64 id = m_set->id;
    m_catalogue->updateById(id, TimeUtils::currentTimeMillis()).then(this, [id](const Result<int>& changed) {
        if (changed.ok() && *changed == 1)
            post(LocalTemplateUpdateEvent{{}, id});
    });
}

void EditorSession::checkStyleVersions()
{
    if (m_elements->empty() || m_set->templates.empty())
        return;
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
    settleIds(added);
    TemplateUtils::insertElements(*m_elements, added);
    if (byHand)
        push(std::make_unique<AddAction>(added, m_elements, m_set->id, m_pageIndex, m_pageIndex));
    else
        post(ChangeTemplatePageMenuEvent{{}, m_set->id});
}

// Data pages.

void EditorSession::recountDataPages(bool fromScratch)
{
    if (fromScratch)
        m_pageCount = 1;
    for (const auto& element : *m_elements) {
        forEachContents(*element, [this](const ElContent& contents) {
            m_pageCount = std::max(m_pageCount, static_cast<int>(contents.contents.size()));
        });
    }
    if (m_pageCount < 2)
        m_pageIndex = 1;
    else if (m_pageIndex >= m_pageCount)
        m_pageIndex = m_pageCount;
    showPage();
}

void EditorSession::showPage()
{
    for (const auto& element : *m_elements)
        forEachContents(*element, [this](ElContent& contents) { contents.setPageIndex(m_pageIndex - 1); });
}

bool EditorSession::switchDataPage(int page)
{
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
    if (!switchDataPage(page))
        return false;
    push(std::make_unique<PageChangeAction>(m_set->id, before, page));
    postPageIndex();
    return true;
}

void EditorSession::applyDataPage(bool measure)
{
    activate();
    showPage();
    // Every measured box follows the page: texts wrap anew and codes encode the page's own data. The
    // same page shows the same contents, so its boxes stand.
    if (measure) {
        for (const auto& element : *m_elements) {
            if (element->type == ElementType::Barcode)
                ElWidget::setElBarCodeWidgetSize(*element);
            else
                refitBox(*element, element->type == ElementType::QR);
        }
    }
    select(nullptr);
    emit changed();
}

void EditorSession::postPageIndex()
{
    post(ChangePageIndexEvent{{}, m_set->id, m_pageIndex, m_pageCount});
}

// Selection.

void EditorSession::postMenu()
{
    post(ChangeMenuPageEvent{{}, m_selection, m_set->id, m_origin.x(), m_origin.y()});
    emit selectionChanged();
}

void EditorSession::select(const ElDataPtr& element)
{
    // A press starts every drag and resize; a segment's resize is recorded from where its ends were here.
    if (element)
        m_pressBox = std::make_pair(element->id, ElementBox::of(*element));
    if (!element) {
        endInlineEdit();
    } else {
        post(TemplateSaveOrChangeEvent{{}, m_set->id, true});
        if (element->type != ElementType::TextEntry)
            endInlineEdit();
    }
    const bool groupPress = element && m_selection->size() > 1 && element->state->isSelected
                            && std::ranges::find(*m_selection, element) != m_selection->end();
    if (!m_singleSelectMode || groupPress)
        handleMultipleSelect(element);
    else
        handleSingleSelect(element);
}

void EditorSession::handleSingleSelect(ElDataPtr element)
{
    m_pressSelected = true;
    if (isBackground(element))
        element.reset();
    for (const auto& selected : *m_selection)
        selected->state->isSelected = false;
    m_selection->clear();
    if (element) {
        element->state->isSelected = true;
        m_selection->push_back(element);
    }
    m_selectedElement = element;
    postMenu();
    emit changed();
}

void EditorSession::handleMultipleSelect(const ElDataPtr& element)
{
    if (!element || isBackground(element))
        return;
    m_selectedElement.reset();
    if (element->state->isSelected) {
        m_pressSelected = false;
    } else {
        m_pressSelected = true;
        element->state->isSelected = true;
        m_selection->push_back(element);
        m_panelRefreshRequested = true;
    }
    postMenu();
    emit changed();
}

void EditorSession::releaseWithoutMove(const ElDataPtr& element)
{
    if (!element || m_pressSelected)
        return;
    if (m_singleSelectMode) {
        if (m_selection->size() > 1) {
            for (const auto& selected : *m_selection)
                selected->state->isSelected = false;
            m_selection->clear();
            select(element);
            return;
        }
    } else if (const auto found = std::ranges::find(*m_selection, element); found != m_selection->end()) {
        element->state->isSelected = false;
        m_selection->erase(found);
        m_panelRefreshRequested = true;
    }
    postMenu();
    emit changed();
}

void EditorSession::setSingleSelectMode(bool on)
{
    m_singleSelectMode = on;
    if (m_selection->size() != 1)
        m_selectedElement.reset();
    postMenu();
}

void EditorSession::pruneSelection()
{
    // An undone add or a redone delete takes elements off the page; the selection must not keep them.
    std::unordered_set<const ElData*> onPage;
    for (const auto& element : *m_elements)
        onPage.insert(element.get());
    const auto gone = [&](const ElDataPtr& e) { return !onPage.contains(e.get()); };
    if (std::ranges::none_of(*m_selection, gone))
        return;
    for (const auto& element : *m_selection) {
        if (gone(element))
            element->state->isSelected = false;
    }
    std::erase_if(*m_selection, gone);
    if (m_selectedElement && gone(m_selectedElement))
        m_selectedElement.reset();
    postMenu();
}

bool EditorSession::selectionHolds(qint64 id) const
{
    return std::ranges::any_of(*m_selection, [id](const ElDataPtr& e) { return e->id == id; });
}

// Keyboard operations.

void EditorSession::changeElement(ElementState operation, bool multiSelectKeyHeld, bool shift)
{
    switch (operation) {
    case ElementState::Copy:
        copySelection();
        return;
    case ElementState::Corp:
        copySelection();
        deleteSelection();
        return;
    case ElementState::Paste:
        paste();
        return;
    case ElementState::Rotation:
        rotateSelection(90, false);
        return;
    case ElementState::Delete:
        deleteSelection();
        return;
    case ElementState::Lock:
        lockSelection(!isLocked());
        return;
    case ElementState::SelectedAll:
        selectAll();
        return;
    case ElementState::UnSelectedAll:
        selectNone();
        return;
    case ElementState::Bold:
    case ElementState::Italic:
    case ElementState::Underline:
        toggleFont(operation);
        return;
    case ElementState::Up:
    case ElementState::Down:
    case ElementState::Left:
    case ElementState::Right:
        moveSelection(operation, shift);
        return;
    case ElementState::MultiSelect:
        m_multiSelectKeyHeld = multiSelectKeyHeld;
        if (multiSelectKeyHeld)
            setSingleSelectMode(false);
        else if (!m_singleSelectMode)
            setSingleSelectMode(true);
        return;
    }
}

void EditorSession::setMultiSelectKeyHeld(bool held)
{
    changeElement(ElementState::MultiSelect, held, false);
}

void EditorSession::moveSelection(ElementState direction, bool shift)
{
    if (m_selection->empty())
        return;
    const double step = shift ? m_mm1 / 2 * 10 : m_mm1 / 2;
    QPointF offset;
    switch (direction) {
    case ElementState::Up:
        offset = QPointF(0, -step);
        break;
    case ElementState::Down:
        offset = QPointF(0, step);
        break;
    case ElementState::Left:
        offset = QPointF(-step, 0);
        break;
    case ElementState::Right:
        offset = QPointF(step, 0);
        break;
    default:
        return;
    }
    std::vector<AlignAndMove> moves;
    moves.reserve(m_selection->size());
    for (const auto& element : *m_selection) {
        moveElement(*element, offset);
        moves.push_back({element, offset});
    }
    push(std::make_unique<MoveAndAlignAction>(std::move(moves)));
    post(RefreshElementSizeEvent{});
    emit changed();
}

bool EditorSession::fontType(ElementState toggle) const
{
    const auto flagOf = [toggle](const ElDataPtr& element) {
        const ElDataPtr target = element ? toggleTarget(element) : nullptr;
        const bool* flag = target ? fontFlag(*target->style, toggle) : nullptr;
        return flag != nullptr && *flag;
    };
    if (m_singleSelectMode)
        return flagOf(m_selectedElement);
    return std::ranges::any_of(*m_selection, flagOf);
}

void EditorSession::toggleFont(ElementState toggle)
{
    const bool value = !fontType(toggle);
    if (m_selection->empty())
        return;
    activate();
    std::vector<AttributesData> entries;
    for (const auto& element : *m_selection) {
        const ElDataPtr target = toggleTarget(element);
        if (!target || fontFlag(*target->style, toggle) == nullptr)
            continue;
        AttributesData entry{target, target->style->clone(), nullptr, ElementBox::of(*target), std::nullopt};
        *fontFlag(*target->style, toggle) = value;
        refitBox(*target);
        entry.after = target->style->clone();
        entry.boxAfter = ElementBox::of(*target);
        entries.push_back(std::move(entry));
    }
    if (!entries.empty())
        push(std::make_unique<ElementsAttributesAction>(std::move(entries)));
    m_panelRefreshRequested = true;
    emit changed();
}

void EditorSession::selectAll()
{
    for (const auto& element : *m_selection)
        element->state->isSelected = false;
    m_selection->clear();
    m_singleSelectMode = false;
    for (const auto& element : *m_elements) {
        if (isBackground(element))
            continue;
        element->state->isSelected = true;
        m_selection->push_back(element);
    }
    m_selectedElement.reset();
    postMenu();
    emit changed();
}

void EditorSession::selectNone()
{
    m_singleSelectMode = true;
    select(nullptr);
}

bool EditorSession::isLocked() const
{
    if (m_singleSelectMode)
        return m_selectedElement && m_selectedElement->state->isLock;
    return std::ranges::any_of(*m_selection, [](const ElDataPtr& e) { return e->state->isLock; });
}

void EditorSession::lockSelection(bool locked)
{
    if (m_selection->empty())
        return;
    std::vector<Locked> entries;
    for (const auto& element : *m_selection) {
        const bool before = element->state->isLock;
        element->setLocked(locked);
        entries.push_back({element, before, element->state->isLock});
    }
    push(std::make_unique<LockedAction>(std::move(entries)));
    emit changed();
}

void EditorSession::rotateSelection(int angle, bool showRefusal)
{
    if (m_selection->empty())
        return;
    auto action = std::make_unique<RotateAction>(*m_selection, angle);
    const ActionResult result = action->doAction();
    if (result.success) {
        push(std::move(action));
        emit changed();
    } else if (showRefusal && result.message && m_host) {
        m_host->toast(-1, *result.message);
    }
}

void EditorSession::deleteSelection()
{
    if (m_selection->empty())
        return;
    const int page = m_pageIndex;
    const ElementList deleted = *m_selection;
    TemplateUtils::removeElements(*m_elements, deleted);
    recountDataPages(true);
    push(std::make_unique<DeleteAction>(deleted, m_elements, m_set->id, page, page));
    m_selection->clear();
    m_selectedElement.reset();
    postPageIndex();
    select(nullptr);
}

ElDataPtr EditorSession::makeCopy(const ElData& source, int index)
{
    ElDataPtr copy = ElData::copyElData(source, index);
    if (!copy)
        return nullptr;
    const qint64 last = m_lastCopyId < 1 ? TimeUtils::currentTimeMillis() : m_lastCopyId;
    // Past every id this canvas gave out, so a copy never shares its id with an element made before it.
    if (last >= copy->id)
        copy->id = last + 1 + index;
    m_lastCopyId = copy->id;
    return copy;
}

void EditorSession::refillClipboard(const std::vector<ElDataPtr>& elements)
{
    EditorClipboard& clipboard = EditorClipboard::instance();
    clipboard.elements.clear();
    std::unordered_map<qint64, qint64> ids;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (auto copy = makeCopy(*elements[i], static_cast<int>(i))) {
            ids[elements[i]->id] = copy->id;
            clipboard.elements.push_back(std::move(copy));
        }
    }
    repointQuotes(clipboard.elements, ids);
    clipboard.sourceSetId = m_set->id;
}

void EditorSession::copySelection()
{
    EditorClipboard::instance().elements.clear();
    if (m_selection->empty())
        return;
    refillClipboard(*m_selection);
}

void EditorSession::paste()
{
    EditorClipboard& clipboard = EditorClipboard::instance();
    if (clipboard.elements.empty())
        return;
    activate();
    bool refused = false;
    ElementList copies;
    std::vector<qint64> sourceIds;
    const std::size_t held = clipboard.elements.size();
    for (std::size_t i = 0; i < clipboard.elements.size(); ++i) {
        const ElData& source = *clipboard.elements[i];
        if (clipboard.sourceSetId != m_set->id && source.isNoPaste()) {
            refused = true;
            break;
        }
        if (auto copy = makeCopy(source, static_cast<int>(i))) {
            sourceIds.push_back(source.id);
            copies.push_back(std::move(copy));
        }
    }
    settleIds(copies);
    std::unordered_map<qint64, qint64> ids;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ids[sourceIds[i]] = copies[i]->id;
        m_lastCopyId = std::max(m_lastCopyId, copies[i]->id);
    }
    repointQuotes(copies, ids);
    addNewElements(copies);
    for (const auto& element : *m_selection)
        element->state->isSelected = false;
    *m_selection = copies;
    m_selectedElement.reset();
    for (const auto& element : copies)
        element->state->isSelected = true;
    if (!m_selection->empty() && held == 1)
        select(m_selection->front());
    refillClipboard(*m_selection);
    if (refused && m_host)
        m_host->toast(-1, QStringLiteral("toastNoPaste"));
    // Only copies that quote need their texts joined again.
    if (std::ranges::any_of(copies, [](const ElDataPtr& e) { return e->isNoPaste(); }))
        TemplateUtils::updateTextAndSerialAll(*m_elements);
    if (m_singleSelectMode && !m_selection->empty()) {
        select(m_selection->front());
        return;
    }
    postMenu();
    emit changed();
}

// Recording.

void EditorSession::push(std::unique_ptr<IAction> action)
{
    m_stack->push(std::move(action));
    post(ChangeTemplatePageMenuEvent{{}, m_set->id});
    emit undoStateChanged();
}

std::optional<ActionResult> EditorSession::undo()
{
    return replay(false);
}

std::optional<ActionResult> EditorSession::redo()
{
    return replay(true);
}

std::optional<ActionResult> EditorSession::replay(bool redo)
{
    activate();
    auto result = redo ? m_stack->doAction() : m_stack->undoAction();
    if (result)
        pruneSelection();
    if (result) {
        if (result->message && m_host)
            m_host->toast(-1, *result->message);
        emit changed();
    }
    emit undoStateChanged();
    return result;
}

bool EditorSession::editStyle(const ElDataPtr& element,
                              const std::function<void(ElData&)>& change,
                              BoxRule rule,
                              const StyleCopy& copy)
{
    if (!element)
        return false;
    activate();
    const auto copyOf = [&copy](const ElStyle& style) { return copy ? copy(style) : style.clone(); };
    auto before = copyOf(*element->style);
    const ElementBox boxBefore = ElementBox::of(*element);
    change(*element);
    auto after = copyOf(*element->style);
    if (rule == BoxRule::Measure)
        AttributesAction::applyStyle(*element, *after, *before);
    after = copyOf(*element->style);
    push(std::make_unique<AttributesAction>(
            element, std::move(before), std::move(after), boxBefore, ElementBox::of(*element)));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editStyles(const std::vector<ElDataPtr>& elements,
                               const std::function<void(ElData&)>& change,
                               BoxRule rule)
{
    if (elements.empty())
        return false;
    activate();
    std::vector<AttributesData> entries;
    for (const auto& element : elements) {
        AttributesData entry{
                element, element->style->clone(), nullptr, ElementBox::of(*element), std::nullopt};
        change(*element);
        if (rule == BoxRule::Measure)
            refitBox(*element, element->type == ElementType::QR);
        entry.after = element->style->clone();
        entry.boxAfter = ElementBox::of(*element);
        entries.push_back(std::move(entry));
    }
    push(std::make_unique<ElementsAttributesAction>(std::move(entries)));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editContent(const ElDataPtr& element, const std::function<void(ElData&)>& change)
{
    if (!element)
        return false;
    activate();
    const ElContent before = snapshotContents(*element->content);
    const ElementBox boxBefore = ElementBox::of(*element);
    const auto sourceBefore = element->state->sourceType;
    change(*element);
    refitBox(*element, true);
    push(std::make_unique<ContentAction>(element,
                                         before,
                                         *element->content,
                                         boxBefore,
                                         ElementBox::of(*element),
                                         sourceBefore,
                                         element->state->sourceType));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editTable(const ElDataPtr& table,
                              const std::function<void(ElData&, ElTableStyle&)>& change)
{
    auto* style = table ? table->styleAs<ElTableStyle>() : nullptr;
    if (style == nullptr)
        return false;
    activate();
    ElTableStyle before;
    before.copyTempStyle(*style);
    change(*table, *style);
    ElTableStyle after;
    after.copyTempStyle(*style);
    push(std::make_unique<TableAttributesAction>(table, std::move(before), std::move(after)));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

bool EditorSession::editInlineStyle(const std::function<void(ElStyle&)>& change)
{
    if (!m_editElement)
        return false;
    activate();
    auto before = m_editElement->style->clone();
    change(*m_editElement->style);
    if (auto* text = m_editElement->styleAs<ElTextStyle>())
        text->paragraph.value.reset();
    ElData::setElTextEntrySize(*m_editElement, m_zoom);
    auto after = m_editElement->style->clone();
    auto action = std::make_unique<TextEntryAttributesAction>(
            m_editedElement, m_editElement, std::move(before), std::move(after));
    // The editor's style is changed already; doing the action brings the edited element along.
    const auto boxBefore = m_editedElement ? std::optional(ElementBox::of(*m_editedElement)) : std::nullopt;
    (void)action->doAction();
    if (boxBefore)
        action->setBoxes(*boxBefore, ElementBox::of(*m_editedElement));
    push(std::move(action));
    post(RefreshPageEvent{});
    emit changed();
    return true;
}

void EditorSession::recordMove(qint64 elementId, const QPointF& offset)
{
    if (m_selection->empty() || !selectionHolds(elementId) || offset.isNull())
        return;
    std::cout << "selectElements=" << reinterpret_cast<std::uintptr_t>(m_selection.get()) << std::endl;
    std::vector<AlignAndMove> moves;
    for (const auto& element : *m_selection)
        moves.push_back({element, offset});
    push(std::make_unique<MoveAndAlignAction>(std::move(moves)));
}

void EditorSession::recordScale(qint64 elementId, const ElementBox& before, const ElementBox& after)
{
    if (before == after || m_selection->empty())
        return;
    const auto found = std::ranges::find_if(*m_selection,
                                            [elementId](const ElDataPtr& e) { return e->id == elementId; });
    if (found == m_selection->end())
        return;
    push(std::make_unique<ScaleAction>(*found, before, after));
    activate();
    TemplateUtils::updateTextAndSerialAll(*m_elements);
}

// Alignment.

void EditorSession::pushMoves(const std::vector<ElDataPtr>& elements, const std::vector<QPointF>& before)
{
    std::vector<AlignAndMove> moves;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const QPointF offset = QPointF(elements[i]->frame->x, elements[i]->frame->y) - before[i];
        moves.push_back({elements[i], offset});
    }
    push(std::make_unique<MoveAndAlignAction>(std::move(moves)));
    emit changed();
}

void EditorSession::align(Aligning aligning)
{
    if (m_selection->empty())
        return;
    const std::vector<ElDataPtr> elements = *m_selection;
    const double target = TemplateUtils::getCoordinates(elements, aligning, geometry());
    std::vector<QPointF> before;
    for (const auto& element : elements) {
        const QPointF start(element->frame->x, element->frame->y);
        before.push_back(start);
        ElFrame moved = *element->frame;
        moved.scaleAligning(aligning, target);
        moveElement(*element, QPointF(moved.x, moved.y) - start);
    }
    pushMoves(elements, before);
}

void EditorSession::distribute(Equally equally)
{
    if (m_selection->size() < 3)
        return;
    std::vector<ElDataPtr> elements = *m_selection;
    std::vector<QPointF> before;
    for (const auto& element : elements)
        before.emplace_back(element->frame->x, element->frame->y);
    const std::vector<ElDataPtr> order = elements;
    TemplateUtils::getEqually(elements, equally);
    pushMoves(order, before);
}

// Inline editing.

void EditorSession::beginInlineEdit(const ElDataPtr& element, double zoom)
{
    if (!element)
        return;
    endInlineEdit();
    activate();
    const ElDataPtr table = element->type == ElementType::TableCell ? m_selectedElement : nullptr;
    element->state->isVisible = false;
    m_editedElement = element;
    m_inlineBefore = InlineSnapshot{
            snapshotContents(*element->content), ElementBox::of(*element), element->state->sourceType};
    m_editElement = ElData::createElTextData(*element, zoom, table.get());
    select(m_editElement);
}

void EditorSession::endInlineEdit()
{
    if (!m_editElement)
        return;
    activate();
    const std::shared_ptr<ElStyle> style = m_editElement->style;
    const ElDataPtr edited = m_editedElement;
    m_editElement.reset();
    m_editedElement.reset();
    for (const auto& element : *m_elements) {
        if (const auto* table = element->styleAs<ElTableStyle>()) {
            for (const auto* cells : {&table->cells, &table->combineCells}) {
                for (const auto& cell : *cells)
                    cell->state->isVisible = true;
            }
            continue;
        }
        if (element->state->isVisible)
            continue;
        element->state->isVisible = true;
        if (element->style != style)
            element->style->copyStyle(*style);
        refitBox(*element);
        break;
    }
    if (edited && m_inlineBefore && !sameContents(m_inlineBefore->contents, *edited->content)) {
        if (edited->type != ElementType::TableCell)
            refitBox(*edited, true);
        push(std::make_unique<ContentAction>(edited,
                                             m_inlineBefore->contents,
                                             *edited->content,
                                             m_inlineBefore->box,
                                             ElementBox::of(*edited),
                                             m_inlineBefore->sourceType,
                                             edited->state->sourceType));
    }
    m_inlineBefore.reset();
    emit changed();
}

void EditorSession::commitInlineEdit(const ElDataPtr& element, const ElContent& newContent)
{
    if (!element)
        return;
    activate();
    // An open editor shares the element's contents, so what it typed is already there: the step starts
    // from the contents the editor opened with.
    const bool open = element == m_editedElement && m_inlineBefore;
    const ElContent before = open ? m_inlineBefore->contents : snapshotContents(*element->content);
    const ElementBox boxBefore = open ? m_inlineBefore->box : ElementBox::of(*element);
    const auto sourceBefore = open ? m_inlineBefore->sourceType : element->state->sourceType;
    ElContent copy = snapshotContents(newContent);
    element->content->contents = std::move(copy.contents);
    element->content->current = std::move(copy.current);
    if (!element->content->contents.empty())
        element->content->setPageIndex(element->content->pageIndex);
    if (element->type != ElementType::TableCell)
        refitBox(*element, true);
    if (!sameContents(before, *element->content)) {
        push(std::make_unique<ContentAction>(element,
                                             before,
                                             *element->content,
                                             boxBefore,
                                             ElementBox::of(*element),
                                             sourceBefore,
                                             element->state->sourceType));
        post(RefreshPageEvent{});
    }
    // Recorded now; closing the editor must not record it again.
    if (open) {
        m_inlineBefore->contents = snapshotContents(*element->content);
        m_inlineBefore->box = ElementBox::of(*element);
        m_inlineBefore->sourceType = element->state->sourceType;
    }
    emit changed();
}

// Insertion and dialogs.

void EditorSession::startAdding(ElementType type)
{
    QPointer<EditorSession> self(this);
    switch (type) {
    case ElementType::Image:
        if (!m_host)
            return;
        m_host->pickImageFile(QStringLiteral("图片"), [self](std::optional<QString> path) {
            if (!self || !path)
                return;
            auto copied = FileUtils::copyImageTemplateFolder(self->m_set->id, *path);
            self->m_addType = ElementType::Image;
            self->m_addImagePath = copied.ok() ? std::optional<QString>(copied.value()) : std::nullopt;
            emit self->changed();
        });
        return;
    case ElementType::Logo:
        if (!m_host)
            return;
        m_host->pickLogo([self](std::optional<QString> path) {
            if (!self || !path)
                return;
            const auto copied = FileUtils::copyLogoTemplateFolder(self->m_set->id, *path);
            if (!copied)
                return;
            self->m_addType = ElementType::Logo;
            self->m_addLogoPath = copied;
            emit self->changed();
        });
        return;
    case ElementType::Excel:
        showExcelDialog();
        return;
    default:
        m_addType = type;
        emit changed();
        return;
    }
}

void EditorSession::cancelAdding()
{
    m_addType.reset();
    emit changed();
}

ElDataPtr EditorSession::addElementAt(ElementType type, double x, double y)
{
    activate();
    setSingleSelectMode(true);
    ElDataPtr element;
    switch (type) {
    case ElementType::Text:
        element = ElData::text(x, y);
        break;
    case ElementType::Image:
        if (m_addImagePath)
            element = ElData::image(x, y, *std::exchange(m_addImagePath, std::nullopt));
        break;
    case ElementType::QR:
        element = ElData::qr(x, y, {}, QString::number(m_set->id), m_set->name);
        break;
    case ElementType::Barcode:
        element = ElData::barcode(x, y);
        break;
    case ElementType::Logo:
        if (m_addLogoPath)
            element = ElData::logo(x, y, *std::exchange(m_addLogoPath, std::nullopt));
        break;
    case ElementType::Date:
        element = ElData::date(x, y);
        break;
    case ElementType::Line:
        element = ElData::line(x, y);
        break;
    case ElementType::LineSegment:
        element = ElData::lineSegment(x, y);
        break;
    case ElementType::Shape:
        element = ElData::shape(x, y);
        break;
    case ElementType::Table:
        element = ElData::table(x, y);
        break;
    default:
        break;
    }
    if (element) {
        addNewElements({element});
        select(element);
    }
    m_addType.reset();
    emit changed();
    return element;
}

void EditorSession::showExcelDialog()
{
    setSingleSelectMode(true);
    if (!m_host)
        return;
    QPointer<EditorSession> self(this);
    m_host->importSpreadsheet({1, ElementType::Text, 99, QStringLiteral("titleExcel")},
                              [self](std::vector<SpreadsheetColumn> columns) {
                                  if (self && !columns.empty())
                                      self->addExcelData(columns);
                              });
}

void EditorSession::addExcelData(const std::vector<SpreadsheetColumn>& columns)
{
    activate();
    const auto n = static_cast<double>(columns.size());
    const int pageBefore = m_pageIndex;
    const double band = m_labelSize.height() / (n + 2);
    ElementList made;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const SpreadsheetColumn& column = columns[i];
        const bool even = i % 2 == 0;
        const double x = even ? m_origin.x() : m_origin.x() + m_labelSize.width() / 2;
        const double y = m_origin.y() + band * double(even ? i + 1 : i);
        ElDataPtr element;
        if (column.elementType == ElementType::Barcode)
            element = ElData::barcode(x, y, column.contents);
        else if (column.elementType == ElementType::QR)
            element = ElData::qr(x, y, column.contents, QString::number(m_set->id), m_set->name);
        else if (column.elementType == ElementType::Text)
            element = ElData::text(x, y, column.contents);
        if (!element)
            continue;
        element->id += static_cast<qint64>(i);
        element->content->setPageIndex(m_pageIndex - 1);
        element->state->sourceType = 1;
        refitBox(*element, true);
        addNewElements({element}, false);
        made.push_back(element);
    }
    recountDataPages();
    if (!made.empty())
        push(std::make_unique<AddAction>(made, m_elements, m_set->id, pageBefore, m_pageIndex));
    postPageIndex();
    if (m_host)
        m_host->toast(1, QStringLiteral("importSuccess"));
    emit changed();
}

void EditorSession::importExcelInto(const ElDataPtr& element)
{
    if (!element || !m_host)
        return;
    SpreadsheetRequest request{0, ElementType::Text, 99, QStringLiteral("excelImport")};
    if (const auto* barcode = element->styleAs<ElBarcodeStyle>()) {
        request.type = ElementType::Barcode;
        request.codeType = barcode->barcodeType;
    } else if (const auto* code = element->styleAs<ElQRCodeStyle>()) {
        request.type = ElementType::QR;
        request.codeType = code->qrType;
    }
    QPointer<EditorSession> self(this);
    m_host->importSpreadsheet(request, [self, element](std::vector<SpreadsheetColumn> columns) {
        if (!self || columns.empty() || columns.front().contents.empty())
            return;
        // An inline editor shares its contents with the element it edits; the step is the element's.
        const bool inEditor = element->type == ElementType::TextEntry;
        const ElDataPtr target = inEditor && self->m_editedElement ? self->m_editedElement : element;
        const int page = self->m_pageIndex - 1;
        self->editContent(target, [&](ElData&) {
            element->content->contents.clear();
            for (const Content& content : columns.front().contents)
                element->content->contents.push_back(std::make_shared<Content>(content));
            element->content->current.reset();
            element->content->setPageIndex(page);
            element->state->sourceType = 1;
            target->state->sourceType = 1;
        });
        if (inEditor && self->m_inlineBefore) {
            self->m_inlineBefore->contents = snapshotContents(*target->content);
            self->m_inlineBefore->box = ElementBox::of(*target);
            self->m_inlineBefore->sourceType = target->state->sourceType;
        }
        self->recountDataPages();
        self->postPageIndex();
        self->select(nullptr);
        self->m_host->toast(1, QStringLiteral("importSuccess"));
    });
}

void EditorSession::showTemplateSizeDialog()
{
    storeElements(*m_set);
    if (!m_host)
        return;
    QPointer<EditorSession> self(this);
    m_host->editTemplateSize(m_set, [self, before = *m_set] {
        if (!self)
            return;
        // A new name, size or background is an unsaved change: closing the tab must ask before it drops it.
        if (!self->m_set->sameStoredFields(before))
            post(TemplateSaveOrChangeEvent{{}, self->m_set->id, true});
        self->computeGeometry(self->m_windowSize.isEmpty() ? QSizeF(kDefaultWindowWidth, kDefaultWindowHeight)
                                                           : self->m_windowSize);
        self->load();
        self->selectNone();
        emit self->geometryChanged();
    });
}

void EditorSession::showQuoteDialog(const ElDataPtr& element, const CustomData& part, bool isNew)
{
    if (!element || !m_host)
        return;
    storeElements(*m_set);
    ElDataPtr target = element;
    if (const auto* table = element->styleAs<ElTableStyle>())
        target = table->selectedCells.empty() ? nullptr : table->selectedCells.front();
    if (!target)
        return;
    m_rulersVisible = false;
    QPointer<EditorSession> self(this);
    m_host->chooseQuote(
            *m_elements,
            target,
            part.content,
            [self, element, target, part, isNew](std::optional<QuoteChoice> choice) {
                if (!self)
                    return;
                self->m_rulersVisible = true;
                self->activate();
                const ElContent before = snapshotContents(*target->content);
                const ElementBox boxBefore = ElementBox::of(*target);
                auto& current = target->content->current;
                if (current) {
                    if (!current->list)
                        current->list = std::vector<CustomData>{};
                    auto& parts = *current->list;
                    const auto found = std::ranges::find(parts, part);
                    if (found != parts.end()) {
                        if (choice && (isNew || !choice->ids.isEmpty())) {
                            found->content = choice->ids;
                            found->changeContent = choice->texts;
                        } else if (choice || isNew) {
                            parts.erase(found);
                        }
                        if (auto* text = element->styleAs<ElTextStyle>())
                            text->paragraph.value.reset();
                        self->m_panelRefreshRequested = true;
                        self->select(element);
                    } else if (choice && isNew) {
                        CustomData added = part;
                        if (!choice->ids.isEmpty()) {
                            added.content = choice->ids;
                            added.changeContent = choice->texts;
                        }
                        parts.push_back(added);
                    }
                }
                TemplateUtils::updateTextAndSerialAll(*self->m_elements, true, true);
                // A chosen quote is an edit of the contents like any other: one step.
                if (choice && !sameContents(before, *target->content)) {
                    self->push(std::make_unique<ContentAction>(
                            target, before, *target->content, boxBefore, ElementBox::of(*target)));
                }
                post(RefreshElementContentEvent{});
                emit self->changed();
            });
}

// Saving.

void EditorSession::storeElements(TemplateSet& set) const
{
    activate();
    // The conversion writes page 1; without one the frames would come back shifted twice.
    if (set.templates.empty())
        set.templates.push_back(
                Template::create(set.id, set.width, set.height, set.tm_create, set.tm_update));
    // End points of segments are canvas positions like the frames, so they move to the label with them.
    for (const auto& element : *m_elements) {
        if (auto* segment = element->styleAs<ElLineSegmentStyle>()) {
            segment->x1 -= m_origin.x();
            segment->y1 -= m_origin.y();
            segment->x2 -= m_origin.x();
            segment->y2 -= m_origin.y();
        }
    }
    TemplateUtils::convertElements(set, *m_elements, m_origin);
    for (const auto& element : *m_elements)
        moveElement(*element, m_origin);
}

void EditorSession::save(int kind, const std::optional<QString>& folderPath)
{
    if (m_saving)
        return;
    // The page shown stands in for pages still in a file that could not be found: saved, it would
    // replace them.
    if (m_set->missingTemplateFile) {
        if (m_host)
            m_host->toast(-1, QStringLiteral("templateFileMissing"));
        emit saveFinished(kind, false);
        return;
    }
    selectNone();
    m_saving = true;
    if (m_host)
        m_host->showLoading(QStringLiteral("Loading..."));
    QTimer::singleShot(kSaveDelayMs, this, [this, kind, folderPath] {
        activate();
        const TemplateUtils::SavedFiles before{m_set->thumbnail, m_set->templateFilePath};
        const Palette surface = canvasPalette();
        const auto thumbnail = TemplateUtils::createThumbnail(*m_set,
                                                              surface,
                                                              static_cast<int>(m_labelSize.height()),
                                                              static_cast<int>(m_labelSize.width()),
                                                              m_origin.x(),
                                                              m_origin.y());
        if (!thumbnail.ok() && thumbnail.error().code != TemplateUtils::kCaptureFailed) {
            jLog(QStringLiteral("save failed: ") + thumbnail.error().message);
            finishSave(kind, false, TemplateUtils::saveFailureKey(thumbnail.error()));
            return;
        }
        m_set->thumbnail = thumbnail.ok() ? std::optional<QString>(thumbnail.value()) : std::nullopt;
        const qint64 now = TimeUtils::currentTimeMillis();
        m_set->tm_update = now;
        m_set->tm_open = now;
        storeElements(*m_set);
        relinkTemplateCodes(m_set->templates.front(), m_set->id, m_set->name);
        if (const Status stored = TemplateUtils::storePages(*m_set); !stored.ok()) {
            jLog(QStringLiteral("save failed: ") + stored.error().message);
            TemplateUtils::discardNewFiles(*m_set, before);
            finishSave(kind, false, TemplateUtils::saveFailureKey(stored.error()));
            return;
        }
        if (folderPath)
            m_set->path = *folderPath;
        writeSet(kind, before);
    });
}

void EditorSession::writeSet(int kind, const TemplateUtils::SavedFiles& before)
{
    m_set->page_size = m_pageCount;
    if (m_catalogue == nullptr)
        m_catalogue = &TemplateDbHelper::getInstance();
    QPointer<EditorSession> self(this);
    const auto set = m_set;
    // The application as context: a tab closed while the row is written still tells the library.
    m_catalogue->saveEdited(TemplateFile::fromTemplateSet(*set))
            .then(QCoreApplication::instance(), [self, set, kind, before](const Result<TemplateFile>& saved) {
                QString failure;
                if (saved.ok()) {
                    set->tm_count = saved->tm_count;
                    postSaved(set->id);
                } else {
                    jLog(QStringLiteral("save failed: ") + saved.error().message);
                    // The row still names the files of the last save; the new ones were never used.
                    TemplateUtils::discardNewFiles(*set, before);
                    failure = TemplateUtils::saveFailureKey(saved.error());
                }
                if (self)
                    self->finishSave(kind, saved.ok(), failure);
            });
}

void EditorSession::finishSave(int kind, bool ok, const QString& failureKey)
{
    m_saving = false;
    if (m_host)
        m_host->hideLoading();
    if (!ok) {
        if (m_host)
            m_host->toast(-1, failureKey.isEmpty() ? QStringLiteral("templateSaveFail") : failureKey);
        emit saveFinished(kind, false);
        return;
    }
    if (kind == 1) {
        if (m_host)
            m_host->toast(1, QStringLiteral("saveAsToast"));
    } else if (kind == 2 && m_host) {
        m_rulersVisible = false;
        QPointer<EditorSession> self(this);
        m_host->openPrintPage(m_set, [self] {
            if (!self)
                return;
            self->m_rulersVisible = true;
            self->load();
        });
    } else if (m_host) {
        m_host->toast(1, QStringLiteral("templateSaveSucceed"));
    }
    emit changed();
    emit saveFinished(kind, true);
}

void EditorSession::showSaveAsDialog()
{
    if (!m_host)
        return;
    QPointer<EditorSession> self(this);
    m_host->askSaveAsName(m_set->name, [self](std::optional<QString> name) {
        if (!self || !name || !self->m_host)
            return;
        self->m_host->chooseTemplateLocation([self, name = *name](std::optional<QString> folder) {
            if (self && folder)
                self->saveAs(name, *folder);
        });
    });
}

void EditorSession::saveAs(const QString& name, const QString& folderPath)
{
    if (m_saving)
        return;
    selectNone();
    m_saving = true;
    QTimer::singleShot(kSaveDelayMs, this, [this, name, folderPath] {
        const qint64 id = TimeUtils::currentTimeMillis();
        // The copy takes the pages; the set being edited stays as it was, in memory and on disk.
        auto copy = std::make_shared<TemplateSet>(*m_set);
        storeElements(*copy);
        copy->id = id;
        copy->name = name;
        copy->thumbnail.reset();
        copy->templateFilePath.reset();
        copy->missingTemplateFile.reset();
        copy->tm_update = id;
        copy->tm_open = id;
        Template& page = copy->templates.front();
        relinkTemplateCodes(page, id, name);
        const auto thumbnail = TemplateUtils::createThumbnail(*copy,
                                                              canvasPalette(),
                                                              static_cast<int>(m_labelSize.height()),
                                                              static_cast<int>(m_labelSize.width()),
                                                              m_origin.x(),
                                                              m_origin.y());
        if (thumbnail.ok())
            copy->thumbnail = thumbnail.value();
        for (TElement& stored : page.elements) {
            const bool picture = stored.type == elementTypeCode(ElementType::Image)
                                 || stored.type == elementTypeCode(ElementType::Logo)
                                 || stored.type == elementTypeCode(ElementType::Background);
            if (!picture || stored.contents.empty() || !stored.contents.front().content)
                continue;
            const QString path = *stored.contents.front().content;
            if (path.isEmpty() || path.startsWith(QStringLiteral("http")))
                continue;
            const auto source = FileUtils::getFile(path);
            if (!source)
                continue;
            if (const auto copied = FileUtils::copyImage2TemplateFolder(id, *source))
                stored.contents.front().content = *copied;
        }
        copy->path = folderPath;
        if (m_catalogue == nullptr)
            m_catalogue = &TemplateDbHelper::getInstance();
        QPointer<EditorSession> self(this);
        m_catalogue->save(TemplateFile::fromTemplateSet(*copy))
                .then(QCoreApplication::instance(), [self, copy](const Result<TemplateFile>& saved) {
                    if (saved.ok())
                        postSaved(copy->id);
                    else
                        jLog(QStringLiteral("save as failed: ") + saved.error().message);
                    if (self)
                        self->finishSave(1, saved.ok());
                });
    });
}

void EditorSession::exportImage(int kind)
{
    if (m_saving)
        return;
    selectNone();
    m_saving = true;
    QTimer::singleShot(kSaveDelayMs, this, [this, kind] {
        TemplateSet copy = *m_set;
        storeElements(copy);
        const auto rendered =
                TemplateUtils::getBitmapFromTemplate(copy.templates.front(), m_pageIndex - 1, kind);
        activate();
        if (!rendered.ok() || !m_host) {
            m_saving = false;
            emit saveFinished(kind, false);
            return;
        }
        const QString extension = kind == 3 ? QStringLiteral(".png") : QStringLiteral(".jpg");
        QPointer<EditorSession> self(this);
        m_host->pickSaveFile(
                QStringLiteral("保存图片"),
                m_set->name + extension,
                [self, kind, extension, source = rendered.value()](std::optional<QString> path) {
                    if (!self)
                        return;
                    self->m_saving = false;
                    bool ok = false;
                    if (path && !path->isEmpty()) {
                        QString destination = *path;
                        // The file must open as what it holds.
                        if (!destination.endsWith(extension, Qt::CaseInsensitive)
                            && !(kind == 4
                                 && destination.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive)))
                            destination += extension;
                        const auto moved = TemplateUtils::saveTemplateImage(source, destination);
                        ok = moved.ok() && moved.value();
                        if (ok && self->m_host)
                            self->m_host->toast(1, QStringLiteral("保存图片成功"));
                    }
                    emit self->changed();
                    emit self->saveFinished(kind, ok);
                });
    });
}

// Events.

void EditorSession::onAddElement(const AddElementEvent& event)
{
    if (event.setId == m_set->id)
        startAdding(event.type);
}

void EditorSession::onRefreshPage(const RefreshPageEvent&)
{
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
    if (element && element->type == ElementType::LineSegment) {
        // The record carries no end points: the box at the press has them.
        if (m_pressBox && m_pressBox->first == element->id)
            recordScale(event.elementId, m_pressBox->second, ElementBox::of(*element));
        return;
    }
    recordScale(
            event.elementId, ElementBox{event.before, std::nullopt}, ElementBox{event.after, std::nullopt});
}

void EditorSession::onMoveFinish(const MoveElementFinishEvent& event)
{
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
    m_singleSelectMode = true;
    switchDataPage(event.page);
}

void EditorSession::onExcelPage(const ExcelPageEvent& event)
{
    if (event.setId != m_set->id)
        return;
    const int before = m_pageIndex;
    recountDataPages(true);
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
