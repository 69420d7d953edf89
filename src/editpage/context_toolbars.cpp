/*
 * Builds four toolbars, for font, text style, code type and line type, that edit the one selected
 * element of a session. A control calls its choose, change or toggle method, which finds the
 * element from the selection, changes it through one of the session's edit calls and then calls
 * refresh, so the controls show what the element now holds. For a barcode with a caption the font
 * controls work on the caption; for a table they show the first cell. No session signal is
 * connected here, so a new selection shows after the next refresh.
 */
#include "editpage/context_toolbars.h"

#include "base/font_util.h"
#include "editor/editor_host.h"
#include "editor/editor_session.h"
#include "fonts/font_util_fonts.h"
#include "model/el_barcode_style.h"
#include "model/el_line_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_table_cell_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "panels/barcode_caption.h"
#include "panels/font_dropdown_items.h"
#include "panels/number_picker.h"
#include "render/el_widget.h"
#include "shell/drop_down_button.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <array>
#include <cstdlib>

namespace orv {
namespace {

constexpr int kHeight = 38;
constexpr int kIsbn = 24;
const QColor kVeil = QColor::fromRgba(0xAAFFFFFF);
const QColor kInk = QColor::fromRgba(0xFF1A1A1A);

/// A translucent white layer over an inert toolbar; it also takes the pointer, so nothing below reacts.
class Veil : public QWidget
{
public:
    explicit Veil(QWidget* toolbar)
        : QWidget(toolbar)
    {
        setObjectName(QStringLiteral("veil"));
        // The size is taken once, so the toolbar must have its fixed size by now. The veil is in
        // no layout and has to be created after the controls, as later children lie on top.
        setGeometry(toolbar->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kVeil); }
};

/// A row that scrolls sideways; the wheel turns it too.
class SidewaysScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // The larger of the two directions counts, so a sideways wheel or touchpad works as well.
        // A common wheel notch of 120 moves the row by 60 pixels; turning up moves it towards its
        // start.
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() - step / 2);
        // With nothing to scroll, the event is passed on to the parent widget.
        event->setAccepted(bar->maximum() > 0);
    }
};

// One button of the text style toolbar. Its index in kFontTypes is cast to a FontType, so the rows
// must keep the order of that enum.
struct FontTypeFace
{
    const char* objectName;
    // Shown as the button's face when the unchecked icon is missing.
    const char* letter;
    const char* key;
    const char* iconOn;
    const char* iconOff;
    /// The key of the shortcut named in the tooltip, if any.
    const char* shortcut;
};

// The reverse button's icons are swapped compared with the others: the black one means on.
constexpr std::array<FontTypeFace, 5> kFontTypes = {{
        {"toolbarBold", "B", "bold", "ico_custom_bold_white", "ico_custom_bold", "B"},
        {"toolbarItalic", "I", "italic", "ico_custom_italic_white", "ico_custom_italic", "I"},
        {"toolbarUnderline", "U", "underline", "ico_custom_underline_white", "ico_custom_underline", "U"},
        {"toolbarLineThrough",
         "S",
         "strikethrough",
         "icon_font_strikethrough_white",
         "icon_font_strikethrough_black",
         nullptr},
        {"toolbarReverse", "R", "antiWhite", "icon_font_anti_black", "icon_font_anti_white", nullptr},
}};

bool& flag(ElTextStyle& style, ContextToolbars::FontType type)
{
    // A reference is returned so that callers can both read and set the field. Reverse leaves the
    // switch and is served by the return below it.
    switch (type) {
    case ContextToolbars::FontType::Bold:
        return style.bold;
    case ContextToolbars::FontType::Italic:
        return style.italic;
    case ContextToolbars::FontType::Underline:
        return style.underline;
    case ContextToolbars::FontType::LineThrough:
        return style.isLineThrough;
    case ContextToolbars::FontType::Reverse:
        break;
    }
    return style.isAntiWhite;
}

/// An icon of the program's picture set by its name without extension; null when the set lacks it.
QIcon pictureIcon(const QString& name)
{
    for (const char* extension : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(extension);
        if (QFile::exists(path))
            return QIcon(path);
    }
    return {};
}

