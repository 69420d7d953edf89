#include "sheet/xlsx_reader.h"

#include "sheet/xml_scanner.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace orv::XlsxReader {
namespace {

constexpr auto kTransitionalMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

/// Thrown inside the reader only; `read` turns it into its error.
struct ReadFailure
{
    SheetError code;
    QString message;
};

[[noreturn]] void fail(const QString& message)
{
    throw ReadFailure{SheetError::Format, message};
}

[[noreturn]] void failLimit(const QString& message)
{
    throw ReadFailure{SheetError::Limit, message};
}

ReadFailure cancelled()
{
    return ReadFailure{SheetError::Cancelled, QStringLiteral("the read was cancelled")};
}

/// The open package with the byte budget shared by all of its entries.
class Package
{
public:
    Package(const QByteArray& bytes, Pass pass, const Limits& limits, std::stop_token stop)
        : m_pass(pass)
        , m_limits(limits)
        , m_stop(std::move(stop))
    {
        if (bytes.size() > m_limits.maxFileBytes)
            failLimit(QStringLiteral("the package is larger than %1 bytes").arg(m_limits.maxFileBytes));
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
        if (source == nullptr) {
            zip_error_fini(&error);
            fail(QStringLiteral("cannot read the package"));
        }
        m_zip = zip_open_from_source(source, ZIP_RDONLY | (pass == Pass::Strict ? ZIP_CHECKCONS : 0), &error);
        if (m_zip == nullptr) {
            const QString reason = QString::fromUtf8(zip_error_strerror(&error));
            zip_source_free(source);
            zip_error_fini(&error);
            fail(QStringLiteral("not a zip package: ") + reason);
        }
        zip_error_fini(&error);
        if (zip_get_num_entries(m_zip, 0) > m_limits.maxEntries) {
            zip_discard(m_zip);
            m_zip = nullptr;
            failLimit(QStringLiteral("the package holds too many entries"));
        }
    }

    ~Package()
    {
        if (m_zip != nullptr)
            zip_discard(m_zip);
    }

    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    [[nodiscard]] bool has(const QString& name) const { return locate(name) >= 0; }

    [[nodiscard]] zip_int64_t locate(const QString& name) const
    {
        const QByteArray utf8 = name.toUtf8();
        const zip_flags_t flags = m_pass == Pass::Lenient ? ZIP_FL_NOCASE : 0;
        return zip_name_locate(m_zip, utf8.constData(), flags);
    }

    [[nodiscard]] zip_t* zip() const { return m_zip; }

    [[nodiscard]] const Limits& limits() const { return m_limits; }

    [[nodiscard]] bool stopRequested() const { return m_stop.stop_requested(); }

    void checkStop() const
    {
        if (m_stop.stop_requested())
            throw cancelled();
    }

    /// Counts inflated bytes against the package budget; fails once it is spent.
    void spend(qint64 bytes)
    {
        m_spent += bytes;
        if (m_spent > m_limits.maxTotalBytes)
            failLimit(QStringLiteral("the package inflates beyond %1 bytes").arg(m_limits.maxTotalBytes));
    }

private:
    zip_t* m_zip = nullptr;
    Pass m_pass;
    Limits m_limits;
    std::stop_token m_stop;
    qint64 m_spent = 0;
};

/// One entry of the package, inflated as it is read, within the size and ratio bounds.
class EntryDevice : public QIODevice
{
public:
    EntryDevice(Package& package, const QString& name)
        : m_package(package)
        , m_name(name)
    {
        package.checkStop();
        const zip_int64_t index = package.locate(name);
        if (index < 0)
            fail(QStringLiteral("missing part %1").arg(name));
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(package.zip(), index, 0, &stat) != 0)
            fail(QStringLiteral("cannot read part %1").arg(name));
        if ((stat.valid & ZIP_STAT_SIZE) != 0) {
            if (qint64(stat.size) > package.limits().maxEntryBytes)
                failLimit(QStringLiteral("part %1 is too large").arg(name));
            m_declared = qint64(stat.size);
        }
        m_compressed = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? qint64(stat.comp_size) : 0;
        m_file = zip_fopen_index(package.zip(), index, 0);
        if (m_file == nullptr)
            fail(QStringLiteral("cannot open part %1: %2")
                         .arg(name, QString::fromUtf8(zip_strerror(package.zip()))));
        open(QIODevice::ReadOnly);
    }

    ~EntryDevice() override
    {
        if (m_file != nullptr)
            zip_fclose(m_file);
    }

    [[nodiscard]] bool isSequential() const override { return true; }

    /// The size the package states for the inflated entry; 0 when it states none.
    [[nodiscard]] qint64 declaredSize() const { return m_declared; }

    /// What the entry will likely inflate to, for making room ahead: its stated size, unless that is far
    /// beyond what its compressed bytes hold in the XML of real workbooks.
    [[nodiscard]] qint64 expectedSize() const
    {
        return std::min(m_declared, std::max<qint64>(m_compressed, 1) * 32);
    }

