#include "cloud/feedback_utils.h"

#include "base/log.h"
#include "cloud/admin_feedback_request.h"
#include "cloud/cloud_session.h"

namespace orv::FeedbackUtils {

namespace {

int& count()
{
    static int unread = 0;
    return unread;
}

} // namespace

int unreadCount()
{
    return count();
}

void setUnreadCount(int value)
{
    count() = value;
}

void getUnreadMessageCount(std::function<void()> done)
{
    count() = 0;
    const CloudSession& session = CloudSession::instance();
    if (!session.user() || !session.haveFeedbackMsg())
        return;
    (void)AdminFeedbackRequest::getUnreadMessageCount(
            [done = std::move(done)](const std::vector<UnreadMessageEntity>& entries) {
                for (const UnreadMessageEntity& entry : entries)
                    count() += entry.replyCount;
                if (done)
                    done();
            },
            [](int code, const QString& message) {
                jLog(QStringLiteral("code = %1  error = %2").arg(code).arg(message));
            });
}

} // namespace orv::FeedbackUtils
