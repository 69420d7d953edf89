#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace orv::test {

/// A job as the daemon keeps it.
struct SpooledJob
{
    int id = 0;
    QString title;
    /// IPP job state: 9 completed, 7 cancelled, 8 aborted.
    int state = 0;
};

/// A private CUPS daemon on a unix socket in a temporary folder, with file devices allowed and spooled
/// files kept, and this process's CUPS client pointed at it. Queues: "Raw" (raw, to /dev/null), "Refuse"
/// (rejecting jobs) and "Labels" (a small driver description, for printer options).
class CupsDaemon
{
public:
    /// `directives`: more lines for the daemon's configuration.
    explicit CupsDaemon(const QByteArray& directives = {});
    ~CupsDaemon();

    /// Empty when the daemon runs; else why not.
    [[nodiscard]] const QString& failure() const { return m_failure; }

    /// Runs a CUPS command-line tool against the daemon; its error output when it fails.
    std::optional<QString> run(const QString& program, const QStringList& arguments);

    /// The daemon's jobs of `queue`, oldest first.
    [[nodiscard]] QList<SpooledJob> jobs(const QString& queue) const;

    /// Waits until every job of `queue` has ended (at most 10 s); false on time-out.
    bool waitForJobsToEnd(const QString& queue) const;

    /// A job's attributes as the daemon answers Get-Job-Attributes: name → value text; empty when unknown.
    [[nodiscard]] QMap<QString, QString> jobAttributes(int jobId) const;

    /// The spooled document of a job.
    [[nodiscard]] QByteArray spooledDocument(int jobId) const;

    /// Where the per-user printer defaults are written.
    [[nodiscard]] QString lpoptionsPath() const;

    /// The daemon's process id; 0 when it does not run.
    [[nodiscard]] qint64 processId() const { return m_daemon.processId(); }

private:
    bool start(const QByteArray& directives);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_failure;
    QByteArray m_oldServer;
    QByteArray m_oldServerRoot;
};

/// A print service that takes every connection and never answers, at a socket of its own; this process's
/// CUPS client is pointed at it while it lives, and back at the former server afterwards.
class SilentCupsServer
{
public:
    SilentCupsServer();
    ~SilentCupsServer();

    /// Empty when it listens; else why not.
    [[nodiscard]] const QString& failure() const { return m_failure; }

    /// Connections taken so far.
    [[nodiscard]] int connections() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QLocalServer> m_server;
    QString m_failure;
    QByteArray m_oldServer;
};

} // namespace orv::test