/// The picture of a line type: the set's own, else drawn with the dash pattern the line painter uses.
QIcon lineTypeIcon(int lineType)
{
    static const char* const names[] = {
            "ico_line_solid", "ico_line_dash", "ico_line_dash2", "ico_line_dash3", "ico_line_dash4"};
    // lineType indexes both tables without a check, so it must be 0 to 4, as in buildLineType.
    if (QIcon icon = pictureIcon(QString::fromLatin1(names[lineType])); !icon.isNull())
        return icon;
    static const QList<QList<qreal>> patterns = {{}, {4, 2}, {2, 2}, {6, 2, 2, 2}, {8, 4}};
    QPixmap pixmap(60, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QPen pen(kInk, 2);
    // Type 0 has no pattern and stays solid. Qt counts dash lengths in pen widths: with a pen 2
    // wide, {4, 2} draws 8 pixels and leaves 4.
    if (!patterns[lineType].isEmpty())
        pen.setDashPattern(patterns[lineType]);
    painter.setPen(pen);
    painter.drawLine(QPointF(2, 6), QPointF(58, 6));
    return QIcon(pixmap);
}

QWidget* makeToolbar(QWidget* bar, const char* objectName, int width)
{
    auto* toolbar = new QWidget(bar);
    toolbar->setObjectName(QString::fromLatin1(objectName));
    toolbar->setFixedSize(width, kHeight);
    auto* row = new QHBoxLayout(toolbar);
    // Margins of 2 above and below leave 38 - 4 = 34 pixels, the height the controls are given.
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    return toolbar;
}

/// The recorded copy of a text style: its text fields, as a cell style for a cell. A date's own fields stay
/// out, so undoing a font change leaves its time as it is.
std::unique_ptr<ElStyle> textCopy(const ElStyle& style)
{
    std::unique_ptr<ElTextStyle> copy;
    // A cell style is also a text style, so the narrower type has to be tested; otherwise a cell
    // would be recorded as a plain text style.
    if (dynamic_cast<const ElTableCellStyle*>(&style) != nullptr)
        copy = std::make_unique<ElTableCellStyle>();
    else
        copy = std::make_unique<ElTextStyle>();
    copy->copyStyle(style);
    return copy;
}

void setFont(ElTextStyle& style, const std::optional<Font>& font)
{
    // Id and family are set or cleared together, so they cannot name two different fonts.
    style.fontId = font ? std::optional<int>(font->id) : std::nullopt;
    style.fontFamily = font ? std::optional<QString>(font->fontFamily) : std::nullopt;
}

} // namespace

ContextToolbars::ContextToolbars(EditorSession& session, EditorHost& host, QWidget* bar)
    : QObject(bar)
    , m_session(session)
    , m_host(host)
{
    setObjectName(QStringLiteral("contextToolbars"));
    buildFont();
    buildFontType();
    buildCodeType();
    buildLineType();
    // The built-in fonts' names follow the language at once.
    connect(&Translations::instance(), &Translations::languageChanged, this, [this] {
        // No list has -1 entries, so fillFonts sets the items again although their number is
        // unchanged.
        m_fontEntries = -1;
        fillFonts();
        m_fontFace->setPlaceholderText(fontDisplayName(FontUtil::defaultFont().name));
        refresh();
    });
    refresh();
}

QWidget* ContextToolbars::scrollingRow(QWidget* bar)
{
    auto* scroller = new SidewaysScrollArea(bar);
    scroller->setObjectName(QStringLiteral("contextScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->horizontalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar:horizontal { height: 4px; }"));
    auto* row = new QWidget(scroller);
    row->setObjectName(QStringLiteral("contextRow"));
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, Qt::white);
    row->setPalette(palette);
    scroller->setWidget(row);
    // The scroller becomes the single content of the bar, which must not have a layout yet. The
    // returned row belongs to the scroller.
    auto* frame = new QHBoxLayout(bar);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroller);
    return row;
}

QWidget* ContextToolbars::separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, kHeight - 8);
    line->setStyleSheet(QStringLiteral("background: #E5E5E5; border: none;"));
    return line;
}

