#pragma once

#include "base/event_bus.h"
#include "editor/action_stack.h"
#include "editor/edit_events.h"
#include "editor/editor_host.h"
#include "editor/element_actions.h"
#include "editor/element_box.h"
#include "editor/element_state.h"
#include "editor/template_utils_edit.h"
#include "model/el_content.h"
#include "model/el_data.h"
#include "model/template_set.h"
#include "render/render_context.h"
#include "render/template_utils_save.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orv {

class ElTableStyle;
class Palette;
class TemplateDbHelper;

/// The editing logic of one open template set (one tab), without widgets: the page's live elements, the
/// selection, the data pages, add mode, the inline editor, the canvas geometry and flags, and every
/// operation on them. Changes are recorded on the set's undo stack; the canvas, panels and toolbars are
/// thin shells that call the session and refresh on `changed`.
///
/// Geometry is the session's own: its millimetre scale and label position are never shared with another
/// tab. The session sets the process-wide screen scale to its own value whenever it measures (`activate`).
class EditorSession : public QObject
{
    Q_OBJECT

public:
    /// Canvas insets of the editing page around the canvas area: the area is the window less these.
    static constexpr double kInsetWidth = 389;
    static constexpr double kInsetHeight = 227;
    /// The canvas area's height is this many millimetres.
    static constexpr int kCanvasMillimetres = 330;

    EditorSession(std::shared_ptr<TemplateSet> set,
                  std::shared_ptr<ActionStack> stack,
                  EditorHost* host,
                  QObject* parent = nullptr);
    ~EditorSession() override;

    /// The catalogue saves go to; the process-wide one unless set.
    void setCatalogue(TemplateDbHelper* catalogue) { m_catalogue = catalogue; }

    [[nodiscard]] qint64 setId() const { return m_set->id; }

    [[nodiscard]] const std::shared_ptr<TemplateSet>& templateSet() const { return m_set; }

    [[nodiscard]] ActionStack& actionStack() const { return *m_stack; }

    // Geometry.

    /// Lays the canvas out for a main window of `windowSize` logical pixels. Once the page is loaded the
    /// elements follow the new scale and origin. A window too small for the insets keeps the last layout;
    /// a first layout that small uses a canvas of 330 × 330 pixels, so the scale is never zero or negative.
    void layoutWindow(const QSizeF& windowSize);
    /// Makes the process-wide screen scale this session's own.
    void activate() const;

    [[nodiscard]] QSizeF canvasSize() const { return m_canvasSize.value_or(QSizeF()); }

    [[nodiscard]] QSizeF labelSize() const { return m_labelSize; }

    [[nodiscard]] QPointF origin() const { return m_origin; }

    [[nodiscard]] double mm1() const { return m_mm1; }

    [[nodiscard]] double fittedZoom() const { return m_fittedZoom; }

    /// The zoom the canvas shows the page at; an open inline editor is measured again for it.
    void setZoom(double zoom);

    [[nodiscard]] double zoom() const { return m_zoom; }

    [[nodiscard]] LabelGeometry geometry() const { return {m_origin, m_labelSize, m_mm1}; }

    /// What painters of this canvas draw with.
    [[nodiscard]] RenderContext renderContext(double zoom = 1) const;
    /// The canvas page of the session at zoom 1, inline editor on top.
    [[nodiscard]] Palette canvasPalette() const;

    // The page.

    /// Loads page 1 of the set: its elements placed on the label, the two frame backgrounds under them,
    /// the data pages counted. Lays out for a 1280 × 720 window first when nothing was laid out.
    void load();
    /// Warns (`TemplateVersionsLowEvent`) about a page of another platform or an old style version.
    void checkStyleVersions();

    [[nodiscard]] const ElementList& elements() const { return *m_elements; }

    [[nodiscard]] const ElementListPtr& elementList() const { return m_elements; }

    [[nodiscard]] ElDataPtr findElement(qint64 id) const;
    /// Inserts elements by the insertion rule; by hand records one `AddAction`.
    void addNewElements(const ElementList& added, bool byHand = true);

    // Data pages.

    [[nodiscard]] int pageIndex() const { return m_pageIndex; }

