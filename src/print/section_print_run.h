#pragma once

#include "base/result.h"
#include "print/pdf_document.h"
#include "print/print_task.h"
#include "print/section_hand_over.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orv {

/// How a print run ended.
struct SectionRunOutcome
{
    enum class State
    {
        /// Every row printed and every document handed over.
        Done,
        /// A row could not be drawn or a document was refused; the run stopped there.
        Failed,
        /// Stopped from outside before the last row.
        Stopped
    };

    State state = State::Done;
    /// Pages (rows) in documents the printing service accepted.
    int pagesPrinted = 0;
    /// Labels on those pages.
    int labelsPrinted = 0;
    /// Documents handed over, the refused one included.
    int sections = 0;
    /// Rows that could not be drawn; the run stops at the first.
    int failedRows = 0;
    QString reason;
};

/// Prints a job in sections: rows go into PDF documents of a bounded number of pages, and each full
/// document is handed over before the next is started, so only one section's pages are ever held.
/// On the event loop with a hand-over (`setHandOver`), finished sections are saved and wait, bounded, for
/// their turn while the run draws on.
class SectionPrintRun : public QObject
{
    Q_OBJECT

public:
    /// Hands one section document over; `number` counts the run's sections from 1.
    using DocumentHandler = std::function<Status(PdfDocument& document, int number)>;

    SectionPrintRun(PrintTask& task, DocumentHandler onDocument, QObject* parent = nullptr);
    ~SectionPrintRun() override;

    /// For runs on the event loop (`start`): sections are handed over through a `SectionHandOver` of this
    /// run's own, one at a time and in order. The run draws on while they wait, up to the hand-over's bounds;
    /// then drawing waits (without blocking the loop) until one has been taken.
    void setHandOver(SectionHandOver::Settings settings);

    /// Pages per section before one is handed over, less one: 44999 over the label's area in whole
    /// millimetres. A label under a millimetre counts as one millimetre.
    [[nodiscard]] static int budget(const TemplateSet& set);

    /// Runs to the end on this thread.
    SectionRunOutcome runToEnd();

    /// Runs in slices on the event loop and reports once through `finished`.
    void start();

    /// Stops before the next row; the partly filled section is not handed over and the sections waiting are
    /// dropped. A section already with the printing service may still print: the run ends (reported through
    /// `finished`) once the service has answered it, or the hand-over's time is up, so the outcome counts
    /// exactly what the service accepted.
    void stop();

    /// As `stop`, but ends at once without waiting for the section with the printing service, which then
    /// does not count even if it prints; for when the page goes away.
    void stopNow();

    [[nodiscard]] bool running() const { return m_running; }

    /// Finished sections waiting for their hand-over, and their saved bytes.
    [[nodiscard]] int waitingSections() const;
    [[nodiscard]] qint64 waitingBytes() const;

    /// Drawing waits for room among the waiting sections.
    [[nodiscard]] bool drawingHeld() const { return m_held; }

signals:
    void finished(const orv::SectionRunOutcome& outcome);
    /// The labels the printing service has accepted so far, after each accepted section.
    void progress(int labelsPrinted);

private:
    /// Does one row (or the final hand-over); false when the run has ended.
    bool step();
    /// `step` with a hand-over on its own thread: false when there is nothing more to draw for now.
    bool drawStep();
    /// Draws one row into the section being filled; the reason when it could not be drawn.
    std::optional<QString> drawRow(SingleRowPrintTask& row);
    void handOver();
    /// Saves the section being filled and queues it for the hand-over.
    void queueSection();
    /// Ends the run at a row that could not be drawn: what was drawn before it is handed over.
    void failAtRow(const QString& reason);
    /// What a hand-over's answer does to the run.
    void settle(const Status& accepted, int pages, int labels);
    void finish(SectionRunOutcome::State state);
    /// The counts of what the printing service accepted, from the hand-over's own tally.
    void takeAccepted();
    /// Reports a stopped run once the service has answered what it had.
    void reportStopped();
    /// Finishes (when not yet) and reports through `finished`, once.
    void report(SectionRunOutcome::State state);
    void runSlice();
    void onStarted(int number);
    void onAnswered(int number, const Status& accepted);

    PrintTask& m_task;
    DocumentHandler m_onDocument;
    std::optional<SectionHandOver::Settings> m_handOverSettings;
    std::unique_ptr<SectionHandOver> m_handOver;
    /// Pages and labels of the queued sections not yet answered, in order.
    std::deque<std::pair<int, int>> m_unanswered;
    /// Sections saved so far.
    int m_saved = 0;
    /// Labels on the pages of the section being filled.
    int m_documentLabels = 0;
    /// Every row is drawn (or one failed); only answers are left.
    bool m_drawn = false;
    bool m_held = false;
    bool m_reported = false;
    /// A row that could not be drawn: the run ends with this reason once the sections before it are answered.
    std::optional<QString> m_failedRow;
    PrintTaskQueue m_queue;
    std::unique_ptr<PdfDocument> m_document;
    SectionRunOutcome m_outcome;
    int m_budget = 0;
    bool m_running = false;
    bool m_stopRequested = false;
    /// Stopped, waiting for the answer of the section with the printing service.
    bool m_stopping = false;
    bool m_ended = false;
};

} // namespace orv
