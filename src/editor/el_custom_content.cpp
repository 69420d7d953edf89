/*
 * Turns an element's stored parts into an editable document and parses the document back into
 * parts after an edit. rebuild() carries data from the element to the field and onTextChanged()
 * carries it back; m_rebuilding and a signal blocker keep the first from setting off the second.
 * The tools insert and delete chips in the field, so their changes are stored along the same path
 * as typing. changeStyle() has to run before rebuild(), which uses the font and line height it
 * sets. Once finish() has set m_finished, later edits and pending timers have no effect.
 */
#include "editor/el_custom_content.h"

#include "base/font_util.h"
#include "base/screen_utils.h"
#include "editor/custom_content_host.h"
#include "editor/entry_text_field.h"
#include "editor/typed_text_span.h"
#include "kit/context_menu.h"
#include "kit/context_menu_entry.h"
#include "kit/context_menu_theme.h"
#include "model/el_barcode_style.h"
#include "model/el_text_style.h"
#include "model/typed_text_codec.h"
#include "render/template_utils_text.h"
#include "render/text_paragraph.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Resources of a static library are registered by hand, from the global namespace that their
// registration function lives in.
static void initEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

namespace orv {

namespace {

constexpr double kDefaultFontDots = 20;

int kindOf(const CustomData& part)
{
    return part.from.value_or(CustomData::kFixedText);
}

// Typed means having a kind that is drawn as a chip, a serial number or a quote; what the user
// enters on the keyboard is fixed text.
bool isTyped(const CustomData& part)
{
    return kindOf(part) == CustomData::kSerial || kindOf(part) == CustomData::kQuote;
}

/// The parts as the text reads them: neighbouring fixed texts joined, empty ones dropped.
std::vector<CustomData> asRead(const std::vector<CustomData>& parts)
{
    std::vector<CustomData> result;
    for (const CustomData& part : parts) {
        if (isTyped(part)) {
            result.push_back(part);
        } else if (!part.content.isEmpty()) {
            // The parts "ab", "" and "cd" become one "abcd": the empty one is skipped and "cd" is
            // appended to the entry before it. A serial number between them would keep the two
            // texts apart. The joined entry keeps the other fields of its first part.
            if (!result.empty() && !isTyped(result.back()))
                result.back().content += part.content;
            else
                result.push_back(part);
        }
    }
    return result;
}

/// The same text: the same fixed texts and the same typed parts with the same values, in order.
bool sameText(const std::vector<CustomData>& a, const std::vector<CustomData>& b)
{
    // Both sides are normalised first, so a text that is merely split differently compares equal.
    // Ids count only for chips, because joining fixed texts has already dropped all but the first
    // one's.
    const auto x = asRead(a);
    const auto y = asRead(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const CustomData& p, const CustomData& q) {
        return kindOf(p) == kindOf(q) && p.content == q.content && (!isTyped(p) || p.id == q.id);
    });
}

double dotsToPixels(double dots)
{
    // The fraction of a dot is dropped before scaling: 20 and 20.9 both give 2.5 times mm1().
    return std::trunc(dots) * ScreenUtils::mm1() / 8;
}

QToolButton* toolButton(const QString& name, const QString& icon, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(icon)));
    button->setIconSize(QSize(ElCustomContent::kToolIconSize, ElCustomContent::kToolIconSize));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // The caret stays in the text while a tool is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// m_before is taken from the contents before adoptPlainContent() can add a part list to them, so