// Building.

void ContextToolbars::buildFont()
{
    // The constructor hands the bar to QObject as parent, which is what makes this cast valid; the
    // other toolbars rely on it too.
    m_font = makeToolbar(static_cast<QWidget*>(parent()), "fontToolbar", 300);
    m_fontFace = new DropDownButton(
            300, {}, [this](const QVariant& value) { chooseFont(value.toString()); }, {}, m_font);
    m_fontFace->setObjectName(QStringLiteral("toolbarFont"));
    m_fontFace->setFixedHeight(34);
    m_fontFace->setPlaceholderText(fontDisplayName(FontUtil::defaultFont().name));
    // Long names are cut to the room left of the size control.
    m_fontFace->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontFace->setMinimumContentsLength(6);
    m_font->layout()->addWidget(m_fontFace);
    static_cast<QHBoxLayout*>(m_font->layout())->addSpacing(20);
    fillFonts();
    m_fontSize = new CustomFontSizeButton(120, m_font);
    m_fontSize->setObjectName(QStringLiteral("toolbarFontSize"));
    m_fontSize->setFixedHeight(34);
    m_font->layout()->addWidget(m_fontSize);
    connect(m_fontSize, &CustomFontSizeButton::sizeTyped, this, &ContextToolbars::changeFontSize);
    connect(m_fontSize, &CustomFontSizeButton::presetChosen, this, &ContextToolbars::changeFontSize);
    // Leaving the field ends the typing that refreshFont respects, so digits that set no size give
    // way to the element's own.
    connect(m_fontSize->field(), &QLineEdit::editingFinished, this, &ContextToolbars::refresh);
    m_fontVeil = new Veil(m_font);
}

// The font list grows once the system fonts are known.
void ContextToolbars::fillFonts()
{
    const QList<DropDownItem> items = getFontDropdownItems();
    // refreshFont comes here on every refresh; comparing the counts spares refilling the list each
    // time.
    if (items.size() != m_fontEntries)
        m_fontFace->setItems(items);
    m_fontEntries = static_cast<int>(items.size());
}

void ContextToolbars::buildFontType()
{
    m_fontType = makeToolbar(static_cast<QWidget*>(parent()), "fontTypeToolbar", 220);
    for (std::size_t i = 0; i < kFontTypes.size(); ++i) {
        const FontTypeFace& face = kFontTypes[i];
        auto* button = new QToolButton(m_fontType);
        button->setObjectName(QString::fromLatin1(face.objectName));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(25, 25));
        button->setFixedSize(34, 34);
        const QIcon off = pictureIcon(QString::fromLatin1(face.iconOff));
        if (off.isNull()) {
            button->setText(QString::fromLatin1(face.letter));
        } else {
            QIcon icon = off;
            const QIcon on = pictureIcon(QString::fromLatin1(face.iconOn));
            // The checked picture goes into the same icon under the On state, so Qt swaps the two
            // by itself. A missing one adds no sizes, and the unchecked picture then serves both
            // states.
            for (const QSize& size : on.availableSizes())
                icon.addPixmap(on.pixmap(size), QIcon::Normal, QIcon::On);
            button->setIcon(icon);
        }
        // setChecked does not emit clicked, so refreshFontType can update the buttons without
        // starting a toggle here.
        connect(button, &QToolButton::clicked, this, [this, i] { toggleFontType(static_cast<FontType>(i)); });
        m_fontType->layout()->addWidget(button);
        m_fontTypeButtons.push_back(button);
    }
}

void ContextToolbars::buildCodeType()
{
    m_codeType = makeToolbar(static_cast<QWidget*>(parent()), "codeTypeToolbar", 150);
    // Both lists share this call; chooseCodeType tells by the element's type which kind of code
    // the number means.
    const auto choose = [this](const QVariant& value) { chooseCodeType(value.toInt()); };
    m_barcodeTypes =
            new DropDownButton(298, getBarCodeTypeItems(), choose, ElBarcodeStyle::kCode128, m_codeType);
    m_barcodeTypes->setObjectName(QStringLiteral("toolbarBarcodeType"));
    m_qrTypes = new DropDownButton(298, getQRCodeTypeItems(), choose, ElQRCodeStyle::kQR, m_codeType);
    m_qrTypes->setObjectName(QStringLiteral("toolbarQrType"));
    for (DropDownButton* list : {m_barcodeTypes, m_qrTypes}) {
        list->setFixedHeight(34);
        QFont font = list->font();
        font.setPixelSize(14);
        list->setFont(font);
        m_codeType->layout()->addWidget(list);
    }
    m_codeVeil = new Veil(m_codeType);
}

