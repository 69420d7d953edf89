/*
 * Keeps a process-wide sum of unread replies, refilled from the service on request, and turns
 * local picture files into addresses appended to a feedback. The two jobs share no state, and both
 * hand their outcome to a `done` callback. The sum lives in one static reached through a single
 * accessor and has no lock, so its readers and writers need to stay on one thread.
 */
#include "cloud/feedback_utils.h"

#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/admin_feedback_request.h"
#include "cloud/cloud_session.h"
#include "cloud/upload_util.h"
#include "store/file_utils.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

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
    // Zeroed before the checks, so a signed-out user or one without the flag does not keep an
    // earlier sum.
    count() = 0;
    const CloudSession& session = CloudSession::instance();
    if (!session.user() || !session.haveFeedbackMsg())
        return;
    (void)AdminFeedbackRequest::getUnreadMessageCount(
            [done = std::move(done)](const std::vector<UnreadMessageEntity>& entries) {
                // Starting from 0, entries with 2, 0 and 3 replies give 5; the sum is complete
                // before `done` can read it.
                for (const UnreadMessageEntity& entry : entries)
                    count() += entry.replyCount;
                if (done)
                    done();
            },
            [](int code, const QString& message) {
                jLog(QStringLiteral("code = %1  error = %2").arg(code).arg(message));
            });
}

void uploadFeedbackPic(const QStringList& paths,
                       AddFeedback feedback,
                       std::function<void(bool, AddFeedback)> done)
{
    if (paths.isEmpty()) {
        // Answered from the event loop, so `done` does not run before this function has returned.
        QTimer::singleShot(0, qApp, [done, feedback = std::move(feedback)] { done(false, feedback); });
        return;
    }
    QList<UploadFile> files;
    // The third picture at 1700000000000 ms gets the base name "feedback_17000000000002_" plus 16
    // hex digits; the padding keeps the random part at a fixed length.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The time is taken anew for each picture, the index written right after it; the random part keeps
        // pictures of reports sent in the same millisecond apart.
        const QString key = FileUtils::createPicFileName(
                QStringLiteral("feedback_") + QString::number(TimeUtils::currentTimeMillis())
                + QString::number(i) + QLatin1Char('_')
                + QString::number(QRandomGenerator::global()->generate64(), 16)
                          .rightJustified(16, QLatin1Char('0')));
        files.append(UploadFile{paths.at(i), key});
    }
    UploadUtil::uploadFiles(files,
                            [done, feedback = std::move(feedback)](const std::optional<QStringList>& keys,
                                                                   const std::optional<QString>&) {
                                // The captured feedback is const inside this lambda, so the
                                // addresses go into a copy, behind any it already holds.
                                AddFeedback result = feedback;
                                if (!keys) {
                                    done(false, result);
                                    return;
                                }
                                // A picture the storage refused is not named: nobody could open it.
                                bool stored = false;
                                // Keys "a", "" and "c" append the addresses of "a" and "c" and
                                // report true; if each key is empty, `pics` stays as it was and
                                // the report is false.
                                for (const QString& key : *keys) {
                                    if (key.isEmpty())
                                        continue;
                                    result.pics.append(UploadUtil::getRemoteFileUrl(key));
                                    stored = true;
                                }
                                done(stored, result);
                            });
}

} // namespace orv::FeedbackUtils
