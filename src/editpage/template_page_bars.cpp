/*
 * Builds the bars around the canvas of a template tab and keeps their look in step with the
 * session. `buildBars` creates them once; their buttons post bus events or call page commands, and
 * `refresh` reads the outcome back from the session, the canvas and the undo stack. `m_texts` and
 * `m_images` pair buttons with translation keys, so that `retranslate` can name them again. The
 * data page is chosen from a popup list that has its own model and key handler.
 */
#include "editor/action_stack.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editpage/context_toolbars.h"
#include "editpage/el_select_indicator_view.h"
#include "editpage/template_info_card.h"
#include "editpage/template_page.h"
#include "editpage/text_icon.h"
#include "editpage/tooltip_image.h"
#include "kit/custom_popup_menu.h"
#include "kit/custom_popup_menu_controller.h"
#include "shell/translations.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace orv {
namespace {

// One button of the add bar. `label` is a translation key, except for "Excel", which is shown as
// it stands.
struct AddEntry
{
    ElementType type;
    const char* objectName;
    const char* label;
    const char* icon;
};

// The add bar, top to bottom.
constexpr AddEntry kAddEntries[] = {
        {ElementType::Text, "addText", "text", "ico_custom_text"},
        {ElementType::Barcode, "addBarcode", "bar", "ico_custom_bar"},
        {ElementType::QR, "addQr", "qr", "ico_custom_qr"},
        {ElementType::Image, "addImage", "photo", "ico_custom_img"},
        {ElementType::Logo, "addLogo", "icon", "ico_custom_icon"},
        {ElementType::Date, "addDate", "date", "ico_custom_date"},
        {ElementType::Line, "addLine", "line", "ico_custom_line"},
        {ElementType::Shape, "addShape", "matrix", "ico_custom_square"},
        {ElementType::Excel, "addExcel", "Excel", "ico_custom_excel"},
        {ElementType::Table, "addTable", "table", "ico_custom_table"},
};

// The label colours by which `refresh` tells a usable command from one that has nothing to act on.
const QColor kDark(0x1A, 0x1A, 0x1A);
const QColor kGrey(0xB2, 0xB2, 0xB2);

/// A command's tooltips on macOS and elsewhere, "⌘  S" and "Ctrl  S"; none without a key.
std::pair<QString, QString> shortcutTips(const QString& key)
{
    if (key.isEmpty())
        return {};
    return {QStringLiteral("⌘  ") + key, QStringLiteral("Ctrl  ") + key};
}

/// A label whose text ends in an ellipsis when it does not fit.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // QLabel's own hint would hold the full width of the text, and a layout could then never
    // squeeze the label far enough for the ellipsis to appear.
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
    }

protected:
    // The text is cut only while painting: `text()` keeps the whole string, and a wider label
    // shows more of it again. QLabel's own painting is replaced, so an alignment set on the label
    // has no effect.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// Only the thickness is fixed, so the layout stretches the line in the other direction. The grey
// comes from the filled background, as the frame itself draws nothing.
QFrame* makeLine(QWidget* parent, bool vertical)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xE5));
    line->setPalette(palette);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

// A plain widget fills its background from the palette only when told to, hence the flag together
// with the white window colour. The bar comes without a layout; the caller has to install one
// before `addButton` can use it.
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

/// The data pages 1 to `count`, each as the page box shows it; the page shown in blue.
class PageListModel : public QAbstractListModel
{
public:
    PageListModel(int count, int shown, QObject* parent)
        : QAbstractListModel(parent)
        , m_count(count)
        , m_shown(shown)
    {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : m_count;
    }

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Rows count from 0 and data pages from 1, so row 0 reads as page 1. The text is made on
        // request and nothing is stored per page.
        if (role == Qt::DisplayRole)
            return TemplatePage::pageText(index.row() + 1);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole && index.row() + 1 == m_shown)
            return QColor(0x39, 0x7C, 0xE8);
        return {};
    }

private:
    // Both values stay fixed for the model's life; `buildPageMenu` makes a new model for each
    // list.
    int m_count;
    int m_shown;
};

