#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QImage;

namespace orv {

class ElData;
class Palette;
struct Template;
struct TemplateSet;

/// The file side of saving and exporting a label document. Paths in results are relative to the documents
/// root; files are replaced by writing a new file and renaming it over the old one.
namespace TemplateUtils {

/// Pages with more stored elements than this go to a template file instead of the catalogue row.
inline constexpr std::size_t kMaxRowElements = 50;

/// The user's save in one call: `convertElements`, then stores the pages as `storePages` does, so the row
/// never points at an older template file. The caller writes the row.
[[nodiscard]] Status saveElWidgets2TemplateSet(TemplateSet& set,
                                               const std::vector<std::shared_ptr<ElData>>& elements,
                                               const QPointF& offset);

/// Turns the live elements into page 1's stored elements, their frames first moved by minus `offset` (in
/// place: the caller gets them back moved). Writes no file: save as and image export need this alone.
void convertElements(TemplateSet& set,
                     const std::vector<std::shared_ptr<ElData>>& elements,
                     const QPointF& offset);

/// True when page 1 holds too many elements for the catalogue row.
[[nodiscard]] bool needsTemplateFile(const TemplateSet& set);

/// Where the pages go: a set that needs a template file gets it written and its path kept in
/// `templateFilePath`; any other set has `templateFilePath` cleared so the row holds the pages.
[[nodiscard]] Status storePages(TemplateSet& set);

/// The files a set named before a save: what a failed save goes back to.
struct SavedFiles
{
    std::optional<QString> thumbnail;
    std::optional<QString> templateFile;
};

/// After a save that did not reach the catalogue: removes the thumbnail and template file the save wrote
/// (those the set names that differ from `before`) and makes the set name `before`'s again.
void discardNewFiles(TemplateSet& set, const SavedFiles& before);

/// The translation key that tells the user why a save failed: a full disk, a folder without permission,
/// or the plain failure.
[[nodiscard]] QString saveFailureKey(const Error& error);

/// Writes the set's JSON to "<set folder>/v_<id><name>.vtemplate", or to "v_<id><name>_<n>.vtemplate"
/// when that file exists (the row may still name it); answers the relative path written.
[[nodiscard]] Result<QString> saveTemplate4File(const TemplateSet& set);

/// The error code of a thumbnail whose canvas could not be captured, as opposed to one not written.
inline constexpr int kCaptureFailed = 1;

/// Captures the canvas surface at pixel ratio 2, crops it to the label at (offsetX, offsetY) of
/// `width` × `height` logical pixels (plus one) when an offset is positive, and stores the thumbnail.
[[nodiscard]] Result<QString> createThumbnail(
        TemplateSet& set, const Palette& canvas, int height, int width, double offsetX, double offsetY);

/// Writes the PNG bytes as the set's new thumbnail "<set folder>/thumb_<now>.png" under a name no file
/// has; answers the new path, which the caller stores in the set. The old thumbnail stays: the catalogue
/// removes it once the row no longer names it.
[[nodiscard]] Result<QString> createThumbnailFromBytes(const TemplateSet& set, const QByteArray& bytes);

/// The crop rectangle of a canvas capture at pixel ratio 2.
struct ThumbnailCrop
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

[[nodiscard]] ThumbnailCrop thumbnailCrop(int height, int width, double offsetX, double offsetY);

/// Thumbnail bytes from a capture: cropped when an offset is positive and the capture decodes, else as given.
[[nodiscard]] QByteArray
cropThumbnail(const QByteArray& capture, int height, int width, double offsetX, double offsetY);

/// Renders data page `pageIndex` of `page` at one pixel per dot and writes it as
/// "<page folder>/_<page id>.png" (format 3) or ".jpg" (any other format, JPEG quality 99). The ids of
/// elements that could not be drawn go to `failedElements` when given.
[[nodiscard]] Result<QString> getBitmapFromTemplate(const Template& page,
                                                    int pageIndex,
                                                    int format,
                                                    std::vector<qint64>* failedElements = nullptr);

/// The page bitmap of data page `pageIndex` at one pixel per dot, unencoded. The ids of elements that could
/// not be drawn (a symbol whose content is refused) go to `failedElements` when given.
[[nodiscard]] QImage
renderPageBitmap(const Template& page, int pageIndex, std::vector<qint64>* failedElements = nullptr);

/// Moves the picture at relative `source` to the absolute `destination`, replacing a file there. False when
/// the source is missing.
[[nodiscard]] Result<bool> saveTemplateImage(const QString& source, const QString& destination);

/// A deep copy of `set` read back through its row form, every page and element scaled by `factor`.
[[nodiscard]] Result<TemplateSet> changeTemplateSet(const TemplateSet& set, double factor);

} // namespace TemplateUtils
} // namespace orv
