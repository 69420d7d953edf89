#pragma once

#include "model/template_set.h"

namespace orv {

/// An entry of the local library: a template set, or a folder (`dir`) that other entries name in `path`.
struct TemplateFile : TemplateSet
{
    bool dir = false;
    /// A folder's identifier; "" for a template.
    QString sId;

    [[nodiscard]] static TemplateFile createTemplateSet(qint64 id,
                                                        const QString& name,
                                                        const QString& path,
                                                        int width,
                                                        int height,
                                                        std::optional<qint64> tm_create,
                                                        std::optional<qint64> tm_update);
    /// A folder: 0 × 0 dots with one empty page.
    [[nodiscard]] static TemplateFile createDirectory(const QString& sId,
                                                      qint64 id,
                                                      const QString& name,
                                                      const QString& path,
                                                      std::optional<qint64> tm_create,
                                                      std::optional<qint64> tm_update);
    /// The set as a template entry; its pages are copied.
    [[nodiscard]] static TemplateFile fromTemplateSet(const TemplateSet& set);

    /// A row of the own library's table; the share columns are not read.
    [[nodiscard]] static Result<TemplateFile> fromDb(const QVariantMap& row,
                                                     const TemplateFileReader& readFile,
                                                     PageDecoding decoding = PageDecoding::Now);
    /// The same read from a row's values by position, for listings.
    [[nodiscard]] static Result<TemplateFile> fromDb(const CatalogueRow& row,
                                                     const TemplateFileReader& readFile,
                                                     PageDecoding decoding = PageDecoding::Now);
    /// The set's row with `dir`, `sId` and `path` for every source.
    [[nodiscard]] QVariantMap toDb(TemplateSource source = TemplateSource::Create) const;
};

} // namespace orv
