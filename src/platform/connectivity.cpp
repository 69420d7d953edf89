/*
 * Answers whether the computer is online, from a pinned value if there is one and otherwise from
 * Qt's network information.
 */
#include "platform/connectivity.h"

#include <QNetworkInformation>

namespace orv::Connectivity {
namespace {

std::optional<bool>& overrideSlot()
{
    static std::optional<bool> online;
    return online;
}

} // namespace

bool isOnline()
{
    if (overrideSlot())
        return *overrideSlot();
    // The backend is loaded once, on the first call that is not overridden; a failed load is not
    // retried.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    if (info == nullptr || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void setOverride(std::optional<bool> online)
{
    overrideSlot() = online;
}

} // namespace orv::Connectivity
