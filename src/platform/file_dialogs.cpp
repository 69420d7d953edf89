/*
 * Opens the system's file dialogs, or answers from a queue instead of showing one. Each getter
 * asks takeQueued first; queueAnswer switches the queue on, and clearQueuedAnswers returns to real
 * dialogs.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>

namespace orv::FileDialogs {
namespace {

struct Queue
{
    bool active = false;
    std::deque<QStringList> answers;
    QString lastTitle;
};

Queue& queue()
{
    static Queue q;
    return q;
}

// Absent means that a real dialog is to be shown, while an empty list stands for a cancelled one.
// Once active, the queue stays so after its last answer: with one answer queued, the second
// request counts as cancelled.
std::optional<QStringList> takeQueued(const QString& title)
{
    Queue& q = queue();
    if (!q.active)
        return std::nullopt;
    q.lastTitle = title;
    if (q.answers.empty())
        return QStringList();
    QStringList answer = q.answers.front();
    q.answers.pop_front();
    return answer;
}

// An empty first path counts as cancelled, just as an empty result from QFileDialog does.
std::optional<QString> firstOf(const QStringList& paths)
{
    if (paths.isEmpty() || paths.first().isEmpty())
        return std::nullopt;
    return paths.first();
}

} // namespace

std::optional<QString> getOpenFileName(QWidget* parent, const QString& title, const QString& filter)
{
    if (const auto queued = takeQueued(title))
        return firstOf(*queued);
    const QString path = QFileDialog::getOpenFileName(parent, title, {}, filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& filter)
{
    if (const auto queued = takeQueued(title))
        return *queued;
    return QFileDialog::getOpenFileNames(parent, title, {}, filter);
}

std::optional<QString>
getSaveFileName(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter)
{
    if (const auto queued = takeQueued(title))
        return firstOf(*queued);
    const QString path = QFileDialog::getSaveFileName(parent, title, suggestedName, filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

void queueAnswer(const QStringList& paths)
{
    queue().active = true;
    queue().answers.push_back(paths);
}

void clearQueuedAnswers()
{
    // A fresh Queue also drops the active flag and the last title.
    queue() = Queue();
}

QString lastQueuedTitle()
{
    return queue().lastTitle;
}

bool hasQueuedAnswers()
{
    return queue().active;
}

} // namespace orv::FileDialogs
