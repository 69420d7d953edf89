#include "print/section_print_run.h"

#include "base/log.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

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

void SectionPrintRun::handOver()
{
    if (m_document == nullptr || m_document->pageCount() == 0)
        return;
    ++m_outcome.sections;
    const int pages = m_document->pageCount();
    const Status accepted = m_onDocument(*m_document, m_outcome.sections);
    m_document.reset();
    if (accepted.ok()) {
        m_outcome.pagesPrinted += pages;
        return;
    }
    // A refused section is never sent again: the printer may have taken part of it.
    m_outcome.reason = accepted.error().message;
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
}

bool SectionPrintRun::step()
{
    if (m_ended)
        return false;
    if (m_stopRequested) {
        finish(m_queue.empty() ? SectionRunOutcome::State::Done : SectionRunOutcome::State::Stopped);
        return false;
    }
    SingleRowPrintTask* row = m_queue.currentRow();
    if (row == nullptr) {
        handOver();
        finish(SectionRunOutcome::State::Done);
        return false;
    }
    if (m_document == nullptr)
        m_document = std::make_unique<PdfDocument>(m_task.tempSet->name);
    if (row->execute(*m_document) == PrintResult::fail) {
        // Rows already drawn still print, in order; the run stops at the row that cannot.
        ++m_outcome.failedRows;
        const QString reason =
                row->failure.isEmpty() ? QStringLiteral("the row could not be drawn") : row->failure;
        jLog(QStringLiteral("print row failed: ") + reason);
        handOver();
        if (m_outcome.reason.isEmpty())
            m_outcome.reason = reason;
        else
            m_outcome.reason = reason + QStringLiteral("; ") + m_outcome.reason;
        m_ended = true;
        m_outcome.state = SectionRunOutcome::State::Failed;
        finish(SectionRunOutcome::State::Failed);
        return false;
    }
    if (m_document->pageCount() >= m_budget + 1) {
        handOver();
        if (m_ended) {
            finish(SectionRunOutcome::State::Failed);
            return false;
        }
    }
    m_queue.advance();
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
    QTimer::singleShot(0, this, &SectionPrintRun::runSlice);
}

void SectionPrintRun::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        while ((more = step()) && clock.elapsed() < kSliceMs) {
        }
    } catch (const std::exception& error) {
        m_outcome.reason = QString::fromUtf8(error.what());
        m_ended = false;
        finish(SectionRunOutcome::State::Failed);
        more = false;
    }
    if (more) {
        QTimer::singleShot(0, this, &SectionPrintRun::runSlice);
        return;
    }
    emit finished(m_outcome);
}

void SectionPrintRun::stop()
{
    m_stopRequested = true;
}

} // namespace orv