// finished() passes on the state as it was found. Style and text are loaded last, when the field
// and its connections exist; rebuild() blocks the field's signals, so loading does not count as an
// edit.
ElCustomContent::ElCustomContent(ElDataPtr element,
                                 double zoom,
                                 qint64 templateId,
                                 bool severalColumns,
                                 CustomContentHost& host,
                                 QWidget* parent)
    : QWidget(parent)
    , m_element(std::move(element))
    , m_zoom(zoom > 0 ? zoom : 1)
    , m_templateId(templateId)
    , m_severalColumns(severalColumns)
    , m_host(host)
    , m_before(ElContent::copyElContent(*m_element->content))
    , m_openedSourceType(m_element->state->sourceType)
{
    initResources();
    setObjectName(QStringLiteral("elCustomContent"));
    // Runs before m_originalParts is taken: a plain content "abc" is then recorded as one fixed
    // text, and finish() sees no change where only the storage form differs.
    adoptPlainContent();
    if (m_element->content->current && m_element->content->current->list)
        m_originalParts = *m_element->content->current->list;

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(kToolGap);
    m_addSerial = toolButton(QStringLiteral("addSerialNumber"),
                             QStringLiteral("ico_operation_insert_serial"),
                             m_host.translate(QStringLiteral("addSerialNumber")),
                             this);
    m_addQuote = toolButton(QStringLiteral("addCitation"),
                            QStringLiteral("ico_operation_insert_union"),
                            m_host.translate(QStringLiteral("addCitation")),
                            this);
    m_importExcel = toolButton(QStringLiteral("importExcel"),
                               QStringLiteral("ico_operation_insert_excel"),
                               m_host.translate(QStringLiteral("importExcel")),
                               this);
    m_addQuote->setVisible(!m_severalColumns);
    tools->addWidget(m_addSerial);
    tools->addWidget(m_addQuote);
    tools->addWidget(m_importExcel);
    tools->addStretch();
    connect(m_addSerial, &QToolButton::clicked, this, &ElCustomContent::addSerial);
    connect(m_addQuote, &QToolButton::clicked, this, &ElCustomContent::addQuote);
    connect(m_importExcel, &QToolButton::clicked, this, &ElCustomContent::importExcel);

    m_field = new EntryTextField(this);
    m_field->setFrameShape(QFrame::NoFrame);
    QPalette colors = m_field->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colors.setColor(group, QPalette::Base, Qt::white);
    m_field->setPalette(colors);
    m_field->installEventFilter(this);

    auto* box = new QVBoxLayout;
    box->setContentsMargins(kInset, kInset, kInset, kInset);
    box->addWidget(m_field);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tools);
    layout->addLayout(box);

    connect(m_field, &QTextEdit::textChanged, this, &ElCustomContent::onTextChanged);
    connect(m_field, &EntryTextField::tapped, this, [this] { emit partEditRequested(std::nullopt); });
    // Selecting text must not drag the element.
    connect(m_field, &EntryTextField::pressed, this, [this](bool down) {
        m_element->state->isMovable = !down;
    });
    connect(m_field, &EntryTextField::chipMenuRequested, this, &ElCustomContent::showChipMenu);

    changeStyle();
    rebuild();
    QTextCursor end = m_field->textCursor();
    end.movePosition(QTextCursor::End);
    m_field->setTextCursor(end);
    QTimer::singleShot(kFocusDelayMs, this, [this] {
        if (!m_finished)
            m_field->setFocus(Qt::OtherFocusReason);
    });
}

void ElCustomContent::initResources()
{
    initEditorResources();
}

ElCustomContent::~ElCustomContent()
{
    finish();
}

std::vector<CustomData> ElCustomContent::parts() const
{
    return withStoredSettings(TypedTextSpan::parts(m_field->document()));
}

// A chip carries its part as it was when the chip was made, and the element's list may have
// changed since. Matching parts are therefore taken from the list, while the order and the fixed
// texts come from the document. A part with no match, such as one inserted a moment ago, stays as
// read.
std::vector<CustomData> ElCustomContent::withStoredSettings(std::vector<CustomData> read) const
{
    const auto& current = m_element->content->current;
    if (!current || !current->list)
        return read;
    for (CustomData& part : read) {
        if (!isTyped(part))
            continue;
        const auto stored = std::ranges::find(*current->list, part);
        if (stored != current->list->end())
            part = *stored;
    }
    return read;
}

QString ElCustomContent::markerText() const
{
    const auto encoded = TypedTextCodec::encode(parts());
    if (encoded.ok())
        return encoded->text;
    // More parts of a kind than markers: the text as the user reads it.
    const QTextDocument* document = m_field->document();
    return TypedTextSpan::plainText(document, 0, document->characterCount() - 1);
}

void ElCustomContent::adoptPlainContent()
{
    // A content stored without parts is edited as one fixed text, so its text shows and stays.
    const auto& current = m_element->content->current;
    if (current && !current->list)
        current->list =
                std::vector<CustomData>{TypedTextCodec::fixedText(current->content.value_or(QString()))};
}

void ElCustomContent::refreshContent()
{
    if (m_finished)
        return;
    // The order matters: rebuild() reads the list that adoptPlainContent() may create and the
    // font, size and line height that changeStyle() sets. Adopting is repeated because the
    // contents may have been replaced by one without parts.
    adoptPlainContent();
    changeStyle();
    rebuild();
    changeSize();
}

