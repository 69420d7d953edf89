#include "print/section_print_run.h"

#include "base/log.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orv {
namespace {

constexpr int kAreaBudget = 44999;
// A slice of rows between returns to the event loop, so the window keeps painting.
constexpr int kSliceMs = 40;

} // namespace

SectionPrintRun::SectionPrintRun(PrintTask& task, DocumentHandler onDocument, QObject* parent)
    : QObject(parent)
    , m_task(task)
    , m_onDocument(std::move(onDocument))
    , m_queue(task)
    , m_budget(budget(*task.tempSet))
{
    // The editor's counters of a serial number are its own; a print starts every serial at its first label,
    // which carries the start value, as a set read anew does.
    for (Template& page : task.tempSet->templates)
        page.restartCounters();
}

int SectionPrintRun::budget(const TemplateSet& set)
{
    const int area = std::max(1, set.getWidthInMM()) * std::max(1, set.getHeightInMM());
    return kAreaBudget / area;
}

SectionPrintRun::~SectionPrintRun() = default;

void SectionPrintRun::setHandOver(SectionHandOver::Settings settings)
{
    m_handOverSettings = std::move(settings);
}

int SectionPrintRun::waitingSections() const
{
    return m_handOver != nullptr ? m_handOver->waitingSections() : 0;
}

qint64 SectionPrintRun::waitingBytes() const
{
    return m_handOver != nullptr ? m_handOver->waitingBytes() : 0;
}

void SectionPrintRun::handOver()
{
    if (m_document == nullptr || m_document->pageCount() == 0)
        return;
    ++m_outcome.sections;
    const int pages = m_document->pageCount();
    const int labels = std::exchange(m_documentLabels, 0);
    const Status accepted = m_onDocument(*m_document, m_outcome.sections);
    m_document.reset();
    settle(accepted, pages, labels);
}

void SectionPrintRun::queueSection()
{
    if (m_document == nullptr || m_document->pageCount() == 0) {
        m_document.reset();
        return;
    }
    SavedSection section;
    section.number = ++m_saved;
    section.pageSize = m_document->firstPage() ? m_document->firstPage()->size : QSizeF();
    section.pages = m_document->pageCount();
    section.labels = std::exchange(m_documentLabels, 0);
    section.pdf = m_document->save();
    m_document.reset();
    m_unanswered.emplace_back(section.pages, section.labels);
    m_handOver->push(std::move(section));
}

void SectionPrintRun::settle(const Status& accepted, int pages, int labels)
{
    if (accepted.ok()) {
        m_outcome.pagesPrinted += pages;
        m_outcome.labelsPrinted += labels;
        emit progress(m_outcome.labelsPrinted);
        return;
    }
    // A refused section is never sent again: the printer may have taken part of it.
    const QString reason = accepted.error().message;
    m_outcome.reason = m_outcome.reason.isEmpty() ? reason : m_outcome.reason + QStringLiteral("; ") + reason;
    m_ended = true;
    m_outcome.state = SectionRunOutcome::State::Failed;
}

void SectionPrintRun::finish(SectionRunOutcome::State state)
{
    if (!m_ended)
        m_outcome.state = state;
    m_ended = true;
    m_running = false;
    m_queue.clear();
    m_document.reset();
    m_documentLabels = 0;
}

void SectionPrintRun::report(SectionRunOutcome::State state)
{
    if (m_reported)
        return;
    finish(state);
    m_reported = true;
    m_held = false;
    // What still waits is never sent.
    if (m_handOver != nullptr) {
        m_handOver->close();
        takeAccepted();
    }
    m_unanswered.clear();
    emit finished(m_outcome);
}

void SectionPrintRun::takeAccepted()
{
    // Answers the event loop has not delivered yet count as well: they are the service's.
    const SectionHandOver::Accepted accepted = m_handOver->accepted();
    m_outcome.sections = m_handOver->handedOver();
    m_outcome.pagesPrinted = accepted.pages;
    m_outcome.labelsPrinted = accepted.labels;
}

void SectionPrintRun::failAtRow(const QString& reason)
{
    // Rows already drawn still print, in order; the run stops at the row that cannot.
    handOver();
    if (m_outcome.reason.isEmpty())
        m_outcome.reason = reason;
    else
        m_outcome.reason = reason + QStringLiteral("; ") + m_outcome.reason;
    m_ended = true;
    m_outcome.state = SectionRunOutcome::State::Failed;
    finish(SectionRunOutcome::State::Failed);
}

bool SectionPrintRun::step()
{
    if (m_ended)
        return false;
    if (m_handOver != nullptr)
        return drawStep();
    if (m_stopRequested) {
        finish(m_queue.empty() ? SectionRunOutcome::State::Done : SectionRunOutcome::State::Stopped);
        return false;
    }
    const bool full = m_document != nullptr && m_document->pageCount() >= m_budget + 1;
    SingleRowPrintTask* row = m_queue.currentRow();
    if (row == nullptr) {
        handOver();
        finish(SectionRunOutcome::State::Done);
        return false;
    }
    if (full) {
        handOver();
        if (m_ended) {
            finish(SectionRunOutcome::State::Failed);
            return false;
        }
    }
    if (m_document == nullptr)
        m_document = std::make_unique<PdfDocument>(m_task.tempSet->name);
    if (const std::optional<QString> failed = drawRow(*row)) {
        failAtRow(*failed);
        return false;
    }
    return true;
}

