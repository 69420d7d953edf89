#pragma once

#include <QString>

#include <optional>

/// The local crash reporter: uncaught exceptions, fatal Qt messages and fatal signals leave a report file in
/// a folder of the application-data folder. Nothing is uploaded.
namespace orv::CrashReporter {

/// Installs the terminate handler, the Qt message handler and the fatal-signal handlers, writing into
/// `folder` (created when missing). A second call only moves the folder.
void install(const QString& folder);

/// Removes the handlers again; tests call it.
void uninstall();

[[nodiscard]] QString reportFolder();

/// Writes one report "crash-<time>-<n>.txt" with the kind of failure and its detail; answers its path, or
/// absent when no folder is installed or the file cannot be written.
std::optional<QString> writeReport(const QString& kind, const QString& detail);

} // namespace orv::CrashReporter
