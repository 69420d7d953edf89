#include "editpage/template_page.h"

#include "editor/action_manager.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editor/element_actions.h"
#include "editor/template_utils_edit.h"
#include "editpage/context_toolbars.h"
#include "panels/edit_menu_page.h"
#include "panels/shortcut_switch.h"
#include "platform/file_dialogs.h"
#include "print/print_page.h"
#include "sheet/excel_detail_page.h"
#include "sheet/excel_import_page.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/template_db_helper.h"

#include <QApplication>
#include <QDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace orv {
namespace {

TemplateDbHelper*& defaultCatalogue()
{
    static TemplateDbHelper* catalogue = nullptr;
    return catalogue;
}

TemplatePage::PathDialog& locationChooser()
{
    static TemplatePage::PathDialog dialog;
    return dialog;
}

TemplatePage::PathDialog& materialPicker()
{
    static TemplatePage::PathDialog dialog;
    return dialog;
}

TemplatePage::SizeDialog& sizeDialog()
{
    static TemplatePage::SizeDialog dialog;
    return dialog;
}

TemplatePage::QuoteDialog& quoteDialog()
{
    static TemplatePage::QuoteDialog dialog;
    return dialog;
}

struct AddEntry
{
    ElementType type;
    const char* objectName;
    const char* label;
};

// The add bar, top to bottom.
constexpr AddEntry kAddEntries[] = {
        {ElementType::Text, "addText", "text"},
        {ElementType::Barcode, "addBarcode", "bar"},
        {ElementType::QR, "addQr", "qr"},
        {ElementType::Image, "addImage", "photo"},
        {ElementType::Logo, "addLogo", "icon"},
        {ElementType::Date, "addDate", "date"},
        {ElementType::Line, "addLine", "line"},
        {ElementType::Shape, "addShape", "matrix"},
        {ElementType::Excel, "addExcel", "Excel"},
        {ElementType::Table, "addTable", "table"},
};

QWidget* makeBar(QWidget* parent, const char* objectName)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QString::fromLatin1(objectName));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    bar->setPalette(palette);
    return bar;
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
    m_session->load();
    m_session->checkStyleVersions();

    buildBars();
    m_canvas = new CanvasWidget(*m_session, this, this);
    m_panels = new EditMenuPage(*m_session, *this, this);
    m_panels->setObjectName(QStringLiteral("propertyColumn"));

    connect(m_session, &EditorSession::changed, this, &TemplatePage::refresh);
    connect(m_session, &EditorSession::selectionChanged, this, &TemplatePage::refresh);
    connect(m_session, &EditorSession::undoStateChanged, this, &TemplatePage::refresh);
    connect(&m_canvas->scrollController(), &TemplateScrollController::changed, this, &TemplatePage::refresh);

    auto& bus = EventBusExt::getDefault();
    const qint64 id = set.id;
    m_subscriptions.push_back(bus.on<EditEvent>([this](const EditEvent&) { refresh(); }));
    m_subscriptions.push_back(bus.on<RefreshTemplateEvent>([this, id](const RefreshTemplateEvent& event) {
        if (event.setId == id && !m_canvas->hasFocus())
            m_canvas->setFocus(Qt::OtherFocusReason);
    }));
    qApp->installEventFilter(this);
    refresh();
}

TemplatePage::~TemplatePage()
{
    qApp->removeEventFilter(this);
    m_subscriptions.clear();
    // The canvas and the column read the session until they go.
    delete m_panels;
    delete m_canvas;
    delete m_session;
    ActionManager::instance().removeActionStack(m_set->id);
}

void TemplatePage::setDefaultCatalogue(TemplateDbHelper* catalogue)
{
    defaultCatalogue() = catalogue;
}

void TemplatePage::setLocationChooser(PathDialog dialog)
{
    locationChooser() = std::move(dialog);
}