    /// Throws the reason reading stopped early, if it did.
    void check() const
    {
        if (m_failure)
            throw *m_failure;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_failure)
            return -1;
        if (m_package.stopRequested()) {
            m_failure = cancelled();
            return -1;
        }
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (got < 0) {
            m_failure = ReadFailure{SheetError::Format,
                                    QStringLiteral("part %1 is damaged: %2")
                                            .arg(m_name, QString::fromUtf8(zip_file_strerror(m_file)))};
            return -1;
        }
        m_read += got;
        const Limits& limits = m_package.limits();
        if (m_read > limits.maxEntryBytes) {
            m_failure = ReadFailure{
                    SheetError::Limit,
                    QStringLiteral("part %1 inflates beyond %2 bytes").arg(m_name).arg(limits.maxEntryBytes)};
            return -1;
        }
        if (m_read > limits.ratioFloorBytes && m_read > limits.maxRatio * std::max<qint64>(m_compressed, 1)) {
            m_failure = ReadFailure{
                    SheetError::Limit,
                    QStringLiteral("part %1 inflates too far for its compressed size").arg(m_name)};
            return -1;
        }
        try {
            m_package.spend(got);
        } catch (const ReadFailure& failure) {
            m_failure = failure;
            return -1;
        }
        return got;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Package& m_package;
    QString m_name;
    zip_file_t* m_file = nullptr;
    qint64 m_compressed = 0;
    qint64 m_declared = 0;
    qint64 m_read = 0;
    std::optional<ReadFailure> m_failure;
};

/// A streaming XML reader over one entry that refuses document type declarations, so no entity is ever
/// expanded, and reports damaged input as a failure.
class PartReader
{
public:
    PartReader(Package& package, const QString& name)
        : m_device(package, name)
        , m_xml(&m_device)
        , m_name(name)
    {}

    QXmlStreamReader& xml() { return m_xml; }

    QXmlStreamReader::TokenType next()
    {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("part %1 declares a document type").arg(m_name));
        if (token == QXmlStreamReader::Invalid)
            check();
        return token;
    }

    /// The text of the current element, failing on damaged input.
    QString text()
    {
        QString result = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
        check();
        return result;
    }

    void skip()
    {
        m_xml.skipCurrentElement();
        check();
    }

    [[nodiscard]] bool atEnd() const { return m_xml.atEnd(); }

    [[nodiscard]] qint64 declaredSize() const { return m_device.declaredSize(); }

private:
    void check()
    {
        m_device.check();
        if (m_xml.hasError())
            fail(QStringLiteral("part %1: %2").arg(m_name, m_xml.errorString()));
    }

    EntryDevice m_device;
    QXmlStreamReader m_xml;
    QString m_name;
};

struct Relationship
{
    QString type;
    QString target;
};

/// The folder of a part name, with a trailing "/" ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

/// A relationship target as a part name: absolute targets start at the package root, others at `base`.
QString resolveTarget(const QString& base, const QString& target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : base + target;
    path = QDir::cleanPath(path);
    if (path.startsWith(QLatin1String("../")) || path == QLatin1String(".."))
        fail(QStringLiteral("relationship target %1 leaves the package").arg(target));
    return path;
}

QHash<QString, Relationship> readRelationships(Package& package, const QString& relsPart)
{
    QHash<QString, Relationship> result;
    PartReader reader(package, relsPart);
    while (!reader.atEnd()) {
        if (reader.next() != QXmlStreamReader::StartElement || reader.xml().name() != u"Relationship")
            continue;
        const auto attributes = reader.xml().attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        result.insert(attributes.value(QLatin1String("Id")).toString(),
                      Relationship{attributes.value(QLatin1String("Type")).toString(),
                                   attributes.value(QLatin1String("Target")).toString()});
    }
    return result;
}

/// The relationship whose type ends in "/" + `kind` (both transitional and strict types end alike).
std::optional<Relationship> findByType(const QHash<QString, Relationship>& relationships, const QString& kind)
{
    const QString suffix = QLatin1Char('/') + kind;
    for (auto it = relationships.cbegin(); it != relationships.cend(); ++it) {
        if (it->type.endsWith(suffix))
            return *it;
    }
    return std::nullopt;
}

/// Undoes the "_xHHHH_" escapes that OOXML uses for characters XML cannot carry.
QString unescapeOoxml(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                result.append(QChar(code));
                i += 6;
                continue;
            }
        }
        result.append(text.at(i));
    }
    return result;
}

/// The joined text of a string item (<si> or <is>): plain <t> or rich-text runs, phonetic runs left out.
QString readStringItem(PartReader& reader)
{
    QString result;
    const QString end = reader.xml().name().toString();
    while (!reader.atEnd()) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::EndElement && reader.xml().name() == end)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.xml().name();
        if (name == u"t")
            result += reader.text();
        else if (name == u"rPh" || name == u"phoneticPr")
            reader.skip();
    }
    return unescapeOoxml(std::move(result));
}

