#pragma once

#include <QString>

/// Addresses of the maker that are settings of a deployment, kept in the preferences under "Links/":
/// "makerWebsiteHost" and "tutorial/<topic>/<service>". Nothing is built in; an unset address is empty.
namespace orv::AccountLinks {

inline constexpr auto kBilibili = "bilibili";
inline constexpr auto kYoutube = "youtube";

/// The host name of the maker's own website; a vendor whose website contains it shows the maker's QR codes.
[[nodiscard]] QString makerWebsiteHost();

/// The playlist address of a tutorial topic ("software", "driver", "ra1", …) on a service.
[[nodiscard]] QString playlist(const QString& topic, const QString& service);

} // namespace orv::AccountLinks
