/*
 * Brings new elements and outside data onto the label: elements placed by a click, spreadsheet
 * columns, and the results of the size and quote dialogs. startAdding usually just notes what to
 * place, and addElementAt creates it at the click and ends the adding. Dialogs answer through
 * callbacks, each of which checks a QPointer in case the session is gone by then. Imported columns
 * first pass through alignWithBound, which brings them and the elements already bound to the sheet
 * to one common row list, so that a page number means the same row for all of them.
 */
#include "editor/editor_session.h"
#include "editor/editor_session_utils.h"
#include "editor/element_actions.h"
#include "editor/style_actions.h"
#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "sheet/excel_binding.h"
#include "store/file_utils.h"

#include <QPointer>
#include <QRectF>

#include <algorithm>
#include <iterator>
#include <utility>

namespace orv {
namespace {

/// Shrinks a new date, shape or table that would start larger than the label to the label's size, keeping
/// its proportions.
void fitIntoLabel(ElData& element, const QSizeF& label)
{
    ElFrame& frame = *element.frame;
    if (frame.width() <= 0 || frame.height() <= 0 || label.isEmpty())
        return;
    // The 1.0 keeps a small element from growing. A frame of 80 by 30 on a label of 40 by 30 gives
    // min(1, 0.5, 1) = 0.5 and ends as 40 by 15.
    const double factor = std::min({1.0, label.width() / frame.width(), label.height() / frame.height()});
    if (factor < 1.0) {
        frame.size *= factor;
        // Column widths, row heights and cells keep sizes of their own, so they take the same
        // factor as the frame to go on matching it. A date does the same with its font size.
        if (element.type == ElementType::Table) {
            auto* table = element.styleAs<ElTableStyle>();
            for (double& width : table->colWidths)
                width *= factor;
            for (double& height : table->rowHeights)
                height *= factor;
            for (const ElDataPtr& cell : table->cells)
                cell->frame->size *= factor;
        } else if (element.type == ElementType::Date) {
            auto* date = element.styleAs<ElDateStyle>();
            date->fontSize *= factor;
        }
    }
}

/// Moves a new element that would hang past the label's right or bottom edge back inside it, so that all
/// its handles can be reached; one larger than the label keeps its top-left corner on the label's.
void moveIntoLabel(ElData& element, const QPointF& origin, const QSizeF& label)
{
    ElFrame& frame = *element.frame;
    if (label.isEmpty())
        return;
    // The inner min pulls the element back from the far edge, and the outer max has the last word.
    // With the origin at 0 and a label 40 wide, x = 35 and a width of 10 give 30; a width of 50
    // gives -10, which becomes 0.
    frame.x = std::max(origin.x(), std::min(frame.x, origin.x() + label.width() - frame.width()));
    frame.y = std::max(origin.y(), std::min(frame.y, origin.y() + label.height() - frame.height()));
}

/// A bound element's pages as the sheet binding looks for them: the id and text of each page's one part.
std::vector<std::optional<BoundPage>> boundPages(const ElContent& content)
{
    // The result has one entry for each page, in page order. A page that is not exactly one fixed
    // text part with an id becomes an empty entry instead of being dropped, so positions still
    // match the pages.
    std::vector<std::optional<BoundPage>> pages;
    pages.reserve(content.contents.size());
    for (const auto& page : content.contents) {
        // Read through a const list: looking must not give the content a part list of its own.
        const PartList* parts = page ? &std::as_const(*page).list : nullptr;
        if (parts != nullptr && *parts && (*parts)->size() == 1 && (*parts)->front().id
            && (*parts)->front().from == CustomData::kFixedText)
            pages.push_back(BoundPage{*(*parts)->front().id, (*parts)->front().content});
        else
            pages.push_back(std::nullopt);
    }
    return pages;
}

} // namespace

namespace {

using SessionUtils::kDefaultWindowHeight;
using SessionUtils::kDefaultWindowWidth;
using SessionUtils::post;

} // namespace

// Insertion and dialogs.

void EditorSession::startAdding(ElementType type)
{
    QPointer<EditorSession> self(this);
    switch (type) {
    case ElementType::Image:
        if (!m_host)
            return;
        m_host->pickImageFile(QStringLiteral("photo"), [self](std::optional<QString> path) {
            if (!self || !path)
                return;
            auto copied = FileUtils::copyImageTemplateFolder(self->m_set->id, *path);
            self->m_addType = ElementType::Image;
            // When the copy fails the type is still set but the path stays empty, and addElementAt
            // then makes no element. A logo that cannot be copied leaves the adding state as it
            // was.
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
        // A spreadsheet sets no type to place: the import creates its elements itself, without a
        // click on the label.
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

// Returns null when the type has no case here or when its picture path is missing. Adding ends in
// either case, because the type is cleared on every path.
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
        // The exchange takes the path and empties the member in one go, so a picked picture is
        // placed once.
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
    // Shrinking comes before moving, because moveIntoLabel works from the frame's width and
    // height. An element larger than the label can only lie wholly inside it once it has been
    // scaled down.
    if (element && (type == ElementType::Date || type == ElementType::Shape || type == ElementType::Table))
        fitIntoLabel(*element, m_labelSize);
    // Placed by a click on the label: a shape, table, picture or code, which come in at a size near the
    // label's, stays on it whole. A text or date keeps its first line where the click was.
    if (element && element->frame && type != ElementType::LineSegment && type != ElementType::Text
        && type != ElementType::Date && QRectF(m_origin, m_labelSize).contains(QPointF(x, y)))
        moveIntoLabel(*element, m_origin, m_labelSize);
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
                                      self->addExcelData(std::move(columns));
                              });
}

// Changes the columns in place and returns the steps for the bound elements it laid out again, for
// the caller to group with its own step. If the columns hold rows {1, 3} and a bound element {1,
// 2}, both are laid out on {1, 2, 3}.
std::vector<std::unique_ptr<IAction>> EditorSession::alignWithBound(std::vector<SpreadsheetColumn>& columns,
                                                                    const ElementList& replaced)
{
    std::vector<std::unique_ptr<IAction>> steps;
    // The first column speaks for the whole import: its lookup finds the rows of bound elements,
    // and the union starts from its row list. Without a lookup nothing is aligned.
    if (columns.empty() || !columns.front().findRows)
        return steps;
    const std::vector<int> own = columns.front().rows;
    std::vector<int> rows = own;
    std::vector<std::pair<ElDataPtr, std::vector<int>>> bound;
    for (const auto& element : *m_elements) {
        // Only elements marked as bound by an import count. Those about to be replaced are left
        // out, since their old pages must not add rows to the result.
        if (!element->state || element->state->sourceType != 1 || !element->content
            || std::ranges::find(replaced, element) != replaced.end())
            continue;
        auto found = columns.front().findRows(boundPages(*element->content));
        if (!found)
            continue;
        std::vector<int> all;
        all.reserve(rows.size() + found->size());
        // set_union needs both lists in ascending order, and gives back an ascending list in which
        // a row known to both appears once.
        std::ranges::set_union(rows, *found, std::back_inserter(all));
        rows = std::move(all);
        bound.emplace_back(element, std::move(*found));
    }
    if (rows != own) {
        for (SpreadsheetColumn& column : columns) {
            // A column whose row list does not match its pages one to one cannot be laid out by
            // row, so it stays as it came.
            if (column.rows.size() != column.contents.size())
                continue;
            column.contents = ExcelBinding::layOut(std::move(column.contents), column.rows, rows);
            column.rows = rows;
        }
    }
    // A second pass, because any bound element found in the first may have added rows. Only now is
    // the union complete, and elements that already cover it need no step.
    for (auto& [element, from] : bound) {
        if (from == rows)
            continue;
        const ElContent before = snapshotContents(*element->content);
        const ElementBox boxBefore = ElementBox::of(*element);
        std::vector<Content> contents;
        contents.reserve(element->content->contents.size());
        // The pages are copied by value, because layOut takes its list over and builds a new one.
        // The old state for undo is already held in before.
        for (const auto& page : element->content->contents)
            contents.push_back(*page);
        element->content->contents.clear();
        for (Content& content : ExcelBinding::layOut(std::move(contents), from, rows))
            element->content->contents.push_back(std::make_shared<Content>(std::move(content)));
        // current still refers to a page of the old list. It is dropped so that setPageIndex picks
        // from the new pages; the session counts pages from 1 and the contents from 0.
        element->content->current.reset();
        element->content->setPageIndex(m_pageIndex - 1);
        measureForPage(*element);
        steps.push_back(std::make_unique<ContentAction>(
                element, before, *element->content, boxBefore, ElementBox::of(*element)));
    }
    return steps;
}

void EditorSession::addExcelData(std::vector<SpreadsheetColumn> columns)
{
    activate();
    auto aligned = alignWithBound(columns, {});
    const auto n = static_cast<double>(columns.size());
    // Kept before the recount below, because the AddAction stores the page shown before the import
    // as well as the one shown after it.
    const int pageBefore = m_pageIndex;
    // Columns are placed in pairs, left edge and middle, with each pair on one height. Three
    // columns on a label 50 high give bands of 10: the first two sit at y = 10 and the third, on
    // the left again, at y = 30.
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
        // Swapping with an empty vector releases the column's own pages at once, so a large sheet
        // is not held twice while the remaining elements are made.
        std::vector<Content>().swap(columns[i].contents);
        // A column of another type than barcode, QR or text makes no element, and the import goes
        // on with the next one.
        if (!element)
            continue;
        // Elements made one right after another could start with the same id; adding the column's
        // index keeps such ids apart.
        element->id += static_cast<qint64>(i);
        element->content->setPageIndex(m_pageIndex - 1);
        element->state->sourceType = 1;
        refitBox(*element, true);
        addNewElements({element}, false);
        made.push_back(element);
    }
    recountDataPages();
    if (!made.empty()) {
        // One action covers all the new elements. It is built after recountDataPages, so
        // m_pageIndex is already the page shown after the import.
        auto added = std::make_unique<AddAction>(made, m_elements, m_set->id, pageBefore, m_pageIndex);
        if (aligned.empty()) {
            push(std::move(added));
        } else {
            // Grouped so that a single undo removes the new elements and also gives the bound ones
            // their former pages back.
            aligned.insert(aligned.begin(), std::move(added));
            push(std::make_unique<ActionGroup>(std::move(aligned)));
        }
    }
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
    // The request follows the element's style: barcodes and QR codes ask for their own type and
    // pass on their code type, and everything else asks for text.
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
        // Both are named as replaced, because the element and the one behind its editor are about
        // to lose the pages they hold now.
        auto aligned = self->alignWithBound(columns, {element, target});
        const int page = self->m_pageIndex - 1;
        // Only the first column is used. The pages are written through element while the step is
        // taken on target, which works because an editor and its element share their contents.
        self->editContent(std::move(aligned), target, [&](ElData&) {
            element->content->contents.clear();
            for (const Content& content : columns.front().contents)
                element->content->contents.push_back(std::make_shared<Content>(content));
            element->content->current.reset();
            element->content->setPageIndex(page);
            element->state->sourceType = 1;
            target->state->sourceType = 1;
        });
        // The editor's starting point moves on to the imported contents. Otherwise closing the
        // editor would compare with the older ones and record the import a second time.
        if (inEditor && self->m_inlineBefore) {
            self->m_inlineBefore->contents = snapshotContents(*target->content);
            self->m_inlineBefore->box = ElementBox::of(*target);
            self->m_inlineBefore->sourceType = target->state->sourceType;
        }
        // The import may have changed the number of pages, so they are counted again before the
        // page index is posted.
        self->recountDataPages();
        self->postPageIndex();
        self->select(nullptr);
        self->m_host->toast(1, QStringLiteral("importSuccess"));
    });
}

