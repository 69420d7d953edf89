#pragma once

#include "base/event_bus.h"
#include "editor/custom_content_host.h"
#include "editor/edit_events.h"
#include "editor/editor_host.h"
#include "editor/element_shortcuts.h"
#include "model/element_type.h"
#include "model/template_set.h"
#include "shell/j_state.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSlider;
class QToolButton;
class QKeyEvent;

namespace orv {

class ActionStack;
class CanvasWidget;
class ContextToolbars;
class EditMenuPage;
class EditorSession;
class TemplateDbHelper;
class ElSelectIndicatorView;
class TemplateInfoCard;
class TextIcon;
class TooltipImage;

namespace kit {
class CustomPopupMenuController;
}

/// The page of one template tab: the tab's editing session and undo stack, the canvas, the property
/// column and the page's bars. It carries out the page commands (save, print, undo, zoom, adding
/// elements), the keyboard shortcut table, and serves the session's dialogs, toasts and overlay.
class TemplatePage : public JState, public EditorHost, public CustomContentHost
{
    Q_OBJECT

public:
    /// How long a guarded command blocks every guarded command of the page.
    static constexpr int kGuardMs = 500;
    /// Where the canvas sits inside the page.
    static constexpr int kCanvasLeft = 81;
    static constexpr int kCanvasTop = 121;
    static constexpr int kCanvasRight = 308;
    static constexpr int kCanvasBottom = 65;

    explicit TemplatePage(const TemplateSet& set, QWidget* parent = nullptr);
    ~TemplatePage() override;

    /// The catalogue pages made from now on save into and look sets up in; the process-wide one unless set.
    static void setDefaultCatalogue(TemplateDbHelper* catalogue);

    /// Dialogs that other areas provide; until they are installed, the page answers as a cancel (the
    /// location chooser answers the library's top folder).
    using PathDialog = std::function<void(QWidget* page, std::function<void(std::optional<QString>)> done)>;
    using SizeDialog =
            std::function<void(QWidget* page, std::shared_ptr<TemplateSet> set, std::function<void()> done)>;
    using QuoteDialog = std::function<void(QWidget* page,
                                           const std::vector<ElDataPtr>& elements,
                                           const ElDataPtr& target,
                                           const QString& quotedIds,
                                           std::function<void(std::optional<QuoteChoice>)> done)>;
    static void setLocationChooser(PathDialog dialog);
    static void setMaterialPicker(PathDialog dialog);
    static void setTemplateSizeDialog(SizeDialog dialog);
    static void setQuoteDialog(QuoteDialog dialog);

    [[nodiscard]] EditorSession& session() const { return *m_session; }

    [[nodiscard]] CanvasWidget* canvas() const { return m_canvas; }

    [[nodiscard]] qint64 setId() const;

    /// True within 500 ms of the last guarded command.
    [[nodiscard]] bool commandBusy() const { return m_commandBusy; }

    /// Page commands (save, print, undo, zoom …) and the main window's (create, tab).
    void changeTemplate(TemplateState state);
    /// An element shortcut: posted to the canvas with the multi-select key's state.
    void changeElement(ElementState operation, bool shift);
    /// Saves into the catalogue, asking for a folder when the set was never saved.
    void handleSaveTemplate();
    /// The add bar: arms add mode or opens the kind's dialog (guarded).
    void addElement(ElementType type);

    /// The zoom, held within 1 to 20; every change starts again from the centre.
    void setZoom(double zoom);
    [[nodiscard]] double zoom() const;

    /// The label size as the bottom bar shows it ("72mm x 50mm").
    [[nodiscard]] static QString sizeText(const TemplateSet& set);
    /// A window less than this tall (less the page's frame) shows the add bar as icons only.
    static constexpr int kTallWindowHeight = 640 + 187;

    [[nodiscard]] bool tallWindow() const { return m_tallWindow; }

    /// "pageF" page "pageE", as the data-page box and menu show it.
    [[nodiscard]] static QString pageText(int page);

    /// The data-page menu's choice: shows `page`.
    void showDataPage(int page);

