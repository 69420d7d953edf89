#pragma once

#include "model/custom_data.h"

#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include <optional>
#include <vector>

class QTextDocument;

namespace orv {

/// A serial number or quote inside the editor's text: one object character drawn as a tinted chip that
/// carries its part, so caret, selection and deletion treat it as one unit and each document keeps its
/// own parts. The document never holds the marker characters of the stored form.
class TypedTextSpan : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kObjectType = QTextFormat::UserObject + 18;
    static constexpr QRgb kQuoteTint = 0xFFFFE4E4;
    static constexpr QRgb kSerialTint = 0xFFE6F0FF;
    static constexpr double kLeftPadding = 2;
    static constexpr double kRightPadding = 3;
    static constexpr double kCornerRadius = 2;

    using QObject::QObject;

    /// Draws the chips of `document` from now on; the handler belongs to the document.
    static void install(QTextDocument* document);

    /// The format of a chip for `part` showing `text`, over the document's character format `base`.
    [[nodiscard]] static QTextCharFormat
    chipFormat(const CustomData& part, const QString& text, const QTextCharFormat& base = {});
    [[nodiscard]] static bool isChip(const QTextFormat& format);
    /// `format` without anything that makes a chip.
    [[nodiscard]] static QTextCharFormat plainFormat(const QTextCharFormat& format);
    /// The part of a chip format; none for any other format.
    [[nodiscard]] static std::optional<CustomData> partOf(const QTextFormat& format);
    [[nodiscard]] static QString textOf(const QTextFormat& format);

    /// The parts of the whole text: each stretch of plain text a new fixed-text part, each chip its part.
    /// A text without parts gives one fixed-text part holding `emptyText`.
    [[nodiscard]] static std::vector<CustomData> parts(const QTextDocument* document,
                                                       const QString& emptyText = {});
    /// The text between two positions as a user reads it: chips give their shown text.
    [[nodiscard]] static QString plainText(const QTextDocument* document, int start, int end);
    /// The chip at a document position, when there is one.
    [[nodiscard]] static std::optional<CustomData> partAt(const QTextDocument* document, int position);

    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter,
                    const QRectF& rect,
                    QTextDocument* document,
                    int positionInDocument,
                    const QTextFormat& format) override;
};

} // namespace orv
