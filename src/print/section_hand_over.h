#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace orv {

class PrintService;

/// A finished section as it waits for its hand-over: the saved PDF, its document already dropped.
struct SavedSection
{
    /// Counts the run's sections from 1.
    int number = 0;
    QByteArray pdf;
    /// The first page's size, in points.
    QSizeF pageSize;
    int pages = 0;
    int labels = 0;
};

/// Hands a run's sections over on one thread of its own: one at a time, in the order they were queued, the
/// next only after the one before has been answered. Finished sections wait in a queue bounded by bytes and
/// by count, so the run can go on drawing while the printing service is slow.
///
/// The thread lives as long as the object (one run) and no longer: CUPS keeps its server and connection per
/// thread, so one thread per run reads the settings once and keeps its connection, and the next run sees the
/// current server.
class SectionHandOver : public QObject
{
    Q_OBJECT

public:
    /// Hands one section over; runs on the hand-over thread.
    using Send = std::function<Status(const SavedSection& section)>;

    struct Settings
    {
        Send send;
        /// Counted from when a section's hand-over starts; then it ends as `late`.
        int timeoutMs = 60000;
        Error late;
        /// Waiting sections, not counting the one being handed over. One section always may wait.
        qint64 waitingBytes = 8 * 1024 * 1024;
        int waitingSections = 256;
    };

    /// What the printing service has accepted so far, counted on the hand-over thread as its answers come.
    struct Accepted
    {
        int sections = 0;
        int pages = 0;
        int labels = 0;
    };

    explicit SectionHandOver(Settings settings, QObject* parent = nullptr);
    /// Drops what waits; a section being handed over still finishes on its thread, unreported.
    ~SectionHandOver() override;

    SectionHandOver(const SectionHandOver&) = delete;
    SectionHandOver& operator=(const SectionHandOver&) = delete;

    /// Queues a section behind the ones waiting. Ignored once closed.
    void push(SavedSection section);

    /// Whether one more section may be queued without going over the bounds.
    [[nodiscard]] bool room() const;

    [[nodiscard]] int waitingSections() const;
    [[nodiscard]] qint64 waitingBytes() const;
    /// Sections whose hand-over has started so far, as the thread knows it (reports may still be on the way).
    [[nodiscard]] int handedOver() const;

    /// As the thread knows it: reports of the answers may still be on the way.
    [[nodiscard]] Accepted accepted() const;

    /// No section is with the printing service. Once closed, it stays so.
    [[nodiscard]] bool idle() const;

    /// Drops the waiting sections and takes no more. The section being handed over, if any, is still answered
    /// (or reported late); after that nothing more is reported.
    void close();

signals:
    /// A section's hand-over has started (it no longer waits).
    void started(int number);
    /// A section's outcome, in order. After a failure (a refusal or no answer in time) nothing more is handed
    /// over and nothing more is reported.
    void answered(int number, const orv::Status& accepted);

private:
    struct Shared;

    void onStarted(int number);
    void onAnswered(int number, const Status& accepted);

    std::shared_ptr<Shared> m_shared;
    int m_timeoutMs;
    Error m_late;
    qint64 m_waitingBytes;
    int m_waitingSections;
    QTimer m_timer;
    /// The section whose answer the timer waits for.
    int m_current = 0;
    /// A refusal or no answer in time ended the hand-over: nothing more is reported.
    bool m_ended = false;
};

/// The hand-over of sections to a printer of `service` as jobs named "<name>(<number>)"; a hand-over not
/// answered within `timeoutMs` fails as "<printer> did not answer within N s".
[[nodiscard]] SectionHandOver::Settings
handOverTo(std::shared_ptr<PrintService> service, const QString& printer, const QString& name, int timeoutMs);

} // namespace orv