void TemplatePage::setMaterialPicker(PathDialog dialog)
{
    materialPicker() = std::move(dialog);
}

void TemplatePage::setTemplateSizeDialog(SizeDialog dialog)
{
    sizeDialog() = std::move(dialog);
}

void TemplatePage::setQuoteDialog(QuoteDialog dialog)
{
    quoteDialog() = std::move(dialog);
}

qint64 TemplatePage::setId() const
{
    return m_set->id;
}

void TemplatePage::post(const auto& event)
{
    EventBusExt::getDefault().fire(event);
}

QToolButton*
TemplatePage::addButton(QWidget* bar, const char* objectName, const char* key, std::function<void()> run)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [run = std::move(run)] { run(); });
    m_texts.emplace_back(button, key);
    bar->layout()->addWidget(button);
    return button;
}

void TemplatePage::buildBars()
{
    m_topBar = makeBar(this, "topBar");
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(10, 5, 10, 5);
    top->setSpacing(15);
    QToolButton* menuButton = addButton(m_topBar, "menu", "menu", [] {});
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    menu->setObjectName(QStringLiteral("templateMenu"));
    menuButton->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillTemplateMenu(menu); });
    addButton(m_topBar, "new", "buttonTemplateNew", [this] {
        post(KeyboardMainEvent{{}, TemplateState::Create});
    });
    addButton(m_topBar, "save", "save", [this] { handleSaveTemplate(); });
    addButton(m_topBar, "print", "print", [this] { changeTemplate(TemplateState::Print); });
    addButton(m_topBar, "templateSettings", "templateSet", [this] { post(SetTemplateEvent{{}, setId()}); });
    addButton(m_topBar, "copy", "copy", [this] {
        if (delayed())
            post(CopyElementEvent{{}, setId()});
    });
    addButton(m_topBar, "lock", "lock", [this] {
        if (delayed())
            post(LockedElementEvent{{}, !m_session->isLocked(), setId()});
    });
    addButton(m_topBar, "rotate", "rotate", [this] {
        if (delayed())
            post(RotateElementEvent{{}, 90, setId()});
    });
    addButton(m_topBar, "delete", "delete", [this] {
        if (delayed())
            post(DeleteElementEvent{{}, setId()});
    });
    addButton(m_topBar, "undo", "undo", [this] { changeTemplate(TemplateState::Undo); });
    addButton(m_topBar, "redo", "redo", [this] { changeTemplate(TemplateState::Redo); });
    // The data-page switcher, shown with more than one data page.
    m_pageSwitcher = new QWidget(m_topBar);
    m_pageSwitcher->setObjectName(QStringLiteral("pageSwitcher"));
    m_pageSwitcher->setFixedWidth(200);
    auto* switcher = new QHBoxLayout(m_pageSwitcher);
    switcher->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_pageSwitcher);
    addButton(m_pageSwitcher, "previousPage", "", [this] {
        if (m_session->pageIndex() > 1)
            m_session->goToDataPage(m_session->pageIndex() - 1);
    })->setText(QStringLiteral("‹"));
    m_pageBox = new QToolButton(m_pageSwitcher);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setFixedSize(116, 30);
    m_pageBox->setPopupMode(QToolButton::InstantPopup);
    m_pageBox->setFocusPolicy(Qt::NoFocus);
    m_pageMenu = new QMenu(m_pageBox);
    m_pageMenu->setObjectName(QStringLiteral("pageMenu"));
    m_pageBox->setMenu(m_pageMenu);
    connect(m_pageMenu, &QMenu::aboutToShow, this, &TemplatePage::fillPageMenu);
    switcher->addWidget(m_pageBox);
    addButton(m_pageSwitcher, "nextPage", "", [this] {
        if (m_session->pageIndex() < m_session->pageCount())
            m_session->goToDataPage(m_session->pageIndex() + 1);
    })->setText(QStringLiteral("›"));
    top->addStretch(1);

    m_addBar = makeBar(this, "addBar");
    auto* column = new QVBoxLayout(m_addBar);
    column->setContentsMargins(0, 5, 0, 5);
    for (const AddEntry& entry : kAddEntries) {
        auto* button = addButton(
                m_addBar, entry.objectName, entry.label, [this, type = entry.type] { addElement(type); });
        button->setMinimumWidth(65);
    }

    m_contextBar = makeBar(this, "contextBar");
    QWidget* contextRow = ContextToolbars::scrollingRow(m_contextBar);
    auto* context = new QHBoxLayout(contextRow);
    context->setContentsMargins(10, 0, 10, 0);
    m_toolbars = new ContextToolbars(*m_session, *this, contextRow);
    for (QWidget* item : {m_toolbars->fontMenu(),
                          ContextToolbars::separator(contextRow),
                          m_toolbars->fontTypeMenu(),
                          ContextToolbars::separator(contextRow)})
        context->addWidget(item);
    // The alignment groups act on the selection; they do nothing without one.
    const std::tuple<const char*, const char*, Aligning> aligns[] = {
            {"alignLeft", "alignLeft", Aligning::Left},
            {"centerH", "centerH", Aligning::CenterHorizontal},
            {"alignRight", "alignRight", Aligning::Right},
            {"alignTop", "alignTop", Aligning::Top},
            {"centerV", "centerV", Aligning::CenterVertical},
            {"alignBottom", "alignBottom", Aligning::Bottom},
    };
    for (const auto& [name, key, aligning] : aligns) {
        addButton(contextRow, name, key, [this, aligning = aligning] {
            if (!m_session->selection().empty())
                m_session->align(aligning);
        });
    }
    addButton(contextRow, "equalH", "equalH", [this] {
        if (!m_session->selection().empty())
            m_session->distribute(Equally::Horizontal);
    });
    addButton(contextRow, "equalV", "equalV", [this] {
        if (!m_session->selection().empty())
            m_session->distribute(Equally::Vertical);
    });
    for (QWidget* item : {ContextToolbars::separator(contextRow),
                          m_toolbars->codeTypeMenu(),
                          ContextToolbars::separator(contextRow),
                          m_toolbars->lineTypeMenu()})
        context->addWidget(item);
    context->addStretch(1);

    m_bottomBar = makeBar(this, "bottomBar");
    auto* bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(25, 0, 318, 0);
    m_sizeLabel = new QLabel(m_bottomBar);
    m_sizeLabel->setObjectName(QStringLiteral("labelSize"));
    bottom->addWidget(m_sizeLabel);
    m_readout = new QLabel(m_bottomBar);
    m_readout->setObjectName(QStringLiteral("selectionReadout"));
    m_readout->setFixedWidth(250);
    bottom->addSpacing(10);
    bottom->addWidget(m_readout);
    bottom->addStretch(1);
    addButton(m_bottomBar, "zoomFit", "", [this] {
        setZoom(m_session->fittedZoom());
    })->setText(QStringLiteral("⤢"));
    addButton(m_bottomBar, "zoomOut", "", [this] {
        changeTemplate(TemplateState::SizeDown);
    })->setText(QStringLiteral("－"));
    m_zoomSlider = new QSlider(Qt::Horizontal, m_bottomBar);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setFixedWidth(130);
    m_zoomSlider->setFocusPolicy(Qt::NoFocus);
    // Tenths of a zoom step, so the slider moves smoothly from 1 to 20.
    m_zoomSlider->setRange(10, 200);
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int tenths) { setZoom(tenths / 10.0); });
    bottom->addWidget(m_zoomSlider);
    m_zoomLabel = new QLabel(m_bottomBar);
    m_zoomLabel->setObjectName(QStringLiteral("zoomValue"));
    bottom->addWidget(m_zoomLabel);
    addButton(m_bottomBar, "zoomIn", "", [this] {
        changeTemplate(TemplateState::SizeUp);
    })->setText(QStringLiteral("＋"));
    retranslate();
}

