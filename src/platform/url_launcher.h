#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace orv::UrlLauncher {

/// True for the addresses the program hands to the system: http, https and mailto with something after
/// the scheme.
[[nodiscard]] bool canLaunch(const QUrl& url);

/// Opens an address with the system's default handler. Any other scheme (file, javascript, custom
/// handlers) is refused and logged; answers whether the address was handed over.
bool launch(const QString& address);

/// Replaces what opens an allowed address; an empty function restores the desktop's. Tests record calls.
void setOpener(std::function<bool(const QUrl&)> opener);

} // namespace orv::UrlLauncher
