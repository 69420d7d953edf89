/*
 * Turns template sets into catalogue rows and JSON and back. A row, given as a map or as values by
 * position, is first reduced to cells indexed by CatalogueColumn; readRowHead then builds a set
 * with one page, readRowBody adds the remaining columns, and fromDb adds the share columns for
 * shared sources. The pages are decoded by readPages at once, or kept as raw bytes in
 * undecodedPages until decodePages runs, and firstPageColumns can answer from those bytes by
 * skimming them. toDb picks what to write from the same state, so a set whose pages were not
 * decoded, or whose file was missing, does not lose them when saved.
 */
#include "model/template_set.h"

#include "model/json_text.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace orv {

using JsonRead::Json;

namespace {

// Names as stored, in `CatalogueColumn` order.
const std::array<QString, kCatalogueColumnCount>& catalogueColumnNames()
{
    // The enum value serves as the index here, so a column added to the enum needs its name at the
    // same position in this list.
    static const std::array<QString, kCatalogueColumnCount> names = {
            QStringLiteral("id"),
            QStringLiteral("name"),
            QStringLiteral("width"),
            QStringLiteral("height"),
            QStringLiteral("type"),
            QStringLiteral("tm_create"),
            QStringLiteral("tm_update"),
            QStringLiteral("thumbnail"),
            QStringLiteral("page_size"),
            QStringLiteral("templates"),
            QStringLiteral("save_local"),
            QStringLiteral("tm_open"),
            QStringLiteral("tm_count"),
            QStringLiteral("path"),
            QStringLiteral("dir"),
            QStringLiteral("sId"),
            QStringLiteral("tm_share_type"),
            QStringLiteral("tm_is_opened"),
    };
    return names;
}

// Cells are held as pointers, so an absent column needs a null value that outlives the rows
// pointing to it; a static one does.
const QVariant& nullCell()
{
    static const QVariant null;
    return null;
}

// The expected text goes through QLatin1String, so it has to stay within Latin-1.
Error columnError(const QString& column, const char* expected)
{
    return Error{1,
                 QStringLiteral("type error: column \"%1\" needs %2").arg(column, QLatin1String(expected))};
}

Error columnError(CatalogueColumn column, const char* expected)
{
    return columnError(DbRead::columnName(column), expected);
}

// Looks at the stored type instead of trying a conversion, so a text "12" or a double 3.0 is
// refused rather than quietly turned into a number.
bool isIntegerVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Callers read the value with toLongLong, so an unsigned value passes up to
        // 9223372036854775807 and is refused above that, where it would come out negative.
        return value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

// Casts without a range check; callers test the value with fitsInt first and report a column error
// if it does not fit.
std::optional<int> narrow(std::optional<qint64> value)
{
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

// An empty value fits, because NULL is allowed in the optional columns. For example 2147483647
// passes and 2147483648 does not.
bool fitsInt(std::optional<qint64> value)
{
    return !value || (*value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max());
}

// An empty optional becomes an invalid QVariant, which isNull() reports as null, so DbRead gives
// back an empty optional for it.
QVariant orNull(const std::optional<qint64>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

// Compares the names once per result, so that rows read by position need no name lookup. The names
// {"name", "id"} give Id position 1 and Name position 0; a known column that is not among them
// stays at -1, and unknown names are ignored.
CatalogueColumns::CatalogueColumns(const QStringList& names)
{
    m_index.fill(-1);
    const auto& known = catalogueColumnNames();
    // The last of two equal names wins, as it does in a row map.
    for (int position = 0; position < names.size(); ++position) {
        for (int c = 0; c < kCatalogueColumnCount; ++c) {
            if (names[position] == known[static_cast<std::size_t>(c)])
                m_index[static_cast<std::size_t>(c)] = position;
        }
    }
}

// Stores the addresses of the map's values, not copies. The map has to outlive this object and
// stay unchanged while it is used.
CatalogueRow::CatalogueRow(const QVariantMap& row)
{
    const auto& known = catalogueColumnNames();
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        const auto found = row.constFind(known[c]);
        // A column missing from the map reads like a NULL one, so the readers need no separate
        // case for it.
        m_cells[c] = found == row.cend() ? &nullCell() : &found.value();
    }
}

// Points into the list of values, which has to outlive this object, just as with a map.
CatalogueRow::CatalogueRow(const QVariantList& values, const CatalogueColumns& columns)
{
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        const int position = columns.indexOf(static_cast<CatalogueColumn>(c));
        // The upper bound matters when the list is shorter than the names the columns were built
        // from; such a cell reads as NULL.
        m_cells[c] = position >= 0 && position < values.size() ? &values[position] : &nullCell();
    }
}

namespace DbRead {

QString columnName(CatalogueColumn column)
{
    return catalogueColumnNames()[static_cast<std::size_t>(column)];
}

// Has three outcomes: an empty optional for NULL or an absent column, an error for another type,
// and otherwise the number. Whether NULL is acceptable is left to the caller.
Result<std::optional<qint64>> int64(const CatalogueRow& row, CatalogueColumn column)
{
    const QVariant& value = row[column];
    if (value.isNull())
        return std::optional<qint64>();
    if (!isIntegerVariant(value))
        return columnError(column, "an integer");
    return std::optional<qint64>(value.toLongLong());
}

// Follows the same three outcomes as int64. An empty text is a value and not NULL, so it comes
// back as a filled optional.
Result<std::optional<QString>> text(const CatalogueRow& row, CatalogueColumn column)
{
    const QVariant& value = row[column];
    if (value.isNull())
        return std::optional<QString>();
    if (value.typeId() != QMetaType::QString)
        return columnError(column, "a text");
    return std::optional<QString>(value.toString());
}

} // namespace DbRead

// The new set has one page from the start. readRowHead builds on this, so a set whose pages are
// deferred or whose file is missing still has a page in `templates` until readPages replaces the
// vector.
TemplateSet TemplateSet::create(qint64 id,
                                const QString& name,
                                int width,
                                int height,
                                std::optional<qint64> tm_create,
                                std::optional<qint64> tm_update,
                                const QString& path)
{
    TemplateSet set;
    set.id = id;
    set.name = name;
    set.width = width;
    set.height = height;
    set.type = 0;
    set.tm_create = tm_create;
    set.tm_update = tm_update;
    set.tm_count = 0;
    // Matches the single page added below.
    set.page_size = 1;
    set.path = path;
    set.templates.push_back(Template::create(id, width, height, tm_create, tm_update));
    return set;
}

Result<std::vector<Template>> TemplateSet::pagesFromJson(const Json& array)
{
    return JsonRead::readArray<Template>(array, &Template::fromJson);
}

Json TemplateSet::pagesToJson(const std::vector<Template>& pages)
{
    Json array = Json::array();
    for (const Template& page : pages)
        array.push_back(page.toJson());
    return array;
}

namespace {

// About the bytes the pages' text takes, counted without writing it, so that the text of a set bound to a
// spreadsheet is made in one piece instead of grown and copied a dozen times.
qsizetype textSizeOf(const std::vector<Content>& contents)
{
    qsizetype size = 0;
    for (const Content& content : contents) {
        // The estimate counts size() and not the bytes written, and escapes are not counted. A
        // content of size 10 with one part of sizes 4 and 0 gives 32 + 10 + 144 + 4 = 190.
        size += 32 + (content.content ? content.content->size() : 0);
        if (content.list) {
            for (const CustomData& part : *content.list)
                size += 144 + part.content.size() + part.changeContent.size();
        }
    }
    return size;
}

// Cells are elements themselves, so the count descends into them and adds the flat 1024 again for
// every nested cell.
qsizetype textSizeOf(const TElement& element)
{
    qsizetype size = 1024 + (element.style ? element.style->size() : 0) + textSizeOf(element.contents);
    for (const auto* cells : {&element.cells, &element.combineCells}) {
        for (const TElement& cell : *cells)
            size += textSizeOf(cell);
    }
    return size;
}

} // namespace

QByteArray JsonText::pagesText(const std::vector<Template>& pages)
{
    qsizetype size = 2;
    for (const Template& page : pages) {
        size += 512;
        for (const TElement& element : page.elements)
            size += textSizeOf(element);
    }
    // Written in pieces into the one array that is handed on, so the text is never copied whole.
    QByteArray result;
    // Adds an eighth as headroom, so an estimate of 8000 reserves 9000. A low estimate costs a
    // reallocation and not a wrong result, since append still grows the array.
    result.reserve(size + size / 8);
    // Moves the finished text to the result and empties the string, so that the next piece does
    // not repeat what was already handed over. The lambda refers to `result` and must not outlive
    // this call.
    const Spill spill = [&result](std::string& written) {
        result.append(written.data(), static_cast<qsizetype>(written.size()));
        written.clear();
    };
    std::string text;
    appendArray(text, pages, [&spill](std::string& into, const Template& page) {
        appendPage(into, page, spill);
    });
    // Hands over what appendArray left in `text` after the last page; without this the end of the
    // array would be lost.
    spill(text);
    return result;
}

namespace {

// The keys a template file and a cloud template file share.
void readSetHead(JsonRead::ObjectReader& reader, TemplateSet& set)
{
    // A missing or wrong key does not stop the reading here. The reader holds the failure, so the
    // caller has to check reader.ok() before using the set.
    set.name = reader.requiredText("name");
    set.width = reader.requiredInt("width");
    set.height = reader.requiredInt("height");
    set.type = reader.optionalInt("type");
    set.tm_create = reader.optionalInt64("tm_create");
    set.tm_update = reader.optionalInt64("tm_update");
    set.tm_open = reader.optionalInt64("tm_open");
    set.tm_count = reader.optionalInt64("tm_count");
    set.page_size = reader.optionalInt("page_size");
}

} // namespace

// Reads the keys through one reader and checks it once, then decodes the pages. A failure in
// either part returns the error and drops the half-filled set.
Result<TemplateSet> TemplateSet::fromJson(const Json& json)
{
    JsonRead::ObjectReader reader(json, "set");
    TemplateSet set;
    set.id = reader.requiredInt64("id");
    readSetHead(reader, set);
    set.thumbnail = reader.optionalText("thumbnail");
    // The same "0" is used by fromNet and for a NULL path in a row.
    set.path = reader.textOr("path", QStringLiteral("0"));
    const Json* pages = reader.requiredArray("templates");
    // Has to come before `pages` is dereferenced, since the array may not have been found.
    if (!reader.ok())
        return reader.error();
    auto read = pagesFromJson(*pages);
    if (!read.ok())
        return read.error();
    set.templates = std::move(read).value();
    return set;
}

// Differs from fromJson in four ways: the id is the caller's and not read from the JSON, the
// thumbnail comes from "thumbnailUrl", the pages go through Template::fromNet, and the path is "0"
// whatever the JSON says.
Result<TemplateSet> TemplateSet::fromNet(qint64 id, const Json& json)
{
    JsonRead::ObjectReader reader(json, "set");
    TemplateSet set;
    set.id = id;
    readSetHead(reader, set);
    set.thumbnail = reader.optionalText("thumbnailUrl");
    const Json* pages = reader.requiredArray("templates");
    if (!reader.ok())
        return reader.error();
    auto read = JsonRead::readArray<Template>(*pages, &Template::fromNet);
    if (!read.ok())
        return read.error();
    set.templates = std::move(read).value();
    set.path = QStringLiteral("0");
    return set;
}

// Derived from templateFilePath instead of being stored, so the flag and the path cannot disagree.
// An empty path counts as no file.
bool TemplateSet::savesLocal() const
{
    return templateFilePath && !templateFilePath->isEmpty();
}

namespace {

// The set without its pages, which the callers fill; the key is here for the order of the keys.
Json setHead(const TemplateSet& set)
{
    Json json = Json::object();
    json["id"] = set.id;
    json["name"] = JsonRead::toStd(set.name);
    json["width"] = set.width;
    json["height"] = set.height;
    json["type"] = JsonRead::orNull(set.type);
    json["tm_create"] = JsonRead::orNull(set.tm_create);
    json["tm_update"] = JsonRead::orNull(set.tm_update);
    json["thumbnail"] = JsonRead::orNull(set.thumbnail);
    json["page_size"] = JsonRead::orNull(set.page_size);
    json["templates"] = Json::array();
    // A boolean here, while a row holds 1 or 0. fromJson does not read this key back.
    json["save_local"] = set.savesLocal();
    json["tm_open"] = JsonRead::orNull(set.tm_open);
    json["tm_count"] = JsonRead::orNull(set.tm_count);
    json["path"] = JsonRead::toStd(set.path);
    return json;
}

} // namespace

Json TemplateSet::toJson() const
{
    Json json = setHead(*this);
    json["templates"] = pagesToJson(templates);
    return json;
}

Result<TemplateSet> TemplateSet::fromJsonText(std::string_view text)
{
    auto json = JsonRead::parse(text);
    if (!json.ok())
        return json.error();
    return fromJson(*json);
}

// Builds a JSON tree for the head alone and appends the pages as text, which avoids a tree for
// every page. Unlike pagesText it passes no spill, so the whole text gathers in one string and is
// copied once at the end.
QByteArray TemplateSet::toJsonText() const
{
    std::string text;
    JsonText::appendObject(text, setHead(*this), "templates", [this](std::string& into) {
        JsonText::appendArray(into, templates, [](std::string& out, const Template& page) {
            JsonText::appendPage(out, page);
        });
    });
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads the columns a set cannot do without and the two times. The other fields keep the values
// from create until readRowBody sets them.
Result<TemplateSet> TemplateSet::readRowHead(const CatalogueRow& row)
{
    using enum CatalogueColumn;
    // The order matters: the first three must not be NULL, and the positions are used below to
    // pick the width (1), the height (2) and the times (3 and 4).
    static constexpr CatalogueColumn columns[5] = {Id, Width, Height, TmCreate, TmUpdate};
    std::optional<qint64> values[5] = {};
    for (int i = 0; i < 5; ++i) {
        auto value = DbRead::int64(row, columns[i]);
        if (!value.ok())
            return value.error();
        // Older versions stored a set without its times as NULL; such a set is still listed.
        if (!*value && i < 3)
            return columnError(columns[i], "an integer");
        values[i] = *value;
    }
    // The dereferences rely on the loop above, which has already returned for a NULL width or
    // height.
    if (!fitsInt(*values[1]) || !fitsInt(*values[2]))
        return columnError(Width, "a 32-bit integer");
    auto name = DbRead::text(row, Name);
    if (!name.ok())
        return name.error();
    // NULL is refused, but an empty name is accepted.
    if (!*name)
        return columnError(Name, "a text");
    return create(*values[0],
                  **name,
                  static_cast<int>(*values[1]),
                  static_cast<int>(*values[2]),
                  values[3],
                  values[4]);
}

Status TemplateSet::readRowBody(TemplateSet& set,
                                const CatalogueRow& row,
                                const TemplateFileReader& readFile,
                                PageDecoding decoding)
{
    using enum CatalogueColumn;
    // These columns are all read before any field is set, so a wrong type among them leaves the
    // set as it was.
    auto type = DbRead::int64(row, Type);
    auto open = DbRead::int64(row, TmOpen);
    auto thumbnail = DbRead::text(row, Thumbnail);
    auto pageSize = DbRead::int64(row, PageSize);
    auto count = DbRead::int64(row, TmCount);
    auto path = DbRead::text(row, Path);
    auto saveLocal = DbRead::int64(row, SaveLocal);
    // A column that was read well gives a null pointer, so the first failure in the order of this
    // list is the one returned.
    for (const Error* error : {type.ok() ? nullptr : &type.error(),
                               open.ok() ? nullptr : &open.error(),
                               thumbnail.ok() ? nullptr : &thumbnail.error(),
                               pageSize.ok() ? nullptr : &pageSize.error(),
                               count.ok() ? nullptr : &count.error(),
                               path.ok() ? nullptr : &path.error(),
                               saveLocal.ok() ? nullptr : &saveLocal.error()}) {
        if (error)
            return *error;
    }
    if (!fitsInt(*type) || !fitsInt(*pageSize))
        return columnError(Type, "a 32-bit integer");
    set.type = narrow(*type);
    set.tm_open = *open;
    set.thumbnail = *thumbnail;
    set.page_size = narrow(*pageSize);
    // A NULL count becomes 0, whereas a NULL type, open time or page size stays empty.
    set.tm_count = count->value_or(0);
    set.path = path->value_or(QStringLiteral("0"));

    const QVariant& templates = row[Templates];
    // NULL and text are refused too: this column has no default, and the bytes are needed even
    // when decoding is deferred.
    if (templates.typeId() != QMetaType::QByteArray)
        return columnError(Templates, "a blob");
    // Just the value 1 marks the bytes as the path of a file. NULL, 0 or any other number means
    // that they are the pages' JSON.
    UndecodedPages stored{templates.toByteArray(), saveLocal->value_or(0) == 1};
    // Deferred pages are not checked here, so broken JSON in them shows up as an error from
    // decodePages and not while listing.
    if (decoding == PageDecoding::Deferred) {
        set.undecodedPages = std::move(stored);
        return {};
    }
    return readPages(set, stored, readFile);
}

// Accepts two forms of stored pages. With `inFile` the bytes are a UTF-8 path, and the file holds
// an object with a "templates" array; otherwise the bytes are that array itself. The set's pages
// are replaced after all of them have been decoded, so a failure leaves the earlier ones in place.
Status
TemplateSet::readPages(TemplateSet& set, const UndecodedPages& stored, const TemplateFileReader& readFile)
{
    const QByteArray& bytes = stored.bytes;
    if (stored.inFile) {
        const QString path = QString::fromUtf8(bytes);
        // An empty reader is treated like a file that could not be read.
        const std::optional<QByteArray> file = readFile ? readFile(path) : std::nullopt;
        if (!file) {
            // A missing file is not a failure: the set keeps its current page and remembers the
            // path, which toDb writes back. A file that is there but does not parse does return an
            // error.
            set.missingTemplateFile = path;
            return {};
        }
        auto json =
                JsonRead::parse(std::string_view(file->constData(), static_cast<std::size_t>(file->size())));
        if (!json.ok())
            return json.error();
        JsonRead::ObjectReader reader(*json, "template file");
        const Json* pages = reader.requiredArray("templates");
        if (!reader.ok())
            return reader.error();
        auto read = pagesFromJson(*pages);
        if (!read.ok())
            return read.error();
        set.templates = std::move(read).value();
        return {};
    }
    auto json = JsonRead::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!json.ok())
        return json.error();
    auto read = pagesFromJson(*json);
    if (!read.ok())
        return read.error();
    set.templates = std::move(read).value();
    return {};
}

// Does nothing for a set without deferred pages, so it can be called repeatedly.
Status TemplateSet::decodePages(const TemplateFileReader& readFile)
{
    if (!undecodedPages)
        return {};
    // On failure the raw bytes are kept, so the call can be repeated with another reader and toDb
    // still writes the row's original bytes.
    if (Status status = readPages(*this, *undecodedPages, readFile); !status)
        return status;
    // Must follow readPages, which works on a reference to these bytes. It also runs when the file
    // was missing; from then on missingTemplateFile carries the path for toDb.
    undecodedPages.reset();
    return {};
}

namespace {

// Steps through JSON text without building a tree: one pass, nested values followed with a stack of
// their brackets instead of recursion. A step answers false where the text breaks JSON's grammar (the
// bytes inside strings are taken as they are).
class JsonSkimmer
{
public:
    // Keeps pointers into the text, which must stay alive as long as the skimmer and the views it
    // hands out.
    explicit JsonSkimmer(std::string_view text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {
        // A UTF-8 byte order mark is not a JSON blank, so the first take would fail on it.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            m_at += 3;
    }

    // A mismatch consumes nothing but blanks, so callers can try one character after another, such
    // as ',' and then '}'.
    bool take(char wanted)
    {
        skipBlanks();
        if (m_at == m_end || *m_at != wanted)
            return false;
        ++m_at;
        return true;
    }

    // Answers '\0' at the end of the text; no JSON value starts with it, so the callers' checks
    // fail without a test of their own.
    char peek()
    {
        skipBlanks();
        return m_at == m_end ? '\0' : *m_at;
    }

    bool atEnd()
    {
        skipBlanks();
        return m_at == m_end;
    }

    /// A string; `raw` gets its text between the quotes, escapes as written.
    bool string(std::string_view* raw = nullptr)
    {
        if (!take('"'))
            return false;
        const char* start = m_at;
        while (m_at != m_end) {
            const char c = *m_at;
            if (c == '"') {
                if (raw != nullptr)
                    *raw = std::string_view(start, static_cast<std::size_t>(m_at - start));
                ++m_at;
                return true;
            }
            // The cast is needed where char is signed: the bytes of non-ASCII UTF-8 text would be
            // negative there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            // escape() moves past the whole escape, so the step below is for other characters.
            // This also keeps an escaped quote from ending the string.
            if (c == '\\' && !escape())
                return false;
            if (c != '\\')
                ++m_at;
        }
        return false;
    }

    /// A number; `integer` says whether it has neither a fraction nor an exponent.
    bool number(std::string_view* text, bool* integer)
    {
        skipBlanks();
        const char* start = m_at;
        if (m_at != m_end && *m_at == '-')
            ++m_at;
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        // A leading zero stands alone in JSON. For "012" this takes "0" and leaves "12", which the
        // caller then refuses because a comma or closing bracket must follow.
        if (*m_at == '0')
            ++m_at;
        else
            digits();
        *integer = true;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            // At least one digit has to follow the point, so "1." is refused; the exponent below
            // has the same rule.
            if (!digits())
                return false;
            *integer = false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return false;
            *integer = false;
        }
        *text = std::string_view(start, static_cast<std::size_t>(m_at - start));
        return true;
    }