void TemplatePage::retranslate()
{
    for (const auto& [button, key] : m_texts) {
        if (*key != '\0')
            button->setText(qstrcmp(key, "Excel") == 0 ? QStringLiteral("Excel") : orv::tr(key));
    }
    refresh();
}

void TemplatePage::resizeEvent(QResizeEvent* event)
{
    JState::resizeEvent(event);
    layoutChildren();
}

void TemplatePage::layoutChildren()
{
    const int w = width();
    const int h = height();
    m_topBar->setGeometry(0, 0, w, kCanvasTop - 41);
    m_addBar->setGeometry(0, kCanvasTop - 40, kCanvasLeft - 1, h - kCanvasTop + 40 - kCanvasBottom - 1);
    m_contextBar->setGeometry(kCanvasLeft, kCanvasTop - 40, w - kCanvasLeft, 38);
    m_bottomBar->setGeometry(0, h - kCanvasBottom, w, kCanvasBottom);
    m_panels->setGeometry(w - EditMenuPage::kWidth,
                          kCanvasTop - 1,
                          EditMenuPage::kWidth,
                          h - kCanvasTop + 1 - kCanvasBottom - 1);
    m_canvas->setGeometry(kCanvasLeft,
                          kCanvasTop,
                          std::max(1, w - kCanvasLeft - kCanvasRight),
                          std::max(1, h - kCanvasTop - kCanvasBottom));
}

