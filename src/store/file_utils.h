#pragma once

#include "base/result.h"

#include <QString>

#include <optional>

namespace orv {
class TemplateSet;
}

/// Where the program keeps its files under the documents folder, and the names it gives them. Stored paths
/// are relative to `root()`, use "/" and begin with the brand folder.
namespace orv::FileUtils {

inline constexpr auto kBrandDir = "Velmora";
// The misspelling is part of every stored path.
inline constexpr auto kTemplatesDir = "Velmora/tempaltes";
inline constexpr auto kMaterialsDir = "Velmora/materials";
inline constexpr auto kFileDir = "Velmora/file";
inline constexpr auto kSplashDir = "Velmora/image/splash";
inline constexpr qint64 kDefaultMaxImageBytes = 1038336;

/// Sets `root()` to the user's documents folder (or the folder given by `setRoot` before) and creates the
/// templates folder. Answers the root.
QString init();

/// Replaces the documents root; tests point it at a temporary folder.
void setRoot(const QString& root);

[[nodiscard]] QString root();

/// The absolute path of a stored path: relative paths resolve under `root()`, a path that already begins
/// with it stays as it is. Absent when the result would leave the brand folder (through "..", an absolute
/// path elsewhere or a symbolic link), so a record can never point the program at other files.
[[nodiscard]] std::optional<QString> getFile(const QString& path);

/// `getFile` of a folder, created with its parents when missing. Absent when refused or not creatable.
[[nodiscard]] std::optional<QString> getDir(const QString& path);

/// "Velmora/tempaltes/t" + id.
[[nodiscard]] QString getTemplateSetDirPath(qint64 id);

/// Codes of a failed `writeFile`, so that a caller can tell the user why; other failures have code -1.
/// Negative errno values, apart from SQLite's result codes, which the catalogue maps onto them.
inline constexpr int kDiskFull = -28;
inline constexpr int kNoPermission = -13;

/// Writes `bytes` to the absolute path through a new file renamed over any old one, so an interrupted
/// write never leaves a half file; creates missing folders. The error says what failed.
[[nodiscard]] Status writeFile(const QString& absolutePath, const QByteArray& bytes);

/// The first of `folder`/`base` + `extension`, then `base` + "_1" + `extension`, "_2"... (relative to the
/// documents root) that names no existing file, so a save never writes over a file a row still names.
[[nodiscard]] QString freeFileName(const QString& folder, const QString& base, const QString& extension);

/// Creates the set folder when missing; answers its relative path, or absent when it cannot be made.
[[nodiscard]] std::optional<QString> createTemplateSetDir(qint64 id);

/// A name with path separators, control characters and reserved characters replaced by "_", and no
/// leading dots, so it can only ever name one file inside its folder.
[[nodiscard]] QString safeFileName(const QString& name);

/// "v_" + id + name + ".vtemplate" when `local`, else id + "_" + name + ".vtemplate", the name made safe.
[[nodiscard]] QString createTemplateFileName(qint64 id, const QString& name, bool local);

/// "image" + (now in ms + index) + ".png".
[[nodiscard]] QString createNewImageName(int index = 0);

/// "thumbnail_" + set name + (now in ms + index) + ".png", the name made safe.
[[nodiscard]] QString createThumbnailRemoteFileName(const TemplateSet& set, int index = 0);

/// "velmora_" + x + ".png".
[[nodiscard]] QString createPicFileName(const QString& x);

/// The resource server's base address that material names drop; a setting of the cloud client.
void setResourceBaseAddress(const QString& address);

/// The material name of a download address: its first occurrence of the resource base address replaced
/// by "material". The empty address gives the empty name; absent when the name would not stay inside the
/// materials folder.
[[nodiscard]] std::optional<QString> createMaterialFileName(const QString& address);

/// Copies a picture into the set folder under a new image name; answers the relative path. Absent when the
/// source does not exist or the copy fails.
[[nodiscard]] std::optional<QString> copyImage2TemplateFolder(qint64 id, const QString& source);

/// Copies a stored picture (resolved by `getFile`) into the set folder; answers the relative path.
[[nodiscard]] std::optional<QString> copyLogoTemplateFolder(qint64 id, const QString& source);

/// The lowest recompression quality.
inline constexpr int kMinCompressQuality = 10;

/// JPEG quality that brings a picture of `sizeBytes` towards `maxBytes`: maxBytes × 100 / size, kept
/// between kMinCompressQuality and 100.
[[nodiscard]] int compressQuality(qint64 sizeBytes, qint64 maxBytes);

/// Copies a picture into the set folder, first recompressed when `isCompress` and it is larger than
/// `maxFileSize`; answers the relative path. Fails when the source cannot be read or the copy fails.
[[nodiscard]] Result<QString> copyImageTemplateFolder(qint64 id,
                                                      const QString& source,
                                                      bool isCompress = false,
                                                      qint64 maxFileSize = kDefaultMaxImageBytes);

/// Copies an imported file into "Velmora/file" under a free name; answers the absolute path.
[[nodiscard]] std::optional<QString> copyScanFile(const QString& source, const QString& name);

/// The first of path, base-1.ext, base-2.ext, ... that names no existing file.
[[nodiscard]] QString getFilePath(const QString& path);

/// Deletes the set folder with everything in it; nothing when it does not exist.
void deleteTemplateDirectory(qint64 id);

/// Computes, keeps and answers the size text of the materials cache ("12.34M"; "0.00 M" when missing).
QString getCacheSize();

/// The text computed by the last `getCacheSize`.
[[nodiscard]] QString cacheSize();

/// The size text of a byte count: megabytes or more, two decimals, unit letter without a space.
[[nodiscard]] QString formatCacheSize(qint64 bytes);

/// Deletes the materials cache with everything in it; nothing when it does not exist. False when the
/// folder is still there afterwards (a file could not be deleted, or the folder is a link).
bool cleanCache();

} // namespace orv::FileUtils