std::optional<QString> SectionPrintRun::drawRow(SingleRowPrintTask& row)
{
    if (row.execute(*m_document) == PrintResult::fail) {
        ++m_outcome.failedRows;
        const QString reason =
                row.failure.isEmpty() ? QStringLiteral("the row could not be drawn") : row.failure;
        jLog(QStringLiteral("print row failed: ") + reason);
        return reason;
    }
    m_documentLabels += row.copies * row.pages;
    m_queue.advance();
    return std::nullopt;
}

bool SectionPrintRun::drawStep()
{
    if (m_drawn || m_held || m_stopping)
        return false;
    SingleRowPrintTask* row = m_queue.currentRow();
    if (row == nullptr) {
        queueSection();
        m_drawn = true;
        return false;
    }
    if (m_document != nullptr && m_document->pageCount() >= m_budget + 1)
        queueSection();
    if (m_document == nullptr) {
        // Memory stays bounded: a new section is started only when there is room for it to wait.
        if (!m_handOver->room()) {
            m_held = true;
            return false;
        }
        m_document = std::make_unique<PdfDocument>(m_task.tempSet->name);
    }
    if (const std::optional<QString> failed = drawRow(*row)) {
        // The rows before it still print, in order; the run ends once they are answered.
        m_failedRow = failed;
        m_outcome.reason = *failed;
        queueSection();
        m_drawn = true;
        return false;
    }
    return true;
}

SectionRunOutcome SectionPrintRun::runToEnd()
{
    m_running = true;
    while (step()) {
    }
    return m_outcome;
}

void SectionPrintRun::start()
{
    m_running = true;
    if (m_handOverSettings) {
        // A thread of this run's own; its reports are taken from the event loop, between slices.
        m_handOver = std::make_unique<SectionHandOver>(std::move(*m_handOverSettings));
        m_handOverSettings.reset();
        connect(m_handOver.get(),
                &SectionHandOver::started,
                this,
                &SectionPrintRun::onStarted,
                Qt::QueuedConnection);
        connect(m_handOver.get(),
                &SectionHandOver::answered,
                this,
                &SectionPrintRun::onAnswered,
                Qt::QueuedConnection);
    }
    QTimer::singleShot(0, this, &SectionPrintRun::runSlice);
}

void SectionPrintRun::runSlice()
{
    if (m_reported || m_stopping)
        return;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        while ((more = step()) && clock.elapsed() < kSliceMs) {
        }
    } catch (const std::exception& error) {
        m_outcome.reason = QString::fromUtf8(error.what());
        m_ended = false;
        report(SectionRunOutcome::State::Failed);
        return;
    }
    if (m_handOver != nullptr && !m_ended) {
        // Answers move the run on from here: they make room or end it.
        if (m_drawn && m_unanswered.empty())
            report(m_failedRow ? SectionRunOutcome::State::Failed : SectionRunOutcome::State::Done);
        else if (!m_drawn && !m_held)
            QTimer::singleShot(0, this, &SectionPrintRun::runSlice);
        return;
    }
    if (more) {
        QTimer::singleShot(0, this, &SectionPrintRun::runSlice);
        return;
    }
    report(m_outcome.state);
}

void SectionPrintRun::onStarted(int)
{
    if (m_reported)
        return;
    // A section has left the queue: there is room to draw again.
    if (m_held && m_handOver->room()) {
        m_held = false;
        runSlice();
    }
}

void SectionPrintRun::onAnswered(int, const Status& accepted)
{
    if (m_reported || m_unanswered.empty())
        return;
    const auto [pages, labels] = m_unanswered.front();
    m_unanswered.pop_front();
    settle(accepted, pages, labels);
    if (m_ended) {
        report(SectionRunOutcome::State::Failed);
        return;
    }
    if (m_stopping) {
        if (m_handOver->idle())
            reportStopped();
        return;
    }
    if (m_drawn && m_unanswered.empty())
        report(m_failedRow ? SectionRunOutcome::State::Failed : SectionRunOutcome::State::Done);
}

void SectionPrintRun::reportStopped()
{
    // Stopped while the last section was with the service, and it took it: nothing was left out.
    if (m_failedRow)
        report(SectionRunOutcome::State::Failed);
    else if (m_drawn && m_handOver->accepted().sections == m_saved)
        report(SectionRunOutcome::State::Done);
    else
        report(SectionRunOutcome::State::Stopped);
}

void SectionPrintRun::stop()
{
    m_stopRequested = true;
    if (m_handOver == nullptr || m_reported || !m_running || m_stopping)
        return;
    // Nothing more is drawn or sent; the section with the service, if any, is answered first.
    m_stopping = true;
    m_held = false;
    m_queue.clear();
    m_document.reset();
    m_documentLabels = 0;
    m_handOver->close();
    if (m_handOver->idle())
        QTimer::singleShot(0, this, [this] {
            if (!m_reported)
                reportStopped();
        });
}

void SectionPrintRun::stopNow()
{
    m_stopRequested = true;
    if (m_handOver == nullptr || m_reported || !m_running)
        return;
    // The printing service may not have answered; the page that goes away does not wait for it.
    m_ended = false;
    finish(SectionRunOutcome::State::Stopped);
    m_reported = true;
    m_held = false;
    m_handOver->close();
    takeAccepted();
    m_unanswered.clear();
    QTimer::singleShot(0, this, [this] { emit finished(m_outcome); });
}

} // namespace orv