void TemplatePage::enterEvent(QEnterEvent* event)
{
    JState::enterEvent(event);
    if (ShortcutSwitch::instance().enabled() && !isAncestorOf(QApplication::focusWidget()))
        m_canvas->setFocus(Qt::MouseFocusReason);
}

void TemplatePage::refresh()
{
    if (m_sizeLabel == nullptr || m_session == nullptr)
        return;
    if (m_toolbars != nullptr)
        m_toolbars->refresh();
    m_sizeLabel->setText(orv::tr("labelSize") + QLatin1Char(' ') + sizeText(*m_set));
    double x = 0;
    double y = 0;
    const auto& selection = m_session->selection();
    if (selection.size() == 1 && selection.front()->frame && m_session->mm1() > 0) {
        x = (selection.front()->frame->x - m_session->origin().x()) / m_session->mm1();
        y = (selection.front()->frame->y - m_session->origin().y()) / m_session->mm1();
    }
    m_readout->setText(orv::tr("titleDetailsLocation") + QStringLiteral("  ") + readoutValue(x)
                       + QStringLiteral(" mm   ") + readoutValue(y) + QStringLiteral(" mm"));
    const int pages = m_session->pageCount();
    m_pageSwitcher->setVisible(pages > 1);
    m_pageBox->setText(pageText(m_session->pageIndex()).trimmed() + QStringLiteral(" ▾"));
    button("previousPage")->setEnabled(m_session->pageIndex() > 1);
    button("nextPage")->setEnabled(m_session->pageIndex() < pages);
    if (m_canvas != nullptr) {
        m_zoomLabel->setText(QString::number(m_canvas->zoom(), 'f', 1));
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(qRound(m_canvas->zoom() * 10));
        // At a limit the button looks spent but still reacts (its press resets the pan).
        const QString spent = QStringLiteral("color: #B2B2B2");
        button("zoomOut")->setStyleSheet(m_canvas->zoom() <= 1 ? spent : QString());
        button("zoomIn")->setStyleSheet(m_canvas->zoom() >= 20 ? spent : QString());
    }
    const bool canUndo = m_stack->canUndo();
    const bool canRedo = m_stack->canDo();
    for (const auto& [button, key] : m_texts) {
        if (button->objectName() == QLatin1String("undo"))
            button->setStyleSheet(canUndo ? QString() : QStringLiteral("color: #B2B2B2"));
        else if (button->objectName() == QLatin1String("redo"))
            button->setStyleSheet(canRedo ? QString() : QStringLiteral("color: #B2B2B2"));
        else if (button->objectName() == QLatin1String("lock"))
            button->setText(orv::tr(m_session->isLocked() ? "unlock" : "lock"));
    }
}

