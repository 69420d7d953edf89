/*
 * Presents a message as plain text while the document holds a finished picture tag as a single
 * object character whose format carries the file path. text() turns those characters back into
 * tags, and rebuild() goes the other way: it parses the tagged text into spans and refills the
 * document. Setting, clearing and adding a picture call rebuild() directly; typing and pasting
 * reach it through onContentsChanged(), which queues it. Caret positions differ between the two
 * forms, so textOffset() converts to the plain form and rebuild() converts back. The handler
 * registered in the constructor paints the pictures from a small cache.
 */
#include "feedback/feedback_text_input.h"

#include "feedback/feedback_image_span_builder.h"
#include "feedback/feedback_rules.h"

#include <QAbstractTextDocumentLayout>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orv {

namespace {

constexpr QChar kObjectChar = QChar::ObjectReplacementCharacter;

QString pathOf(const QTextCharFormat& format)
{
    return format.property(FeedbackPictureObject::kPathProperty).toString();
}

QString tagOf(const QString& path)
{
    return QLatin1String(FeedbackRules::kTagStart) + path + QLatin1String(FeedbackRules::kTagEnd);
}

} // namespace

QSizeF FeedbackPictureObject::intrinsicSize(QTextDocument*, int, const QTextFormat&)
{
    return QSizeF(kSide, kSide);
}

void FeedbackPictureObject::drawObject(
        QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const QImage picture = pictureFor(format.property(kPathProperty).toString(), rect.size().toSize());
    if (picture.isNull()) {
        painter->fillRect(rect, QColor(0xEE, 0xEE, 0xEE));
        return;
    }
    painter->drawImage(rect, picture);
}

QImage FeedbackPictureObject::pictureFor(const QString& path, const QSize& box)
{
    // Every keystroke repaints the input: a picture is decoded and fitted once, not on each paint.
    const QString key = path + QLatin1Char('\n') + QString::number(box.width()) + QLatin1Char('x')
                        + QString::number(box.height());
    // The cache owns its images and may drop one at a later insert, so a copy is handed out, never
    // the pointer.
    if (const QImage* kept = m_pictures.object(key))
        return *kept;
    QImage fitted;
    if (!path.isEmpty() && !box.isEmpty()) {
        QImageReader reader(path);
        ++m_decodes;
        const QImage image = reader.read();
        if (!image.isNull()) {
            // Cover the box and crop what sticks out.
            const QImage scaled = image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // A 400 × 200 file becomes 200 × 100 for a box of 100 × 100, and the crop starts 50
            // pixels from the left.
            fitted = scaled.copy((scaled.width() - box.width()) / 2,
                                 (scaled.height() - box.height()) / 2,
                                 box.width(),
                                 box.height());
        }
    }
    // A null image is stored too, so an unreadable file is not opened again at each paint while
    // its entry stays in the cache.
    m_pictures.insert(key, new QImage(fitted));
    return fitted;
}

FeedbackTextInput::FeedbackTextInput(QWidget* parent)
    : QTextEdit(parent)
    , m_pictures(new FeedbackPictureObject(this))
{
    setAcceptRichText(false);
    document()->documentLayout()->registerHandler(FeedbackPictureObject::kObjectType, m_pictures);
    connect(document(), &QTextDocument::contentsChanged, this, &FeedbackTextInput::onContentsChanged);
    // Text typed beside a picture must not take on the picture's format.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (currentCharFormat().objectType() != QTextFormat::NoObject)
            setCurrentCharFormat(QTextCharFormat());
    });
}

QString FeedbackTextInput::text() const
{
    QString result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            result += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != FeedbackPictureObject::kObjectType) {
                result += fragment.text();
                continue;
            }
            // Neighbouring pictures of one path have equal formats and can share a fragment, so
            // each object character gets a tag of its own.
            for (const QChar c : fragment.text())
                result += c == kObjectChar ? tagOf(pathOf(format)) : QString(c);
        }
    }
    return result;
}

void FeedbackTextInput::setText(const QString& text)
{
    rebuild(text, text.size());
}