void ElCustomContent::refreshSize()
{
    if (m_finished)
        return;
    rebuild();
}

void ElCustomContent::setZoom(double zoom)
{
    if (zoom <= 0 || zoom == m_zoom)
        return;
    m_zoom = zoom;
    refreshContent();
}

// Sets the font, m_fontSize and m_lineHeight from the element's style; text already in the field
// gets its new format from rebuild(). m_fontSize stays at zoom 1 because fitted() measures against
// the unzoomed frame, so the zoom goes into the font alone.
void ElCustomContent::changeStyle()
{
    QFont font;
    bool underline = false;
    bool lineThrough = false;
    double dots = kDefaultFontDots;
    m_lineHeight = 1.2;
    if (const auto* text = m_element->styleAs<ElTextStyle>()) {
        dots = text->fontSize;
        font.setFamily(resolveFontFamily(FontUtil::getFontFamily(text->fontId, text->fontFamily)));
        font.setBold(text->bold);
        font.setItalic(text->italic);
        underline = text->underline;
        lineThrough = text->isLineThrough;
        // A line spacing of 0 gives 1.2 and one of 5 gives 2.2, which rebuild() turns into 120 and
        // 220 percent.
        m_lineHeight = text->lineSpacing / 5 + 1.2;
    } else if (const auto* barcode = m_element->styleAs<ElBarcodeStyle>()) {
        dots = barcode->fontSize;
        font.setFamily(resolveFontFamily(barcode->getFontFamily()));
        font.setBold(barcode->bold);
        font.setItalic(barcode->italic);
    } else {
        font.setFamily(resolveFontFamily(FontUtil::getFontFamily(0, std::nullopt)));
    }
    m_fontSize = dotsToPixels(dots);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(m_fontSize * m_zoom))));
    font.setUnderline(underline);
    font.setStrikeOut(lineThrough);
    m_font = font;
    m_field->document()->setDefaultFont(font);
    m_field->setFont(font);
}

QTextCharFormat ElCustomContent::baseFormat() const
{
    QTextCharFormat format;
    format.setFont(m_font);
    format.setForeground(QColor::fromRgba(kTextColor));
    return format;
}

QString ElCustomContent::fitted(const QString& text) const
{
    // Typed parts stay on one line: a part wider than the box is cut, fixed texts wrap instead.
    const double available = m_element->frame->width() - kCutMargin;
    const double width = TemplateUtils::calculateTextWidth(text, m_fontSize);
    if (available <= 0 || width <= available)
        return text;
    // Cuts by the share of the width that fits instead of measuring prefixes. With a frame 120
    // wide, 100 is available; a text of 20 characters measuring 150 keeps floor(20 * 100 / 150) =
    // 13 characters and gets the dots. A frame no wider than the margin has left the method above,
    // since the share would be zero or negative.
    const auto keep =
            static_cast<qsizetype>(std::floor(static_cast<double>(text.size()) * available / width));
    return text.left(keep) + QStringLiteral("...");
}

void ElCustomContent::rebuild()
{
    const int caret = m_field->textCursor().position();
    m_rebuilding = true;
    {
        const QSignalBlocker blocker(m_field);
        QTextDocument* document = m_field->document();
        document->clear();
        QTextCursor cursor(document);
        QTextBlockFormat block;
        block.setLineHeight(m_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(block);
        const QTextCharFormat base = baseFormat();
        cursor.setCharFormat(base);
        auto& current = m_element->content->current;
        if (current && current->list) {
            for (CustomData& part : *current->list) {
                const int kind = kindOf(part);
                if (!isTyped(part)) {
                    // A marker or object character inside a fixed text would stand for a chip that
                    // has no part, so both are taken out before the text goes in.
                    QString text = TypedTextCodec::removeMarkers(part.content);
                    text.remove(QChar::ObjectReplacementCharacter);
                    cursor.insertText(text, base);
                    continue;
                }
                QString shown = part.content;
                if (kind == CustomData::kQuote) {
                    shown = m_host.quotedText(part);
                    part.changeContent = shown;
                }
                // A serial without a start value or a quote of elements that are gone is left out, and so
                // drops from the parts at the next edit.
                if (shown.isEmpty())
                    continue;
                // One object character stands for the whole part, so the caret, deletion and
                // partAt() treat it as a single position, however long its text. The part keeps
                // its full text; only what the chip shows is cut.
                cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                                  TypedTextSpan::chipFormat(part, fitted(shown), base));
            }
        }
        // Otherwise undo would step back through the insertions made here.
        document->clearUndoRedoStacks();
        QTextCursor restored(document);
        // The text may be shorter now: a caret at 9 in a text of 4 characters lands at 4, because
        // characterCount() also counts the closing separator and returns 5.
        restored.setPosition(std::clamp(caret, 0, document->characterCount() - 1));
        m_field->setTextCursor(restored);
        m_field->setCurrentCharFormat(base);
    }
    m_rebuilding = false;
    m_field->updateGeometry();
}

