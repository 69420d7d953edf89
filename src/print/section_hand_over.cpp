/*
 * Sends saved sections to a printing service one by one on a detached thread and reports each
 * start and outcome on the owner's thread. push queues a section; the thread takes the front one,
 * sends it without holding the lock, and posts its reports as queued calls. The state both sides
 * use lives in a shared block guarded by its mutex, which the thread keeps alive if the owner goes
 * first. The timer and the ended flag belong to the owner's thread alone and decide whether a
 * report still goes out. A refusal, a timeout or a close empties the queue for good.
 */
#include "print/section_hand_over.h"

#include "print/print_service.h"
#include "shell/translations.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace orv {

struct SectionHandOver::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<SavedSection> waiting;
    // Total PDF size of the waiting sections, without the one being sent; it has to change under
    // the same lock as the queue.
    qint64 bytes = 0;
    int taken = 0;
    /// A section is with the printing service.
    bool busy = false;
    SectionHandOver::Accepted accepted;
    // Once set it is not cleared, so a closed hand-over cannot be reopened.
    bool closed = false;
    /// Where started sections and outcomes are reported; null once the hand-over is gone (and then closed).
    SectionHandOver* receiver = nullptr;
    Send send;
};

namespace {

// An exception leaving the thread's function would end the program, so it becomes a failed status
// and is treated like a refusal.
Status sendCaught(const SectionHandOver::Send& send, const SavedSection& section)
{
    try {
        return send(section);
    } catch (const std::exception& error) {
        return Error{-1, QString::fromUtf8(error.what())};
    }
}

} // namespace

SectionHandOver::SectionHandOver(Settings settings, QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_timeoutMs(settings.timeoutMs)
    , m_late(std::move(settings.late))
    , m_waitingBytes(settings.waitingBytes)
    , m_waitingSections(settings.waitingSections)
{
    // Receiver and send are set before the thread starts; send is not changed afterwards, which
    // lets the thread call it without the lock.
    m_shared->receiver = this;
    m_shared->send = std::move(settings.send);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_ended)
            return;
        // Set before the signal, so a real answer arriving after the time limit is dropped and the
        // section is not reported twice.
        m_ended = true;
        close();
        emit answered(m_current, m_late);
    });
    // Detached: a printing service that never answers must not hold up the end of a run or of the program.
    std::thread([shared = m_shared] {
        for (;;) {
            SavedSection section;
            {
                std::unique_lock lock(shared->mutex);
                // The condition is checked before sleeping too, so a push or close that came
                // before the wait is not missed. Closing wins over sections still waiting.
                shared->wake.wait(lock, [&] { return shared->closed || !shared->waiting.empty(); });
                if (shared->closed)
                    return;
                section = std::move(shared->waiting.front());
                shared->waiting.pop_front();
                shared->bytes -= section.pdf.size();
                ++shared->taken;
                // Changed under the same lock as the removal from the queue, so idle() cannot
                // report true between taking a section and sending it.
                shared->busy = true;
                const int number = section.number;
                // Posting under the lock keeps the receiver valid: its destructor needs the same
                // lock to clear this pointer.
                if (SectionHandOver* receiver = shared->receiver) {
                    QMetaObject::invokeMethod(
                            receiver,
                            [receiver, number] { receiver->onStarted(number); },
                            Qt::QueuedConnection);
                }
            }
            // Sent without the lock, so push, room and close do not block while the service is
            // slow.
            const Status accepted = sendCaught(shared->send, section);
            const int number = section.number;
            const std::lock_guard lock(shared->mutex);
            shared->busy = false;
            if (accepted.ok()) {
                ++shared->accepted.sections;
                shared->accepted.pages += section.pages;
                shared->accepted.labels += section.labels;
            } else {
                // A refused section ends the run: what waits behind it is never sent.
                shared->closed = true;
                shared->waiting.clear();
                shared->bytes = 0;
            }
            section = {};
            // Also after a close: the section was with the service, and whether it took it counts.
            if (SectionHandOver* receiver = shared->receiver) {
                QMetaObject::invokeMethod(
                        receiver,
                        [receiver, number, accepted] { receiver->onAnswered(number, accepted); },
                        Qt::QueuedConnection);
            }
            // True after a refusal just above, or when close() was called during the send.
            if (shared->closed)
                return;
        }
    }).detach();
}

