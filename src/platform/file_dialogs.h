#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class QWidget;

namespace orv {

/// The system's file pickers. Every answer is an absolute path, or absent when the user cancelled. Tests
/// queue the answers instead of showing a dialog.
namespace FileDialogs {

/// One file to open; `filter` as Qt writes it ("Spreadsheets (*.xlsx *.csv)").
[[nodiscard]] std::optional<QString>
getOpenFileName(QWidget* parent, const QString& title, const QString& filter = {});

/// Several files to open; empty when cancelled.
[[nodiscard]] QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& filter = {});

/// Where to save; `suggestedName` fills the name field.
[[nodiscard]] std::optional<QString> getSaveFileName(QWidget* parent,
                                                     const QString& title,
                                                     const QString& suggestedName,
                                                     const QString& filter = {});

/// While answers are queued, the pickers take them in order instead of opening a dialog; an empty
/// answer stands for a cancelled dialog. `clearQueuedAnswers` ends that mode.
void queueAnswer(const QStringList& paths);
void clearQueuedAnswers();
[[nodiscard]] bool hasQueuedAnswers();
/// The title the last picker that took a queued answer was opened with.
[[nodiscard]] QString lastQueuedTitle();

} // namespace FileDialogs

} // namespace orv