void ElCustomContent::onTextChanged()
{
    if (m_rebuilding || m_finished)
        return;
    // Strays go before the text is parsed, and the parts are stored before contentEdited goes out,
    // so its listeners find the new ones in the element. changeSize() follows because the height
    // is computed from the element.
    removeStrayCharacters();
    writeParts(parts());
    m_edited = true;
    emit contentEdited();
    changeSize();
}

void ElCustomContent::removeStrayCharacters()
{
    // Markers are the stored form only; typed or dropped ones never reach the layout. An object character
    // that is no chip has nothing to draw.
    QTextDocument* document = m_field->document();
    const QString text = document->toRawText();
    const QSignalBlocker blocker(m_field);
    m_rebuilding = true;
    // Goes backwards so that a deletion does not shift the positions still to be checked: with
    // strays at 1 and 3, removing 3 first leaves 1 valid.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        const bool stray = TypedTextCodec::isMarker(c)
                           || (c == QChar::ObjectReplacementCharacter
                               && !TypedTextSpan::partAt(document, static_cast<int>(i)));
        if (!stray)
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(static_cast<int>(i));
        cursor.deleteChar();
    }
    m_rebuilding = false;
}

void ElCustomContent::writeParts(const std::vector<CustomData>& parts)
{
    ElContent& contents = *m_element->content;
    if (!contents.current) {
        contents.setContent(Content(QString(), parts));
    } else {
        contents.current->list = parts;
    }
    contents.current->getDisplayContent();
    // A table cell is edited through its own style; its laid-out text is stale now.
    if (auto* text = m_element->styleAs<ElTextStyle>())
        text->paragraph.value.reset();
}

void ElCustomContent::changeSize()
{
    // The height comes from the element, not from the field, so after an edit writeParts() has to
    // run first. The signal below goes out even when the height stays the same.
    m_element->frame->size.setHeight(ElData::getRichTextContent(*m_element, m_zoom));
    emit pageRefreshRequested();
}

// Inserting fires textChanged, so onTextChanged() has already stored the part in the element when
// this returns. addSerial() and addQuote() announce the part only after that.
void ElCustomContent::insertChip(const CustomData& part, const QString& text)
{
    QTextCursor cursor = m_field->textCursor();
    // A part goes after the selection; the selected text stays.
    cursor.setPosition(cursor.selectionEnd());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      TypedTextSpan::chipFormat(part, fitted(text), baseFormat()));
    m_field->setTextCursor(cursor);
    m_field->setCurrentCharFormat(baseFormat());
}

bool ElCustomContent::refusedForSpreadsheet()
{
    if (m_element->state->sourceType != 1)
        return false;
    m_host.showErrorToast(QStringLiteral("toastTemplateIsExcelTypeError"));
    return true;
}

// Counts only the kind asked for, so a text full of serial numbers can still take a quote. Past
// kSlotCount the stored form would have no marker left for the new part.
bool ElCustomContent::refusedForLimit(int from)
{
    if (TypedTextCodec::countOf(parts(), from) < TypedTextCodec::kSlotCount)
        return false;
    m_host.showErrorToast(QStringLiteral("customPartLimitToast"));
    return true;
}

void ElCustomContent::addSerial()
{
    if (m_finished || refusedForSpreadsheet() || refusedForLimit(CustomData::kSerial))
        return;
    CustomData part;
    part.from = CustomData::kSerial;
    insertChip(part, part.content);
    emit partEditRequested(part);
}