void ContextToolbars::buildLineType()
{
    m_lineType = makeToolbar(static_cast<QWidget*>(parent()), "lineTypeToolbar", 100);
    QList<DropDownItem> items;
    for (int type = 0; type <= 4; ++type)
        items.append(DropDownItem{QString(), type, lineTypeIcon(type), true});
    m_lineTypes = new DropDownButton(
            100, items, [this](const QVariant& value) { chooseLineType(value.toInt()); }, 0, m_lineType);
    m_lineTypes->setObjectName(QStringLiteral("toolbarLineType"));
    m_lineTypes->setIconSize(QSize(60, 12));
    m_lineTypes->setFixedHeight(34);
    m_lineType->layout()->addWidget(m_lineTypes);
    m_lineVeil = new Veil(m_lineType);
}

// What the toolbars edit.

ElDataPtr ContextToolbars::selected() const
{
    // Several selected elements count as none, so the toolbars edit one element at a time.
    const auto& selection = m_session.selection();
    return selection.size() == 1 ? selection.front() : nullptr;
}

ElDataPtr ContextToolbars::captionBarcode() const
{
    ElDataPtr element = selected();
    const auto* style =
            element && element->type == ElementType::Barcode ? element->styleAs<ElBarcodeStyle>() : nullptr;
    // Position 0 counts as no caption. textTarget does not accept barcodes either, so the font
    // controls are then inactive.
    return style != nullptr && style->textPosition != 0 ? element : nullptr;
}

ContextToolbars::TextTarget ContextToolbars::textTarget() const
{
    // The target is filled completely or not at all, so testing shown is enough for callers.
    // element is the selected element and shownElement the one whose style is shown; they differ
    // for a table, where shownElement is the first cell.
    TextTarget target;
    const ElDataPtr element = selected();
    if (!element)
        return target;
    if (element->type == ElementType::Table) {
        const auto* table = element->styleAs<ElTableStyle>();
        if (table == nullptr || table->cells.empty())
            return target;
        target.shownElement = table->cells.front();
    } else if (element->type == ElementType::Text || element->type == ElementType::Date
               || element->type == ElementType::TextEntry) {
        target.shownElement = element;
    } else {
        return target;
    }
    target.shown = target.shownElement->styleAs<ElTextStyle>();
    if (target.shown == nullptr)
        target.shownElement.reset();
    else
        target.element = element;
    return target;
}

// Recording.

void ContextToolbars::editText(const TextTarget& target,
                               const std::function<void(ElTextStyle&)>& change,
                               bool measure)
{
    // The text entry open in the inline editor is changed through its own session call and must
    // not go through editStyle as well, hence the return. The caller must have found target.shown
    // set, as element is used untested.
    if (target.element->type == ElementType::TextEntry && target.element == m_session.inlineEditor()) {
        m_session.editInlineStyle([&change](ElStyle& style) {
            if (auto* text = dynamic_cast<ElTextStyle*>(&style))
                change(*text);
        });
        return;
    }
    m_session.editStyle(
            target.shownElement,
            [&change](ElData& live) {
                auto* text = live.styleAs<ElTextStyle>();
                change(*text);
                // A paragraph kept from before the change would no longer match the style, so it
                // is dropped in the same step.
                text->paragraph.value.reset();
            },
            measure ? EditorSession::BoxRule::Measure : EditorSession::BoxRule::Keep,
            textCopy);
}