/// The joined UTF-8 text of a string item read by the scanner, into `joined`; false when the scanner gave
/// up. The "_xHHHH_" escapes are left for the caller.
bool scanStringItem(XmlScanner& xml, QByteArrayView end, QByteArray& joined)
{
    joined.truncate(0);
    if (xml.selfClosing())
        return true;
    for (;;) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::End && sameBytes(xml.name(), end))
            return true;
        if (token == XmlScanner::Token::Failed || token == XmlScanner::Token::EndOfDocument)
            return false;
        if (token != XmlScanner::Token::Start)
            continue;
        if (sameBytes(xml.name(), "t")) {
            const auto part = xml.textBytes();
            if (!part)
                return false;
            joined.append(*part);
        } else if (sameBytes(xml.name(), "rPh") || sameBytes(xml.name(), "phoneticPr")) {
            if (!xml.skip())
                return false;
        }
    }
}

enum class DateKind
{
    None,
    Date,
    Time,
    DateTime,
};

/// Which date parts a number format shows: its first section's letters outside quotes, escapes and
/// colour or locale brackets; "m" means minutes when hours or seconds are shown too.
DateKind dateKindOfCode(const QString& code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inner = code.mid(i + 1, (close < 0 ? code.size() : close) - i - 1).toLower();
            if (!inner.isEmpty() && (inner.at(0) == u'h' || inner.at(0) == u'm' || inner.at(0) == u's')
                && inner.count(inner.at(0)) == inner.size())
                time = true;
            i = close < 0 ? code.size() : close;
        } else if (code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 4;
        } else if (code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 2;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    if (month && !time)
        date = true;
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    return time ? DateKind::Time : DateKind::None;
}

DateKind dateKindOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

/// The date kind of each cell style index (cellXfs order).
std::vector<DateKind> readStyles(Package& package, const QString& part)
{
    QHash<int, QString> customFormats;
    std::vector<DateKind> result;
    PartReader reader(package, part);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        const auto token = reader.next();
        const auto name = reader.xml().name();
        if (token == QXmlStreamReader::EndElement && name == u"cellXfs") {
            inCellXfs = false;
        } else if (token == QXmlStreamReader::StartElement) {
            if (name == u"numFmt") {
                const auto attributes = reader.xml().attributes();
                customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                     attributes.value(QLatin1String("formatCode")).toString());
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                const int id = reader.xml().attributes().value(QLatin1String("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                result.push_back(custom != customFormats.cend() ? dateKindOfCode(*custom)
                                                                : dateKindOfBuiltIn(id));
            }
        }
    }
    return result;
}

char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    return char16_t(uchar(c));
}

QString toText(QStringView text)
{
    return text.toString();
}

QString toText(QByteArrayView text)
{
    return QString::fromLatin1(text);
}

/// A decimal integer with optional sign and surrounding blanks; 0 and !ok when it is none.
template <typename View>
qint64 parseInteger(const View& text, bool* ok)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && unit(text[i]) == u' ')
        ++i;
    while (end > i && unit(text[end - 1]) == u' ')
        --end;
    const bool negative = i < end && unit(text[i]) == u'-';
    if (negative || (i < end && unit(text[i]) == u'+'))
        ++i;
    qint64 value = 0;
    const bool any = i < end;
    for (; i < end; ++i) {
        const char16_t c = unit(text[i]);
        if (c < u'0' || c > u'9' || value > (qint64(1) << 40)) {
            if (ok)
                *ok = false;
            return 0;
        }
        value = value * 10 + (c - u'0');
    }
    if (ok)
        *ok = any;
    return negative ? -value : value;
}

enum class CellKind
{
    Number,
    Shared,
    FormulaText,
    Inline,
    Boolean,
    Error,
    Date,
    Unknown,
};

/// A cell's "t" attribute.
template <typename View>
CellKind cellKind(const View& type)
{
    static constexpr std::pair<const char*, CellKind> known[] = {{"s", CellKind::Shared},
                                                                 {"n", CellKind::Number},
                                                                 {"str", CellKind::FormulaText},
                                                                 {"inlineStr", CellKind::Inline},
                                                                 {"b", CellKind::Boolean},
                                                                 {"e", CellKind::Error},
                                                                 {"d", CellKind::Date}};
    for (const auto& [name, kind] : known) {
        const qsizetype length = qsizetype(qstrlen(name));
        if (length != type.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < length && same; ++i)
            same = unit(type[i]) == char16_t(name[i]);
        if (same)
            return kind;
    }
    return CellKind::Unknown;
}

/// A cell reference's column (0 for "A") and whether it had one.
template <typename View>
std::optional<int> columnOfReference(const View& reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = unit(reference[i]);
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c - u'a' + 1);
        else
            break;
        if (column > kMaxColumns)
            failLimit(QStringLiteral("a cell reference lies beyond the last column"));
    }
    if (i == 0)
        return std::nullopt;
    return column - 1;
}

