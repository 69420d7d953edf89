#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace orv {

/// Maps the program's font families ("siyuan", "Font#8", families read from system font files) to the
/// family the font engine draws with. Qt cannot register a file under a name of our choosing, so the
/// program family stays ours and the engine's family is looked up here. A file reaches the engine on the
/// first draw that needs it. Safe to call from any thread.
class FontRegistry
{
public:
    /// A built-in font: the program family of its id is drawn with the first of `files` that exists,
    /// under the engine family `family` (or the first family the file gives).
    struct BuiltIn
    {
        int id = 0;
        QString family;
        QStringList files;
    };

    /// The process's registry, holding the built-in fonts of the packaged manifest.
    [[nodiscard]] static FontRegistry& instance();

    /// An empty registry; tests fill their own.
    FontRegistry() = default;

    /// The built-in fonts of a manifest (a JSON list of {"id", "family", "files"}); malformed text or
    /// entries are logged and left out.
    [[nodiscard]] static std::vector<BuiltIn> parseManifest(const QByteArray& json);

    /// Registers every built-in font whose file exists; one without a file is drawn with the default font.
    void addBuiltIns(const std::vector<BuiltIn>& fonts);

    /// Registers the font file at `path` under the program family `family`. False when the file does not
    /// exist or the family is empty.
    bool registerFile(const QString& family, const QString& path);

    /// True when `family` was registered (a built-in whose file exists, or a registered file).
    [[nodiscard]] bool isRegistered(const QString& family) const;

    /// The engine family to draw `family` with: its registered font; a system family the engine knows as
    /// it is; anything else (an unknown family, a built-in without a file) the default font's family.
    [[nodiscard]] QString resolve(const QString& family);

    /// The engine family of the default font "siyuan", or the fixed fallback when it has no file.
    [[nodiscard]] QString defaultFamily();

    /// The family drawn with when not even the default font exists.
    [[nodiscard]] static QString fallbackFamily();

private:
    struct Entry
    {
        QStringList files;
        QString preferred;
        /// Empty until the first draw; then the engine family, or empty when the engine refused the file.
        QString engineFamily;
        bool attempted = false;
    };

    QString resolveLocked(const QString& family);
    static QString load(const Entry& entry);

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    /// Answers for families without an entry, which every paint asks again; emptied by each registration.
    QHash<QString, QString> m_resolved;
};

} // namespace orv