// One table step holds every cell's style, so undo restores them all.
void ContextToolbars::editCells(const ElDataPtr& table, const std::function<void(ElTextStyle&)>& change)
{
    m_session.editTable(table, [&change](ElData&, ElTableStyle& style) {
        // The table keeps two lists of cells, and both need the change; a cell without a text
        // style is passed over.
        for (const auto* cells : {&style.cells, &style.combineCells}) {
            for (const auto& cell : *cells) {
                if (auto* text = cell->styleAs<ElTextStyle>()) {
                    change(*text);
                    text->paragraph.value.reset();
                }
            }
        }
    });
}

void ContextToolbars::chooseFont(const QString& family)
{
    // An empty family, like one that is not found, gives no font, and both font fields are then
    // cleared.
    const std::optional<Font> font = family.isEmpty() ? std::nullopt : FontUtil::findLoadedFont(family);
    if (const ElDataPtr barcode = captionBarcode()) {
        m_session.editStyle(
                barcode,
                [&font](ElData& live) {
                    auto* style = live.styleAs<ElBarcodeStyle>();
                    style->fontId = font ? std::optional<int>(font->id) : std::nullopt;
                    style->fontFamily = font ? std::optional<QString>(font->fontFamily) : std::nullopt;
                    // The size is worked out last, once the live style holds the new font.
                    ElWidget::setElBarCodeWidgetSize(live);
                },
                EditorSession::BoxRule::Keep);
    } else if (const TextTarget target = textTarget(); target.shown != nullptr) {
        // A table takes the font into its first cell alone; its box stays.
        editText(
                target,
                [&font](ElTextStyle& style) { setFont(style, font); },
                target.element->type != ElementType::Table);
    }
    // Also runs when nothing was changed, so the list returns to the element's own font.
    refresh();
}

void ContextToolbars::changeFontSize(int size)
{
    // A size below 1, such as a typed 0, is ignored without a refresh, which leaves the field as
    // it is.
    if (size < 1)
        return;
    if (const ElDataPtr barcode = captionBarcode()) {
        changeCaptionSize(barcode, size);
    } else if (const TextTarget target = textTarget();
               target.shown != nullptr && target.shown->fontSize != size) {
        if (target.element->type == ElementType::Table)
            editCells(target.element, [size](ElTextStyle& style) { style.fontSize = size; });
        else
            editText(
                    target, [size](ElTextStyle& style) { style.fontSize = size; }, true);
    }
    refresh();
}

void ContextToolbars::changeCaptionSize(const ElDataPtr& barcode, int size)
{
    const auto* style = barcode->styleAs<ElBarcodeStyle>();
    // Choosing the size already set records no step.
    if (style->fontSize == size)
        return;
    m_session.activate();
    // The change is worked out before the edit, while the barcode still has its old size. No
    // result means that the new size is refused, and the element stays as it was.
    const std::optional<double> change = BarcodeCaption::sizeChange(*barcode, size);
    if (!change) {
        showSizeHint();
        return;
    }
    m_session.editStyle(
            barcode,
            [size, delta = *change](ElData& live) {
                auto* liveStyle = live.styleAs<ElBarcodeStyle>();
                // Style and frame change first, so the sizing call at the end meets the new values
                // of both.
                liveStyle->fontSize = size;
                BarcodeCaption::growAcross(*live.frame, *liveStyle, delta);
                ElWidget::setElBarCodeWidgetSize(live);
            },
            EditorSession::BoxRule::Keep);
}

void ContextToolbars::showSizeHint()
{
    // Repeated refusals within kHintPauseMs show one toast. The timer is bound to this object, so
    // it does not fire after the toolbars are gone.
    if (m_sizeHintShown)
        return;
    m_sizeHintShown = true;
    m_host.toast(kToastInfo, QStringLiteral("barcodeSizeHint"));
    QTimer::singleShot(kHintPauseMs, this, [this] { m_sizeHintShown = false; });
}

