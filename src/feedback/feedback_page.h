#pragma once

#include "cloud/feedback_entity.h"
#include "feedback/feedback_board.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QHBoxLayout;

namespace orv {

class SerialNumberImage;

enum class FeedbackPageState
{
    submit,
    dialogue,
};

/// The signed-in user's feedback: a form that sends a report (text and pictures), and the history of the
/// user's reports with a message thread for each. Shown inside a page dialog.
class FeedbackPage : public FeedbackBoard
{
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 200;
    static constexpr int kPictureSlots = 3;

    explicit FeedbackPage(QWidget* parent = nullptr);

    [[nodiscard]] FeedbackPageState pageState() const { return m_pageState; }

    /// The pictures picked for the report, in picking order.
    [[nodiscard]] const QStringList& picList() const { return m_picList; }

protected:
    void onFirstInit() override;
    void requestPage(int pageIndex, OnPage onPage, HttpManager::OnError onError) override;

    [[nodiscard]] int entryCount(const FeedbackEntity& entity) const override { return entity.replyCount; }

    void markRead(FeedbackEntity& entity) override;
    void fillTitle(QVBoxLayout* column, const FeedbackEntity& entity) override;
    [[nodiscard]] QWidget* messageView(std::size_t index) override;
    void onSend() override;
    void onPicture() override;

    [[nodiscard]] bool scrollThreadToEnd() const override { return true; }

private:
    QWidget* buildSubmitWidget();
    void imageListWidget();
    void addImages();
    void handleSubmit();
    void upFeedback();
    void openHistory();
    void refreshBadge();
    void sendMsg(qint64 feedbackId, const QString& content, int type);

    FeedbackPageState m_pageState = FeedbackPageState::submit;
    AddFeedback m_addFeedback;
    QStringList m_picList;
    bool m_submitting = false;

    QStackedWidget* m_modes;
    SerialNumberImage* m_historyBadge = nullptr;
    QTextEdit* m_problem = nullptr;
    QLabel* m_counter = nullptr;
    QHBoxLayout* m_pictureStrip = nullptr;
    QPushButton* m_submit = nullptr;
    QWidget* m_backBar = nullptr;
};

} // namespace orv
