#pragma once

#include "cloud/feedback_entity.h"

#include <QStringList>

#include <functional>

/// The count of unread administrator replies over all of the user's feedback.
namespace orv::FeedbackUtils {

/// Reset to 0 by every `getUnreadMessageCount`; the feedback page lowers it when a thread is read.
[[nodiscard]] int unreadCount();
void setUnreadCount(int count);

/// Resets the count, then, when a user is signed in and the have-feedback flag is set, asks the service
/// and sums the replies before calling `done`. Without a user or flag, or on failure, `done` is not called.
void getUnreadMessageCount(std::function<void()> done);

/// Puts the pictures of a new feedback into object storage, the i-th under "velmora_feedback_" + the time in
/// ms + i + "_" + a random part + ".png", and hands `feedback` back with the public addresses of the stored
/// ones appended to `pics`, in order: `done(true, feedback)`. A picture whose put failed is left out; when
/// none was stored, or for an empty list or without an upload token, `done(false, feedback)`.
void uploadFeedbackPic(const QStringList& paths,
                       AddFeedback feedback,
                       std::function<void(bool uploaded, AddFeedback feedback)> done);

} // namespace orv::FeedbackUtils
