#pragma once

#include "cloud/feedback_entity.h"

#include <QFrame>
#include <QLabel>
#include <QStringList>

#include <functional>
#include <optional>

class QMenu;

namespace orv {

/// The footer of a report list that loads the next page: its face follows the load status; a click on it
/// loads as reaching the end of the list does.
class LoadMoreFooter : public QLabel
{
    Q_OBJECT
public:
    enum class Status
    {
        Idle,
        Loading,
        Failed,
        Ready,
        NoMore,
    };

    explicit LoadMoreFooter(QWidget* parent = nullptr);

    void setStatus(Status status);

    [[nodiscard]] Status status() const { return m_status; }

signals:
    void loadRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Status m_status = Status::Idle;
};

/// Opens the picture viewer on network pictures at `index`: black, paged, with a "Close" control.
void showImage(QWidget* context, const QStringList& addresses, int index);

/// One report of a list: its content, date, a count ("未读消息：") and its first picture; darker when open.
class FeedbackIssueItem : public QFrame
{
    Q_OBJECT
public:
    FeedbackIssueItem(const FeedbackEntity& entity, int count, bool open, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

/// One message of a thread. On the user's page the user's own messages stand at the right; in the centre
/// (`centreSide`) the administrators' do, with their read state under the content.
class FeedbackMessageView : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        bool centreSide = false;
        /// Shown under an administrator message in the centre.
        std::optional<bool> isRead;
        /// Called on a secondary-button mouse press when the message may be retracted.
        std::function<void(QPoint globalPosition)> onRetract;
    };

    FeedbackMessageView(const FeedbackReplyEntity& reply, Options options, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Options m_options;
    QString m_address;
};

/// The one-line width of `text` at font size 14, plus 20, at most 300: the width of a text message box.
[[nodiscard]] int messageBoxWidth(const QString& text);

} // namespace orv