    // EditorHost.
    void toast(int level, const QString& key) override;
    void showLoading(const QString& message) override;
    void hideLoading() override;
    void pickImageFile(const QString& title, std::function<void(std::optional<QString>)> done) override;
    void pickLogo(std::function<void(std::optional<QString>)> done) override;
    void pickSaveFile(const QString& title,
                      const QString& suggestedName,
                      std::function<void(std::optional<QString>)> done) override;
    void askSaveAsName(const QString& name, std::function<void(std::optional<QString>)> done) override;
    void chooseTemplateLocation(std::function<void(std::optional<QString>)> done) override;
    void importSpreadsheet(const SpreadsheetRequest& request,
                           std::function<void(std::vector<SpreadsheetColumn>)> done) override;
    void editTemplateSize(std::shared_ptr<TemplateSet> set, std::function<void()> done) override;
    void chooseQuote(const std::vector<ElDataPtr>& elements,
                     const ElDataPtr& target,
                     const QString& quotedIds,
                     std::function<void(std::optional<QuoteChoice>)> done) override;
    void openPrintPage(std::shared_ptr<TemplateSet> set, std::function<void()> done) override;

    // CustomContentHost.
    void showErrorToast(const QString& key) override;
    [[nodiscard]] QString translate(const QString& key) const override;
    [[nodiscard]] bool isByQuote(const ElData& element) const override;
    [[nodiscard]] QString quotedText(const CustomData& part) const override;
    void setShortcutsEnabled(bool enabled) override;

protected:
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The command guard: false while busy; otherwise starts the 500 ms and answers true.
    bool delayed();
    bool handleKey(QKeyEvent* event);
    /// After a click on a button of the page, gives the keyboard back to the canvas.
    void restoreCanvasFocus();
    void buildBars();
    void buildTopBar();
    /// Narrows the gaps between the commands until they all fit the window's width without scrolling.
    void fitTopBar();
    void buildAddBar();
    void buildAlignGroups(QLayout* row);
    void buildBottomBar();
    void updateTallWindow();
    void showTemplateInfo(bool shown);
    QWidget* buildPageMenu();
    /// Says under the first refused or empty code of the data page shown why it is not drawn.
    void updateCodeNote();
    void layoutChildren();
    void refresh();
    void fillTemplateMenu(QMenu* menu);

    template <typename T = QToolButton>
    [[nodiscard]] T* button(const char* name) const
    {
        return findChild<T*>(QString::fromLatin1(name));
    }

    void post(const auto& event) { EventBusExt::getDefault().fire(event); }

    TextIcon* addButton(QWidget* bar,
                        const char* objectName,
                        const char* icon,
                        const char* key,
                        const QString& shortcut,
                        std::function<void()> run);

    std::shared_ptr<TemplateSet> m_set;
    std::shared_ptr<ActionStack> m_stack;
    TemplateDbHelper* m_catalogue = nullptr;
    EditorSession* m_session = nullptr;
    CanvasWidget* m_canvas = nullptr;
    EditMenuPage* m_panels = nullptr;
    QWidget* m_topBar = nullptr;
    QScrollArea* m_topScroll = nullptr;
    QWidget* m_topRow = nullptr;
    QWidget* m_addBar = nullptr;
    /// The context tool bar row, inside `m_contextScroll` so it scrolls sideways.
    QWidget* m_contextBar = nullptr;
    ContextToolbars* m_toolbars = nullptr;
    QWidget* m_contextScroll = nullptr;
    QWidget* m_bottomBar = nullptr;
    QLabel* m_sizeTitle = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QWidget* m_hint = nullptr;
    ElSelectIndicatorView* m_readout = nullptr;
    TemplateInfoCard* m_infoCard = nullptr;
    QSlider* m_zoomSlider = nullptr;
    QCheckBox* m_guideSwitch = nullptr;
    QCheckBox* m_gridSwitch = nullptr;
    QWidget* m_pageSwitcher = nullptr;
    QWidget* m_pageSwitcherLine = nullptr;
    QLabel* m_pageBox = nullptr;
    kit::CustomPopupMenuController* m_pageMenuController = nullptr;
    QMenu* m_templateMenu = nullptr;
    std::vector<std::pair<TextIcon*, const char*>> m_texts;
    std::vector<std::pair<TooltipImage*, const char*>> m_images;
    bool m_tallWindow = false;
    MultiSelectKey m_multiSelectKey;
    std::vector<Subscription> m_subscriptions;
    bool m_commandBusy = false;
    QLabel* m_codeNote = nullptr;
    bool m_codeNotePending = false;
};

} // namespace orv
