/*
 * Builds the property panel for a single selected barcode and turns its controls into edits.
 * refresh() stores the context, then fills and shows or hides the rows from the element's style.
 * The apply methods go the other way: they hand a change function to record(), which tries it on a
 * copy and passes it to the session only if style or box would differ. Caption bands, gaps and
 * borders take room in the element's box, so changing them alters the frame together with the
 * style.
 */
#include "panels/barcode_attribute_menu.h"

#include "base/font_util.h"
#include "base/screen_utils.h"
#include "editor/editor_session.h"
#include "editor/resize_rules.h"
#include "fonts/app_fonts.h"
#include "fonts/font_util_fonts.h"
#include "model/el_barcode_style.h"
#include "panels/barcode_caption.h"
#include "panels/font_dropdown_items.h"
#include "panels/number_picker.h"
#include "panels/shortcut_switch.h"
#include "panels/toggle_buttons.h"
#include "render/el_widget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr int kGs128 = 19;
constexpr int kItf14 = 20;
constexpr int kItf16 = 21;
constexpr int kIsbn = 24;
/// The hint about a refused caption size shows at most once in this time.
constexpr qint64 kHintPauseMs = 1000;

/// Pixels of a dot length, cut to whole dots first.
double pixels(double dots)
{
    // Eight dots make one millimetre, so 12.9 dots become 12 and give 1.5 * mm1() pixels. The cut
    // goes towards zero, so a difference of -2.5 dots counts as -2.
    return std::trunc(dots) * ScreenUtils::mm1() / 8;
}

// The order top, none, bottom is the one positionIndex() maps stored positions to, and the T, -, B
// marks set in the constructor follow it; the three must change together.
std::vector<ValuePair<int>> positionIcons(const char* colour)
{
    return {{QStringLiteral(":/images/ico_custom_bar_top_%1.svg").arg(colour), 1},
            {QStringLiteral(":/images/ico_custom_bar_%1.svg").arg(colour), 0},
            {QStringLiteral(":/images/ico_custom_bar_bottom_%1.svg").arg(colour), 2}};
}

std::vector<ValuePair<int>> alignIcons(const char* colour)
{
    std::vector<ValuePair<int>> icons;
    const char* names[] = {"left", "center", "right"};
    for (int i = 0; i < 3; ++i)
        icons.push_back({QStringLiteral(":/images/ico_custom_align_%1_%2.svg").arg(names[i], colour), i});
    return icons;
}

/// Index of the selector entry for a stored caption position.
int positionIndex(int position)
{
    return position == 1 ? 0 : position == 0 ? 1 : position == 2 ? 2 : -1;
}

/// Adds (or removes) one caption band beside the bars so that the bars stay where they are.
void moveBand(ElFrame& frame, const ElBarcodeStyle& style, bool top, bool add)
{
    // With font size 24 and padding 4 the band is 28 dots, or 3.5 * mm1() pixels.
    const double band = pixels(std::trunc(style.fontSize) + std::trunc(style.textPadding));
    const double sign = add ? 1 : -1;
    BarcodeCaption::growAcross(frame, style, sign * band);
    // Brings negative angles into 0 to 359, so -90 is handled as 270. Frame x and y mark the top
    // left corner, so they move only where the band lies above or left of the bars: adding a top
    // band at 0 degrees takes the band's height off y, and removing it adds the same amount back.
    // An angle that is no quarter turn leaves x and y alone here.
    const int rotation = ((style.rotation % 360) + 360) % 360;
    // The bottom band lies left of the bars at 90 and above them at 180; the top band on the other side.
    if ((!top && rotation == 180) || (top && rotation == 0))
        frame.y -= sign * band;
    else if ((!top && rotation == 90) || (top && rotation == 270))
        frame.x -= sign * band;
}

QComboBox* combo(const QString& name, const std::vector<std::pair<QString, int>>& entries)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    for (const auto& [label, value] : entries)
        box->addItem(label, value);
    return box;
}

