#pragma once

/// The feedback area's pages in the program: the user's feedback page (from the home settings column and
/// the in-program feedback link) and the administrators' feedback centre.
namespace orv::FeedbackPages {

inline constexpr auto kFeedbackRoute = "/user/feedback";
/// The name the in-program link "label://app/Feedback" opens.
inline constexpr auto kFeedbackLinkRoute = "/app/feedback";

/// Registers the pages in the route table.
void install();

} // namespace orv::FeedbackPages
