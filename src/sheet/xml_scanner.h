#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

namespace orv {

/// Byte-wise equality, inline: the scanner's callers compare names millions of times per sheet.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

/// A fast pull reader for UTF-8 XML that spreadsheet programs write: elements, attributes, text, character
/// references, CDATA, comments and processing instructions. It reads its device in chunks and keeps only the
/// current tag. Anything it does not take for certain (a document type declaration, another encoding, a
/// mismatched or unclosed tag, an unknown entity) is a failure, never a guess; the caller then reads the part
/// with a full XML reader.
class XmlScanner
{
public:
    enum class Token
    {
        Start,
        End,
        EndOfDocument,
        Failed,
    };

    explicit XmlScanner(QIODevice& device);

    /// The next element boundary; text, comments and processing instructions between them are skipped.
    /// A self-closing element gives Start only, with `selfClosing()` true.
    Token next();

    /// Local name (prefix dropped) of the current Start or End.
    [[nodiscard]] QByteArrayView name() const { return m_name; }

    [[nodiscard]] bool selfClosing() const { return m_selfClosing; }

    /// The raw value of an attribute of the current Start by local name; valid until the next call.
    [[nodiscard]] std::optional<QByteArrayView> attribute(QByteArrayView localName) const;

    /// After a Start: the element's text up to its end tag, which is consumed. Fails on a child element.
    [[nodiscard]] std::optional<QString> text();

    /// As `text`, in UTF-8 as the document holds it (references resolved, line ends made LF): the bytes stay
    /// valid until the next call, so a value costs no allocation of its own.
    [[nodiscard]] std::optional<QByteArrayView> textBytes();

    /// After a Start: skips the element with everything in it.
    [[nodiscard]] bool skip();

    [[nodiscard]] const QString& error() const { return m_error; }

private:
    /// Makes at least `count` unread bytes available unless the input ends first.
    bool fill(qsizetype count);
    /// The offset of `needle` at or after `from` in the unread bytes, reading more as needed; −1 at the end.
    qsizetype find(QByteArrayView needle, qsizetype from);
    bool readTag();
    bool skipMarkup();
    Token fail(const QString& message);
    bool appendText(QByteArrayView raw, QByteArray& out);

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_started = false;
    QByteArrayView m_name;
    bool m_selfClosing = false;
    std::vector<std::pair<QByteArrayView, QByteArrayView>> m_attributes;
    std::vector<std::string> m_open;
    /// The decoded text of the last `textBytes` that could not be given straight from the buffer.
    QByteArray m_text;
    size_t m_depth = 0;
    QString m_error;
};

} // namespace orv