void FeedbackTextInput::clearText()
{
    // The paths in m_picked stay remembered.
    rebuild(QString(), 0);
}

void FeedbackTextInput::addPicture(const QString& path)
{
    m_picked.insert(path);
    // text() writes the existing pictures out as tags, so the rebuild restores them along with the
    // new one.
    const QString all = text() + tagOf(path);
    rebuild(all, all.size());
}

int FeedbackTextInput::pictureCount() const
{
    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == FeedbackPictureObject::kObjectType)
                count += int(it.fragment().text().count(kObjectChar));
        }
    }
    return count;
}

// After "ab" and a picture of "/p.png", document position 3 is offset 14, as the tag is 4 + 6 + 2
// characters long.
qsizetype FeedbackTextInput::textOffset(int documentPosition) const
{
    // The text before the position, tags written out, is as long as the offset in the plain text.
    qsizetype offset = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool picture = fragment.charFormat().objectType() == FeedbackPictureObject::kObjectType;
            for (int i = 0; i < fragment.length(); ++i) {
                if (fragment.position() + i >= documentPosition)
                    return offset;
                offset += picture && fragment.text().at(i) == kObjectChar
                                  ? tagOf(pathOf(fragment.charFormat())).size()
                                  : 1;
            }
        }
        if (block.next().isValid()) {
            // A position at the end of a block lies before its line break, which must not be
            // counted yet.
            if (block.next().position() > documentPosition)
                return offset;
            ++offset;
        }
    }
    return offset;
}

void FeedbackTextInput::onContentsChanged()
{
    if (m_rebuilding)
        return;
    // A tag typed or pasted as text turns into a picture once it is finished.
    const QString plain = document()->toPlainText();
    // Pictures already converted are object characters here, so they do not start another rebuild.
    const qsizetype start = plain.indexOf(QLatin1String(FeedbackRules::kTagStart));
    if (start < 0 || plain.indexOf(QLatin1String(FeedbackRules::kTagEnd), start) < 0)
        return;
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // Rebuilt once the edit that finished the tag is over; the text is read then, not now.
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_rebuildQueued = false;
                // Both arguments are taken from the old document before rebuild() clears it.
                rebuild(text(), textOffset(textCursor().position()));
            },
            Qt::QueuedConnection);
}

// Maps caret, an offset in the tagged text, to a document position while the spans are inserted. A
// caret on a span's start lands before it, one within a text span splits the insertion, and one
// within a picture's tag moves to just behind the picture. Past the last span it goes to the end.
void FeedbackTextInput::rebuild(const QString& text, qsizetype caret)
{
    // Clearing and inserting emit contentsChanged; the flag keeps onContentsChanged() from queuing
    // another rebuild for them.
    m_rebuilding = true;
    document()->clear();
    QTextCursor cursor(document());
    int caretPosition = -1;
    for (const FeedbackSpan& span : FeedbackImageSpanBuilder::build(text)) {
        if (caretPosition < 0 && caret <= span.position)
            caretPosition = cursor.position();
        if (span.kind == FeedbackSpan::Kind::Text) {
            if (caretPosition < 0 && caret < span.position + span.sourceLength) {
                // Caret 3 in a text span that starts at 2 inserts one character, notes the
                // position, then inserts the rest.
                cursor.insertText(span.text.left(caret - span.position), QTextCharFormat());
                caretPosition = cursor.position();
                cursor.insertText(span.text.mid(caret - span.position), QTextCharFormat());
            } else {
                cursor.insertText(span.text, QTextCharFormat());
            }
            continue;
        }
        QTextCharFormat format;
        format.setObjectType(FeedbackPictureObject::kObjectType);
        format.setProperty(FeedbackPictureObject::kPathProperty, span.text);
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
        cursor.insertText(QString(kObjectChar), format);
    }
    if (caretPosition < 0)
        caretPosition = cursor.position();
    m_rebuilding = false;
    QTextCursor place(document());
    place.setPosition(caretPosition);
    setTextCursor(place);
    setCurrentCharFormat(QTextCharFormat());
}

} // namespace orv
