#pragma once

#include "cloud/feedback_entity.h"

#include <QString>
#include <QStringList>

#include <vector>

/// The rules of the feedback page and the administrators' feedback centre that need no widget.
namespace orv::FeedbackRules {

/// A picture tag of a message input: "<img" + local path + "/>".
inline constexpr auto kTagStart = "<img";
inline constexpr auto kTagEnd = "/>";
/// An administrator's answer can be retracted this long after it was sent, while the user has not read it.
inline constexpr qint64 kRetractWindowMs = 300000;

/// The content a report is sent with: the text between one "<" and one ">", nothing trimmed.
[[nodiscard]] QString reportContent(const QString& text);

/// The text of a message input without its picture tags: in every piece after a split at "<img", only what
/// follows the first "/>" is kept when the piece holds one.
[[nodiscard]] QString stripPictureTags(const QString& text);

/// A message input split into the paths of its finished picture tags, in order, and the text around them.
struct SplitMessage
{
    QStringList paths;
    QString text;
};

[[nodiscard]] SplitMessage splitPictureTags(const QString& text);

/// Whether each message of a thread shows as read by the user: walking from the newest, the newest
/// `replyCount` administrator messages are unread; user messages are reported as unread.
[[nodiscard]] std::vector<bool> readStates(const std::vector<FeedbackReplyEntity>& thread, int replyCount);

/// An administrator's own answer may be retracted while unread and younger than `kRetractWindowMs`.
[[nodiscard]] bool canRetract(const FeedbackReplyEntity& reply, bool isRead, qint64 nowMs);

/// An object key for a feedback picture: `prefix`, the time in milliseconds, a random part and ".png".
/// Never holds any part of the picked file's name.
[[nodiscard]] QString pictureKey(const QString& prefix);

/// Appends the reports of `page` whose id is not in `list` yet (a report without an id always); answers how
/// many were appended.
int appendNew(std::vector<FeedbackEntity>& list, const std::vector<FeedbackEntity>& page);

} // namespace orv::FeedbackRules
