#pragma once

#include "fonts/font.h"
#include "fonts/font_registry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

/// The program's fonts: the built-in list, the scan of the system's font folders and their registration.
/// Everything but the scan runs on the UI thread.
namespace orv::FontUtil {

/// The 13 built-in fonts in the order of every font list, the default font first.
[[nodiscard]] const QList<Font>& builtInFonts();

/// Id 0, "思源黑体", drawn with "siyuan".
[[nodiscard]] const Font& defaultFont();

/// The system fonts that registered, in list order; empty until the scan has finished.
[[nodiscard]] QList<Font>& systemFonts();

/// The first font of the application's font list drawn with `family`.
[[nodiscard]] std::optional<Font> findLoadedFont(const QString& family);

/// True when the family was registered during this run.
[[nodiscard]] bool isFontLoaded(const QString& family,
                                const FontRegistry& registry = FontRegistry::instance());

/// Registers one font file: false when the file is missing, true when its family was registered already,
/// none when registered now.
std::optional<bool> loadFont(const Font& font, FontRegistry& registry = FontRegistry::instance());

/// The cache of the last scan ("systemFontMap") keyed by file path; records that are not fonts are left out.
[[nodiscard]] QHash<QString, Font> readSystemFontsCache();

/// The folders the font engine reads on this system: fontconfig's on Linux. Empty on other systems.
[[nodiscard]] QStringList systemFontFolders();

/// Lists the font files (".ttf", ".otf", ".ttc") under `folders`, reading only those not in `cache`; one
/// font per family, regular when there is one; Chinese names first. Follows no link twice and no deeper
/// than a few folders. Safe on a worker thread; stops early, with a partial list, when `cancel` is set.
[[nodiscard]] QList<Font> scanSystemFonts(const QHash<QString, Font>& cache,
                                          const QStringList& folders,
                                          const std::atomic_bool* cancel = nullptr);

/// Registers `list` with `registry`, keeps in systemFonts() those that registered now and writes them to
/// the cache.
void loadAllSystemFonts(const QList<Font>& list, FontRegistry& registry = FontRegistry::instance());

} // namespace orv::FontUtil
