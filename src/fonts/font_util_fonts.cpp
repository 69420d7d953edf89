/*
 * Supplies the built-in and system font lists and carries a system scan from the folder walk to
 * registered fonts. The saved cache, keyed by path, lets the scan skip parsing known files; the
 * scan returns one font per family in display order; loadAllSystemFonts then registers that list,
 * keeps what was newly registered and saves it as the next cache. The scan works on its arguments
 * and a local Scan object, so it can run on a worker, whereas systemFonts() is shared without a
 * lock and belongs to the thread that registers.
 */
#include "fonts/font_util_fonts.h"

#include "base/font_util.h"
#include "base/json_read.h"
#include "base/log.h"
#include "fonts/app_fonts.h"
#include "fonts/font_registry.h"
#include "store/sp_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <algorithm>

namespace orv::FontUtil {
namespace {

// Font folders nest two or three deep; a deeper tree is a mistake or a loop through links.
constexpr int kMaxFolderDepth = 8;

bool isFontFile(const QString& path)
{
    return path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".otf"))
           || path.endsWith(QLatin1String(".ttc"));
}

// One character from U+4E00 to U+9FFF is enough, so "Foo 宋体" counts as a Chinese name.
bool hasChineseName(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
    });
}

// "Open Sans" and "opensans" give the same key, so case and blanks do not affect the order.
QString sortKey(const QString& name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return name.toLower().remove(blanks);
}

// Walks folders and gathers one font per family, in the order found. It keeps a reference to the
// cache and a pointer to the cancel flag, so both must outlive it.
class Scan
{
public:
    Scan(const QHash<QString, Font>& cache, const std::atomic_bool* cancel)
        : m_cache(cache)
        , m_cancel(cancel)
    {}

    void folder(const QString& path, int depth)
    {
        // The starting folder has depth 0, so folders down to depth 8 are read and deeper ones are
        // ignored.
        if (depth > kMaxFolderDepth || cancelled())
            return;
        // The canonical path is empty for a folder that does not exist, and it is the same for a
        // folder and a link to it. Missing folders are thus skipped, and a link back to a visited
        // folder ends there.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || m_visited.contains(canonical))
            return;
        m_visited.insert(canonical);
        // Sorted by name, so which file wins a family does not depend on the order in which the
        // file system lists them.
        const QFileInfoList entries =
                QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (cancelled())
                return;
            // The rule looks at the entry's own name: a dot in a parent (~/.local) must not hide it.
            if (!entry.fileName().contains(QLatin1Char('.')) && entry.isDir())
                folder(entry.filePath(), depth + 1);
            else if (isFontFile(entry.filePath()) && entry.isFile())
                add(entry.filePath());
        }
    }

    [[nodiscard]] QList<Font> fonts() const { return m_fonts; }

private:
    // A null flag means that the scan cannot be cancelled.
    bool cancelled() const { return m_cancel != nullptr && m_cancel->load(); }

    void add(const QString& path)
    {
        const auto cached = m_cache.constFind(path);
        // A file is opened and parsed only when its path is not in the cache.
        const Font font = cached != m_cache.cend() ? *cached : Font::file(path);
        if (font.fontFamily.isEmpty())
            return;
        const auto known = m_index.constFind(font.fontFamily);
        if (known == m_index.cend()) {
            m_index.insert(font.fontFamily, m_fonts.size());
            m_fonts.append(font);
        } else if (font.regular) {
            // A later regular face takes over the slot of its family: if "Foo Bold" is found first
            // and "Foo Regular" next, the regular one stays, at the first one's position. A later
            // non-regular face is dropped.
            m_fonts[*known] = font;
        }
    }

    const QHash<QString, Font>& m_cache;
    const std::atomic_bool* m_cancel;
    QSet<QString> m_visited;
    QList<Font> m_fonts;
    // Position of each family in m_fonts. It stays valid because fonts are only appended or
    // replaced in place, never removed.
    QHash<QString, qsizetype> m_index;
};

} // namespace

const QList<Font>& builtInFonts()
{
    static const QList<Font> fonts{
            Font(0, QStringLiteral("思源黑体")),
            Font(8, QStringLiteral("宋体")),
            Font(9, QStringLiteral("楷体")),
            Font(10, QStringLiteral("隶书")),
            Font(11, QStringLiteral("幼圆体")),
            Font(12, QStringLiteral("酷站快乐体")),
            Font(13, QStringLiteral("竹石体")),
            Font(14, QStringLiteral("OpenSans")),
            Font(15, QStringLiteral("Decker")),
            Font(17, QStringLiteral("Parisienne")),
            Font(18, QStringLiteral("Erial")),
            Font(19, QStringLiteral("Jellee")),
            Font(20, QStringLiteral("Rounded")),
    };
    return fonts;
}

// Relies on the built-in list keeping the default font as its first entry.
const Font& defaultFont()
{
    return builtInFonts().first();
}

