#pragma once

#include <functional>

/// The count of unread administrator replies over all of the user's feedback.
namespace orv::FeedbackUtils {

/// Reset to 0 by every `getUnreadMessageCount`; the feedback page lowers it when a thread is read.
[[nodiscard]] int unreadCount();
void setUnreadCount(int count);

/// Resets the count, then, when a user is signed in and the have-feedback flag is set, asks the service
/// and sums the replies before calling `done`. Without a user or flag, or on failure, `done` is not called.
void getUnreadMessageCount(std::function<void()> done);

} // namespace orv::FeedbackUtils
