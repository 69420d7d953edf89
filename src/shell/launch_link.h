#pragma once

#include <QString>

class QWidget;

/// Opens the links of banners and library pages: the program's own "label://" links and web addresses.
namespace orv::LaunchLink {

/// Routes of the pages that internal links open; the areas that build them register them in the router.
inline constexpr auto kFeedbackRoute = "/app/feedback";
inline constexpr auto kTutorialRoute = "/app/tutorial";

/// "label://app/mall" opens the vendor's shop address; "label://app/Feedback" the feedback page in a page
/// dialog when a user is signed in; "label://app/Course" the tutorial page; other "label://" links do
/// nothing; any other link is handed to the URL launcher, which opens only http, https and mailto.
void launcher(QWidget* context, const QString& link);

} // namespace orv::LaunchLink