void ContextToolbars::toggleFontType(FontType type)
{
    if (const ElDataPtr barcode = captionBarcode()) {
        // For a caption, bold and italic can be switched. With another type nothing is changed,
        // and refresh sets back the button that the click had already flipped.
        if (type == FontType::Bold || type == FontType::Italic) {
            m_session.editStyle(
                    barcode,
                    [type](ElData& live) {
                        auto* style = live.styleAs<ElBarcodeStyle>();
                        bool& value = type == FontType::Bold ? style->bold : style->italic;
                        value = !value;
                    },
                    EditorSession::BoxRule::Keep);
        }
    } else if (const TextTarget target = textTarget(); target.shown != nullptr) {
        // Every cell of a table takes the negation of the first cell's value, so all end equal.
        const bool value = !flag(*target.shown, type);
        // If the first cell is bold and the rest are not, value is false and the table ends with
        // no bold cell.
        if (target.element->type == ElementType::Table)
            editCells(target.element, [type, value](ElTextStyle& style) { flag(style, type) = value; });
        else
            editText(
                    target, [type, value](ElTextStyle& style) { flag(style, type) = value; }, true);
    }
    refresh();
}

void ContextToolbars::chooseCodeType(int code)
{
    const ElDataPtr element = selected();
    if (element && element->type == ElementType::Barcode && element->styleAs<ElBarcodeStyle>()) {
        // An ISBN shows its digits below the bars.
        m_session.editStyle(element, [code](ElData& live) {
            auto* style = live.styleAs<ElBarcodeStyle>();
            style->barcodeType = code;
            // Coming from position 0, this also makes the barcode one with a caption, so the
            // refresh below enables the font controls for it.
            if (code == kIsbn)
                style->textPosition = 2;
        });
    } else if (element && element->type == ElementType::QR && element->styleAs<ElQRCodeStyle>()) {
        // A template QR code is made from the add bar only; the choice is refused but still recorded.
        const bool refused = code == ElQRCodeStyle::kTemplateQR;
        // For a refused type the edit runs without changing the style, and the list goes back to
        // the stored type in refresh.
        m_session.editStyle(element, [code, refused](ElData& live) {
            auto* style = live.styleAs<ElQRCodeStyle>();
            if (!refused)
                style->qrType = code;
        });
        if (refused)
            m_host.toast(kToastInfo, QStringLiteral("ScanQRToast"));
    }
    refresh();
}

void ContextToolbars::chooseLineType(int lineType)
{
    const ElDataPtr element = selected();
    // Whether the element has a line style decides here, not its type, and the same choice again
    // records no step.
    const auto* style = element ? element->styleAs<ElLineStyle>() : nullptr;
    if (style != nullptr && style->lineType != lineType) {
        m_session.editStyle(
                element,
                [lineType](ElData& live) { live.styleAs<ElLineStyle>()->lineType = lineType; },
                EditorSession::BoxRule::Keep);
    }
    refresh();
}

// Showing.

void ContextToolbars::refresh()
{
    refreshFont();
    refreshFontType();
    refreshCodeType();
    refreshLineType();
}

void ContextToolbars::refreshFont()
{
    fillFonts();
    const ElDataPtr barcode = captionBarcode();
    const TextTarget target = barcode ? TextTarget{} : textTarget();
    const bool active = barcode != nullptr || target.shown != nullptr;
    QString family;
    // Shown while no element can be edited: the size a new barcode style has.
    double size = ElBarcodeStyle().fontSize;
    if (barcode) {
        const auto* style = barcode->styleAs<ElBarcodeStyle>();
        family = style->getFontFamily();
        size = style->fontSize;
    } else if (active) {
        family = FontUtil::getFontFamily(target.shown->fontId, target.shown->fontFamily);
        size = target.shown->fontSize;
    }
    // A family no loaded font has shows under the default font's name.
    const auto loaded = active ? FontUtil::findLoadedFont(family) : std::nullopt;
    m_fontFace->setValue(loaded ? QVariant(loaded->fontFamily) : QVariant());
    if (!loaded) {
        // Index -1 shows the placeholder, the default font's name. Signals are blocked so that
        // clearing the list is not taken for a choice.
        const QSignalBlocker blocker(m_fontFace);
        m_fontFace->setCurrentIndex(-1);
    }
    // Digits the user is still typing for the same element stay; leaving the field shows the size again.
    const ElData* owner = barcode ? barcode.get() : target.shownElement.get();
    // Both conditions are needed: without focus nobody is typing, and another owner means that the
    // selection moved on and the digits are stale. For a table the owner is the first cell.
    const bool typing = m_fontSize->field()->hasFocus() && owner == m_sizeOwner;
    // The cast cuts fractions: 10.5 would show as 10.
    if (!typing)
        m_fontSize->setValue(static_cast<int>(size));
    m_sizeOwner = owner;
    m_fontFace->setEnabled(active);
    m_fontSize->setEnabled(active);
    m_fontVeil->setVisible(!active);
    m_font->setProperty("active", active);
}

