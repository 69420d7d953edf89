#pragma once

#include "fonts/font.h"
#include "fonts/font_util_fonts.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

namespace orv {

class FontRegistry;

/// The application's font list: the built-in fonts, then the system fonts once their scan has finished.
/// Lives on the UI thread; only the scan runs on a worker.
class AppFonts : public QObject
{
    Q_OBJECT
public:
    /// The process's font list, kept until the program ends.
    [[nodiscard]] static AppFonts& instance();

    /// A list of its own, registering with `registry`; tests make their own.
    explicit AppFonts(FontRegistry& registry, QObject* parent = nullptr);
    ~AppFonts() override;

    /// Every font offered to the user, one per family.
    [[nodiscard]] const QList<Font>& fonts() const { return m_fonts; }

    /// Rebuilds the list: the built-in fonts in their order, then the registered system fonts whose family
    /// is not in it yet.
    void getFontsList();

    /// Starts the system-font step once: reads the cache, scans `folders` on a worker, registers what it
    /// found, rewrites the cache and rebuilds the list. Returns at once; fontsChanged() tells the end.
    void loadSystemFonts(const QStringList& folders = FontUtil::systemFontFolders());

    /// True while the scan runs.
    [[nodiscard]] bool isScanning() const { return m_scan.isRunning(); }

signals:
    void fontsChanged();

private:
    FontRegistry& m_registry;
    QList<Font> m_fonts;
    bool m_started = false;
    std::shared_ptr<std::atomic_bool> m_cancel = std::make_shared<std::atomic_bool>(false);
    QFuture<QList<Font>> m_scan;
};

} // namespace orv