QList<Font>& systemFonts()
{
    static QList<Font> fonts;
    return fonts;
}

// Returns a copy, so the result stays usable after the font list is rebuilt.
std::optional<Font> findLoadedFont(const QString& family)
{
    const QList<Font>& fonts = AppFonts::instance().fonts();
    const auto found = std::find_if(
            fonts.cbegin(), fonts.cend(), [&](const Font& font) { return font.fontFamily == family; });
    if (found == fonts.cend())
        return std::nullopt;
    return *found;
}

bool isFontLoaded(const QString& family, const FontRegistry& registry)
{
    return registry.isRegistered(getFontFamily(std::nullopt, family));
}

// The empty result is the success case: the font has just been registered. True means that its
// family was registered before, and false that the file is missing or was not accepted.
std::optional<bool> loadFont(const Font& font, FontRegistry& registry)
{
    if (!QFileInfo(font.url).isFile()) {
        jLog(QStringLiteral("loadFont failed, font file is not exists, file path = ") + font.url);
        return false;
    }
    const QString family = getFontFamily(font.id, font.fontFamily);
    if (isFontLoaded(family, registry)) {
        jLog(QStringLiteral("family %1 has been loaded").arg(family));
        return true;
    }
    if (!registry.registerFile(family, font.url))
        return false;
    return std::nullopt;
}

// Missing or malformed text gives an empty cache and a bad entry is left out; the cost is only
// that the scan parses those files again.
QHash<QString, Font> readSystemFontsCache()
{
    QHash<QString, Font> cache;
    const auto text = SpUtils::getSystemFontList();
    if (!text)
        return cache;
    const auto parsed = JsonRead::parse(JsonRead::toStd(*text));
    if (!parsed.ok() || !parsed.value().is_array())
        return cache;
    for (const auto& item : parsed.value()) {
        if (const auto font = Font::fromJson(item))
            cache.insert(font->url, *font);
    }
    return cache;
}

QStringList systemFontFolders()
{
#if defined(Q_OS_WIN)
    return {QStringLiteral("C:/Windows/Fonts")};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("/System/Library/Fonts")};
#elif defined(Q_OS_LINUX)
    const QString home = QDir::homePath();
    return {QStringLiteral("/usr/share/fonts"),
            QStringLiteral("/usr/local/share/fonts"),
            home + QStringLiteral("/.local/share/fonts"),
            home + QStringLiteral("/.fonts")};
#else
    jLog(QStringLiteral("不支持的字库平台") + QSysInfo::productType());
    return {};
#endif
}

QList<Font>
scanSystemFonts(const QHash<QString, Font>& cache, const QStringList& folders, const std::atomic_bool* cancel)
{
    Scan scan(cache, cancel);
    // A cancelled walk returns what it had found so far, and nothing in the result shows this, so
    // the caller has to check the flag itself.
    for (const QString& folder : folders)
        scan.folder(folder, 0);
    QList<Font> found = scan.fonts();
    if (found.isEmpty()) {
        jLog(QStringLiteral("扫描系统字库完成，未扫描到任何字库"));
        return {};
    }
    std::stable_sort(found.begin(), found.end(), [](const Font& a, const Font& b) {
        return sortKey(a.name) < sortKey(b.name);
    });
    QList<Font> result;
    result.reserve(found.size());
    // Walking backwards puts the Chinese names first in descending order; the others follow in
    // ascending order. The sorted names a, b, 宋体, 黑体 come out as 黑体, 宋体, a, b.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (hasChineseName(it->name))
            result.append(*it);
    }
    for (const Font& font : std::as_const(found)) {
        if (!hasChineseName(font.name))
            result.append(font);
    }
    jLog(QStringLiteral("扫描系统字库完成%1").arg(result.size()));
    return result;
}

void loadAllSystemFonts(const QList<Font>& list, FontRegistry& registry)
{
    QList<Font>& fonts = systemFonts();
    fonts = list;
    // Runs from the end so that a removal does not shift the entries still to be visited. Anything
    // loadFont() answers with a value is dropped, which covers families already registered as well
    // as failures; passing the same fonts to the same registry twice would therefore empty the
    // list.
    for (qsizetype i = fonts.size() - 1; i >= 0; --i) {
        if (loadFont(fonts.at(i), registry).has_value())
            fonts.removeAt(i);
    }
    // Only the fonts kept above are cached. Files that lost their family to another face are not
    // among them and are parsed again by the next scan.
    JsonRead::Json json = JsonRead::Json::array();
    for (const Font& font : std::as_const(fonts))
        json.push_back(font.toJson());
    // Names come from font files and may hold invalid UTF-8, on which dump() throws by default;
    // the replace handler writes a substitute character instead.
    SpUtils::saveSystemFontList(
            JsonRead::toQString(json.dump(-1, ' ', false, JsonRead::Json::error_handler_t::replace)));
    jLog(QStringLiteral("loadAllSystemFonts 完成"));
}

} // namespace orv::FontUtil
