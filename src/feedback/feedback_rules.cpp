/*
 * Cuts picture tags out of message text, works out which answers were read and which may be
 * withdrawn, names picture objects and merges pages of reports. The functions keep no state
 * between calls. readStates yields, per message, the kind of flag that canRetract takes as isRead,
 * and in both a reply without a role does not count as an administrator's.
 */
#include "feedback/feedback_rules.h"

#include "base/time_utils.h"

#include <QRandomGenerator>
#include <QSet>

namespace orv::FeedbackRules {

QString reportContent(const QString& text)
{
    return QLatin1Char('<') + text + QLatin1Char('>');
}

QString stripPictureTags(const QString& text)
{
    const QStringList pieces = text.split(QLatin1String(kTagStart));
    QString result;
    for (const QString& piece : pieces) {
        const qsizetype end = piece.indexOf(QLatin1String(kTagEnd));
        result += end < 0 ? piece : piece.mid(end + 2);
    }
    return result;
}

SplitMessage splitPictureTags(const QString& text)
{
    SplitMessage split;
    const QStringList pieces = text.split(QLatin1String(kTagStart));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        const qsizetype end = piece.indexOf(QLatin1String(kTagEnd));
        // Only a piece that followed "<img" can be a tag: text before the first tag never names a file.
        if (i == 0 || end < 0) {
            split.text += piece;
            continue;
        }
        split.paths << piece.left(end);
        // Skips the two characters of "/>": "a<imgp.png/>b" gives the path "p.png" and the text
        // "ab".
        split.text += piece.mid(end + 2);
    }
    return split;
}

std::vector<bool> readStates(const std::vector<FeedbackReplyEntity>& thread, int replyCount)
{
    std::vector<bool> read(thread.size(), false);
    // With a count of 1 and a thread of administrator, user, administrator, the last message is
    // unread and the first is read.
    int unread = replyCount;
    for (std::size_t i = thread.size(); i-- > 0;) {
        if (thread[i].roleType.value_or(-1) != 1)
            continue;
        if (unread > 0) {
            --unread;
            continue;
        }
        read[i] = true;
    }
    return read;
}

bool canRetract(const FeedbackReplyEntity& reply, bool isRead, qint64 nowMs)
{
    // At an age of exactly 300000 ms the answer can no longer be retracted.
    return reply.roleType.value_or(-1) == 1 && !isRead && nowMs - reply.createTime < kRetractWindowMs;
}

QString pictureKey(const QString& prefix)
{
    const quint64 random = QRandomGenerator::global()->generate64();
    // Padding to 16 hex digits keeps the random part the same length for small numbers.
    return prefix + QString::number(TimeUtils::currentTimeMillis()) + QLatin1Char('_')
           + QString::number(random, 16).rightJustified(16, QLatin1Char('0')) + QStringLiteral(".png");
}

int appendNew(std::vector<FeedbackEntity>& list, const std::vector<FeedbackEntity>& page)
{
    QSet<qint64> known;
    for (const FeedbackEntity& entry : list) {
        if (entry.feedbackId)
            known.insert(*entry.feedbackId);
    }
    int added = 0;
    for (const FeedbackEntity& entry : page) {
        if (entry.feedbackId) {
            if (known.contains(*entry.feedbackId))
                continue;
            // An id repeated within the page itself is dropped as well.
            known.insert(*entry.feedbackId);
        }
        list.push_back(entry);
        ++added;
    }
    return added;
}

} // namespace orv::FeedbackRules