    [[nodiscard]] int pageCount() const { return m_pageCount; }

    /// Counts the data pages the elements hold and shows the current one.
    void recountDataPages();
    /// Shows data page `page` (from 1) and measures the boxes again; an unknown page changes nothing.
    bool switchDataPage(int page);
    /// The data-page switcher of the editing page: shows the page, not an undo step.
    bool goToDataPage(int page);

    // Selection.

    [[nodiscard]] const std::vector<ElDataPtr>& selection() const { return *m_selection; }

    [[nodiscard]] SelectionList selectionList() const { return m_selection; }

    [[nodiscard]] const ElDataPtr& selectedElement() const { return m_selectedElement; }

    [[nodiscard]] bool singleSelectMode() const { return m_singleSelectMode; }

    /// A pointer press on an element (or on nothing): the entry of every selection change.
    void select(const ElDataPtr& element);
    /// A press on `element` released where it went down: in single-select mode a multiple selection
    /// becomes that element; in multi-select mode the element leaves the selection. Nothing when the press
    /// itself selected the element.
    void releaseWithoutMove(const ElDataPtr& element);
    void setSingleSelectMode(bool on);

    [[nodiscard]] bool pressSelected() const { return m_pressSelected; }

    /// Set when the panels must rebuild; reading clears it.
    bool takePanelRefresh() { return std::exchange(m_panelRefreshRequested, false); }

    /// Asks the panels to rebuild (a table's cell selection changed).
    void requestPanelRefresh() { m_panelRefreshRequested = true; }

    // Keyboard operations on the selection.

    void changeElement(ElementState operation, bool multiSelectKeyHeld, bool shift);

    [[nodiscard]] bool multiSelectKeyHeld() const { return m_multiSelectKeyHeld; }

    /// The multi-select key went down (true) or up: enters or leaves multi-select mode.
    void setMultiSelectKeyHeld(bool held);
    /// Moves the selection 0.5 mm, or 5 mm with shift, as one step.
    void moveSelection(ElementState direction, bool shift);
    /// The state a text toggle (bold, italic, underline) shows for the selection.
    [[nodiscard]] bool fontType(ElementState toggle) const;
    void toggleFont(ElementState toggle);
    void selectAll();
    void selectNone();
    [[nodiscard]] bool isLocked() const;
    void lockSelection(bool locked);
    /// Turns the selection by `angle`; a refusal is shown as an error toast when `showRefusal`.
    void rotateSelection(int angle, bool showRefusal);
    void deleteSelection();
    void copySelection();
    void paste();

    // Recording.

    /// Pushes an action whose change is made, and tells the page its undo state changed.
    void push(std::unique_ptr<IAction> action);
    std::optional<ActionResult> undo();
    std::optional<ActionResult> redo();

    /// How an edit's box follows the change.
    enum class BoxRule
    {
        /// Measured by the rules undo and redo use (text fits, codes measure, barcode captions resize).
        Measure,
        /// The change set the box itself.
        Keep,
    };

    /// Makes the recorded copy of a style; a whole clone unless given.
    using StyleCopy = std::function<std::unique_ptr<ElStyle>(const ElStyle&)>;

    /// The edit pattern of panels and toolbars: the style and box are copied, `change` edits the live
    /// element, the box follows, the style and box are copied again, one `AttributesAction` is pushed and
    /// the page is refreshed. False when the element is gone. `copy` can record a part of the style only
    /// (the text fields of a date), so undo leaves the rest as it is.
    bool editStyle(const ElDataPtr& element,
                   const std::function<void(ElData&)>& change,
                   BoxRule rule = BoxRule::Measure,
                   const StyleCopy& copy = {});
    /// The same over several elements as one `ElementsAttributesAction`.
    bool editStyles(const std::vector<ElDataPtr>& elements,
                    const std::function<void(ElData&)>& change,
                    BoxRule rule = BoxRule::Measure);
    /// The same for the contents, as one `ContentAction`; the box is measured again.
    bool editContent(const ElDataPtr& element, const std::function<void(ElData&)>& change);
    /// The same, one step with the changes `along` made before it.
    bool editContent(std::vector<std::unique_ptr<IAction>> along,
                     const ElDataPtr& element,
                     const std::function<void(ElData&)>& change);
    /// The same for a table's grid, as one `TableAttributesAction`; `change` edits the live table style.
    bool editTable(const ElDataPtr& table, const std::function<void(ElData&, ElTableStyle&)>& change);

