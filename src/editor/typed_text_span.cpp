/*
 * Places typed parts in a QTextDocument as single object characters and reads them back. The part
 * and its marker-free text are stored in two custom properties of the character format, so the
 * handler object holds no state of its own. The layout asks intrinsicSize for the room a chip
 * takes and drawObject to paint it, which needs install to have run on that document first. In the
 * other direction, the text is walked fragment by fragment and split into chips and plain
 * stretches.
 */
#include "editor/typed_text_span.h"

#include "model/typed_text_codec.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>

namespace orv {

namespace {

// Ids above QTextFormat::UserProperty are left to applications by Qt, so these two cannot clash
// with its own properties.
constexpr int kPartProperty = QTextFormat::UserProperty + 1;
constexpr int kTextProperty = QTextFormat::UserProperty + 2;

QFont chipFont(const QTextDocument* document, const QTextFormat& format)
{
    // Font attributes the format does not set come from the document's default font. Measuring and
    // drawing both use this font, so the box width fits the text drawn in it.
    return format.toCharFormat().font().resolve(document->defaultFont());
}

/// Calls `visit(text, format)` for each stretch of one format between two positions; paragraph breaks
/// come as "\n" with an empty format.
template <typename Visit>
void forEachStretch(const QTextDocument* document, int start, int end, Visit visit)
{
    const QTextBlock first = document->findBlock(start);
    for (QTextBlock block = first; block.isValid() && block.position() < end; block = block.next()) {
        // The break comes before each block but the first. With blocks "ab" and "cd" starting at 0
        // and 3, the range 1 to 4 gives "b", "\n" and "c".
        if (block != first)
            visit(QStringLiteral("\n"), QTextCharFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                visit(fragment.text().mid(from - fragment.position(), to - from), fragment.charFormat());
        }
    }
}

QString readable(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // A soft line break inside a paragraph is stored as one separator character and read as a
        // newline. An object character that gets here stands for no chip and is dropped.
        if (c == QChar::LineSeparator)
            result.append(u'\n');
        else if (c != QChar::ObjectReplacementCharacter)
            result.append(c);
    }
    return result;
}

} // namespace

void TypedTextSpan::install(QTextDocument* document)
{
    auto* handler = new TypedTextSpan(document);
    // The handler is a child of the document and goes with it. The registration sits in the layout
    // the document has now; a layout set later would need its own.
    document->documentLayout()->registerHandler(kObjectType, handler);
}

QTextCharFormat
TypedTextSpan::chipFormat(const CustomData& part, const QString& text, const QTextCharFormat& base)
{
    QTextCharFormat format = base;
    format.setObjectType(kObjectType);
    format.setProperty(kPartProperty, QVariant::fromValue(part));
    // Markers are the stored form only; a chip shows its text without them.
    format.setProperty(kTextProperty, TypedTextCodec::removeMarkers(text));
    // Aligned on the baseline, the box reaches below it by the font's descent, so the chip's text
    // lines up with its neighbours.
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    return format;
}

bool TypedTextSpan::isChip(const QTextFormat& format)
{
    return format.objectType() == kObjectType && format.hasProperty(kPartProperty);
}

QTextCharFormat TypedTextSpan::plainFormat(const QTextCharFormat& format)
{
    QTextCharFormat result = format;
    result.clearProperty(QTextFormat::ObjectType);
    result.clearProperty(kPartProperty);
    result.clearProperty(kTextProperty);
    result.clearProperty(QTextFormat::TextVerticalAlignment);
    return result;
}

std::optional<CustomData> TypedTextSpan::partOf(const QTextFormat& format)
{
    if (!isChip(format))
        return std::nullopt;
    return format.property(kPartProperty).value<CustomData>();
}

QString TypedTextSpan::textOf(const QTextFormat& format)
{
    return isChip(format) ? format.stringProperty(kTextProperty) : QString();
}

std::vector<CustomData> TypedTextSpan::parts(const QTextDocument* document, const QString& emptyText)
{
    std::vector<CustomData> result;
    QString plain;
    const auto flush = [&] {
        // Two chips side by side have no text between them, and no empty part is added.
        if (!plain.isEmpty())
            result.push_back(TypedTextCodec::fixedText(plain));
        plain.clear();
    };
    // characterCount includes the final paragraph separator, so 1 is taken off; an empty document
    // gives the range 0 to 0 and no visit. "No. ", a chip and "x" give three parts: fixed text,
    // the chip's part, fixed text.
    forEachStretch(document,
                   0,
                   document->characterCount() - 1,
                   [&](const QString& text, const QTextCharFormat& format) {
                       const auto part = partOf(format);
                       if (!part) {
                           plain += readable(text);
                           return;
                       }
                       // Equal chips may share one fragment; each object character is one chip.
                       for (const QChar c : text) {
                           if (c == QChar::ObjectReplacementCharacter) {
                               flush();
                               result.push_back(*part);
                           } else {
                               // A letter that merely carries a chip's format counts as plain
                               // text.
                               plain += readable(QString(c));
                           }
                       }
                   });
    flush();
    if (result.empty())
        result.push_back(TypedTextCodec::fixedText(emptyText));
    return result;
}

QString TypedTextSpan::plainText(const QTextDocument* document, int start, int end)
{
    QString result;
    forEachStretch(document, start, end, [&](const QString& text, const QTextCharFormat& format) {
        if (!isChip(format)) {
            result += readable(text);
            return;
        }
        for (const QChar c : text)
            result += c == QChar::ObjectReplacementCharacter ? textOf(format) : readable(QString(c));
    });
    return result;
}

std::optional<CustomData> TypedTextSpan::partAt(const QTextDocument* document, int position)
{
    if (position < 0 || position >= document->characterCount() - 1
        || document->characterAt(position) != QChar::ObjectReplacementCharacter)
        return std::nullopt;
    const QTextBlock block = document->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return partOf(fragment.charFormat());
    }
    return std::nullopt;
}

QSizeF TypedTextSpan::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    const QFontMetricsF metrics(chipFont(document, format));
    return {metrics.horizontalAdvance(textOf(format)) + kLeftPadding + kRightPadding, metrics.height()};
}

void TypedTextSpan::drawObject(
        QPainter* painter, const QRectF& rect, QTextDocument* document, int, const QTextFormat& format)
{
    const auto part = partOf(format);
    if (!part)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    // A part without a source counts as fixed text and so gets the serial tint.
    const bool quote = part->from.value_or(CustomData::kFixedText) == CustomData::kQuote;
    painter->fillPath(box, QColor::fromRgba(quote ? kQuoteTint : kSerialTint));
    const QFont font = chipFont(document, format);
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    const QTextCharFormat charFormat = format.toCharFormat();
    painter->setPen(charFormat.hasProperty(QTextFormat::ForegroundBrush) ? charFormat.foreground().color()
                                                                         : painter->pen().color());
    // drawText places text by its baseline, so the line is centred first: in a box 20 high, a font
    // of height 16 and ascent 12 has its baseline 2 + 12 = 14 below the top.
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPointF(rect.left() + kLeftPadding, baseline), textOf(format));
    painter->restore();
}

} // namespace orv
