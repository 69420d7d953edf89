#pragma once

#include "feedback/feedback_board.h"

namespace orv {

/// The administrators' feedback centre: every user's reports, page by page, each with its thread, which
/// administrators answer with text and pictures, retract their own recent unread answers in, and delete.
/// Refuses anyone who is not signed in with the administrator role.
class AdminUserFeedbackListPage : public FeedbackBoard
{
    Q_OBJECT
public:
    explicit AdminUserFeedbackListPage(QWidget* parent = nullptr);

    /// Whether the page let its user in.
    [[nodiscard]] bool admitted() const { return m_admitted; }

protected:
    void onFirstInit() override;
    void requestPage(int pageIndex, OnPage onPage, HttpManager::OnError onError) override;

    [[nodiscard]] int entryCount(const FeedbackEntity& entity) const override { return entity.askCount; }

    void markRead(FeedbackEntity& entity) override;
    void fillTitle(QVBoxLayout* column, const FeedbackEntity& entity) override;
    [[nodiscard]] QWidget* messageView(std::size_t index) override;
    void onSend() override;
    void onPicture() override;

private:
    /// The parts of a send not yet answered: the text and the picked pictures' paths.
    struct Unsent
    {
        QString text;
        QStringList pictures;

        /// The input text they make: the text, then a tag per picture.
        [[nodiscard]] QString remaining() const;
    };

    /// Sends one answer; `sent` runs when the service took it.
    void sendMsg(qint64 feedbackId, const QString& content, int type, std::function<void()> sent);
    void deleteFeedback(qint64 feedbackId);
    void retract(qint64 feedbackId, qint64 messageId, QPoint globalPosition);

    bool m_admitted = false;
    std::vector<bool> m_readStates;
};

} // namespace orv
