#pragma once

/// The account area's pages in the program: the routes of the sign-in, settings, contact and tutorial
/// pages, and the account menu of the home settings column.
namespace orv::AccountPages {

inline constexpr auto kLoginRoute = "/user/login";
inline constexpr auto kSettingRoute = "/user/setting";
inline constexpr auto kContactUsRoute = "/app/contactUs";
inline constexpr auto kTutorialRoute = "/app/tutorial";

/// Registers the pages in the route table and the account menu with the home settings column.
void install();

} // namespace orv::AccountPages