void ContextToolbars::refreshFontType()
{
    const ElDataPtr barcode = captionBarcode();
    const TextTarget target = barcode ? TextTarget{} : textTarget();
    const bool mac =
#ifdef Q_OS_MACOS
            true;
#else
            false;
#endif
    // Index i picks the button, its row in kFontTypes and its FontType alike.
    for (std::size_t i = 0; i < m_fontTypeButtons.size(); ++i) {
        QToolButton* button = m_fontTypeButtons[i];
        const FontTypeFace& face = kFontTypes[i];
        const auto type = static_cast<FontType>(i);
        bool active = target.shown != nullptr;
        // active is tested first because shown is null without a text target.
        bool on = active && flag(*target.shown, type);
        if (barcode) {
            const auto* style = barcode->styleAs<ElBarcodeStyle>();
            active = type == FontType::Bold || type == FontType::Italic;
            on = type == FontType::Bold ? style->bold : type == FontType::Italic && style->italic;
        }
        // The tip is built again on each refresh, which is how it follows a change of language.
        QString tip = orv::tr(face.key);
        if (face.shortcut != nullptr)
            tip += (mac ? QStringLiteral("\n⌘  ") : QStringLiteral("\nCtrl  "))
                   + QLatin1String(face.shortcut);
        button->setToolTip(tip);
        // Lives to the end of the loop body and keeps the check set by code from being reported as
        // toggled.
        const QSignalBlocker blocker(button);
        button->setChecked(on);
        button->setEnabled(active);
    }
    m_fontType->setProperty("active", barcode != nullptr || target.shown != nullptr);
}

void ContextToolbars::refreshCodeType()
{
    const ElDataPtr element = selected();
    // With no element, Image is used because it matches neither code type; the tests below then
    // stop before element is followed.
    const ElementType type = element ? element->type : ElementType::Image;
    const bool isBarcode = type == ElementType::Barcode && element->styleAs<ElBarcodeStyle>() != nullptr;
    const bool isQr = type == ElementType::QR && element->styleAs<ElQRCodeStyle>() != nullptr;
    m_qrTypes->setVisible(isQr);
    // The barcode list is also shown for anything that is not a 2D code, so one list is visible at
    // a time.
    m_barcodeTypes->setVisible(!isQr);
    if (isQr) {
        m_qrTypes->setValue(element->styleAs<ElQRCodeStyle>()->qrType);
    } else {
        m_barcodeTypes->setValue(isBarcode ? element->styleAs<ElBarcodeStyle>()->barcodeType
                                           : ElBarcodeStyle::kCode128);
        // A type outside the list shows the list's first entry.
        if (m_barcodeTypes->currentIndex() < 0) {
            // Blocked so that showing the first entry is not taken for a choice; the stored type
            // stays.
            const QSignalBlocker blocker(m_barcodeTypes);
            m_barcodeTypes->setCurrentIndex(0);
        }
    }
    const bool active = isBarcode || isQr;
    m_barcodeTypes->setEnabled(active);
    m_qrTypes->setEnabled(active);
    m_codeVeil->setVisible(!active);
    m_codeType->setProperty("active", active);
}

void ContextToolbars::refreshLineType()
{
    const ElDataPtr element = selected();
    const auto* style = element ? element->styleAs<ElLineStyle>() : nullptr;
    const bool active = style != nullptr;
    // A stored type outside the list shows an empty face.
    m_lineTypes->setValue(active ? style->lineType : 0);
    m_lineTypes->setEnabled(active);
    m_lineVeil->setVisible(!active);
    m_lineType->setProperty("active", active);
}

} // namespace orv