/// Integers as a spreadsheet program stores them, which are already in their text form.
bool isPlainInteger(QByteArrayView text)
{
    const qsizetype sign = !text.isEmpty() && text[0] == '-' ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    if (digits < 1 || digits > 15)
        return false;
    // No leading zero, so "007" and "-0" take the long road to their canonical form.
    if (text[sign] == '0')
        return digits == 1 && sign == 0;
    for (qsizetype i = sign; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

/// Decimals that are already the shortest text that reads back as their number: at most 15 significant
/// digits (so no shorter text names the same double), no trailing zero after the point, no exponent, and
/// not so small that the shortest form would switch to one ("0.001" stays, "0.0002" becomes "2e-04").
bool isShortestDecimal(QByteArrayView text)
{
    qsizetype i = !text.isEmpty() && text[0] == '-' ? 1 : 0;
    const qsizetype point = text.indexOf('.', i);
    if (point < 0 || point == i || point + 1 >= text.size() || text.back() == '0')
        return false;
    qsizetype significant = 0;
    if (text[i] == '0') {
        if (point != i + 1)
            return false;
        qsizetype zeros = 0;
        while (point + 1 + zeros < text.size() && text[point + 1 + zeros] == '0')
            ++zeros;
        if (zeros > 2)
            return false;
        significant = text.size() - point - 1 - zeros;
    } else {
        significant = text.size() - i - 1;
    }
    if (significant > 15)
        return false;
    for (; i < text.size(); ++i) {
        if (i != point && (text[i] < '0' || text[i] > '9'))
            return false;
    }
    return true;
}

QByteArray numberText(double value)
{
    if (value == 0)
        return QByteArrayLiteral("0");
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e21)
        return QString::number(value, 'f', QLocale::FloatingPointShortest).toLatin1();
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

/// A text short enough for the stack: dates, times and the like.
struct ShortText
{
    char data[48];
    int size = 0;

    [[nodiscard]] QByteArrayView view() const { return QByteArrayView(data, size); }
};

ShortText dateText(double serial, bool date1904, DateKind kind)
{
    // The 1900 system counts a 29 February 1900 that never was, so serials before it start a day later.
    if (!date1904 && serial < 60)
        serial += 1;
    const qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const QDate date = epoch.addDays(days);
    const int hours = int(rest / 3600);
    const int minutes = int(rest / 60 % 60);
    const int secs = int(rest % 60);
    // Written by hand: a hundred thousand dates through QDate::toString take a noticeable part of a read.
    ShortText text;
    int written = 0;
    switch (kind) {
    case DateKind::Date:
        written = std::snprintf(
                text.data, sizeof text.data, "%04d-%02d-%02d", date.year(), date.month(), date.day());
        break;
    case DateKind::Time:
        written = std::snprintf(text.data, sizeof text.data, "%02d:%02d:%02d", hours, minutes, secs);
        break;
    default:
        written = std::snprintf(text.data,
                                sizeof text.data,
                                "%04d-%02d-%02d %02d:%02d:%02d",
                                date.year(),
                                date.month(),
                                date.day(),
                                hours,
                                minutes,
                                secs);
        break;
    }
    text.size = std::clamp(written, 0, int(sizeof text.data) - 1);
    return text;
}

/// A "d" cell's ISO 8601 text in the same forms as dates from serial numbers.
QString isoDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1Char('T')) && !trimmed.contains(QLatin1Char(' '))) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (date.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(trimmed, Qt::ISODateWithMs);
        return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : text;
    }
    QString isoText = trimmed;
    isoText.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime dateTime = QDateTime::fromString(isoText, Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return text;
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct SheetRef
{
    QString name;
    QString part;
};

struct Workbook
{
    std::vector<SheetRef> sheets;
    std::vector<ExcelText> sharedStrings;
    std::vector<DateKind> styles;
    bool date1904 = false;
};

/// What a cell's start tag says about it.
struct CellHead
{
    CellKind kind = CellKind::Number;
    /// The "t" attribute when it names no kind this reader knows.
    QByteArray unknownType;
    int style = 0;
};

/// The rows of one sheet as either reader meets them.
struct SheetState
{
    ExcelSheet* sheet = nullptr;
    /// The current row's cells that hold values, in the order they came; kept between rows so that a row
    /// costs no allocation.
    std::vector<ExcelCell> cells;
    /// Some cell of the row came left of an earlier one (the lenient pass takes it).
    bool unordered = false;
    int row = 0;
    int nextRow = 0;
    bool inRow = false;
    int nextColumn = 0;
    /// Columns of the widest row so far, and how many rows hold cells.
    qint64 width = 0;
    qint64 filledRows = 0;
};

class Reader
{
public:
    Reader(const QByteArray& bytes, Pass pass, const Limits& limits, std::stop_token stop)
        : m_package(bytes, pass, limits, std::move(stop))
        , m_pass(pass)
        , m_limits(limits)
        , m_texts(std::make_shared<ExcelTextStore>())
    {}

    ExcelData read()
    {
        const Workbook book = readWorkbook();
        ExcelData data;
        data.sheets.reserve(book.sheets.size());
        for (const SheetRef& sheet : book.sheets)
            data.sheets.push_back(readSheet(book, sheet));
        return data;
    }

private:
    [[nodiscard]] bool lenient() const { return m_pass == Pass::Lenient; }

    /// Keeps a cell's text in the workbook's store.
    ExcelText keep(QByteArrayView utf8)
    {
        if (!m_texts->fits(utf8.size()))
            failLimit(QStringLiteral("the workbook's texts are too large"));
        return m_texts->add(utf8);
    }

    /// As `keep`, undoing OOXML's "_xHHHH_" escapes first.
    ExcelText keepEscaped(QByteArrayView utf8)
    {
        if (!utf8.contains("_x"))
            return keep(utf8);
        return keep(unescapeOoxml(QString::fromUtf8(utf8)).toUtf8());
    }

    QString workbookPart()
    {
        const QString fallback = QStringLiteral("xl/workbook.xml");
        if (!m_package.has(QStringLiteral("_rels/.rels"))) {
            if (!lenient())
                fail(QStringLiteral("missing part _rels/.rels"));
            return fallback;
        }
        const auto root = readRelationships(m_package, QStringLiteral("_rels/.rels"));
        if (const auto office = findByType(root, QStringLiteral("officeDocument")))
            return resolveTarget(QString(), office->target);
        if (!lenient())
            fail(QStringLiteral("the package names no workbook"));
        return fallback;
    }

    Workbook readWorkbook()
    {
        Workbook book;
        const QString part = workbookPart();

        struct Listed
        {
            QString name;
            QString id;
            QString sheetId;
        };

        std::vector<Listed> listed;
        {
            PartReader reader(m_package, part);
            while (!reader.atEnd()) {
                if (reader.next() != QXmlStreamReader::StartElement)
                    continue;
                const auto name = reader.xml().name();
                if (name == u"workbook") {
                    if (!lenient() && reader.xml().namespaceUri() != QLatin1String(kTransitionalMain))
                        fail(QStringLiteral("the workbook is not in the transitional namespace"));
                } else if (name == u"workbookPr") {
                    const auto value = reader.xml().attributes().value(QLatin1String("date1904"));
                    book.date1904 = value == u"1" || value == u"true";
                } else if (name == u"sheet") {
                    if (qint64(listed.size()) >= m_limits.maxSheets)
                        failLimit(QStringLiteral("the workbook has more than %1 sheets")
                                          .arg(m_limits.maxSheets));
                    Listed sheet;
                    const auto attributes = reader.xml().attributes();
                    for (const QXmlStreamAttribute& attribute : attributes) {
                        if (attribute.name() == u"name")
                            sheet.name = attribute.value().toString();
                        else if (attribute.name() == u"sheetId")
                            sheet.sheetId = attribute.value().toString();
                        else if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                            sheet.id = attribute.value().toString();
                    }
                    listed.push_back(std::move(sheet));
                }
            }
        }

        const QString rels = relsOf(part);
        QHash<QString, Relationship> relationships;
        if (m_package.has(rels))
            relationships = readRelationships(m_package, rels);
        else if (!lenient())
            fail(QStringLiteral("missing part %1").arg(rels));
        const QString base = folderOf(part);

        // Each sheet has a part of its own; a package whose sheets share one would be read once per sheet.
        QSet<QString> parts;
        for (Listed& sheet : listed) {
            const auto found = relationships.constFind(sheet.id);
            QString sheetPart;
            if (found != relationships.cend()) {
                sheetPart = resolveTarget(base, found->target);
            } else if (lenient()) {
                sheetPart =
                        base + QStringLiteral("worksheets/sheet") + sheet.sheetId + QStringLiteral(".xml");
            } else {
                fail(QStringLiteral("sheet %1 has no part").arg(sheet.name));
            }
            if (lenient() && !m_package.has(sheetPart)) {
                book.sheets.push_back(SheetRef{sheet.name, QString()});
                continue;
            }
            if (parts.contains(sheetPart))
                fail(QStringLiteral("two sheets share the part %1").arg(sheetPart));
            parts.insert(sheetPart);
            book.sheets.push_back(SheetRef{sheet.name, sheetPart});
        }

        const auto strings = findByType(relationships, QStringLiteral("sharedStrings"));
        QString stringsPart = strings ? resolveTarget(base, strings->target) : QString();
        if (stringsPart.isEmpty() && lenient())
            stringsPart = base + QStringLiteral("sharedStrings.xml");
        if (!stringsPart.isEmpty() && (!lenient() || m_package.has(stringsPart)))
            book.sharedStrings = readSharedStrings(stringsPart);

        const auto styles = findByType(relationships, QStringLiteral("styles"));
        QString stylesPart = styles ? resolveTarget(base, styles->target) : QString();
        if (stylesPart.isEmpty() && lenient())
            stylesPart = base + QStringLiteral("styles.xml");
        if (!stylesPart.isEmpty() && (!lenient() || m_package.has(stylesPart)))
            book.styles = readStyles(m_package, stylesPart);
        return book;
    }

    /// The fast road: absent when the scanner gave up on the XML (what it kept is then dropped).
    std::optional<std::vector<ExcelText>> scanSharedStrings(const QString& part)
    {
        EntryDevice device(m_package, part);
        XmlScanner xml(device);
        std::vector<ExcelText> result;
        const qsizetype mark = m_texts->size();
        const auto failed = [&]() -> std::optional<std::vector<ExcelText>> {
            device.check();
            m_texts->truncate(mark);
            return std::nullopt;
        };
        for (;;) {
            const XmlScanner::Token token = xml.next();
            if (token == XmlScanner::Token::EndOfDocument)
                return result;
            if (token == XmlScanner::Token::Failed)
                return failed();
            if (token != XmlScanner::Token::Start)
                continue;
            if (sameBytes(xml.name(), "sst")) {
                bool ok = false;
                const qint64 count = xml.attribute("uniqueCount").value_or(QByteArrayView()).toLongLong(&ok);
                // Each item takes at least "<si/>": a count beyond that is not believed.
                const qint64 bound = std::max<qint64>(device.declaredSize() / 5, 0);
                if (ok && count > 0)
                    result.reserve(size_t(std::min({count, bound, qint64(10'000'000)})));
            } else if (sameBytes(xml.name(), "si")) {
                if (!scanStringItem(xml, "si", m_joined))
                    return failed();
                result.push_back(keepEscaped(m_joined));
            }
        }
    }

    std::vector<ExcelText> readSharedStrings(const QString& part)
    {
        if (auto scanned = scanSharedStrings(part))
            return std::move(*scanned);
        std::vector<ExcelText> result;
        PartReader reader(m_package, part);
        while (!reader.atEnd()) {
            if (reader.next() != QXmlStreamReader::StartElement)
                continue;
            if (reader.xml().name() == u"si")
                result.push_back(keep(readStringItem(reader).toUtf8()));
        }
        return result;
    }

    ExcelText trueOrFalse(bool value)
    {
        std::optional<ExcelText>& kept = value ? m_true : m_false;
        if (!kept)
            kept = keep(value ? QByteArrayView("TRUE") : QByteArrayView("FALSE"));
        return *kept;
    }

    /// The text of a cell's value (its <v>); absent for none.
    std::optional<ExcelText> valueText(const Workbook& book, const CellHead& cell, QByteArrayView value)
    {
        if (value.isEmpty() && cell.kind != CellKind::FormulaText)
            return std::nullopt;
        switch (cell.kind) {
        case CellKind::Number: {
            const DateKind kind = cell.style >= 0 && size_t(cell.style) < book.styles.size()
                                          ? book.styles[size_t(cell.style)]
                                          : DateKind::None;
            // Most numbers are stored in the very form they are shown in.
            if (kind == DateKind::None && (isPlainInteger(value) || isShortestDecimal(value)))
                return keep(value);
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok) {
                if (!lenient())
                    fail(QStringLiteral("a number cell holds %1").arg(QString::fromUtf8(value)));
                return std::nullopt;
            }
            if (kind == DateKind::None)
                return keep(numberText(number));
            return keep(dateText(number, book.date1904, kind).view());
        }
        case CellKind::Shared: {
            bool ok = false;
            const qint64 index = parseInteger(value, &ok);
            if (ok && index >= 0 && size_t(index) < book.sharedStrings.size())
                return book.sharedStrings[size_t(index)];
            if (!lenient())
                fail(QStringLiteral("shared string %1 does not exist").arg(QString::fromUtf8(value)));
            return std::nullopt;
        }
        case CellKind::FormulaText:
        case CellKind::Error:
            return keepEscaped(value);
        case CellKind::Boolean: {
            const QByteArrayView trimmed = value.trimmed();
            return trueOrFalse(trimmed == "1" || trimmed == "true");
        }
        case CellKind::Date:
            return keep(isoDateText(QString::fromUtf8(value)).toUtf8());
        case CellKind::Inline:
            return std::nullopt;
        case CellKind::Unknown:
            break;
        }
        if (!lenient())
            fail(QStringLiteral("unknown cell type %1").arg(QString::fromUtf8(cell.unknownType)));
        return keep(value);
    }

    /// `number` is the row's "r" as written, empty when absent.
    template <typename View>
    void startRow(SheetState& state, const View& number)
    {
        m_package.checkStop();
        qint64 index = state.nextRow;
        if (!number.isEmpty()) {
            bool ok = false;
            const qint64 value = parseInteger(number, &ok);
            if (!ok || value < 1)
                fail(QStringLiteral("row number %1 is out of range").arg(toText(number)));
            if (value > kMaxRows)
                failLimit(QStringLiteral("row number %1 lies beyond the last row").arg(value));
            if (value - 1 < index) {
                if (!lenient())
                    fail(QStringLiteral("row %1 is out of order").arg(value));
            } else {
                index = value - 1;
            }
        } else if (!lenient()) {
            fail(QStringLiteral("a row has no number"));
        }
        if (index > kMaxRows - 1)
            failLimit(QStringLiteral("the sheet has more than %1 rows").arg(kMaxRows));
        state.row = int(index);
        state.cells.clear();
        state.unordered = false;
        state.inRow = true;
        state.nextColumn = 0;
    }

    void endRow(SheetState& state)
    {
        if (!state.inRow)
            return;
        if (state.unordered)
            putInOrder(state);
        if (!state.cells.empty()) {
            // Every row that holds cells counts at the sheet's width, which is what the grid shows; counted
            // as the rows come, a sheet beyond the bound is refused at the row that takes it there.
            const qint64 width = std::max<qint64>(state.width, state.cells.back().column + 1);
            countCells(state.filledRows * (width - state.width) + width);
            state.width = width;
            ++state.filledRows;
        }
        state.sheet->appendCells(state.row, state.cells);
        state.nextRow = state.row + 1;
        state.inRow = false;
    }

    void placeCell(SheetState& state, std::optional<int> column, std::optional<ExcelText> text)
    {
        if (!column) {
            if (!lenient())
                fail(QStringLiteral("a cell has no reference"));
            column = state.nextColumn;
        } else if (*column < state.nextColumn && !lenient()) {
            fail(QStringLiteral("cells are out of order"));
        }
        if (*column >= kMaxColumns)
            failLimit(QStringLiteral("a cell lies beyond the last column"));
        state.nextColumn = *column + 1;
        if (!text)
            return;
        std::vector<ExcelCell>& cells = state.cells;
        if (!cells.empty() && cells.back().column >= *column)
            state.unordered = true;
        cells.push_back(ExcelCell{*column, *text});
        // Cells that name one column again and again would otherwise grow the row without end.
        if (state.unordered && cells.size() > size_t(2 * kMaxColumns))
            putInOrder(state);
    }

    /// Sorts the row's cells by column, the later of two cells in one column winning; once per row, so cells
    /// in any order cost no more than a sort.
    static void putInOrder(SheetState& state)
    {
        std::vector<ExcelCell>& cells = state.cells;
        std::stable_sort(cells.begin(), cells.end(), [](const ExcelCell& a, const ExcelCell& b) {
            return a.column < b.column;
        });
        size_t kept = 0;
        for (const ExcelCell& cell : cells) {
            if (kept > 0 && cells[kept - 1].column == cell.column)
                cells[kept - 1] = cell;
            else
                cells[kept++] = cell;
        }
        cells.resize(kept);
        state.unordered = false;
    }

    /// Makes room for the cells a sheet's <dimension> announces ("A1:J100001"), as far as its part's size
    /// can hold them; the element only informs, so a strange one is passed over.
    void reserveFor(SheetState& state, QByteArrayView dimension, qint64 partBytes)
    {
        const qsizetype colon = dimension.indexOf(':');
        if (colon < 0 || partBytes <= 0 || state.sheet->storedRowCount() > 0)
            return;
        const QByteArrayView last = dimension.sliced(colon + 1);
        qint64 columns = 0;
        qsizetype letters = 0;
        while (letters < last.size() && letters < 3 && last[letters] >= 'A' && last[letters] <= 'Z')
            columns = columns * 26 + (last[letters++] - 'A' + 1);
        bool ok = false;
        const qint64 rows = parseInteger(last.sliced(letters), &ok);
        if (letters == 0 || columns > kMaxColumns || !ok || rows < 1 || rows > kMaxRows)
            return;
        // A row takes at least "<row>" and a cell at least "<c><v>1</v></c>" in the part.
        const qint64 cells = std::min({rows * columns, partBytes / 8, m_limits.maxCells - m_cells});
        state.sheet->reserve(qsizetype(std::min(rows, partBytes / 16)),
                             qsizetype(std::max<qint64>(cells, 0)));
    }

    /// Makes room for what a part of `partBytes` is likely to hold, before any <dimension> says more: a
    /// million cells grown by doubling cost more in copies and page faults than their reading. Room that is
    /// never written is never touched, so a guess too large costs address space, not memory.
    void reserveForPart(SheetState& state, qint64 partBytes)
    {
        if (partBytes <= 0 || state.sheet->storedRowCount() > 0)
            return;
        // A cell takes some 24 bytes of XML or more ("<c r="A1"><v>1</v></c>"), a row of cells over 128.
        const qint64 cells = std::min(partBytes / 24, m_limits.maxCells - m_cells);
        const qint64 rows = std::min<qint64>(partBytes / 128, kMaxRows);
        state.sheet->reserve(qsizetype(std::max<qint64>(rows, 0)), qsizetype(std::max<qint64>(cells, 0)));
        // Texts are never longer than the XML that holds them.
        m_texts->reserve(std::min<qint64>(partBytes / 8, ExcelTextStore::kMaxBytes - m_texts->size()));
    }

    ExcelSheet readSheet(const Workbook& book, const SheetRef& ref)
    {
        ExcelSheet sheet(ref.name, m_texts);
        if (ref.part.isEmpty())
            return sheet;
        SheetState state;
        state.sheet = &sheet;
        const qint64 cellsBefore = m_cells;
        const qsizetype textsBefore = m_texts->size();
        if (!scanSheet(book, ref.part, state)) {
            // Something the fast scanner does not take for certain: read the part again with the full reader.
            sheet.clearRows();
            m_cells = cellsBefore;
            m_texts->truncate(textsBefore);
            state = SheetState();
            state.sheet = &sheet;
            streamSheet(book, ref.part, state);
        }
        // Rows with values all read the sheet's width, so a column reads the same in every row.
        sheet.setWidth(int(state.width));
        return sheet;
    }

    /// The fast road: false when the scanner gave up on the XML (the data read so far is then dropped).
    bool scanSheet(const Workbook& book, const QString& part, SheetState& state)
    {
        EntryDevice device(m_package, part);
        reserveForPart(state, device.expectedSize());
        XmlScanner xml(device);
        CellHead cell;
        const auto failed = [&] {
            device.check();
            return false;
        };
        for (;;) {
            const XmlScanner::Token token = xml.next();
            if (token == XmlScanner::Token::EndOfDocument)
                return true;
            if (token == XmlScanner::Token::Failed)
                return failed();
            const QByteArrayView name = xml.name();
            if (token == XmlScanner::Token::End) {
                if (sameBytes(name, "row"))
                    endRow(state);
                continue;
            }
            if (sameBytes(name, "c") && state.inRow) {
                std::optional<int> column;
                if (const auto r = xml.attribute("r"))
                    column = columnOfReference(*r);
                cell.kind = CellKind::Number;
                cell.style = 0;
                if (const auto t = xml.attribute("t")) {
                    cell.kind = cellKind(*t);
                    if (cell.kind == CellKind::Unknown)
                        cell.unknownType = t->toByteArray();
                }
                if (const auto style = xml.attribute("s"))
                    cell.style = int(parseInteger(*style, nullptr));
                std::optional<ExcelText> text;
                if (!xml.selfClosing() && !scanCell(xml, book, cell, text))
                    return failed();
                placeCell(state, column, text);
            } else if (sameBytes(name, "row")) {
                startRow(state, xml.attribute("r").value_or(QByteArrayView()));
                if (xml.selfClosing())
                    endRow(state);
            } else if (sameBytes(name, "dimension")) {
                reserveFor(state, xml.attribute("ref").value_or(QByteArrayView()), device.declaredSize());
            }
            // Other elements are walked through, as the full reader does, so rows inside a wrapper still
            // count.
        }
    }

    /// Reads a cell's children up to its end tag; false when the scanner gave up.
    bool scanCell(XmlScanner& xml, const Workbook& book, const CellHead& cell, std::optional<ExcelText>& text)
    {
        for (;;) {
            const XmlScanner::Token token = xml.next();
            if (token == XmlScanner::Token::End && sameBytes(xml.name(), "c"))
                return true;
            if (token != XmlScanner::Token::Start)
                return token == XmlScanner::Token::End;
            if (sameBytes(xml.name(), "v")) {
                const auto value = xml.textBytes();
                if (!value)
                    return false;
                if (cell.kind != CellKind::Inline)
                    text = valueText(book, cell, *value);
            } else if (sameBytes(xml.name(), "is")) {
                if (!scanStringItem(xml, "is", m_joined))
                    return false;
                if (cell.kind == CellKind::Inline)
                    text = keepEscaped(m_joined);
            } else if (!xml.skip()) {
                return false;
            }
        }
    }

    /// The full reader's road, for what the scanner left.
    void streamSheet(const Workbook& book, const QString& part, SheetState& state)
    {
        PartReader reader(m_package, part);
        CellHead cell;
        while (!reader.atEnd()) {
            const auto token = reader.next();
            if (token == QXmlStreamReader::EndElement) {
                if (reader.xml().name() == u"row")
                    endRow(state);
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto name = reader.xml().name();
            if (name == u"row") {
                startRow(state, reader.xml().attributes().value(QLatin1String("r")));
            } else if (name == u"c" && state.inRow) {
                const auto attributes = reader.xml().attributes();
                std::optional<int> column;
                cell = CellHead();
                for (const QXmlStreamAttribute& attribute : attributes) {
                    const auto attributeName = attribute.name();
                    if (attributeName == u"r") {
                        column = columnOfReference(attribute.value());
                    } else if (attributeName == u"t") {
                        cell.kind = cellKind(attribute.value());
                        cell.unknownType = attribute.value().toUtf8();
                    } else if (attributeName == u"s") {
                        cell.style = attribute.value().toInt();
                    }
                }
                placeCell(state, column, readCell(reader, book, cell));
            }
        }
    }

    std::optional<ExcelText> readCell(PartReader& reader, const Workbook& book, const CellHead& cell)
    {
        std::optional<ExcelText> text;
        while (!reader.atEnd()) {
            const auto token = reader.next();
            if (token == QXmlStreamReader::EndElement && reader.xml().name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto name = reader.xml().name();
            if (name == u"v") {
                const QByteArray value = reader.text().toUtf8();
                if (cell.kind != CellKind::Inline)
                    text = valueText(book, cell, value);
            } else if (name == u"is") {
                const QString inlineText = readStringItem(reader);
                if (cell.kind == CellKind::Inline)
                    text = keep(inlineText.toUtf8());
            } else {
                reader.skip();
            }
        }
        return text;
    }

    void countCells(qint64 cells)
    {
        m_cells += cells;
        if (m_cells > m_limits.maxCells)
            failLimit(QStringLiteral("the workbook has more than %1 cells").arg(m_limits.maxCells));
    }

    Package m_package;
    Pass m_pass;
    Limits m_limits;
    std::shared_ptr<ExcelTextStore> m_texts;
    qint64 m_cells = 0;
    /// A string item's text as it is joined; kept between items.
    QByteArray m_joined;
    std::optional<ExcelText> m_true;
    std::optional<ExcelText> m_false;
};

} // namespace

Result<ExcelData> read(const QByteArray& bytes, Pass pass, const Limits& limits, std::stop_token stop)
{
    try {
        Reader reader(bytes, pass, limits, std::move(stop));
        return reader.read();
    } catch (const ReadFailure& failure) {
        return Error{int(failure.code), failure.message};
    } catch (const std::bad_alloc&) {
        return Error{int(SheetError::Limit), QStringLiteral("the workbook is too large to read")};
    }
}

} // namespace orv::XlsxReader
