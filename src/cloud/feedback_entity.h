#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// One feedback, the head of a thread. Times are milliseconds since 1970.
class FeedbackEntity
{
public:
    std::optional<qint64> feedbackId;
    std::optional<QString> content;
    /// Public addresses of the attached pictures.
    QStringList pics;
    std::optional<QString> userId;
    std::optional<qint64> createTime;
    std::optional<qint64> updateTime;
    std::optional<QString> platform;
    /// The user's messages no administrator has read yet.
    int askCount = 0;
    /// Administrator replies the user has not read yet.
    int replyCount = 0;
    std::optional<QString> contact;

    [[nodiscard]] static std::optional<FeedbackEntity> fromJson(const nlohmann::ordered_json& json);
    /// The ten keys, each always present.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    /// "yyyy-MM-dd HH:mm:ss" in local time; empty for no time.
    [[nodiscard]] static QString getTimeString(std::optional<qint64> timeMs);

    bool operator==(const FeedbackEntity&) const = default;
};

/// One message of a feedback thread.
class FeedbackReplyEntity
{
public:
    std::optional<qint64> feedbackId;
    /// 0 the user, 1 an administrator.
    std::optional<int> roleType;
    /// The text, or the picture's public address for a picture message.
    std::optional<QString> content;
    /// 0 text, 1 picture.
    int type = 0;
    qint64 createTime = 0;
    qint64 id = 0;

    /// Absent without "createTime" or "id".
    [[nodiscard]] static std::optional<FeedbackReplyEntity> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    [[nodiscard]] QString getTimeString() const { return FeedbackEntity::getTimeString(createTime); }

    bool operator==(const FeedbackReplyEntity&) const = default;
};

/// The unread-reply counter of one feedback.
class UnreadMessageEntity
{
public:
    std::optional<qint64> feedbackId;
    int replyCount = 0;
    qint64 updateTime = 0;

    [[nodiscard]] static std::optional<UnreadMessageEntity> fromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const UnreadMessageEntity&) const = default;
};

/// The body of a new feedback.
class AddFeedback
{
public:
    std::optional<QString> contact;
    std::optional<QString> content;
    QStringList pics;
    QList<qint64> subTypes;
    int type = 0;

    /// "contact" and "content" only when set, then "pics", "subTypes", "type".
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

} // namespace orv