    /// Any one value, containers and all.
    bool skipValue()
    {
        // Holds the brackets still open, innermost last. For {"a":[1,2]} it grows to '{', '['
        // while 1 and 2 are read, then ']' and '}' empty it and the value is complete.
        std::vector<char> open;
        for (;;) {
            bool closed = false;
            const char c = peek();
            if (c == '{' || c == '[') {
                ++m_at;
                open.push_back(c);
                // An empty container is finished at once. Otherwise an object's first key and
                // colon are read here, so that the next turn starts at a value.
                if (take(c == '{' ? '}' : ']')) {
                    open.pop_back();
                    closed = true;
                } else if (c == '{' && !(string() && take(':'))) {
                    return false;
                }
            } else if (!scalar()) {
                return false;
            } else {
                closed = true;
            }
            // After a finished value comes either a comma, which leads to the next value, or the
            // closing bracket. Closing leaves `closed` true, because the container is itself a
            // finished value of the one around it.
            while (closed) {
                if (open.empty())
                    return true;
                if (take(',')) {
                    // A comma in an object must be followed by a key, so {"a":1,} fails here; [1,]
                    // fails on the next turn, where ']' is no value.
                    if (open.back() == '{' && !(string() && take(':')))
                        return false;
                    closed = false;
                } else if (take(open.back() == '{' ? '}' : ']')) {
                    open.pop_back();
                } else {
                    return false;
                }
            }
        }
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipBlanks()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool digits()
    {
        const char* start = m_at;
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
        return m_at != start;
    }

    bool escape()
    {
        ++m_at;
        if (m_at == m_end)
            return false;
        const char c = *m_at++;
        if (c != 'u')
            return std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos;
        for (int i = 0; i < 4; ++i, ++m_at) {
            if (m_at == m_end || !std::isxdigit(static_cast<unsigned char>(*m_at)))
                return false;
        }
        return true;
    }

    bool literal(std::string_view word)
    {
        // Compares the length first, so that the view does not reach past the end of the text.
        if (static_cast<std::size_t>(m_end - m_at) < word.size()
            || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool scalar()
    {
        // peek also skips the blanks, which literal does not do itself. An opening bracket would
        // fail in number, but skipValue handles those before coming here.
        switch (peek()) {
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default: {
            std::string_view text;
            bool integer = false;
            return number(&text, &integer);
        }
        }
    }

    const char* m_at;
    const char* m_end;
};

// Gives the first page's column count, 1 if that page has no "colNum", and nothing if the value is
// not an integer, there is no first page, or the text breaks the grammar anywhere.
std::optional<int> firstPageColumnsOf(std::string_view pages)
{
    // The first page's "colNum" comes after its elements, which for a set bound to a long sheet hold
    // every row: the text is skimmed, never built, so that a card shows at once.
    JsonSkimmer skim(pages);
    if (!skim.take('[') || !skim.take('{'))
        return std::nullopt;
    // Two levels keep two cases apart: the outer one is empty while the key has not been seen, the
    // inner one when it was seen without a usable number. {} thus ends as 1, and {"colNum":2.5} as
    // no answer.
    std::optional<std::optional<int>> columns;
    if (!skim.take('}')) {
        for (;;) {
            std::string_view key;
            if (!skim.string(&key) || !skim.take(':'))
                return std::nullopt;
            const char first = skim.peek();
            if (key == "colNum" && (first == '-' || (first >= '0' && first <= '9'))) {
                std::string_view text;
                bool integer = false;
                if (!skim.number(&text, &integer))
                    return std::nullopt;
                long long value = 0;
                const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
                // The conditional has the type std::optional<int>, so a failure fills the outer
                // level with an empty inner one. Assigning a bare std::nullopt would clear the
                // outer level and the result would become 1.
                columns = integer && fault == std::errc() ? std::optional<int>(static_cast<int>(value))
                                                          : std::nullopt;
            } else {
                if (!skim.skipValue())
                    return std::nullopt;
                // A null, text or other non-number counts as seen but unusable. If the key is
                // repeated, the last one decides.
                if (key == "colNum")
                    columns = std::optional<int>();
            }
            if (skim.take(','))
                continue;
            if (skim.take('}'))
                break;
            return std::nullopt;
        }
    }
    // The other pages do not affect the number, but they are still skimmed so that a fault in a
    // later page gives no answer.
    while (skim.take(',')) {
        if (!skim.skipValue())
            return std::nullopt;
    }
    if (!skim.take(']') || !skim.atEnd())
        return std::nullopt;
    return columns ? *columns : 1;
}

} // namespace

std::optional<int> TemplateSet::firstPageColumns() const
{
    // Once decoded, or if never deferred, the pages themselves answer, and no text is read.
    if (!undecodedPages)
        return templates.empty() ? std::nullopt : std::optional<int>(templates.front().colNum);
    // The bytes are a path here, and this method has no reader to open the file with, so the count
    // stays unknown until decodePages has run.
    if (undecodedPages->inFile)
        return std::nullopt;
    const QByteArray& bytes = undecodedPages->bytes;
    return firstPageColumnsOf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Result<TemplateSet> TemplateSet::fromDb(const QVariantMap& row,
                                        TemplateSource source,
                                        const TemplateFileReader& readFile,
                                        PageDecoding decoding)
{
    // The temporary row points into `row` and lives until the call returns, which is as long as it
    // is needed.
    return fromDb(CatalogueRow(row), source, readFile, decoding);
}

Result<TemplateSet> TemplateSet::fromDb(const CatalogueRow& row,
                                        TemplateSource source,
                                        const TemplateFileReader& readFile,
                                        PageDecoding decoding)
{
    auto head = readRowHead(row);
    if (!head.ok())
        return head.error();
    TemplateSet set = std::move(head).value();
    if (Status status = readRowBody(set, row, readFile, decoding); !status)
        return status.error();
    // For the own library these columns are not looked at, so their absence or type cannot make
    // the read fail.
    if (source != TemplateSource::Create) {
        auto shareType = DbRead::int64(row, CatalogueColumn::TmShareType);
        auto opened = DbRead::int64(row, CatalogueColumn::TmIsOpened);
        if (!shareType.ok())
            return shareType.error();
        if (!opened.ok())
            return opened.error();
        if (!fitsInt(*shareType))
            return columnError(CatalogueColumn::TmShareType, "a 32-bit integer");
        set.tm_share_type = narrow(*shareType);
        // NULL compares unequal to 1 and so reads as not opened.
        set.tm_is_opened = *opened == 1;
    }
    return set;
}

// Writes the plain fields first, then the columns that depend on the source, and last the pages
// according to the state they are in. Inserting a key again replaces its value, which the branches
// at the end use to correct save_local.
QVariantMap TemplateSet::toDb(TemplateSource source) const
{
    QVariantMap row;
    row.insert(QStringLiteral("id"), id);
    row.insert(QStringLiteral("name"), name);
    row.insert(QStringLiteral("width"), width);
    row.insert(QStringLiteral("height"), height);
    row.insert(QStringLiteral("type"), orNull(type));
    row.insert(QStringLiteral("tm_create"), orNull(tm_create));
    row.insert(QStringLiteral("tm_update"), orNull(tm_update));
    row.insert(QStringLiteral("thumbnail"), orNull(thumbnail));
    row.insert(QStringLiteral("page_size"), orNull(page_size));
    row.insert(QStringLiteral("save_local"), savesLocal() ? 1 : 0);
    row.insert(QStringLiteral("tm_open"), orNull(tm_open));
    row.insert(QStringLiteral("tm_count"), orNull(tm_count));
    switch (source) {
    case TemplateSource::Create:
        row.insert(QStringLiteral("path"), path);
        break;
    case TemplateSource::ShareToMe:
    case TemplateSource::ShareFromMe:
        // Sets shared to me are stored as 1, those shared from me as 2. These rows get no path.
        row.insert(QStringLiteral("tm_share_type"), source == TemplateSource::ShareToMe ? 1 : 2);
        row.insert(QStringLiteral("tm_is_opened"), 0);
        break;
    }
    // The order of these branches matters. While pages are undecoded or their file is missing,
    // `templates` may hold just the page made by create, and writing that would replace the real
    // pages in the row.
    if (undecodedPages) {
        // Pages never decoded go back exactly as they were read.
        row.insert(QStringLiteral("save_local"), undecodedPages->inFile ? 1 : 0);
        row.insert(QStringLiteral("templates"), undecodedPages->bytes);
    } else if (missingTemplateFile) {
        // The empty page stands in for pages that are still in the file; the row keeps naming it.
        row.insert(QStringLiteral("save_local"), 1);
        row.insert(QStringLiteral("templates"), missingTemplateFile->toUtf8());
    } else if (savesLocal()) {
        // The row holds the path and not the pages; writing the file itself is not done here.
        row.insert(QStringLiteral("templates"), templateFilePath->toUtf8());
    } else {
        row.insert(QStringLiteral("templates"), JsonText::pagesText(templates));
    }
    return row;
}

// Compares the state as held, without decoding anything. A set with deferred pages therefore
// differs from the same set after decodePages, even if the row behind both is the same.
bool TemplateSet::sameStoredFields(const TemplateSet& other) const
{
    // Has to come first, since the loop indexes both vectors by the size of this one.
    if (templates.size() != other.templates.size())
        return false;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (!templates[i].sameStoredFields(other.templates[i]))
            return false;
    }
    // Both sides are known to agree on having undecoded pages before the bytes are compared, so
    // the other set's optional is not dereferenced while empty.
    return id == other.id && name == other.name && width == other.width && height == other.height
           && type == other.type && tm_create == other.tm_create && tm_update == other.tm_update
           && tm_open == other.tm_open && tm_count == other.tm_count && thumbnail == other.thumbnail
           && page_size == other.page_size && templateFilePath == other.templateFilePath
           && tm_share_type == other.tm_share_type && tm_is_opened == other.tm_is_opened && path == other.path
           && missingTemplateFile == other.missingTemplateFile
           && undecodedPages.has_value() == other.undecodedPages.has_value()
           && (!undecodedPages
               || (undecodedPages->bytes == other.undecodedPages->bytes
                   && undecodedPages->inFile == other.undecodedPages->inFile));
}

} // namespace orv
