/*
 * Fits the picture panel to logos by overriding its three steps: asking the host for a logo,
 * copying it with the logo routine, and finding the file to measure. The click handlers of the
 * base class call them.
 */
#include "panels/logo_attribute_menu.h"

#include "base/log.h"
#include "editor/editor_host.h"
#include "store/file_utils.h"

#include <QFileInfo>

namespace orv {

LogoAttributeMenu::LogoAttributeMenu(QWidget* parent)
    : ImageAttributeMenu(QStringLiteral("logoAttributeMenu"), parent)
{}

void LogoAttributeMenu::pickPicture(std::function<void(std::optional<QString>)> done)
{
    if (context().host)
        context().host->pickLogo(std::move(done));
    else
        done(std::nullopt);
}

std::optional<QString> LogoAttributeMenu::copyIntoSet(qint64 setId, const QString& path)
{
    return FileUtils::copyLogoTemplateFolder(setId, path);
}

QString LogoAttributeMenu::measuredPath(const QString& path) const
{
    if (!path.startsWith(u"http"))
        return path;
    // A material not copied yet is measured from its download, when there is one.
    const auto name = FileUtils::createMaterialFileName(path);
    if (!name)
        return {};
    const QString cached = QLatin1String(FileUtils::kMaterialsDir) + QLatin1Char('/') + *name;
    const auto file = FileUtils::getFile(cached);
    // The empty path makes the size reset fall back to a square box.
    if (!file || !QFileInfo(*file).isFile())
        return {};
    jLog(QStringLiteral("material cached: ") + cached);
    // Still a stored path and not the resolved file, because the size reset resolves it again.
    return cached;
}

} // namespace orv
