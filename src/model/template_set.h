#pragma once

#include "base/json_read.h"
#include "base/result.h"
#include "model/element_type.h"
#include "model/template.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orv {

/// Reads a template file given by its path relative to the documents folder; absent when no such file
/// exists. The catalogue installs one that resolves and confines the path.
using TemplateFileReader = std::function<std::optional<QByteArray>(const QString& relativePath)>;

/// Whether reading a catalogue row decodes its pages at once or keeps them as stored until the set is
/// opened. A library listing shows only the row's own columns, and decoding thousands of page lists it
/// never shows would cost far more than the listing itself.
enum class PageDecoding
{
    Now,
    Deferred,
};

/// A row's pages as stored: the JSON array, or the relative path of the template file holding them.
struct UndecodedPages
{
    QByteArray bytes;
    bool inFile = false;
};

/// The catalogue columns a set or library entry is read from.
enum class CatalogueColumn
{
    Id,
    Name,
    Width,
    Height,
    Type,
    TmCreate,
    TmUpdate,
    Thumbnail,
    PageSize,
    Templates,
    SaveLocal,
    TmOpen,
    TmCount,
    Path,
    Dir,
    SId,
    TmShareType,
    TmIsOpened,
};

inline constexpr int kCatalogueColumnCount = static_cast<int>(CatalogueColumn::TmIsOpened) + 1;

/// Where each catalogue column sits in the rows of one query, resolved once from the statement's column
/// names; a long listing then reads its rows by position instead of by name.
class CatalogueColumns
{
public:
    explicit CatalogueColumns(const QStringList& names);

    /// The column's position, or -1 when the query has no such column.
    [[nodiscard]] int indexOf(CatalogueColumn column) const
    {
        return m_index[static_cast<std::size_t>(column)];
    }

private:
    std::array<int, kCatalogueColumnCount> m_index;
};

/// One catalogue row seen column by column: a row map, or a row's values by position. A column the row
/// lacks (an older catalogue) reads as NULL either way. Views the row; it must outlive this.
class CatalogueRow
{
public:
    explicit CatalogueRow(const QVariantMap& row);
    CatalogueRow(const QVariantList& values, const CatalogueColumns& columns);

    [[nodiscard]] const QVariant& operator[](CatalogueColumn column) const
    {
        return *m_cells[static_cast<std::size_t>(column)];
    }

private:
    std::array<const QVariant*, kCatalogueColumnCount> m_cells;
};

/// One label document: its pages and what the library shows of it.
struct TemplateSet
{
    qint64 id = 0;
    QString name;
    int width = 0;
    int height = 0;
    std::optional<int> type;
    std::optional<qint64> tm_create;
    std::optional<qint64> tm_update;
    std::optional<qint64> tm_open;
    std::optional<qint64> tm_count;
    /// Relative path of the thumbnail picture, or its address for a set read from the cloud.
    std::optional<QString> thumbnail;
    std::optional<int> page_size;
    std::vector<Template> templates;
    /// Relative path of the template file holding the pages; in memory only, never in the JSON.
    std::optional<QString> templateFilePath;
    /// Shared sets only: 1 shared to this user, 2 shared by this user.
    std::optional<int> tm_share_type;
    std::optional<bool> tm_is_opened;
    /// `sId` of the library folder holding the set; "0" is the top level.
    QString path = QStringLiteral("0");
    /// Relative path of the template file the row names but that was missing (or refused as outside the
    /// documents folder) when the pages were read; in memory only. The set then holds one empty page, and
    /// its row keeps naming the file, so that nothing saves the empty page over the set.
    std::optional<QString> missingTemplateFile;
    /// Set while the pages of a row read with `PageDecoding::Deferred` are still undecoded; `templates`
    /// then holds only the placeholder page. Saving such a set writes the stored pages back unchanged.
    std::optional<UndecodedPages> undecodedPages;

    /// A set of one new page with the set's id, size and times.
    [[nodiscard]] static TemplateSet create(qint64 id,
                                            const QString& name,
                                            int width,
                                            int height,
                                            std::optional<qint64> tm_create,
                                            std::optional<qint64> tm_update,
                                            const QString& path = QStringLiteral("0"));

    /// The JSON object of a template file.
    [[nodiscard]] static Result<TemplateSet> fromJson(const JsonRead::Json& json);
    /// A cloud template file; the id comes from the caller, the thumbnail from "thumbnailUrl".
    [[nodiscard]] static Result<TemplateSet> fromNet(qint64 id, const JsonRead::Json& json);
    [[nodiscard]] JsonRead::Json toJson() const;

    /// Template file text: the JSON object without indentation, UTF-8.
    [[nodiscard]] static Result<TemplateSet> fromJsonText(std::string_view text);
    [[nodiscard]] QByteArray toJsonText() const;

    /// A catalogue row. Pages come from the row's JSON array, or from the template file it names, read
    /// through `readFile`; a missing file leaves the one empty page and sets `missingTemplateFile`.
    [[nodiscard]] static Result<TemplateSet> fromDb(const QVariantMap& row,
                                                    TemplateSource source,
                                                    const TemplateFileReader& readFile,
                                                    PageDecoding decoding = PageDecoding::Now);
    /// The same read from a row's values by position, for listings.
    [[nodiscard]] static Result<TemplateSet> fromDb(const CatalogueRow& row,
                                                    TemplateSource source,
                                                    const TemplateFileReader& readFile,
                                                    PageDecoding decoding = PageDecoding::Now);
    [[nodiscard]] QVariantMap toDb(TemplateSource source = TemplateSource::Create) const;

    /// Whole millimetres, the fraction dropped.
    [[nodiscard]] int getWidthInMM() const { return width / 8; }

    [[nodiscard]] int getHeightInMM() const { return height / 8; }

    /// True when the pages live in a template file.
    [[nodiscard]] bool savesLocal() const;

    /// Decodes pages left undecoded by a deferred read; nothing when they are decoded already. On failure
    /// the set keeps its undecoded pages.
    [[nodiscard]] Status decodePages(const TemplateFileReader& readFile);

    /// The first page's column count; reads it from undecoded pages held in the row without decoding
    /// them. Absent when it cannot be known without the template file.
    [[nodiscard]] std::optional<int> firstPageColumns() const;

    [[nodiscard]] static Result<std::vector<Template>> pagesFromJson(const JsonRead::Json& array);
    [[nodiscard]] static JsonRead::Json pagesToJson(const std::vector<Template>& pages);

    /// Every field equal, pages compared field by field.
    [[nodiscard]] bool sameStoredFields(const TemplateSet& other) const;

protected:
    /// The common columns of a row, for this class and `TemplateFile`.
    static Result<TemplateSet> readRowHead(const CatalogueRow& row);
    static Status readRowBody(TemplateSet& set,
                              const CatalogueRow& row,
                              const TemplateFileReader& readFile,
                              PageDecoding decoding);
    static Status
    readPages(TemplateSet& set, const UndecodedPages& stored, const TemplateFileReader& readFile);
};

/// Reads a catalogue column strictly: absent for NULL, an error for another type.
namespace DbRead {
[[nodiscard]] Result<std::optional<qint64>> int64(const CatalogueRow& row, CatalogueColumn column);
[[nodiscard]] Result<std::optional<QString>> text(const CatalogueRow& row, CatalogueColumn column);
/// The column's name as stored.
[[nodiscard]] QString columnName(CatalogueColumn column);
} // namespace DbRead

} // namespace orv