// Built at every opening, so its texts follow the language.
void TemplatePage::fillTemplateMenu(QMenu* menu)
{
    menu->clear();
    const auto saveKind = [this](int kind) {
        return [this, kind] {
            if (delayed())
                post(SaveTemplateEvent{{}, kind, setId(), std::nullopt});
        };
    };
    menu->addAction(orv::tr("buttonTemplateNew"), this, [this] {
        post(KeyboardMainEvent{{}, TemplateState::Create});
    });
    menu->addSeparator();
    menu->addAction(orv::tr("save"), this, [this] { handleSaveTemplate(); });
    QMenu* saveAs = menu->addMenu(orv::tr("saveAs"));
    saveAs->addAction(orv::tr("saveNewTemplate"), this, saveKind(1));
    saveAs->addSeparator();
    saveAs->addAction(QStringLiteral("PNG") + orv::tr("photo") + QStringLiteral("(.png)"), this, saveKind(3));
    saveAs->addSeparator();
    saveAs->addAction(QStringLiteral("JPG") + orv::tr("photo") + QStringLiteral("(.jpg)"), this, saveKind(4));
    menu->addSeparator();
    menu->addAction(orv::tr("print"), this, saveKind(2));
    menu->addSeparator();
    menu->addAction(orv::tr("templateSet"), this, [this] { post(SetTemplateEvent{{}, setId()}); });
    menu->addSeparator();
    menu->addAction(orv::tr("dialogMsgBackGoBack"), this, [this] { post(ExitEditTemplate{}); });
}

QString TemplatePage::pageText(int page)
{
    return orv::tr("pageF") + QLatin1Char(' ') + QString::number(page) + QLatin1Char(' ') + orv::tr("pageE");
}

void TemplatePage::fillPageMenu()
{
    m_pageMenu->clear();
    const int count = m_session->pageCount();
    for (int i = 1; count > 1 && i <= count; ++i) {
        QAction* entry = m_pageMenu->addAction(pageText(i).trimmed());
        entry->setObjectName(QStringLiteral("page%1").arg(i));
        entry->setCheckable(true);
        entry->setChecked(i == m_session->pageIndex());
        connect(entry, &QAction::triggered, this, [this, i] { showDataPage(i); });
    }
}

void TemplatePage::showDataPage(int page)
{
    const int before = m_session->pageIndex();
    if (page == before) {
        // Choosing the page shown still records a step from it to itself.
        m_session->push(std::make_unique<PageChangeAction>(setId(), before, page));
        return;
    }
    m_session->goToDataPage(page);
}

QString TemplatePage::sizeText(const TemplateSet& set)
{
    return QStringLiteral("%1mm x %2mm").arg(set.width / 8).arg(set.height / 8);
}

