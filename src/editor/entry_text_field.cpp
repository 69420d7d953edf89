/*
 * A text box that grows with its content instead of scrolling, and that can hold chips, embedded
 * parts taking one character position each. Changes in document size drive its height, while
 * cursor and selection changes restart a caret that it paints and blinks itself. Text crossing the
 * clipboard is reduced to plain text without markers. Mouse and menu events are reported through
 * signals, and wheel events are left to whatever lies beneath.
 */
#include "editor/entry_text_field.h"

#include "editor/typed_text_span.h"
#include "model/typed_text_codec.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace orv {

namespace {

/// Text as it may enter the box: no marker and no stray object character.
QString clean(const QString& text)
{
    QString result = TypedTextCodec::removeMarkers(text);
    // Qt documents use this character to stand for an embedded object, so a loose one in plain
    // text would have no object behind it.
    result.remove(QChar::ObjectReplacementCharacter);
    return result;
}

} // namespace

EntryTextField::EntryTextField(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("entryTextField"));
    setAcceptRichText(false);
    setAcceptDrops(false);
    // Tab moves on to the next widget instead of inserting a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the Minimum policy the height hint is a lower bound, so a layout may enlarge the box
    // but not squeeze it below its text.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Qt's caret is whole pixels wide; the box draws its own thinner one.
    setCursorWidth(0);
    viewport()->setCursor(Qt::IBeamCursor);

    // Selected text keeps the normal text color, and the inactive group is set as well so that a
    // selection looks the same when the window loses focus.
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Highlight, QColor::fromRgba(kSelectionColor));
        colors.setColor(group, QPalette::HighlightedText, colors.color(QPalette::Active, QPalette::Text));
    }
    setPalette(colors);

    // The chip support and the size connection belong to the document and layout present now;
    // giving the box another document would require setting up both again.
    TypedTextSpan::install(document());
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        updateGeometry();
        setMinimumHeight(contentHeight());
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // Text typed right after a chip must not take the chip's format.
        if (TypedTextSpan::isChip(currentCharFormat())
            || currentCharFormat().objectType() != QTextFormat::NoObject)
            setCurrentCharFormat(TypedTextSpan::plainFormat(currentCharFormat()));
        restartBlink();
    });
    connect(this, &QTextEdit::selectionChanged, this, &EntryTextField::restartBlink);
}

// Rounded up so that the last line is not cut: a document 40.2 high with a 1 pixel frame and no
// margins gives 41 + 2 = 43.
int EntryTextField::contentHeight() const
{
    const int margins = 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    return static_cast<int>(std::ceil(document()->size().height())) + margins;
}

QSize EntryTextField::sizeHint() const
{
    return {QTextEdit::sizeHint().width(), contentHeight()};
}

QSize EntryTextField::minimumSizeHint() const
{
    return {QTextEdit::minimumSizeHint().width(), contentHeight()};
}

// The hit test answers with the nearest cursor position, which for the right half of a chip is the
// one after it. A chip at 4 may thus give 4 or 5, so the position before the hit is tried too. As
// the nearest position can be far from the pointer, the chip's rectangle decides.
std::optional<int> EntryTextField::chipAt(const QPoint& viewportPos) const
{
    const QPointF documentPos =
            viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(documentPos, Qt::FuzzyHit);
    for (const int candidate : {hit, hit - 1}) {
        if (TypedTextSpan::partAt(document(), candidate) && chipRect(candidate).contains(viewportPos))
            return candidate;
    }
    return std::nullopt;
}

// The left edge and height come from the caret rectangle in viewport coordinates, the width from
// the text line. A caret rectangle after the chip would not do for the width, as it may sit on the
// next line when the chip ends its own.
QRect EntryTextField::chipRect(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const QRect before = cursorRect(cursor);
    const QTextBlock block = document()->findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    // An empty rectangle contains no point, so chipAt then reports no chip.
    if (!line.isValid())
        return {};
    const double right = line.cursorToX(position - block.position() + 1);
    const double left = line.cursorToX(position - block.position());
    // Only the difference of the two line positions is used, so their origin cancels out: 12.3 and
    // 40.1 give a width of 28.
    return QRect(before.left(), before.top(), static_cast<int>(std::ceil(right - left)), before.height());
}

QMimeData* EntryTextField::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(
            clean(TypedTextSpan::plainText(document(), cursor.selectionStart(), cursor.selectionEnd())));
    return data;
}

bool EntryTextField::canInsertFromMimeData(const QMimeData* source) const
{
    return source != nullptr && source->hasText();
}

void EntryTextField::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText())
        return;
    const QString text = clean(source->text());
    // Inserting an empty text would still delete the selection, so a paste with nothing left after
    // cleaning stops here.
    if (text.isEmpty())
        return;
    textCursor().insertText(text);
}

void EntryTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // The box has no menu of its own; a chip has its edit and delete menu.
    if (const auto position = chipAt(event->pos()))
        emit chipMenuRequested(*position, event->pos());
    // Accepted off a chip too, so that the event does not travel on to the parent widget.
    event->accept();
}

void EntryTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembers that the press was reported, so that pressed(false) is sent only after a
        // pressed(true).
        m_leftDown = true;
        emit pressed(true);
    }
    QTextEdit::mousePressEvent(event);
}

void EntryTextField::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes first, so receivers of the signals see the final cursor and
    // selection. A release that ends a drag selection also counts as a tap.
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_leftDown = false;
        emit pressed(false);
        emit tapped();
    }
}

void EntryTextField::wheelEvent(QWheelEvent* event)
{
    // The box never scrolls; the canvas under it does.
    event->ignore();
}

void EntryTextField::scrollContentsBy(int, int)
{
    // Keep the text where it is even when the box is shorter than its text for a moment.
    if (verticalScrollBar()->value() != 0 || horizontalScrollBar()->value() != 0) {
        // Setting a bar's value normally leads back into this method; blocking its signals
        // prevents that.
        const QSignalBlocker blockV(verticalScrollBar());
        const QSignalBlocker blockH(horizontalScrollBar());
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    viewport()->update();
}

void EntryTextField::paintEvent(QPaintEvent* event)
{
    // The text is painted first so that the caret lies on top. A selection hides the caret.
    QTextEdit::paintEvent(event);
    if (!m_caretShown || !hasFocus() || textCursor().hasSelection())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect rect = cursorRect();
    painter.fillRect(QRectF(rect.left(), rect.top(), kCursorWidth, rect.height()),
                     QColor::fromRgba(kCursorColor));
}

void EntryTextField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    restartBlink();
}

void EntryTextField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    m_blink.stop();
    m_caretShown = false;
    updateCaret();
}

void EntryTextField::timerEvent(QTimerEvent* event)
{
    // The base class runs timers of its own on this object, so foreign ids must be passed on.
    if (event->timerId() != m_blink.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    updateCaret();
}

// Shows the caret at once, so it stays visible while the user types or moves it. The flash time
// covers a whole cycle, hence the half: 1000 ms means 500 shown and 500 hidden. A flash time of
// zero leaves the caret steady.
void EntryTextField::restartBlink()
{
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    updateCaret();
}

// Repaints the old place as well as the new one, or a moved caret would leave its image behind.
// The added margin covers the antialiased edges.
void EntryTextField::updateCaret()
{
    viewport()->update(m_caretRect.adjusted(-1, -1, 2, 1));
    m_caretRect = cursorRect();
    viewport()->update(m_caretRect.adjusted(-1, -1, 2, 1));
}

} // namespace orv