    /// The same for a style change made while an element is edited inline: `change` edits the inline
    /// editor's style, which is copied into the edited element too, as one `TextEntryAttributesAction`.
    /// The editor's box follows its text.
    bool editInlineStyle(const std::function<void(ElStyle&)>& change);

    /// A drag released: one move of every selected element, when the selection holds `elementId`.
    void recordMove(qint64 elementId, const QPointF& offset);
    /// A resize released: one `ScaleAction` with the boxes before and after, when the selection holds
    /// `elementId` and the box changed.
    void recordScale(qint64 elementId, const ElementBox& before, const ElementBox& after);

    // Alignment.

    void align(Aligning aligning);
    void distribute(Equally equally);

    // Inline editing.

    /// Opens the inline editor over `element` (a text, code or table cell) at `zoom`.
    void beginInlineEdit(const ElDataPtr& element, double zoom);
    /// Closes the inline editor; text that changed is recorded as one `ContentAction`.
    void endInlineEdit();

    [[nodiscard]] const ElDataPtr& inlineEditor() const { return m_editElement; }

    [[nodiscard]] const ElDataPtr& editedElement() const { return m_editedElement; }

    /// Replaces an element's contents with what an inline editor produced, as one `ContentAction`.
    void commitInlineEdit(const ElDataPtr& element, const ElContent& newContent);

    // Insertion and dialogs.

    [[nodiscard]] std::optional<ElementType> addType() const { return m_addType; }

    /// Arms add mode for a kind, or starts the picture, logo or spreadsheet step of those kinds.
    void startAdding(ElementType type);
    void cancelAdding();
    /// The add-mode click: makes an element of `type` at a canvas point, records and selects it.
    ElDataPtr addElementAt(ElementType type, double x, double y);

    [[nodiscard]] const std::optional<QString>& addImagePath() const { return m_addImagePath; }

    void showExcelDialog();
    /// Makes elements from spreadsheet columns, placed in two columns of rows, as one `AddAction`. Each
    /// column is let go once its element holds the contents: a large import is not held twice.
    void addExcelData(std::vector<SpreadsheetColumn> columns);
    /// Binds one element to a spreadsheet column, as one `ContentAction`.
    void importExcelInto(const ElDataPtr& element);
    void showTemplateSizeDialog();
    void showQuoteDialog(const ElDataPtr& element, const CustomData& part, bool isNew);

    // Saving.

    /// Kind 0 saves; kind 2 saves and then opens the print page. `folderPath` places a new set.
    void save(int kind, const std::optional<QString>& folderPath = std::nullopt);
    void showSaveAsDialog();
    /// Stores a copy under a new id and name in `folderPath`; the session keeps editing its own set.
    void saveAs(const QString& name, const QString& folderPath);
    /// Kind 3 PNG, kind 4 JPG of page 1 at one pixel per dot, to a file the user picks.
    void exportImage(int kind);
    /// Page 1 of `set` from the live elements at label coordinates; the elements stay where they are.
    void storeElements(TemplateSet& set) const;

    // Flags.

    [[nodiscard]] bool guidesOn() const { return m_guidesOn; }

    [[nodiscard]] bool gridOn() const { return m_gridOn; }

    [[nodiscard]] bool rulersVisible() const { return m_rulersVisible; }

