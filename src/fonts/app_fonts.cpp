#include "fonts/app_fonts.h"

#include "fonts/font_registry.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent>

namespace orv {

AppFonts& AppFonts::instance()
{
    // Never destroyed: the application may end while the scan still runs.
    static AppFonts* const fonts = new AppFonts(FontRegistry::instance());
    return *fonts;
}

AppFonts::AppFonts(FontRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
    // Quitting stops the scan, so the application does not wait for the whole font folder at exit.
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [cancel = m_cancel] {
            cancel->store(true);
        });
    }
}

AppFonts::~AppFonts()
{
    m_cancel->store(true);
    m_scan.waitForFinished();
}

void AppFonts::getFontsList()
{
    m_fonts = FontUtil::builtInFonts();
    QSet<Font> listed(m_fonts.cbegin(), m_fonts.cend());
    for (const Font& font : std::as_const(FontUtil::systemFonts())) {
        if (!listed.contains(font)) {
            listed.insert(font);
            m_fonts.append(font);
        }
    }
    emit fontsChanged();
}

void AppFonts::loadSystemFonts(const QStringList& folders)
{
    if (m_started)
        return;
    m_started = true;
    const QHash<QString, Font> cache = FontUtil::readSystemFontsCache();
    const auto cancel = m_cancel;
    auto* watcher = new QFutureWatcher<QList<Font>>(this);
    connect(watcher, &QFutureWatcher<QList<Font>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A scan cut short by quitting found only part of the folders; the cache keeps the last full one.
        if (m_cancel->load())
            return;
        FontUtil::loadAllSystemFonts(m_scan.result(), m_registry);
        getFontsList();
    });
    m_scan = QtConcurrent::run(
            [cache, folders, cancel] { return FontUtil::scanSystemFonts(cache, folders, cancel.get()); });
    watcher->setFuture(m_scan);
}

} // namespace orv