DesktopNumberPicker* picker(const QString& name, int minValue, int maxValue)
{
    auto* field = new DesktopNumberPicker(minValue, maxValue);
    field->setObjectName(name);
    field->setMaximumWidth(300);
    field->setFixedHeight(32);
    return field;
}

} // namespace

BarcodeAttributeMenu::BarcodeAttributeMenu(QWidget* parent)
    : PropertyPanel(parent)
{
    setObjectName(QStringLiteral("barcodeAttributeMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));

    std::vector<std::pair<QString, int>> types;
    for (const BarCodeType& type : ElBarcodeStyle::barcodeTypes())
        types.emplace_back(type.codeName, type.codeType);
    m_type = combo(QStringLiteral("barcodeType"), types);
    column->addWidget(buildRow(QStringLiteral("templateEditType"), m_type, body()));
    // `activated` fires only when the user picks an entry, so a value that refresh() shows in the
    // box does not come back as an edit.
    connect(m_type, &QComboBox::activated, this, [this](int i) { applyType(m_type->itemData(i).toInt()); });

    m_barWidth = picker(QStringLiteral("barWidth"), 1, 100);
    column->addWidget(buildRow(QStringLiteral("barWidth"), m_barWidth, body()));
    connect(m_barWidth, &DesktopNumberPicker::valueChanged, this, &BarcodeAttributeMenu::applyBarWidth);

    m_codeSet = combo(QStringLiteral("codeSet"),
                      {{text(QStringLiteral("auto")), 0},
                       {QStringLiteral("128A"), 1},
                       {QStringLiteral("128B"), 2},
                       {QStringLiteral("128C"), 3}});
    m_codeSetRow = buildRow(QStringLiteral("codeTables"), m_codeSet, body());
    column->addWidget(m_codeSetRow);
    connect(m_codeSet, &QComboBox::activated, this, [this](int i) {
        applyCodeSet(m_codeSet->itemData(i).toInt());
    });

    m_borderType = combo(QStringLiteral("borderType"),
                         {{text(QStringLiteral("auto")), 0}, {text(QStringLiteral("customPoint")), 1}});
    m_borderTypeRow = buildRow(QStringLiteral("borderType"), m_borderType, body());
    column->addWidget(m_borderTypeRow);
    connect(m_borderType, &QComboBox::activated, this, [this](int i) {
        applyBorderType(m_borderType->itemData(i).toInt());
    });

    m_border = picker(QStringLiteral("customBorder"), 0, 100);
    m_borderRow = buildRow(QStringLiteral("customBorder"), m_border, body());
    column->addWidget(m_borderRow);
    connect(m_border, &DesktopNumberPicker::valueChanged, this, &BarcodeAttributeMenu::applyBorder);

    // Two selectors share this place and refresh() shows one of them, the second for ISBN, which
    // can have two bands on at once. Both end in applyPosition(), which sorts out the ISBN case.
    auto* positions = new QWidget(body());
    auto* positionsLayout = new QVBoxLayout(positions);
    positionsLayout->setContentsMargins(0, 0, 0, 0);
    positionsLayout->addWidget(buildLabel(QStringLiteral("templateEditBarTextLocation"), positions));
    m_position = new ImageSingleItemSelector(positionIcons("black"), positionIcons("white"), positions);
    m_position->setObjectName(QStringLiteral("textPosition"));
    m_isbnPosition = new ImageSingleItemSelector2(positionIcons("black"), positionIcons("white"), positions);
    m_isbnPosition->setObjectName(QStringLiteral("isbnTextPosition"));
    for (MToggleButtons* selector :
         {static_cast<MToggleButtons*>(m_position), static_cast<MToggleButtons*>(m_isbnPosition)}) {
        const char* marks[] = {"T", "-", "B"};
        for (int i = 0; i < 3; ++i)
            selector->button(i)->setText(QString::fromLatin1(marks[i]));
        positionsLayout->addWidget(selector);
    }
    connect(m_position, &ImageSingleItemSelector::changed, this, [this](int, int value) {
        applyPosition(value);
    });
    connect(m_isbnPosition, &ImageSingleItemSelector2::changed, this, [this](int, int value) {
        applyPosition(value);
    });
    column->addWidget(positions);

    m_topGap = picker(QStringLiteral("textTopPadding"), 0, 100);
    m_topGapRow = buildRow(QStringLiteral("textTopPadding"), m_topGap, body());
    column->addWidget(m_topGapRow);
    connect(m_topGap, &DesktopNumberPicker::valueChanged, this, &BarcodeAttributeMenu::applyTopGap);
    m_bottomGap = picker(QStringLiteral("textPadding"), 0, 100);
    m_bottomGapRow = buildRow(QStringLiteral("textPadding"), m_bottomGap, body());
    column->addWidget(m_bottomGapRow);
    connect(m_bottomGap, &DesktopNumberPicker::valueChanged, this, &BarcodeAttributeMenu::applyBottomGap);

    m_captionSection = new QWidget(body());
    m_captionSection->setObjectName(QStringLiteral("captionSection"));
    auto* caption = new QVBoxLayout(m_captionSection);
    caption->setContentsMargins(0, 0, 0, 0);
    caption->addWidget(buildTitle(QStringLiteral("toastTemplateText"), m_captionSection));
    // Left empty here; refresh() fills it from the application's fonts and stores each font's list
    // index as item data for applyFont().
    m_font = combo(QStringLiteral("barcodeFont"), {});
    caption->addWidget(buildRow(QStringLiteral("font"), m_font, m_captionSection));
    connect(m_font, &QComboBox::activated, this, [this](int i) { applyFont(m_font->itemData(i).toInt()); });

    caption->addWidget(buildLabel(QStringLiteral("templateEditFontType"), m_captionSection));
    auto* toggles = new QHBoxLayout;
    const auto toggle = [this, toggles](const QString& name, const QString& mark, bool works) {
        auto* button = new QToolButton(m_captionSection);
        button->setObjectName(name);
        button->setText(mark);
        button->setFixedSize(27, 27);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(works);
        button->setEnabled(works);
        toggles->addWidget(button);
        return button;
    };
    m_bold = toggle(QStringLiteral("barcodeBold"), QStringLiteral("B"), true);
    m_italic = toggle(QStringLiteral("barcodeItalic"), QStringLiteral("I"), true);
    // Underline, strike-through and inverse do not apply to a caption: shown dimmed.
    toggle(QStringLiteral("barcodeUnderline"), QStringLiteral("U"), false);
    toggle(QStringLiteral("barcodeLineThrough"), QStringLiteral("L"), false);
    toggle(QStringLiteral("barcodeReverse"), QStringLiteral("R"), false);
    toggles->addStretch();
    caption->addLayout(toggles);
    connect(m_bold, &QToolButton::clicked, this, &BarcodeAttributeMenu::applyBold);
    connect(m_italic, &QToolButton::clicked, this, &BarcodeAttributeMenu::applyItalic);

    m_align = new ImageSingleItemSelector(alignIcons("black"), alignIcons("white"));
    m_align->setObjectName(QStringLiteral("barcodeAlign"));
    m_alignRow = buildRow(QStringLiteral("templateEditFontAlign"), m_align, m_captionSection);
    caption->addWidget(m_alignRow);
    connect(m_align, &ImageSingleItemSelector::changed, this, [this](int index, int) { applyAlign(index); });

    m_size = new CustomFontSizeButton(300);
    m_size->setObjectName(QStringLiteral("barcodeFontSize"));
    caption->addWidget(buildRow(QStringLiteral("templateEditFontSize"), m_size, m_captionSection));
    connect(m_size, &CustomFontSizeButton::sizeTyped, this, &BarcodeAttributeMenu::applySize);
    connect(m_size, &CustomFontSizeButton::presetChosen, this, &BarcodeAttributeMenu::applySize);
    column->addWidget(m_captionSection);
}

ElBarcodeStyle* BarcodeAttributeMenu::style() const
{
    const ElDataPtr element = context().single();
    return element ? element->styleAs<ElBarcodeStyle>() : nullptr;
}

void BarcodeAttributeMenu::refresh(const PanelContext& data)
{
    // Must come first: style() reads the context stored here, not the `data` argument.
    keep(data);
    const ElBarcodeStyle* now = style();
    body()->setVisible(now != nullptr);
    if (!now)
        return;
    const bool isbn = now->barcodeType == kIsbn;
    const bool code128 = now->barcodeType == ElBarcodeStyle::kCode128 || now->barcodeType == kGs128;
    const bool itf = now->barcodeType == kItf14 || now->barcodeType == kItf16;
    const bool caption = now->textPosition != 0;
    showValue(m_type, now->barcodeType);
    m_barWidth->setValue(static_cast<int>(now->lineWidth));
    m_codeSetRow->setVisible(code128);
    showValue(m_codeSet, now->characterNum);
    m_borderTypeRow->setVisible(itf);
    showValue(m_borderType, now->itfType);
    m_borderRow->setVisible(itf && now->itfType == 1);
    m_border->setValue(static_cast<int>(now->borderWidth));
    m_position->setVisible(!isbn);
    m_isbnPosition->setVisible(isbn);
    {
        // Blocked so that showing the stored position cannot arrive at applyPosition() as if the
        // user had chosen it.
        const QSignalBlocker one(m_position);
        const QSignalBlocker two(m_isbnPosition);
        m_position->setIndex(positionIndex(now->textPosition));
        m_isbnPosition->setState(positionIndex(now->textPosition), now->drawIsbn, 0);
    }
    // An ISBN code with both bands has textPosition 2 and drawIsbn set, so the top and bottom gap
    // rows both show. With the heading alone textPosition is 1 and only the top row shows.
    m_topGapRow->setVisible(caption && (now->textPosition == 1 || (isbn && now->drawIsbn)));
    m_topGap->setValue(static_cast<int>(now->textTopPadding));
    m_bottomGapRow->setVisible(caption && now->textPosition == 2);
    m_bottomGap->setValue(static_cast<int>(now->textPadding));
    m_captionSection->setVisible(caption);
    {
        const QSignalBlocker blocker(m_font);
        m_font->clear();
        const QList<Font>& fonts = AppFonts::instance().fonts();
        for (int i = 0; i < fonts.size(); ++i)
            m_font->addItem(fontDisplayName(fonts[i].name), i);
        const auto loaded = FontUtil::findLoadedFont(now->getFontFamily());
        const int shown = loaded ? m_font->findText(loaded->name) : -1;
        m_font->setPlaceholderText(fontDisplayName(FontUtil::defaultFont().name));
        m_font->setCurrentIndex(shown);
    }
    m_bold->setChecked(now->bold);
    m_italic->setChecked(now->italic);
    m_alignRow->setVisible(!isbn);
    {
        const QSignalBlocker blocker(m_align);
        m_align->setIndex(now->textAlign >= 0 && now->textAlign <= 2 ? now->textAlign : -1);
    }
    // Shows the size without its fraction, 12.7 as 12. applySize() cuts the stored size the same
    // way before comparing, so entering the shown 12 again leaves the 12.7 alone.
    m_size->setValue(static_cast<int>(now->fontSize));
}

// Runs `change` up to twice, first on a probe and then on the live element, so it must work from
// the style and frame it is given and have no effect outside them. Flipping style.bold is fine,
// because both runs start from the same value; a counter captured by reference would advance
// twice. Does nothing without a session or a single barcode element.
void BarcodeAttributeMenu::record(const std::function<void(ElData&, ElBarcodeStyle&)>& change)
{
    const ElDataPtr element = context().single();
    if (!context().session || !element || !style())
        return;
    // A change that leaves style and box as they were records nothing.
    ElData probe(*element);
    // The probe needs a style and a frame of its own; shared ones would let the trial run alter
    // the live element outside the session's edit.
    probe.style = element->style->clone();
    probe.frame = std::make_shared<ElFrame>(*element->frame);
    change(probe, *probe.styleAs<ElBarcodeStyle>());
    if (PanelEdit::sameStyle(*probe.style, *element->style) && probe.frame->x == element->frame->x
        && probe.frame->y == element->frame->y && probe.frame->size == element->frame->size) {
        context().changed();
        return;
    }
    context().session->editStyle(
            element,
            [&change](ElData& live) {
                change(live, *live.styleAs<ElBarcodeStyle>());
                // A gap or border taken back from a box already at its least size would leave it
                // smaller than that, or negative.
                const double least = ResizeRules::barcodeLeastAcross(live, ScreenUtils::mm1());
                // The least size is worked out after the change, so it belongs to the new style.
                // Across the bars means width for a vertical code and height otherwise: a height
                // of 40 with a least of 48 becomes 48, while 60 stays.
                if (live.style->isVertical())
                    live.frame->size.setWidth(std::max(live.frame->width(), least));
                else
                    live.frame->size.setHeight(std::max(live.frame->height(), least));
                ElWidget::setElBarCodeWidgetSize(live);
            },
            EditorSession::BoxRule::Keep);
    context().changed();
}

void BarcodeAttributeMenu::applyType(int code)
{
    record([code](ElData&, ElBarcodeStyle& style) {
        style.barcodeType = code;
        // ISBN starts with both bands on, whatever position was set before. Other types clear the
        // heading flag but keep textPosition, so a caption below the bars stays below them.
        if (code == kIsbn) {
            style.textPosition = 2;
            style.drawIsbn = true;
        } else {
            style.drawIsbn = false;
        }
    });
}

void BarcodeAttributeMenu::applyBarWidth(int width)
{
    if (width < 1)
        return;
    record([width](ElData& element, ElBarcodeStyle& style) {
        const bool itf = style.barcodeType == kItf14 || style.barcodeType == kItf16;
        // In this mode the border follows the bar width. It lies on two sides, hence the factor 2:
        // going from a border of 4 to a width of 6 adds 2 dots a side, 4 in all, or mm1() / 2
        // pixels. A custom border is left alone.
        if (itf && style.itfType == 0) {
            BarcodeCaption::growAcross(*element.frame, style, 2 * pixels(width - style.borderWidth));
            style.borderWidth = width;
        }
        style.lineWidth = width;
    });
}

void BarcodeAttributeMenu::applyCodeSet(int value)
{
    record([value](ElData&, ElBarcodeStyle& style) { style.characterNum = value; });
}

void BarcodeAttributeMenu::applyBorderType(int value)
{
    record([value](ElData&, ElBarcodeStyle& style) { style.itfType = value; });
}

void BarcodeAttributeMenu::applyBorder(int width)
{
    record([width](ElData& element, ElBarcodeStyle& style) {
        // The growth is the difference to the stored border, so it has to be taken before the
        // field is overwritten; afterwards it would be 0. From 8 to 5 it is -3 dots a side and the
        // box shrinks by 6 dots, after which record() applies the least size.
        BarcodeCaption::growAcross(*element.frame, style, 2 * pixels(width - style.borderWidth));
        style.borderWidth = width;
    });
}

void BarcodeAttributeMenu::applyTopGap(int gap)
{
    record([gap](ElData& element, ElBarcodeStyle& style) {
        // A gap lies on one side of the bars, so its difference counts once: from 2 to 6 it is 4
        // dots, or mm1() / 2 pixels.
        BarcodeCaption::growAcross(*element.frame, style, pixels(gap - style.textTopPadding));
        style.textTopPadding = gap;
    });
}

void BarcodeAttributeMenu::applyBottomGap(int gap)
{
    record([gap](ElData& element, ElBarcodeStyle& style) {
        BarcodeCaption::growAcross(*element.frame, style, pixels(gap - style.textPadding));
        style.textPadding = gap;
    });
}

void BarcodeAttributeMenu::applyFont(int fontIndex)
{
    const QList<Font>& fonts = AppFonts::instance().fonts();
    if (fontIndex < 0 || fontIndex >= fonts.size())
        return;
    const Font font = fonts[fontIndex];
    record([&font](ElData&, ElBarcodeStyle& style) {
        style.fontId = font.id;
        style.fontFamily = font.fontFamily;
    });
}

void BarcodeAttributeMenu::applyBold()
{
    // Flips the stored flag instead of reading the button, which has already toggled itself on the
    // click; refresh() sets the button from the style.
    record([](ElData&, ElBarcodeStyle& style) { style.bold = !style.bold; });
}

void BarcodeAttributeMenu::applyItalic()
{
    record([](ElData&, ElBarcodeStyle& style) { style.italic = !style.italic; });
}

void BarcodeAttributeMenu::applyAlign(int align)
{
    if (align < 0 || align > 2)
        return;
    record([align](ElData&, ElBarcodeStyle& style) { style.textAlign = align; });
}

void BarcodeAttributeMenu::applySize(int size)
{
    const ElDataPtr element = context().single();
    const ElBarcodeStyle* now = style();
    if (!now || size == static_cast<int>(now->fontSize) || size < 1)
        return;
    // The result is the growth of the box for the new size, or nothing when the size is refused.
    // It is computed from the old style and captured by value, so both runs in record() add the
    // same amount even though fontSize is set first.
    const auto change = BarcodeCaption::sizeChange(*element, size);
    if (!change) {
        // The timer is invalid until the first hint, so that one shows at once. It restarts only
        // when a hint is shown, so someone who keeps trying sees the hint again after each pause.
        if (!m_hintShown.isValid() || m_hintShown.elapsed() >= kHintPauseMs) {
            m_hintShown.start();
            context().toast(0, QStringLiteral("barcodeSizeHint"));
        }
        context().changed();
        return;
    }
    record([size, delta = *change](ElData& live, ElBarcodeStyle& style) {
        style.fontSize = size;
        BarcodeCaption::growAcross(*live.frame, style, delta);
    });
}

void BarcodeAttributeMenu::applyPosition(int position)
{
    const ElBarcodeStyle* now = style();
    if (!now)
        return;
    if (now->barcodeType == kIsbn) {
        applyIsbnPosition(position);
        return;
    }
    if (position == now->textPosition)
        return;
    // Only going from or to position 0 changes the box. Between 1 and 2 the single band changes
    // sides and the box keeps its size and place. The old textPosition tells which band goes away,
    // so it is overwritten last.
    record([position](ElData& element, ElBarcodeStyle& style) {
        if (style.textPosition == 0)
            moveBand(*element.frame, style, position == 1, true);
        else if (position == 0)
            moveBand(*element.frame, style, style.textPosition == 1, false);
        style.textPosition = position;
    });
}

// Relies on applyPosition() having found a barcode style, as it uses style() unchecked. The top
// and bottom entries switch their own band on and off, but a band that stands alone stays when its
// entry is pressed; the middle entry takes away both.
void BarcodeAttributeMenu::applyIsbnPosition(int position)
{
    const ElBarcodeStyle* now = style();
    const int current = now->textPosition;
    const bool heading = now->drawIsbn;
    // The digits band lies below the bars (position 2), the heading band above them (drawIsbn).
    const bool digits = current == 2;
    bool wantDigits = digits;
    bool wantHeading = heading;
    if (position == 1) {
        if (current == 1)
            return;
        // Digits only becomes both bands, both becomes digits only, and none becomes heading only.
        wantHeading = !(digits && heading);
    } else if (position == 0) {
        if (current == 0)
            return;
        wantDigits = false;
        wantHeading = false;
    } else if (position == 2) {
        if (digits && !heading)
            return;
        // Mirrors the top entry: heading only becomes both, both becomes heading only, and none
        // becomes digits only.
        wantDigits = !(digits && heading);
    }
    record([=](ElData& element, ElBarcodeStyle& style) {
        if (digits != wantDigits)
            moveBand(*element.frame, style, false, wantDigits);
        if (heading != wantHeading)
            moveBand(*element.frame, style, true, wantHeading);
        style.drawIsbn = wantHeading;
        // textPosition cannot name two bands, so with both on it says 2 and drawIsbn tells of the
        // heading; the heading alone is stored as 1. Going from both to none, the two calls above
        // take off one band each.
        style.textPosition = wantDigits ? 2 : wantHeading ? 1 : 0;
    });
}

} // namespace orv