    [[nodiscard]] bool saving() const { return m_saving; }

signals:
    /// The page must be drawn again.
    void changed();
    void selectionChanged();
    void geometryChanged();
    void undoStateChanged();
    /// A save, save as or export finished; `ok` false when it failed.
    void saveFinished(int kind, bool ok);

private:
    std::optional<ActionResult> replay(bool redo);
    void subscribe();
    template <typename T>
    void listen(void (EditorSession::*handler)(const T&));
    void onAddElement(const AddElementEvent& event);
    void onRefreshPage(const RefreshPageEvent& event);
    void onDeleteElement(const DeleteElementEvent& event);
    void onAuxiliaryline(const AuxiliarylineEvent& event);
    void onLayoutGrid(const LayoutGridEvent& event);
    void onCopyElement(const CopyElementEvent& event);
    void onRotateElement(const RotateElementEvent& event);
    void onScaleFinish(const ScaleElementFinishEvent& event);
    void onMoveFinish(const MoveElementFinishEvent& event);
    void onLockedElement(const LockedElementEvent& event);
    void onAddQuote(const AddQuoteElementEvent& event);
    void onSetTemplate(const SetTemplateEvent& event);
    void onSaveTemplate(const SaveTemplateEvent& event);
    void onDoubleClick(const DoubleClickEvent& event);
    void onPageElement(const PageElementEvent& event);
    void onExcelPage(const ExcelPageEvent& event);
    void onImportExcel(const ImportExcelElementEvent& event);
    void onKeyboard(const KeyboardElementEvent& event);

    void computeGeometry(const QSizeF& windowSize);
    void settleIds(const ElementList& added);
    void handleSingleSelect(ElDataPtr element);
    void handleMultipleSelect(const ElDataPtr& element);
    void postMenu();
    void postPageIndex();
    void showPage();
    void applyDataPage(bool measure);
    /// Measures an element's box again for the data page it shows.
    void measureForPage(ElData& element);
    /// Lays the imported columns and the elements bound before to the same sheet (but `replaced`) onto the
    /// same sheet rows, so that every one shows one row on one data page; returns the steps that changed
    /// those elements.
    std::vector<std::unique_ptr<IAction>> alignWithBound(std::vector<SpreadsheetColumn>& columns,
                                                         const ElementList& replaced);
    [[nodiscard]] bool selectionHolds(qint64 id) const;
    void pruneSelection();
    [[nodiscard]] ElDataPtr makeCopy(const ElData& source, int index);
    void refillClipboard(const std::vector<ElDataPtr>& elements);
    void pushMoves(const std::vector<ElDataPtr>& elements, const std::vector<QPointF>& before);
    void stampCatalogue();
    void finishSave(int kind, bool ok, const QString& failureKey = {});
    void writeSet(int kind, const TemplateUtils::SavedFiles& before);

    std::shared_ptr<TemplateSet> m_set;
    std::shared_ptr<ActionStack> m_stack;
    EditorHost* m_host = nullptr;
    TemplateDbHelper* m_catalogue = nullptr;
    std::vector<Subscription> m_subscriptions;

    ElementListPtr m_elements = std::make_shared<ElementList>();
    std::shared_ptr<std::vector<ElDataPtr>> m_selection = std::make_shared<std::vector<ElDataPtr>>();
    ElDataPtr m_selectedElement;
    bool m_singleSelectMode = true;
    bool m_pressSelected = false;
    bool m_panelRefreshRequested = false;
    bool m_multiSelectKeyHeld = false;
    int m_pageCount = 1;
    int m_pageIndex = 1;
    bool m_loaded = false;

    std::optional<QSizeF> m_canvasSize;
    QSizeF m_windowSize;
    QSizeF m_labelSize;
    QPointF m_origin;
    double m_mm1 = 1;
    double m_fittedZoom = 1;
    double m_zoom = 1;

    std::optional<ElementType> m_addType;
    std::optional<QString> m_addImagePath;
    std::optional<QString> m_addLogoPath;

    ElDataPtr m_editElement;
    ElDataPtr m_editedElement;

    /// The edited element's contents, box and binding when the inline editor opened.
    struct InlineSnapshot
    {
        ElContent contents;
        ElementBox box;
        std::optional<int> sourceType;
    };

    std::optional<InlineSnapshot> m_inlineBefore;

    /// The element pressed last and its box at the press.
    std::optional<std::pair<qint64, ElementBox>> m_pressBox;
    qint64 m_lastCopyId = 0;
    bool m_guidesOn = true;
    bool m_gridOn = false;
    bool m_rulersVisible = true;
    bool m_saving = false;
};

} // namespace orv
