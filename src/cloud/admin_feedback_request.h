#pragma once

#include "cloud/feedback_entity.h"
#include "cloud/http_manager.h"

#include <functional>
#include <vector>

/// Feedback of the signed-in user and of the administrators' feedback centre. Role types: 0 the user's page,
/// 1 the feedback centre; message types: 0 text, 1 picture.
namespace orv::AdminFeedbackRequest {

using Json = nlohmann::ordered_json;
using OnError = HttpManager::OnError;
using OnRaw = std::function<void(const Json& data)>;
using OnFeedbacks = std::function<void(std::vector<FeedbackEntity>)>;

inline constexpr int kAllHistoryPageSize = 20;

/// Stores the have-feedback flag (on disk and in memory) before the success callback.
QFuture<HttpResponse> feedback(const AddFeedback& feedback, OnRaw onSuccess, OnError onError);
/// Sets the have-feedback flag to whether the list is non-empty before the success callback.
QFuture<HttpResponse> listHistory(OnFeedbacks onSuccess, OnError onError);
/// One page (pageIndex from 0, pageSize 20) of the user's feedback; only the first page, or a non-empty
/// one, updates the have-feedback flag.
QFuture<HttpResponse> listHistory(OnFeedbacks onSuccess, OnError onError, int pageIndex);
QFuture<HttpResponse> listAllHistory(OnFeedbacks onSuccess, OnError onError, int pageIndex);
QFuture<HttpResponse> listAllMessage(qint64 feedbackId,
                                     std::function<void(std::vector<FeedbackReplyEntity>)> onSuccess,
                                     OnError onError);
QFuture<HttpResponse> replyMessage(qint64 feedbackId,
                                   int roleType,
                                   const QString& content,
                                   int messageType,
                                   OnRaw onSuccess,
                                   OnError onError);
QFuture<HttpResponse> retractMessage(qint64 messageId, OnRaw onSuccess, OnError onError);
QFuture<HttpResponse> setMessageRead(qint64 feedbackId, int roleType, OnRaw onSuccess, OnError onError);
QFuture<HttpResponse> deleteFeedback(qint64 feedbackId, OnRaw onSuccess, OnError onError);
QFuture<HttpResponse> getUnreadMessageCount(std::function<void(std::vector<UnreadMessageEntity>)> onSuccess,
                                            OnError onError);

} // namespace orv::AdminFeedbackRequest