SectionHandOver::~SectionHandOver()
{
    m_ended = true;
    m_timer.stop();
    close();
    // Once the pointer is cleared the thread posts nothing more, and Qt discards calls already
    // queued for a destroyed object.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->receiver = nullptr;
}

void SectionHandOver::push(SavedSection section)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->closed)
            return;
        // The size must be added before the move, which may leave the section's PDF empty.
        m_shared->bytes += section.pdf.size();
        m_shared->waiting.push_back(std::move(section));
    }
    m_shared->wake.notify_one();
}

// An empty queue has room whatever the bounds. The coming section's size is not counted: with 7
// MiB waiting and a bound of 8 MiB there is room, and a section of 3 MiB then brings the total to
// 10 MiB.
bool SectionHandOver::room() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->waiting.empty()
           || (static_cast<int>(m_shared->waiting.size()) < m_waitingSections
               && m_shared->bytes < m_waitingBytes);
}

int SectionHandOver::waitingSections() const
{
    const std::lock_guard lock(m_shared->mutex);
    return static_cast<int>(m_shared->waiting.size());
}

qint64 SectionHandOver::waitingBytes() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->bytes;
}

int SectionHandOver::handedOver() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->taken;
}

SectionHandOver::Accepted SectionHandOver::accepted() const
{
    // The copy is made under the lock, so sections, pages and labels belong to the same moment.
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->accepted;
}

bool SectionHandOver::idle() const
{
    const std::lock_guard lock(m_shared->mutex);
    return !m_shared->busy;
}

// Leaves the timer and m_ended alone, so a section already being sent can still be answered or
// reported late. The wake-up lets a sleeping thread see the flag and end.
void SectionHandOver::close()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closed = true;
        m_shared->waiting.clear();
        m_shared->bytes = 0;
    }
    m_shared->wake.notify_one();
}

void SectionHandOver::onStarted(int number)
{
    if (m_ended)
        return;
    m_current = number;
    // Starting a running timer restarts it, so each section gets the full time limit from when its
    // start is reported.
    m_timer.start(m_timeoutMs);
    emit started(number);
}

void SectionHandOver::onAnswered(int number, const Status& accepted)
{
    if (m_ended)
        return;
    if (number == m_current)
        m_timer.stop();
    // Set before the signal, so code reacting to the failure already finds the hand-over ended.
    if (!accepted.ok())
        m_ended = true;
    emit answered(number, accepted);
}

SectionHandOver::Settings
handOverTo(std::shared_ptr<PrintService> service, const QString& printer, const QString& name, int timeoutMs)
{
    SectionHandOver::Settings settings;
    // The function holds a share of the service because the detached thread may still be inside
    // printPdf after the caller has let go of it. With the name "Labels", section 3 becomes the
    // job "Labels(3)".
    settings.send = [service = std::move(service), printer, name](const SavedSection& section) -> Status {
        const Result<int> job = service->printPdf(printer,
                                                  QStringLiteral("%1(%2)").arg(name).arg(section.number),
                                                  section.pdf,
                                                  section.pageSize);
        // Just this error gets a translated text, with its code kept; others pass through
        // unchanged.
        if (!job.ok() && job.error().code == PrintService::kNotRunning)
            return Error{job.error().code, orv::tr("printServiceDown")};
        if (!job.ok())
            return job.error();
        return {};
    };
    settings.timeoutMs = timeoutMs;
    // Prepared in advance because the timer has no answer to take a reason from; 60000 reads as
    // "60 s".
    settings.late =
            Error{-1, QStringLiteral("%1 did not answer within %2 s").arg(printer).arg(timeoutMs / 1000.0)};
    return settings;
}

} // namespace orv