void EditorSession::showTemplateSizeDialog()
{
    // Comes before the copy of the set is taken for the callback, so anything written to the set
    // here does not pass for a change made in the dialog.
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
        // While the window has no size yet, the default one is used so that the geometry can still
        // be computed.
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
    // For a table the quote goes into the first selected cell; with no cell selected there is no
    // target and the dialog does not open.
    if (const auto* table = element->styleAs<ElTableStyle>())
        target = table->selectedCells.empty() ? nullptr : table->selectedCells.front();
    if (!target)
        return;
    // The rulers stay hidden while the choice is open. The callback turns them on again before it
    // looks at the answer, so a cancelled dialog restores them too.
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
                    // Looked up by value, as the part was when the dialog opened. A part changed
                    // in the meantime is not found and is left alone.
                    const auto found = std::ranges::find(parts, part);
                    if (found != parts.end()) {
                        // A confirmed choice with ids is written into the part, and so is an empty
                        // one if the part is new. An existing part confirmed with no ids is
                        // removed, and so is a new part when the dialog is cancelled. Cancelling
                        // on an existing part changes nothing.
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
                        // The part is not in the list yet, so a confirmed new one is appended.
                        // Without chosen ids it keeps the content it was passed in with.
                        CustomData added = part;
                        if (!choice->ids.isEmpty()) {
                            added.content = choice->ids;
                            added.changeContent = choice->texts;
                        }
                        parts.push_back(added);
                    }
                }
                // Runs before the contents are compared and stored, so that the step holds the
                // texts as they stand after the update.
                TemplateUtils::updateTextAndSerialAll(*self->m_elements, true, true);
                // A chosen quote is an edit of the contents like any other: one step. In the inline editor
                // it is part of the editor's own step, taken when the editor closes from the contents it
                // opened with; a step of its own would undo to the editor's empty placeholder.
                const bool inEditor = element->type == ElementType::TextEntry;
                if (choice && !inEditor && !sameContents(before, *target->content)) {
                    self->push(std::make_unique<ContentAction>(
                            target, before, *target->content, boxBefore, ElementBox::of(*target)));
                }
                post(RefreshElementContentEvent{});
                emit self->changed();
            });
}

} // namespace orv
