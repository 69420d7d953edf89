/*
 * Links program families to engine families in two stages. Registration only records file paths;
 * the first resolve of a family loads its file into Qt's font database and keeps the outcome for
 * later calls. Families without a usable entry are answered from a second map, which each
 * registration clears because a new entry can change those answers. The public methods take the
 * mutex once and resolveLocked expects it to be held, since it calls itself and the mutex is not
 * recursive.
 */
#include "fonts/font_registry.h"

#include "base/font_util.h"
#include "base/json_read.h"
#include "base/log.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

// Resources of a static library are registered by hand, from the global namespace that their
// registration function lives in.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace orv {
namespace {

const QString kDefaultFamily = QStringLiteral("siyuan");

bool anyExists(const QStringList& files)
{
    return std::any_of(
            files.cbegin(), files.cend(), [](const QString& file) { return QFileInfo(file).isFile(); });
}

} // namespace

FontRegistry& FontRegistry::instance()
{
    // The lambda runs on the first call only, and other threads calling meanwhile wait for it, so
    // nobody sees the registry before its built-in fonts are added.
    static FontRegistry* const registry = [] {
        // Comes before the manifest is opened: a ":/" path can be found only once its resource is
        // registered.
        initFontResources();
        auto* created = new FontRegistry;
        QFile manifest(QStringLiteral(":/fonts/builtin_fonts.json"));
        if (manifest.open(QIODevice::ReadOnly))
            created->addBuiltIns(parseManifest(manifest.readAll()));
        else
            jLog(QStringLiteral("the built-in font manifest is missing"));
        return created;
    }();
    return *registry;
}

std::vector<FontRegistry::BuiltIn> FontRegistry::parseManifest(const QByteArray& json)
{
    std::vector<BuiltIn> fonts;
    const auto parsed = JsonRead::parse(std::string_view(json.constData(), json.size()));
    if (!parsed.ok() || !parsed.value().is_array()) {
        jLog(QStringLiteral("the built-in font manifest is not a JSON list"));
        return fonts;
    }
    for (const auto& item : parsed.value()) {
        if (!item.is_object()) {
            jLog(QStringLiteral("a built-in font entry is not an object"));
            continue;
        }
        JsonRead::ObjectReader reader(item, "built-in font");
        BuiltIn font;
        font.id = reader.requiredInt("id");
        font.family = reader.textOr("family", QString());
        // Elements of "files" that are not strings are passed over without failing the font.
        if (const auto* files = reader.requiredArray("files")) {
            for (const auto& file : *files) {
                if (file.is_string())
                    font.files.append(JsonRead::toQString(file.get<std::string>()));
            }
        }
        if (!reader.ok()) {
            jLog(reader.error().message);
            continue;
        }
        fonts.push_back(std::move(font));
    }
    return fonts;
}

void FontRegistry::addBuiltIns(const std::vector<BuiltIn>& fonts)
{
    const std::lock_guard lock(m_mutex);
    for (const BuiltIn& font : fonts) {
        const QString family = FontUtil::getFontFamily(font.id, std::nullopt);
        // A font without a file gets no entry at all, so isRegistered() is false for it and
        // resolve() goes on to the default font.
        if (!anyExists(font.files)) {
            jLog(QStringLiteral("built-in font %1 has no file; drawn with the default font").arg(family));
            continue;
        }
        m_entries.insert(family, Entry{font.files, font.family, {}, false});
    }
    m_resolved.clear();
}

bool FontRegistry::registerFile(const QString& family, const QString& path)
{
    if (family.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const std::lock_guard lock(m_mutex);
    // Replaces an existing entry of the same family. The new one starts as not attempted, so the
    // next resolve runs load() again.
    m_entries.insert(family, Entry{{path}, family, {}, false});
    m_resolved.clear();
    return true;
}

bool FontRegistry::isRegistered(const QString& family) const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.contains(family);
}

QString FontRegistry::resolve(const QString& family)
{
    const std::lock_guard lock(m_mutex);
    return resolveLocked(family);
}

QString FontRegistry::defaultFamily()
{
    return resolve(kDefaultFamily);
}

QString FontRegistry::fallbackFamily()
{
    return QStringLiteral("DejaVu Sans");
}

// Requires m_mutex to be held. The order of the answers matters: a loaded entry wins, then the
// fixed fallback for the default family, then a remembered answer, and last a question to the
// engine.
QString FontRegistry::resolveLocked(const QString& family)
{
    const auto entry = m_entries.find(family);
    if (entry != m_entries.end()) {
        if (!entry->attempted) {
            entry->engineFamily = load(*entry);
            // Set after a refusal too, so a bad file is not tried again on every draw.
            entry->attempted = true;
        }
        if (!entry->engineFamily.isEmpty())
            return entry->engineFamily;
    }
    // Ends the recursion: the call for the default family further down would otherwise repeat
    // itself without end when that family has no usable file.
    if (family == kDefaultFamily)
        return fallbackFamily();
    const auto known = m_resolved.constFind(family);
    if (known != m_resolved.cend())
        return *known;
    // A family that isAppFonts() accepts is not looked up in the engine. It gets the default
    // font's family, as do an empty family, an unknown one and one whose file was refused.
    const QString resolved =
            !FontUtil::isAppFonts(family) && !family.isEmpty() && QFontDatabase::hasFamily(family)
                    ? family
                    : resolveLocked(kDefaultFamily);
    m_resolved.insert(family, resolved);
    return resolved;
}

// Tries the files in order; a missing or refused file only moves on to the next, and an empty
// result means that none worked.
QString FontRegistry::load(const Entry& entry)
{
    for (const QString& file : entry.files) {
        if (!QFileInfo(file).isFile())
            continue;
        // A file from the system's font folders is known to the engine already; adding it again would
        // parse it once more.
        if (!entry.preferred.isEmpty() && QFontDatabase::hasFamily(entry.preferred))
            return entry.preferred;
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            jLog(QStringLiteral("the font engine refused %1").arg(file));
            continue;
        }
        // The preferred family wins if the file offers it. For a file with families A and B,
        // preferring B gives B, while preferring C gives A.
        return families.contains(entry.preferred) ? entry.preferred : families.first();
    }
    return {};
}

} // namespace orv