/// The data-page menu's keyboard: the list moves with the arrows, Home, End and the page keys itself;
/// Return or Enter chooses the current page, and digits typed in a row go to that page number.
class PageMenuKeys : public QObject
{
public:
    // The list is both the watched object and the parent, so this handler is deleted together with
    // it.
    PageMenuKeys(QListView* list, std::function<void(int)> choose)
        : QObject(list)
        , m_list(list)
        , m_choose(std::move(choose))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_list->currentIndex();
        // The key is consumed even when no row is current, so it does not go on to the list's own
        // handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (current.isValid())
                m_choose(current.row() + 1);
            return true;
        }
        const QString text = key->text();
        // Digits pressed with Ctrl, Alt or Meta are not part of a number. Shift and the keypad
        // flag are let through, so the number pad works too.
        const bool digit =
                text.size() == 1 && text.front().isDigit()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!digit) {
            // Another key, an arrow for instance, ends the number being typed and still reaches
            // the list.
            m_typed.clear();
            return QObject::eventFilter(watched, event);
        }
        // A pause longer than the platform's type-ahead interval starts a new number. The timer is
        // invalid until the first digit has been typed.
        if (!m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_typedAt.start();
        // More digits than any page number has start a new number.
        const int rows = m_list->model()->rowCount();
        // With 120 pages three digits fit: 1, 1, 5 moves to pages 1, 11 and 115, and a 7 straight
        // after that moves to page 7.
        if (m_typed.size() >= QString::number(rows).size())
            m_typed.clear();
        m_typed += text;
        // The target is held within the list, while `m_typed` keeps the digits as typed: with 12
        // pages, 9 and then 5 moves to page 9 and then to 12, and a lone 0 moves to page 1. The
        // `max` keeps the bounds of the clamp in order for an empty model, whose index is then
        // invalid.
        const int page = std::clamp(m_typed.toInt(), 1, std::max(rows, 1));
        const QModelIndex target = m_list->model()->index(page - 1, 0);
        if (target.isValid()) {
            m_list->setCurrentIndex(target);
            m_list->scrollTo(target, QAbstractItemView::PositionAtCenter);
        }
        // Consumed, or the list's own keyboard search would look for a row starting with the digit
        // and move the current row again.
        return true;
    }

private:
    QListView* m_list;
    std::function<void(int)> m_choose;
    QString m_typed;
    // Restarted at each digit, so the interval is measured between two digits and not from the
    // first one.
    QElapsedTimer m_typedAt;
};

} // namespace

// Makes a labelled button, records it with its translation key and appends it to the layout of
// `bar`, which must already have one. The key is kept as a bare pointer for as long as the button
// is listed, so it has to be a string literal or live equally long.
TextIcon* TemplatePage::addButton(QWidget* bar,
                                  const char* objectName,
                                  const char* icon,
                                  const char* key,
                                  const QString& shortcut,
                                  std::function<void()> run)
{
    const auto [macTip, tip] = shortcutTips(shortcut);
    TextIcon* button = TextIcon::editButton(
            QString::fromLatin1(icon), orv::tr(key), kDark, std::move(run), macTip, tip, bar);
    button->setObjectName(QString::fromLatin1(objectName));
    m_texts.emplace_back(button, key);
    bar->layout()->addWidget(button);
    return button;
}

void TemplatePage::buildBars()
{
    buildTopBar();

    m_addBar = makeBar(this, "addBar");
    // `buildAddBar` takes this layout from the bar and casts it to a QVBoxLayout, so it has to be
    // installed first and must keep that type.
    auto* column = new QVBoxLayout(m_addBar);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(0);
    buildAddBar();

    // The context row scrolls sideways inside its bar; the wheel turns it too.
    m_contextScroll = makeBar(this, "contextBar");
    m_contextBar = ContextToolbars::scrollingRow(m_contextScroll);
    auto* context = new QHBoxLayout(m_contextBar);
    context->setContentsMargins(10, 0, 10, 0);
    // The context toolbars only supply the menus; their order in the row is set by the two loops
    // and the alignment groups between them.
    m_toolbars = new ContextToolbars(*m_session, *this, m_contextBar);
    for (QWidget* item : {m_toolbars->fontMenu(),
                          ContextToolbars::separator(m_contextBar),
                          m_toolbars->fontTypeMenu(),
                          ContextToolbars::separator(m_contextBar)})
        context->addWidget(item);
    buildAlignGroups(context);
    for (QWidget* item : {ContextToolbars::separator(m_contextBar),
                          m_toolbars->codeTypeMenu(),
                          ContextToolbars::separator(m_contextBar),
                          m_toolbars->lineTypeMenu()})
        context->addWidget(item);
    context->addStretch(1);

    buildBottomBar();
    // A child of the page and not of the bottom bar, whose edges would cut it off.
    m_infoCard = new TemplateInfoCard(this);
    m_infoCard->hide();
    // Comes last because it writes into widgets of several bars: the two switches, the size title
    // and the readout have no text until now and must all exist.
    retranslate();
}

