#include "sheet/csv_reader.h"

#include <QStringDecoder>

namespace orv::CsvReader {

Result<std::vector<QStringList>> parse(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Error{1, QStringLiteral("the file is not valid UTF-8 text")};
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<QStringList> records;
    QStringList record;
    QString field;
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool fieldQuoted = false;
    const auto endField = [&] {
        record.append(field);
        field.clear();
        fieldQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record = QStringList();
    };
    bool atRecordStart = true;
    while (i < size) {
        const QChar c = text.at(i);
        atRecordStart = false;
        if (c == u'"' && field.isEmpty() && !fieldQuoted) {
            // A quoted field runs to the next quote that is not doubled.
            fieldQuoted = true;
            ++i;
            bool closed = false;
            while (i < size) {
                const QChar q = text.at(i);
                if (q == u'"') {
                    if (i + 1 < size && text.at(i + 1) == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field.append(q);
                ++i;
            }
            if (!closed) {
                return Error{
                        2, QStringLiteral("unterminated quoted field in record %1").arg(records.size() + 1)};
            }
            continue;
        }
        if (c == u',') {
            endField();
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            endRecord();
            atRecordStart = true;
            i += (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') ? 2 : 1;
        } else {
            field.append(c);
            ++i;
        }
    }
    if (!atRecordStart || records.empty())
        endRecord();
    return records;
}

} // namespace orv::CsvReader