QString TemplatePage::readoutValue(double millimetres)
{
    if (millimetres > -0.1 && millimetres < 0)
        millimetres = 0;
    QString text = QString::number(millimetres, 'f', 1);
    // Rounding can still leave "-0.0" for values such as -0.04.
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

QToolButton* TemplatePage::button(const char* name) const
{
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

bool TemplatePage::delayed()
{
    if (m_commandBusy)
        return false;
    m_commandBusy = true;
    QTimer::singleShot(kGuardMs, this, [this] { m_commandBusy = false; });
    return true;
}

double TemplatePage::zoom() const
{
    return m_canvas->zoom();
}

void TemplatePage::setZoom(double zoom)
{
    m_canvas->setZoom(std::clamp(zoom, 1.0, 20.0));
    refresh();
}

void TemplatePage::changeTemplate(TemplateState state)
{
    switch (state) {
    case TemplateState::Create:
    case TemplateState::Tab:
        post(KeyboardMainEvent{{}, state});
        return;
    case TemplateState::Save:
        handleSaveTemplate();
        return;
    case TemplateState::Print:
        if (delayed())
            post(SaveTemplateEvent{{}, 2, setId(), std::nullopt});
        return;
    case TemplateState::Open:
        if (delayed())
            post(AddElementEvent{{}, ElementType::Excel, setId()});
        return;
    case TemplateState::SizeUp:
        setZoom(zoom() + 1);
        return;
    case TemplateState::SizeDown:
        setZoom(zoom() - 1);
        return;
    case TemplateState::Undo:
        if (m_stack->canUndo())
            m_session->undo();
        refresh();
        return;
    case TemplateState::Redo:
        if (m_stack->canDo())
            m_session->redo();
        refresh();
        return;
    }
}

void TemplatePage::changeElement(ElementState operation, bool shift)
{
    post(KeyboardElementEvent{{}, setId(), operation, shift, m_multiSelectKey.held()});
}

void TemplatePage::addElement(ElementType type)
{
    if (delayed())
        post(AddElementEvent{{}, type, setId()});
}

void TemplatePage::handleSaveTemplate()
{
    if (!delayed())
        return;
    TemplateDbHelper& catalogue = m_catalogue != nullptr ? *m_catalogue : TemplateDbHelper::getInstance();
    const qint64 id = setId();
    const QPointer<TemplatePage> self(this);
    catalogue.getTemplateSetById(id).then(this, [self, id](const Result<std::optional<TemplateFile>>& found) {
        if (!self)
            return;
        if (found.ok() && found.value().has_value()) {
            self->post(SaveTemplateEvent{{}, 0, id, std::nullopt});
            return;
        }
        self->chooseTemplateLocation([self, id](std::optional<QString> folder) {
            if (self && folder)
                self->post(SaveTemplateEvent{{}, 0, id, folder});
        });
    });
}

// The shortcut table: exact modifiers, no auto-repeat, only while the keyboard is within the page.
bool TemplatePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (watched == QApplication::focusWidget() && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        m_multiSelectKey.reset();
    }
    return JState::eventFilter(watched, event);
}

bool TemplatePage::handleKey(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (!isVisible() || focus == nullptr || (focus != this && !isAncestorOf(focus)))
        return false;
    if (!ShortcutSwitch::instance().enabled())
        return false;
    // The inline editor and the panels' fields keep their own keys.
    if (qobject_cast<const QWidget*>(focus) != m_canvas && focus != this)
        return false;
    if (const auto held = m_multiSelectKey.handle(*event)) {
        post(KeyboardElementEvent{{}, setId(), ElementState::MultiSelect, false, *held});
        return false;
    }
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;

    struct PageKey
    {
        KeyShortcut keys;
        TemplateState state;
    };

    static const PageKey kPageKeys[] = {
            {shortcuts(Qt::Key_N, true), TemplateState::Create},
            {shortcuts(Qt::Key_O, true), TemplateState::Open},
            {shortcuts(Qt::Key_S, true), TemplateState::Save},
            {shortcuts(Qt::Key_P, true), TemplateState::Print},
            {shortcuts(Qt::Key_Z, true), TemplateState::Undo},
            {shortcuts(Qt::Key_Y, true), TemplateState::Redo},
            {shortcuts(Qt::Key_Equal, true), TemplateState::SizeUp},
            {shortcuts(Qt::Key_Minus, true), TemplateState::SizeDown},
            {shortcuts(Qt::Key_Tab, true), TemplateState::Tab},
    };
    for (const PageKey& row : kPageKeys) {
        if (row.keys.accepts(*event)) {
            changeTemplate(row.state);
            return true;
        }
    }
    if (const auto shortcut = elementShortcutFor(*event)) {
        changeElement(shortcut->operation, shortcut->shift);
        return true;
    }
    return false;
}

// EditorHost.

void TemplatePage::toast(int level, const QString& key)
{
    orv::toast(this, orv::tr(key), level);
}

void TemplatePage::showLoading(const QString& message)
{
    orv::showLoading(this, message);
}

void TemplatePage::hideLoading()
{
    orv::hideLoading(this);
}

void TemplatePage::pickImageFile(const QString& title, std::function<void(std::optional<QString>)> done)
{
    done(FileDialogs::getOpenFileName(
            this, orv::tr(title), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")));
}

void TemplatePage::pickLogo(std::function<void(std::optional<QString>)> done)
{
    if (materialPicker())
        materialPicker()(this, std::move(done));
    else
        done(std::nullopt);
}

void TemplatePage::pickSaveFile(const QString& title,
                                const QString& suggestedName,
                                std::function<void(std::optional<QString>)> done)
{
    done(FileDialogs::getSaveFileName(this, orv::tr(title), suggestedName));
}

void TemplatePage::askSaveAsName(const QString& name, std::function<void(std::optional<QString>)> done)
{
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("saveAsName"));
    dialog->setWindowTitle(orv::tr("saveNewTemplate"));
    dialog->setTextValue(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answered = std::make_shared<bool>(false);
    connect(dialog, &QInputDialog::textValueSelected, this, [done, answered](const QString& text) {
        *answered = true;
        done(text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text.trimmed()));
    });
    connect(dialog, &QDialog::rejected, this, [done, answered] {
        if (!*answered)
            done(std::nullopt);
    });
    dialog->open();
}

void TemplatePage::chooseTemplateLocation(std::function<void(std::optional<QString>)> done)
{
    if (locationChooser())
        locationChooser()(this, std::move(done));
    else
        done(QStringLiteral("0"));
}

void TemplatePage::importSpreadsheet(const SpreadsheetRequest& request,
                                     std::function<void(std::vector<SpreadsheetColumn>)> done)
{
    ExcelImportDialog::open(window(),
                            request.mode,
                            request.type,
                            request.codeType,
                            [done](const std::vector<ExcelElement>& imported) { done(imported); });
}

void TemplatePage::editTemplateSize(std::shared_ptr<TemplateSet> set, std::function<void()> done)
{
    if (sizeDialog())
        sizeDialog()(this, std::move(set), std::move(done));
}

void TemplatePage::chooseQuote(const std::vector<ElDataPtr>& elements,
                               const ElDataPtr& target,
                               const QString& quotedIds,
                               std::function<void(std::optional<QuoteChoice>)> done)
{
    if (quoteDialog())
        quoteDialog()(this, elements, target, quotedIds, std::move(done));
    else
        done(std::nullopt);
}

void TemplatePage::openPrintPage(std::shared_ptr<TemplateSet> set, std::function<void()> done)
{
    QDialog* dialog = showPrintPage(std::move(set), window());
    if (dialog == nullptr) {
        done();
        return;
    }
    connect(dialog, &QObject::destroyed, this, [done] { done(); });
}

// CustomContentHost.

void TemplatePage::showErrorToast(const QString& key)
{
    toast(kToastError, key);
}

QString TemplatePage::translate(const QString& key) const
{
    return orv::tr(key);
}

bool TemplatePage::isByQuote(const ElData& element) const
{
    return TemplateUtils::isByQuote(m_session->elements(), element);
}

QString TemplatePage::quotedText(const CustomData& part) const
{
    return TemplateUtils::getElDataAboutUnionByViewIDS(m_session->elements(),
                                                       part.content.split(QLatin1Char(',')));
}

void TemplatePage::setShortcutsEnabled(bool enabled)
{
    ShortcutSwitch::instance().setEnabled(enabled);
}

} // namespace orv
