#include "sheet/csv_reader.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace orv::CsvReader {
namespace {

constexpr qsizetype kChunk = 64 * 1024;

Error formatError(const QString& message)
{
    return Error{int(SheetError::Format), message};
}

Error limitError(const QString& message)
{
    return Error{int(SheetError::Limit), message};
}

Error cancelledError()
{
    return Error{int(SheetError::Cancelled), QStringLiteral("the read was cancelled")};
}

/// Checks the whole text is UTF-8 in chunks, so that no copy of it is ever made in UTF-16.
std::optional<Error> checkUtf8(QByteArrayView bytes, const std::stop_token& stop)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    std::vector<QChar> buffer(static_cast<size_t>(kChunk));
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (stop.stop_requested())
            return cancelledError();
        qsizetype end = std::min(bytes.size(), at + kChunk);
        // A chunk ends before a lead byte, so that no sequence is split between two chunks.
        for (int back = 0;
             back < 3 && end < bytes.size() && end > at + 1 && (uchar(bytes[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        (void)decoder.appendToBuffer(buffer.data(), bytes.sliced(at, end - at));
        if (decoder.hasError())
            return formatError(QStringLiteral("the file is not valid UTF-8 text"));
        at = end;
    }
    return std::nullopt;
}

} // namespace

Result<ExcelSheet> read(const QByteArray& bytes, const SheetLimits& limits, std::stop_token stop)
{
    if (bytes.size() > limits.maxFileBytes)
        return limitError(QStringLiteral("the file is larger than %1 bytes").arg(limits.maxFileBytes));
    if (bytes.size() > ExcelTextStore::kMaxBytes)
        return limitError(QStringLiteral("the file is too large"));
    if (auto error = checkUtf8(bytes, stop))
        return *error;

    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        p += 3;

    auto texts = std::make_shared<ExcelTextStore>();
    ExcelSheet sheet(QStringLiteral("Sheet1"), texts);
    {
        // Every separator starts at most one field or record; quoted ones make this an upper bound.
        const auto separators = [&](char c) { return qint64(std::count(p, end, c)); };
        const qint64 lines = separators('\n') + separators('\r') + 1;
        const qint64 fields = lines + separators(',');
        sheet.reserve(qsizetype(std::min<qint64>(lines, kMaxSheetRows)),
                      qsizetype(std::min<qint64>(fields, limits.maxCells)));
    }

    std::vector<ExcelText> cells;
    QByteArray quoted;
    int row = 0;
    qint64 cellCount = 0;
    size_t width = 0;
    for (;;) {
        // One field: a slice of the text, or, once it has a quoted part, its unquoted bytes.
        const char* const start = p;
        bool inQuotes = false;
        while (p < end) {
            const char c = *p;
            if (c == ',' || c == '\n' || c == '\r')
                break;
            if (c == '"' && !inQuotes && p == start) {
                // A quoted field runs to the next quote that is not doubled.
                inQuotes = true;
                quoted.truncate(0);
                ++p;
                bool closed = false;
                while (p < end) {
                    const auto* q = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                    if (q == nullptr)
                        break;
                    quoted.append(p, q - p);
                    if (q + 1 < end && q[1] == '"') {
                        quoted.append('"');
                        p = q + 2;
                        continue;
                    }
                    p = q + 1;
                    closed = true;
                    break;
                }
                if (!closed)
                    return formatError(QStringLiteral("unterminated quoted field in record %1").arg(row + 1));
                continue;
            }
            // A quote inside a bare field, or text after a quoted part, is text.
            if (inQuotes)
                quoted.append(c);
            ++p;
        }
        if (cells.size() >= size_t(kMaxSheetColumns))
            return limitError(
                    QStringLiteral("record %1 has more than %2 fields").arg(row + 1).arg(kMaxSheetColumns));
        cells.push_back(texts->add(inQuotes ? QByteArrayView(quoted) : QByteArrayView(start, p - start)));
        if (p < end && *p == ',') {
            ++p;
            continue;
        }
        if (row >= kMaxSheetRows)
            return limitError(QStringLiteral("the file has more than %1 records").arg(kMaxSheetRows));
        cellCount += qint64(cells.size());
        if (cellCount > limits.maxCells)
            return limitError(QStringLiteral("the file has more than %1 fields").arg(limits.maxCells));
        if (row % 1024 == 0 && stop.stop_requested())
            return cancelledError();
        width = std::max(width, cells.size());
        sheet.appendRow(row++, cells);
        cells.clear();
        if (p == end)
            break;
        p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        if (p == end)
            break;
    }
    // The grid shows every record as wide as the widest.
    if (qint64(row) * qint64(width) > limits.maxCells)
        return limitError(QStringLiteral("the file has more than %1 fields").arg(limits.maxCells));
    return sheet;
}

} // namespace orv::CsvReader