void ElCustomContent::addQuote()
{
    if (m_finished || m_severalColumns || refusedForSpreadsheet())
        return;
    if (m_host.isByQuote(*m_element)) {
        m_host.showErrorToast(QStringLiteral("notAllowToast"));
        return;
    }
    if (refusedForLimit(CustomData::kQuote))
        return;
    CustomData part;
    part.from = CustomData::kQuote;
    // The chip stays empty until the quote dialog fills the part.
    insertChip(part, QString());
    m_field->clearFocus();
    QTimer::singleShot(kQuoteDelayMs, this, [this, part] {
        if (!m_finished)
            emit addQuoteRequested(part);
    });
}

void ElCustomContent::importExcel()
{
    // Binding again replaces the element's column.
    if (m_finished)
        return;
    emit importExcelRequested();
}

void ElCustomContent::deletePart(qint64 partId)
{
    if (m_finished)
        return;
    QTextDocument* document = m_field->document();
    const QString text = document->toRawText();
    // The loop does not stop at a match, so all chips sharing the id go, such as pasted copies.
    // Each deletion fires textChanged, and onTextChanged() updates the element. Running backwards
    // keeps the remaining positions valid.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const auto part = TypedTextSpan::partAt(document, static_cast<int>(i));
        if (!part || part->id != partId)
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(static_cast<int>(i));
        cursor.deleteChar();
    }
}

void ElCustomContent::showChipMenu(int position, const QPoint& viewportPos)
{
    const auto part = TypedTextSpan::partAt(m_field->document(), position);
    if (!part)
        return;
    const qint64 id = part->id.value_or(0);
    // The editor may close while its menu is open.
    const QPointer<ElCustomContent> self(this);
    auto* edit = new kit::ContextMenuItem(m_host.translate(QStringLiteral("edit")), [self, part] {
        if (self && !self->m_finished)
            emit self->partEditRequested(part);
    });
    edit->setObjectName(QStringLiteral("chipEdit"));
    // Deletes by id rather than by position, since the text may change while the menu is open.
    auto* remove = new kit::ContextMenuItem(m_host.translate(QStringLiteral("delete")), [self, id] {
        if (self)
            self->deletePart(id);
    });
    remove->setObjectName(QStringLiteral("chipDelete"));
    const QPoint at = m_field->viewport()->mapTo(window(), viewportPos);
    kit::ContextMenuThemeData theme = kit::ContextMenuTheme::of();
    theme.itemHeight = kMenuItemHeight;
    theme.textStyle = theme.textStyle->withPixelSize(kMenuTextSize);
    kit::showMenu(this, theme, {edit, remove}, QRectF(at, QSizeF(1, 1)));
}

void ElCustomContent::setShortcutsOff(bool off)
{
    if (off == m_shortcutsOff)
        return;
    m_shortcutsOff = off;
    m_host.setShortcutsEnabled(!off);
}

bool ElCustomContent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn)
            setShortcutsOff(true);
        else if (event->type() == QEvent::FocusOut)
            setShortcutsOff(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ElCustomContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // drawRect() puts its right and bottom edges one pixel past the rectangle, so moving only the
    // left and top out by 1 gives an even outline one pixel outside the field. It fits in the 2
    // pixels of kInset.
    const QRect box = m_field->geometry().adjusted(-1, -1, 0, 0);
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(QColor::fromRgba(kOutlineColor), 1));
    painter.drawRect(box);
}

void ElCustomContent::finish()
{
    if (m_finished)
        return;
    // Set before anything else so that a second call, for example from a slot of finished() or
    // from the destructor, returns at once.
    m_finished = true;
    // Focus changes are no longer seen after this, which is why the shortcuts are switched back on
    // by hand below.
    m_field->removeEventFilter(this);
    // Nothing typed after this would reach the element.
    m_field->setReadOnly(true);
    bool changed = false;
    // A spreadsheet imported while the editor was open replaced the contents: the text typed before it
    // would land on the first row.
    const bool imported = m_element->state->sourceType == 1 && m_openedSourceType != 1;
    // An editor that was opened but not typed in leaves the element's parts alone and reports no
    // change. Comparing with m_originalParts means that typing a letter and deleting it again also
    // counts as unchanged.
    if (m_edited && !imported) {
        const auto final = withStoredSettings(TypedTextSpan::parts(
                m_field->document(), TypedTextCodec::emptyContent(m_element->style.get())));
        writeParts(final);
        changed = !sameText(m_originalParts, final);
    }
    setShortcutsOff(false);
    emit finished(m_before, changed);
}

} // namespace orv