void TemplatePage::buildTopBar()
{
    m_topBar = makeBar(this, "topBar");
    auto* outer = new QHBoxLayout(m_topBar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Added to the bar itself and not to the scrolling row, so the menu button stays in place
    // while the other commands scroll.
    addButton(m_topBar, "menu", "ico_custom_menu", "menu", {}, [this] {
        // The menu is looked up when the button is pressed, so it may be created after the button.
        // It is filled again at each press.
        fillTemplateMenu(m_templateMenu);
        m_templateMenu->popup(window()->mapToGlobal(QPoint(0, 122)));
    })->setFixedWidth(79);
    m_templateMenu = new QMenu(this);
    m_templateMenu->setObjectName(QStringLiteral("templateMenu"));
    outer->addWidget(makeLine(m_topBar, true));

    // The commands scroll sideways when the window is narrow.
    auto* scroll = new QScrollArea(m_topBar);
    scroll->setObjectName(QStringLiteral("topBarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The row widens with the viewport, and scrolling starts only once the row's minimum width is
    // larger than the viewport.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* row = makeBar(scroll, "topBarRow");
    // `fitTopBar` measures the room in this scroll area against the minimum width of the row.
    m_topScroll = scroll;
    m_topRow = row;
    auto* top = new QHBoxLayout(row);
    top->setContentsMargins(25, 0, 25, 0);
    top->setSpacing(25);
    scroll->setWidget(row);
    outer->addWidget(scroll, 1);

    // A new template concerns no open set, so this event carries no set id, unlike the others
    // posted from this bar.
    addButton(row, "new", "ico_custom_new", "buttonTemplateNew", QStringLiteral("N"), [this] {
        post(KeyboardMainEvent{{}, TemplateState::Create});
    });
    addButton(row, "save", "ico_custom_save", "save", QStringLiteral("S"), [this] { handleSaveTemplate(); });
    addButton(row, "print", "ico_custom_print", "print", QStringLiteral("P"), [this] {
        changeTemplate(TemplateState::Print);
    });
    addButton(row, "templateSettings", "ico_custom_set_background", "templateSet", {}, [this] {
        post(SetTemplateEvent{{}, setId()});
    });
    top->addWidget(makeLine(row, true));
    // `delayed` answers false within 500 ms of the last guarded command, so a double click copies
    // once. The guard is shared: a delete straight after a copy is dropped as well.
    addButton(row, "copy", "ico_custom_copy", "copy", QStringLiteral("C"), [this] {
        if (delayed())
            post(CopyElementEvent{{}, setId()});
    });
    // The wanted state is worked out at the press as the opposite of the present one, so the same
    // button locks and unlocks.
    addButton(row, "lock", "ico_custom_lock", "lock", QStringLiteral("L"), [this] {
        if (delayed())
            post(LockedElementEvent{{}, !m_session->isLocked(), setId()});
    });
    addButton(row, "rotate", "ico_custom_rotate", "rotate", QStringLiteral("T"), [this] {
        if (delayed())
            post(RotateElementEvent{{}, 90, setId()});
    });
    addButton(row, "delete", "ico_custom_del", "delete", QStringLiteral("Delete"), [this] {
        if (delayed())
            post(DeleteElementEvent{{}, setId()});
    });
    // The pale icons of undo and redo are only the starting look; `refresh` changes them as soon
    // as the stack has something to offer.
    addButton(row, "undo", "ico_custom_retreat_white", "undo", QStringLiteral("Z"), [this] {
        changeTemplate(TemplateState::Undo);
    });
    addButton(row, "redo", "ico_custom_forward_white", "redo", QStringLiteral("Y"), [this] {
        changeTemplate(TemplateState::Redo);
    });
    top->addWidget(makeLine(row, true));

    // The guide and grid switches, one above the other.
    auto* switches = new QWidget(row);
    auto* stacked = new QVBoxLayout(switches);
    stacked->setContentsMargins(0, 0, 0, 0);
    stacked->setSpacing(4);
    m_guideSwitch = new QCheckBox(switches);
    m_guideSwitch->setObjectName(QStringLiteral("guideSwitch"));
    m_gridSwitch = new QCheckBox(switches);
    m_gridSwitch->setObjectName(QStringLiteral("gridSwitch"));
    // Guides start on, the grid off, as on the canvas.
    m_guideSwitch->setChecked(true);
    for (QCheckBox* box : {m_guideSwitch, m_gridSwitch}) {
        // Without a focus policy a click on a switch does not take the keyboard away from the
        // canvas.
        box->setFocusPolicy(Qt::NoFocus);
        stacked->addWidget(box);
    }
    // Connected after the guide switch was set, so setting its starting state posts no event.
    connect(m_guideSwitch, &QCheckBox::toggled, this, [this](bool on) {
        post(AuxiliarylineEvent{{}, on, setId()});
    });
    connect(m_gridSwitch, &QCheckBox::toggled, this, [this](bool on) {
        post(LayoutGridEvent{{}, on, setId()});
    });
    top->addWidget(switches);

    // Takes up the spare width, so the commands stay together on the left in a wide window.
    top->addStretch(1);
}

// Rebuilt whenever the window turns tall or short: labels under the icons only when there is room.
void TemplatePage::buildAddBar()
{
    QLayout* column = m_addBar->layout();
    // The old buttons have to leave the list before they are deleted below, or `retranslate` and
    // `refresh` would follow dangling pointers. The test by parent leaves the top bar's entries
    // alone.
    std::erase_if(m_texts, [this](const auto& entry) { return entry.first->parentWidget() == m_addBar; });
    // `takeAt` hands the item over without its widget, so both are deleted. A stretch has no
    // widget, and deleting the null pointer does nothing.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* box = static_cast<QVBoxLayout*>(column);
    // A stretch before, between and after the buttons spreads them over the height: ten buttons
    // share the spare room as eleven equal gaps.
    box->addStretch(1);
    for (const AddEntry& entry : kAddEntries) {
        const QString label =
                qstrcmp(entry.label, "Excel") == 0 ? QStringLiteral("Excel") : orv::tr(entry.label);
        // The button is built for one of two looks and is not switched later, which is why a
        // change of window height rebuilds the whole bar. In a short window the label moves into
        // the tooltip.
        TextIcon* button = TextIcon::editButton2(
                QString::fromLatin1(entry.icon),
                label,
                [this, type = entry.type] { addElement(type); },
                m_tallWindow ? 2 : 0,
                !m_tallWindow,
                m_addBar);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        if (!m_tallWindow)
            button->setToolTip(label);
        m_texts.emplace_back(button, entry.label);
        box->addWidget(button, 0, Qt::AlignHCenter);
        box->addStretch(1);
    }
}

// Adds two groups of four buttons, first for the horizontal and then for the vertical direction.
// The last button of each group distributes the elements, the other three align them.
void TemplatePage::buildAlignGroups(QLayout* row)
{
    struct AlignEntry
    {
        const char* key;
        const char* icon;
        std::function<void()> run;
    };

    // Returns the press handler for one alignment. The selection is read at the press and not when
    // the bar is built, and an empty one leaves the session untouched.
    const auto align = [this](Aligning aligning) {
        return [this, aligning] {
            if (!m_session->selection().empty())
                m_session->align(aligning);
        };
    };
    // Guards only against an empty selection, so one or two elements still reach the session
    // although `refresh` gives the button its pale look below three.
    const auto distribute = [this](Equally direction) {
        return [this, direction] {
            if (!m_session->selection().empty())
                m_session->distribute(direction);
        };
    };
    const AlignEntry groups[2][4] = {
            {{"alignLeft", "ico_aligning_left", align(Aligning::Left)},
             {"centerH", "ico_aligning_center", align(Aligning::CenterHorizontal)},
             {"alignRight", "ico_aligning_right", align(Aligning::Right)},
             {"equalH", "ico_equally_center", distribute(Equally::Horizontal)}},
            {{"alignTop", "ico_aligning_top", align(Aligning::Top)},
             {"centerV", "ico_aligning_middle", align(Aligning::CenterVertical)},
             {"alignBottom", "ico_aligning_bottom", align(Aligning::Bottom)},
             {"equalV", "ico_equally_middle", distribute(Equally::Vertical)}},
    };
    for (int g = 0; g < 2; ++g) {
        if (g > 0)
            row->addWidget(makeLine(m_contextBar, true));
        for (const AlignEntry& entry : groups[g]) {
            auto* button = new TooltipImage(
                    QString::fromLatin1(entry.icon), {}, {}, entry.run, m_contextBar, {24, 15});
            button->setObjectName(QString::fromLatin1(entry.key));
            // `refresh` builds the icon name from this base, with or without "_w". The property
            // also marks the alignment buttons: the page arrows share `m_images` but do not have
            // it.
            button->setProperty("iconBase", QString::fromLatin1(entry.icon));
            m_images.emplace_back(button, entry.key);
            row->addWidget(button);
        }
    }
}

// Tries the gaps from wide to narrow and keeps the first one with which the row fits. If even 8 is
// too wide, 8 stays and the row scrolls. Each call starts at 25 again, so the gaps open up when
// the window grows.
void TemplatePage::fitTopBar()
{
    if (m_topScroll == nullptr || m_topRow == nullptr)
        return;
    // Lays the bar out at once. Otherwise the scroll area would still have its former width here,
    // and the gaps would be chosen for the previous window size.
    m_topBar->layout()->activate();
    const int room = m_topScroll->maximumViewportSize().width();
    auto* layout = static_cast<QHBoxLayout*>(m_topRow->layout());
    for (const int gap : {25, 18, 12, 8}) {
        layout->setSpacing(gap);
        // The outer margins shrink along with the spacing, so each step also wins room at both
        // ends.
        layout->setContentsMargins(gap, 0, gap, 0);
        layout->invalidate();
        if (layout->minimumSize().width() <= room)
            break;
    }
}

void TemplatePage::buildBottomBar()
{
    m_bottomBar = makeBar(this, "bottomBar");
    auto* bottom = new QHBoxLayout(m_bottomBar);
    // With 318 on the right, the contents end 10 pixels before the right edge of the canvas, which
    // lies 308 pixels from the page's own.
    bottom->setContentsMargins(25, 0, 318, 0);
    bottom->setSpacing(0);
    m_sizeTitle = new QLabel(m_bottomBar);
    m_sizeTitle->setObjectName(QStringLiteral("labelSizeTitle"));
    bottom->addWidget(m_sizeTitle);
    bottom->addSpacing(5);
    // This label can shrink down to an ellipsis, so it gives way when the bar runs out of width.
    m_sizeLabel = new ElidedLabel(m_bottomBar);
    m_sizeLabel->setObjectName(QStringLiteral("labelSize"));
    bottom->addWidget(m_sizeLabel, 0);
    auto* hint = new QLabel(m_bottomBar);
    hint->setObjectName(QStringLiteral("templateHint"));
    hint->setFixedSize(20, 20);
    hint->setAlignment(Qt::AlignCenter);
    hint->setPixmap(QIcon(editIconPath(QStringLiteral("ico_hint"))).pixmap(18, 18));
    m_hint = hint;
    bottom->addWidget(hint);
    bottom->addSpacing(10);
    bottom->addWidget(makeLine(m_bottomBar, true));
    m_readout = new ElSelectIndicatorView(m_bottomBar);
    // The fixed width keeps the parts to its right from shifting as the selection changes.
    m_readout->setFixedWidth(250);
    bottom->addSpacing(10);
    bottom->addWidget(m_readout);
    bottom->addWidget(makeLine(m_bottomBar, true));
    // The data-page switcher under the canvas, shown with more than one data page.
    m_pageSwitcher = new QWidget(m_bottomBar);
    m_pageSwitcher->setObjectName(QStringLiteral("pageSwitcher"));
    m_pageSwitcher->setFixedWidth(200);
    auto* switcher = new QHBoxLayout(m_pageSwitcher);
    switcher->setContentsMargins(0, 0, 0, 0);
    switcher->setSpacing(4);
    // Data pages run from 1 to `pageCount`. The limit is checked at the press too, independently
    // of the disabled look that `refresh` gives the arrow.
    auto* previous = new TooltipImage(
            QStringLiteral("ico_custom_last_page2"),
            {},
            {},
            [this] {
                if (m_session->pageIndex() > 1)
                    m_session->goToDataPage(m_session->pageIndex() - 1);
            },
            m_pageSwitcher);
    previous->setObjectName(QStringLiteral("previousPage"));
    m_images.emplace_back(previous, "previousPage");
    m_pageBox = new QLabel(m_pageSwitcher);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setFixedSize(116, 30);
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #D9D9D9; border-radius: 4px; }"));
    // Shared by the popup and by the list inside it: a choice in `buildPageMenu` closes the menu
    // through this controller.
    m_pageMenuController = new kit::CustomPopupMenuController(this);
    auto* popup = new kit::CustomPopupMenu(
            m_pageBox, m_pageMenuController, [this] { return buildPageMenu(); }, 4, m_pageSwitcher);
    auto* next = new TooltipImage(
            QStringLiteral("ico_custom_next_page2"),
            {},
            {},
            [this] {
                if (m_session->pageIndex() < m_session->pageCount())
                    m_session->goToDataPage(m_session->pageIndex() + 1);
            },
            m_pageSwitcher);
    next->setObjectName(QStringLiteral("nextPage"));
    m_images.emplace_back(next, "nextPage");
    switcher->addWidget(previous);
    switcher->addWidget(popup);
    switcher->addWidget(next);
    bottom->addSpacing(10);
    bottom->addWidget(m_pageSwitcher);
    // Kept as a member because it is hidden together with the switcher; a set with one data page
    // would otherwise show two dividers side by side.
    m_pageSwitcherLine = makeLine(m_bottomBar, true);
    bottom->addWidget(m_pageSwitcherLine);
    // Pushes the zoom box to the right end of the bar.
    bottom->addStretch(1);

    auto* zoomBox = new QFrame(m_bottomBar);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    zoomBox->setMaximumSize(300, 40);
    zoomBox->setStyleSheet(QStringLiteral(
            "QFrame#zoomBox { background: white; border: 1px solid #E5E5E5; border-radius: 4px; }"));
    auto* zoom = new QHBoxLayout(zoomBox);
    zoom->setContentsMargins(6, 2, 6, 2);
    zoom->setSpacing(4);
    // Made without a parent; adding it to the layout below gives it to `zoomBox`. The fitted zoom
    // is asked for at the press, so it matches the size at that moment.
    TextIcon* fit = TextIcon::editButton3(
            QStringLiteral("ico_custom_adaption"), [this] { setZoom(m_session->fittedZoom()); }, {26, 26});
    fit->setObjectName(QStringLiteral("zoomFit"));
    zoom->addWidget(fit);
    const auto [outMac, outTip] = shortcutTips(QStringLiteral("－"));
    TextIcon* zoomOut = TextIcon::editButton3(
            QStringLiteral("ico_custom_small"),
            [this] { changeTemplate(TemplateState::SizeDown); },
            {20, 20},
            outMac,
            outTip);
    zoomOut->setObjectName(QStringLiteral("zoomOut"));
    zoom->addWidget(zoomOut);
    m_zoomSlider = new QSlider(Qt::Horizontal, zoomBox);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setFixedWidth(130);
    m_zoomSlider->setFocusPolicy(Qt::NoFocus);
    // Tenths of a zoom step, so the slider moves smoothly from 1 to 20.
    m_zoomSlider->setRange(10, 200);
    // A slider value of 35 sets a zoom of 3.5.
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int tenths) { setZoom(tenths / 10.0); });
    zoom->addWidget(m_zoomSlider);
    const auto [inMac, inTip] = shortcutTips(QStringLiteral("＋"));
    TextIcon* zoomIn = TextIcon::editButton3(
            QStringLiteral("ico_custom_big"),
            [this] { changeTemplate(TemplateState::SizeUp); },
            {20, 20},
            inMac,
            inTip);
    zoomIn->setObjectName(QStringLiteral("zoomIn"));
    zoom->addWidget(zoomIn);
    bottom->addWidget(zoomBox);
}

// Looks the texts up again from the stored keys, so it serves the first fill as well as a change
// of language.
void TemplatePage::retranslate()
{
    for (const auto& [button, key] : m_texts) {
        // `setLabel` sets the text and the colour together, so the present colour is passed back
        // to keep a greyed command grey.
        if (qstrcmp(key, "Excel") != 0)
            button->setLabel(orv::tr(key), button->textColour());
        // With no room for a label under the icon, the tooltip is where the name is read, so it
        // has to change language too.
        if (button->parentWidget() == m_addBar && !m_tallWindow)
            button->setToolTip(button->text());
    }
    for (const auto& [image, key] : m_images)
        image->setMessages(orv::tr(key), orv::tr(key));
    m_guideSwitch->setText(orv::tr("auxiliary"));
    m_gridSwitch->setText(orv::tr("layoutGrids"));
    m_sizeTitle->setText(orv::tr("labelSize"));
    m_readout->retranslate();
    // The page box and the lock button get their texts in `refresh`, so it has to run again after
    // the language has changed.
    refresh();
}

// Reads the whole state anew instead of being told what changed, so a signal or event of whatever
// kind can lead here and an extra call does no more than repeat the result.
void TemplatePage::refresh()
{
    if (m_sizeLabel == nullptr || m_session == nullptr)
        return;
    if (m_toolbars != nullptr)
        m_toolbars->refresh();
    // The main window's tab shows the page's title.
    if (windowTitle() != m_set->name)
        setWindowTitle(m_set->name);
    m_sizeLabel->setText(sizeText(*m_set));
    const auto& selection = m_session->selection();
    // The readout describes a single element; with none or several selected it is given null.
    m_readout->setElement(selection.size() == 1 ? selection.front() : nullptr,
                          m_session->origin().x(),
                          m_session->origin().y(),
                          m_session->mm1());

    const int pages = m_session->pageCount();
    const int index = m_session->pageIndex();
    m_pageSwitcher->setVisible(pages > 1);
    m_pageSwitcherLine->setVisible(pages > 1);
    m_pageBox->setText(pageText(index) + QStringLiteral("  ▾"));
    auto* previous = findChild<TooltipImage*>(QStringLiteral("previousPage"));
    auto* next = findChild<TooltipImage*>(QStringLiteral("nextPage"));
    // On page 1 of 3 the previous arrow is off and the next one on; on page 3 it is the other way
    // round. The icon changes along with the enabled state.
    previous->setEnable(index > 1);
    previous->setImageName(index == 1 ? QStringLiteral("ico_custom_last_page2")
                                      : QStringLiteral("ico_custom_last_page"));
    next->setEnable(index < pages);
    next->setImageName(index == pages ? QStringLiteral("ico_custom_next_page2")
                                      : QStringLiteral("ico_custom_next_page"));

    // The alignment groups always react; their second look says the selection is too small.
    for (const auto& [image, key] : m_images) {
        const QString base = image->property("iconBase").toString();
        // The page arrows end here; their icons were set above.
        if (base.isEmpty())
            continue;
        const bool equally = base.startsWith(QLatin1String("ico_equally"));
        // With two elements selected "ico_equally_center" becomes "ico_equally_center_w", while
        // "ico_aligning_left" keeps its name, as aligning asks for one element only.
        const bool small = equally ? selection.size() < 3 : selection.empty();
        image->setImageName(small ? base + QStringLiteral("_w") : base);
    }

    if (m_canvas != nullptr) {
        const double zoom = m_canvas->zoom();
        // Without the blocker `setValue` would emit `valueChanged`, which calls `setZoom` and
        // through it `refresh` again. It would also push the rounded value back: a zoom of 3.47
        // sets the slider to 35 and would turn into 3.5.
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(qRound(zoom * 10));
        // At a limit the button looks spent but still reacts (its press resets the pan).
        button<TextIcon>("zoomOut")->setIconName(zoom <= 1 ? QStringLiteral("ico_custom_small_un")
                                                           : QStringLiteral("ico_custom_small"));
        button<TextIcon>("zoomIn")->setIconName(zoom >= 20 ? QStringLiteral("ico_custom_big_un")
                                                           : QStringLiteral("ico_custom_big"));
    }
    const bool canUndo = m_stack->canUndo();
    // `canDo` is the stack's answer for redo.
    const bool canRedo = m_stack->canDo();
    auto* undo = button<TextIcon>("undo");
    undo->setIconName(canUndo ? QStringLiteral("ico_custom_retreat_black")
                              : QStringLiteral("ico_custom_retreat_white"));
    undo->setLabel(undo->text(), canUndo ? kDark : kGrey);
    auto* redo = button<TextIcon>("redo");
    redo->setIconName(canRedo ? QStringLiteral("ico_custom_forward_black")
                              : QStringLiteral("ico_custom_forward_white"));
    redo->setLabel(redo->text(), canRedo ? kDark : kGrey);
    // Shapes and tables do not turn: the button is inactive while the selection holds one.
    const bool turnable = std::none_of(selection.begin(), selection.end(), [](const ElDataPtr& element) {
        return element->type == ElementType::Shape || element->type == ElementType::Table;
    });
    auto* rotate = button<TextIcon>("rotate");
    // `none_of` is true for an empty selection, so the button stays active when nothing is
    // selected.
    rotate->setEnabled(turnable);
    rotate->setLabel(rotate->text(), turnable ? kDark : kGrey);
    const bool locked = m_session->isLocked();
    auto* lock = button<TextIcon>("lock");
    lock->setIconName(locked ? QStringLiteral("ico_custom_unlock") : QStringLiteral("ico_custom_lock"));
    lock->setLabel(orv::tr(locked ? "unlock" : "lock"), kDark);
    // The key is swapped together with the label, so a later `retranslate` looks up the word that
    // belongs to the present state and not the one the button was made with.
    for (auto& entry : m_texts) {
        if (entry.first == lock)
            entry.second = locked ? "unlock" : "lock";
    }
}

// The parts are joined with blanks and then cleaned up: "Page ", 3 and an empty end first give
// "Page  3 ", and `simplified` makes that "Page 3".
QString TemplatePage::pageText(int page)
{
    // The translations may carry their own blanks ("Page ", an empty "pageE").
    return (orv::tr("pageF") + QLatin1Char(' ') + QString::number(page) + QLatin1Char(' ') + orv::tr("pageE"))
            .simplified();
}

// The data-page menu: a list that draws only the rows in sight, so any number of pages opens at once; the
// page shown is current and in blue.
QWidget* TemplatePage::buildPageMenu()
{
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("pageMenu"));
    // At 40 pixels a row, five pages are in sight at once.
    list->setFixedSize(116, 200);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use its height for all, so that opening the menu does not
    // measure every page.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setCursor(Qt::PointingHandCursor);
    list->setStyleSheet(QStringLiteral("QListView { background: white; }"
                                       "QListView::item { height: 40px; }"
                                       "QListView::item:hover { background: #397CE8; color: white; }"));
    const int count = m_session->pageCount();
    // A single data page gives an empty list, as there is nothing to choose. The list is the
    // model's parent, so the two are deleted together.
    auto* model = new PageListModel(count > 1 ? count : 0, m_session->pageIndex(), list);
    list->setModel(model);
    // Page 3 is row 2. In an empty list the index is invalid, and the positioning below is
    // skipped.
    const QModelIndex shown = model->index(m_session->pageIndex() - 1);
    if (shown.isValid()) {
        list->setCurrentIndex(shown);
        list->scrollTo(shown, QAbstractItemView::PositionAtCenter);
    }
    // The one path for a mouse click and for Return. The menu is closed before the page changes,
    // and the canvas takes the keyboard last. The page is captured and not the list, so the copies
    // held by the connection and the key handler do not depend on this function's variables.
    const auto choose = [this](int page) {
        m_pageMenuController->hideMenu();
        showDataPage(page);
        // The keyboard goes back to the label, as after a click on the bars.
        if (m_canvas != nullptr)
            m_canvas->setFocus(Qt::OtherFocusReason);
    };
    connect(list, &QListView::clicked, this, [choose](const QModelIndex& index) { choose(index.row() + 1); });
    // The pointer need not be kept: the handler installs itself on the list and belongs to it.
    new PageMenuKeys(list, choose);
    // The list takes the keyboard once it is on screen.
    QTimer::singleShot(0, list, [list] { list->setFocus(Qt::PopupFocusReason); });
    return list;
}

} // namespace orv
