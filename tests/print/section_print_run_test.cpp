/*
 * Prints label sets through a section print run and checks the resulting PDFs: how rows split into
 * sections, where labels land, what their barcodes decode to, and how failures and stops are
 * reported. Simpler tests drive the run to its end in one call and collect sections through a
 * document handler. Others start it on the event loop, where finished sections pass to a fake
 * printing service on another thread; that service and the test share a locked record, and
 * semaphores let the test decide when a job is answered. The last tests compare drawn and printed
 * pixels.
 */
#include "print/section_print_run.h"

#include "base/screen_utils.h"
#include "model/el_data.h"
#include "model/el_text_style.h"
#include "print/pdf_document.h"
#include "print/print_service.h"
#include "print/print_statistic.h"
#include "print/print_task.h"
#include "print/section_hand_over.h"
#include "print_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace orv {
namespace {

// PDF page sizes are in points, 72 to the inch, while the expected sizes are in millimetres. A 104
// mm page is therefore 104 * 72 / 25.4, about 294.8 points.
constexpr double kPt = 72.0 / 25.4;

// What the printing service was handed: one entry per section.
struct Handed
{
    QString jobName;
    QByteArray pdf;
    // Taken from the document at hand-over, so a test can check the page count without rendering
    // the PDF.
    int pages = 0;
};

// The returned handler keeps references to both arguments, so the vector and the task must outlive
// the run that calls it. It accepts each section it is given, which lets a run go on until its
// rows are used up or one fails.
SectionPrintRun::DocumentHandler recordInto(std::vector<Handed>& handed, const PrintTask& task)
{
    return [&handed, &task](PdfDocument& document, int number) -> Status {
        // Sections are numbered from 1, so a set named "Box" yields "Box(1)" for its first
        // section. The braces evaluate left to right, so the document is saved before its pages
        // are counted.
        handed.push_back({QStringLiteral("%1(%2)").arg(task.tempSet->name).arg(number),
                          document.save(),
                          document.pageCount()});
        return {};
    };
}

class SectionPrintRunTest : public test::PrintFixture
{};

TEST_F(SectionPrintRunTest, RowsGoIntoSectionsOfTheAreaBudget)
{
    struct Case
    {
        const char* name;
        int widthMm;
        int heightMm;
        int dataPages;
        int copies;
        int columns;
        // The range counts data pages from 1 and includes both ends: 2 to 6 covers five data
        // pages.
        int from;
        int to;
        std::vector<int> pagesPerJob;
        // Row images drawn: unchanged rows come from the cache.
        int captures;
    };

    // A 50 x 30 section takes 30 pages, so 70 copies split into 30, 30 and 10. Five copies of a
    // single data page fill two columns as 2 + 2 + 1: three rows, but two drawings, since the full
    // row is reused. With several data pages each copy starts a new row: three pages in two
    // columns take two rows, and two copies make four, where six labels packed tightly would need
    // three. Those rows are drawn anew for each copy.
    const std::vector<Case> cases = {
            {"10 copies, 40 x 30", 40, 30, 1, 10, 1, 1, 1, {10}, 1},
            {"70 copies, 50 x 30: budget 30", 50, 30, 1, 70, 1, 1, 1, {30, 30, 10}, 1},
            {"300 x 300: one page a section", 300, 300, 1, 3, 1, 1, 1, {1, 1, 1}, 1},
            {"5 copies, 2 columns: full rows cached, short row drawn", 50, 30, 1, 5, 2, 1, 1, {3}, 2},
            {"3 pages x 2 copies, 2 columns", 20, 10, 3, 2, 2, 1, 3, {4}, 4},
            {"pages 2-6 of 7, 3 columns, 2 copies", 20, 10, 7, 2, 3, 2, 6, {4}, 4},
            {"range of one page", 20, 10, 7, 3, 1, 4, 4, {3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList codes;
        for (int i = 1; i <= c.dataPages; ++i)
            codes << QStringLiteral("P%1").arg(i);
        // The set is built in millimetres, while its last argument, the gap between columns, is in
        // dots. At 8 dots per mm the 16 here are 2 mm.
        PrintTask task(test::barcodeSet(c.widthMm, c.heightMm, codes, c.columns, 16));
        task.copies = c.copies;
        task.from = c.from;
        task.to = c.to;
        std::vector<Handed> handed;
        SectionPrintRun run(task, recordInto(handed, task));
        const SectionRunOutcome outcome = run.runToEnd();

        EXPECT_EQ(outcome.state, SectionRunOutcome::State::Done);
        std::vector<int> pages;
        for (std::size_t i = 0; i < handed.size(); ++i) {
            // The page count comes from reading the saved PDF back, so a file that does not hold
            // its rows fails here even if the run reports success.
            pages.push_back(test::readPdf(handed[i].pdf, 10).pages);
            EXPECT_EQ(handed[i].jobName, QStringLiteral("Box(%1)").arg(i + 1));
        }
        EXPECT_EQ(pages, c.pagesPerJob);
        EXPECT_EQ(task.captures, c.captures);
        int total = 0;
        for (int p : c.pagesPerJob)
            total += p;
        // A page is one row of labels, so the total is rows and not labels: two columns with five
        // copies count as 3.
        EXPECT_EQ(outcome.pagesPrinted, total);
    }
}

TEST_F(SectionPrintRunTest, LabelUnderAMillimetreStillPrints)
{
    auto set = test::barcodeSet(20, 10, {QStringLiteral("A")});
    // Four dots are half a millimetre at 8 dots per mm. The set and its template each carry the
    // width, so both are changed to keep them in agreement.
    set->width = 4;
    set->templates.front().width = 4;
    // The integer division gives 4499, the figure for an area of 10 square millimetres. Half a
    // millimetre cut down to 0 would make the area zero and leave nothing to divide by.
    EXPECT_EQ(SectionPrintRun::budget(*set), 44999 / 10);
    PrintTask task(set);
    task.copies = 3;
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    EXPECT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0].pages, 3);
}

TEST_F(SectionPrintRunTest, PageGeometryFollowsColumnsGapAndOffsets)
{
    struct Case
    {
        const char* name;
        int xOffset;
        int yOffset;
        QSizeF sizeMm;
        // Where the one-dot corner mark of each label lands, in dots from the page's top-left.
        std::vector<QPoint> marks;
        std::vector<std::string> decoded;
    };

    // Two 50 mm columns and a 2 mm gap make a row of 102 x 30 mm. Offsets of 16 and 8 dots add 2
    // and 1 mm, giving 104 x 31; the negative ones take the same away, giving 100 x 29. The mark
    // sits in the bottom dot row of a label, 239, so it lands at 239 + 8 = 247 or 239 - 8 = 231.
    // With -16 the first label's mark falls at x = -16, off the page, and the second moves from
    // 416 to 400.
    const std::vector<Case> cases = {
            {"positive offsets are margins",
             16,
             8,
             QSizeF(104, 31),
             {QPoint(16, 247), QPoint(16 + 400 + 16, 247)},
             {"G", "G"}},
            {"negative offsets move the row off the page",
             -16,
             -8,
             QSizeF(100, 29),
             {QPoint(400, 231)},
             {"G", "G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintTask task(test::barcodeSet(50, 30, {QStringLiteral("G")}, 2, 16));
        task.xOffset = c.xOffset;
        task.yOffset = c.yOffset;
        task.copies = 2;
        std::vector<Handed> handed;
        SectionPrintRun run(task, recordInto(handed, task));
        ASSERT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
        ASSERT_EQ(handed.size(), 1U);
        // 406.4 dots per inch is 16 pixels per mm, twice the 8 dots per mm of the label, so dot
        // positions turn into pixel positions by doubling.
        const test::PdfReadBack pdf = test::readPdf(handed[0].pdf, 406.4);
        ASSERT_EQ(pdf.pages, 1);
        EXPECT_NEAR(pdf.sizes[0].width(), c.sizeMm.width() * kPt, 0.001);
        EXPECT_NEAR(pdf.sizes[0].height(), c.sizeMm.height() * kPt, 0.001);
        const QImage& image = pdf.images[0];
        // At 16 pixels per mm a dot is two pixels.
        for (const QPoint& mark : c.marks)
            EXPECT_TRUE(test::darkNear(image, mark.x() * 2 + 1, mark.y() * 2 + 1, 2))
                    << mark.x() << "," << mark.y();
        // Between the labels (in the gap) the page stays white.
        EXPECT_FALSE(test::darkNear(image, (16 + 400 + 8) * 2, 247 * 2, 4));
        // Both symbols must still scan after the negative offsets have cut the row, so the
        // clipping may take the margin but not the bars.
        const std::vector<std::string> decoded = test::decodeCode128(image, 2);
        EXPECT_EQ(decoded, c.decoded);
    }
}

TEST_F(SectionPrintRunTest, SerialNumbersAdvancePerCopy)
{
    struct Case
    {
        int columns;
        int copies;
        std::vector<std::vector<std::string>> pages;
    };

    // With two columns the serial advances from label to label within a row, so three copies give
    // a row of 0001 and 0002 and a short row holding 0003.
    for (const Case& c :
         {Case{1, 3, {{"0001"}, {"0002"}, {"0003"}}}, Case{2, 3, {{"0001", "0002"}, {"0003"}}}}) {
        SCOPED_TRACE(c.columns);
        PrintTask task(test::serialSet(40, 20, c.columns));
        task.copies = c.copies;
        std::vector<Handed> handed;
        SectionPrintRun run(task, recordInto(handed, task));
        ASSERT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
        ASSERT_EQ(handed.size(), 1U);
        const test::PdfReadBack pdf = test::readPdf(handed[0].pdf);
        std::vector<std::vector<std::string>> decoded;
        for (const QImage& image : pdf.images)
            decoded.push_back(test::decodeCode128(image, c.columns));
        EXPECT_EQ(decoded, c.pages);
        // Every row drawn: nothing is reused while the contents change.
        EXPECT_EQ(task.captures, static_cast<int>(c.pages.size()));
    }
}

// Data pages 2 to 4 in two columns make two rows, SKU-2 with SKU-3 and SKU-4 alone. Pages 1 and 5
// lie outside the range and must not show up in either.
TEST_F(SectionPrintRunTest, EachDataPagePrintsItsOwnContent)
{
    PrintTask task(test::barcodeSet(50, 30, {"SKU-1", "SKU-2", "SKU-3", "SKU-4", "SKU-5"}, 2, 16));
    task.from = 2;
    task.to = 4;
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    ASSERT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
    ASSERT_EQ(handed.size(), 1U);
    const test::PdfReadBack pdf = test::readPdf(handed[0].pdf);
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_EQ(test::decodeCode128(pdf.images[0], 2), (std::vector<std::string>{"SKU-2", "SKU-3"}));
    EXPECT_EQ(test::decodeCode128(pdf.images[1], 2), (std::vector<std::string>{"SKU-4"}));
    // The short row keeps its second column empty (transparent, so white on paper).
    EXPECT_GT(qGray(pdf.images[1].pixel(pdf.images[1].width() * 3 / 4, pdf.images[1].height() / 2)), 200);
}

TEST_F(SectionPrintRunTest, LongRunPrintsEveryRowInOrderAcrossSections)
{
    // More rows than a section holds and than are ever drawn ahead of the writing, so that row images are
    // drawn over again: each page must still show its own row.
    constexpr int kRows = 45;
    QStringList codes;
    for (int i = 1; i <= kRows; ++i)
        codes << QStringLiteral("SKU-%1").arg(i);
    PrintTask task(test::barcodeSet(50, 30, codes));
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    ASSERT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
    std::vector<std::string> printed;
    for (const Handed& section : handed) {
        const test::PdfReadBack pdf = test::readPdf(section.pdf);
        for (const QImage& page : pdf.images) {
            const std::vector<std::string> found = test::decodeCode128(page);
            // A page without a readable symbol is entered as "?" instead of being skipped. The
            // list then keeps one entry per page, so a single bad page shows up at its own
            // position and does not shift those after it.
            printed.push_back(found.empty() ? std::string("?") : found.front());
        }
    }
    std::vector<std::string> expected;
    for (const QString& code : codes)
        expected.push_back(code.toStdString());
    EXPECT_EQ(printed, expected);
}

TEST_F(SectionPrintRunTest, RowThatCannotBeDrawnStopsTheRunAndIsReported)
{
    QStringList codes;
    for (int i = 1; i <= 40; ++i)
        codes << QStringLiteral("R%1").arg(i);
    PrintTask task(test::barcodeSet(50, 30, codes));
    task.to = 40;
    // The replaced painter refuses one label and passes the others to the normal drawing. Its page
    // index counts from 0, so index 33 is the "data page 34" that the reason must name.
    task.painter = [](QPainter& painter, Template& page, int pageIndex) -> Status {
        if (pageIndex == 33)
            return Error{-1, QStringLiteral("a symbol was refused")};
        return PrintTask::paintLabel(painter, page, pageIndex);
    };
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    const SectionRunOutcome outcome = run.runToEnd();

    EXPECT_EQ(outcome.state, SectionRunOutcome::State::Failed);
    EXPECT_EQ(outcome.failedRows, 1);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("data page 34")));
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("a symbol was refused")));
    // The full first section and the rows before the failed one print; nothing after it.
    ASSERT_EQ(handed.size(), 2U);
    EXPECT_EQ(handed[0].pages, 30);
    EXPECT_EQ(handed[1].pages, 3);
    // The 33 rows ahead of the failed one are 30 in the full section and 3 in the cut-short one.
    // The failed row is counted in failedRows and not here.
    EXPECT_EQ(outcome.pagesPrinted, 33);
}

// A Code 128 cannot carry "Ł": the real renderer leaves the symbol off and the row must not print as good.
TEST_F(SectionPrintRunTest, RowWhoseSymbolIsRefusedFailsTheRun)
{
    // No painter is replaced here, so the refusal has to come out of the normal drawing code and
    // reach the outcome through the same path as any drawing error.
    PrintTask task(test::barcodeSet(50, 30, {"R1", "R2", QStringLiteral("\u0141odz"), "R4"}));
    task.to = 4;
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    const SectionRunOutcome outcome = run.runToEnd();

    EXPECT_EQ(outcome.state, SectionRunOutcome::State::Failed);
    EXPECT_EQ(outcome.failedRows, 1);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("data page 3")));
    // The two good rows do not fill a section, yet they are still handed over when the third row
    // fails, as one section of two pages.
    EXPECT_EQ(outcome.pagesPrinted, 2);
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0].pages, 2);
}

// The first label shows the stored text; moving on to the second cannot compute the serial.
TEST_F(SectionPrintRunTest, SerialThatCannotAdvanceStopsTheRunWithTheReason)
{
    // "12a" is not a number, so it can be shown as it stands but not counted up. Three copies ask
    // for two advances, and the first of them already fails.
    auto set = test::serialSet(40, 20);
    (*set->templates.front().elements.front().contents.front().list)[0].content = QStringLiteral("12a");
    PrintTask task(set);
    task.copies = 3;
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    const SectionRunOutcome outcome = run.runToEnd();
    EXPECT_EQ(outcome.state, SectionRunOutcome::State::Failed);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("cannot move on"))) << outcome.reason.toStdString();
    ASSERT_EQ(handed.size(), 1U);
    EXPECT_EQ(handed[0].pages, 1);
    EXPECT_EQ(outcome.pagesPrinted, 1);
    // The label that could not get its serial counts as one failed row; the third copy, which was
    // not reached, is not counted.
    EXPECT_EQ(outcome.failedRows, 1);
}

TEST_F(SectionPrintRunTest, RefusedSectionIsNotHandedOverAgain)
{
    PrintTask task(test::barcodeSet(50, 30, {QStringLiteral("A")}));
    task.copies = 70;
    // Seventy copies make three sections. Two calls therefore prove both that the refused second
    // section is not offered again and that the third is not offered at all.
    int calls = 0;
    SectionPrintRun run(task, [&calls](PdfDocument&, int number) -> Status {
        ++calls;
        if (number == 2)
            return Error{-1, QStringLiteral("not accepting jobs")};
        return {};
    });
    const SectionRunOutcome outcome = run.runToEnd();
    EXPECT_EQ(outcome.state, SectionRunOutcome::State::Failed);
    EXPECT_EQ(calls, 2);
    // Pages count once their section is accepted: the 30 of the first section do, the 30 of the
    // refused one do not.
    EXPECT_EQ(outcome.pagesPrinted, 30);
    EXPECT_EQ(outcome.reason, QStringLiteral("not accepting jobs"));
}

TEST_F(SectionPrintRunTest, StoppedRunHandsNothingMoreOver)
{
    PrintTask task(test::barcodeSet(50, 30, {QStringLiteral("A")}));
    task.copies = 70;
    std::vector<Handed> handed;
    // The handler has to stop the run that it is itself an argument of, so it goes through a
    // pointer that is filled in after construction. It must be set before the run starts, since
    // the handler dereferences it on its first call.
    SectionPrintRun* self = nullptr;
    SectionPrintRun run(task, [&](PdfDocument& document, int) -> Status {
        handed.push_back({{}, {}, document.pageCount()});
        // Stopping from inside the handler comes while two of the three sections are still to go.
        // The handler returns success, so the end state must come from the stop and not from a
        // refusal.
        self->stop();
        return {};
    });
    self = &run;
    const SectionRunOutcome outcome = run.runToEnd();
    EXPECT_EQ(outcome.state, SectionRunOutcome::State::Stopped);
    EXPECT_EQ(handed.size(), 1U);
}

TEST_F(SectionPrintRunTest, RunOnTheEventLoopReportsOnce)
{
    PrintTask task(test::barcodeSet(50, 30, {QStringLiteral("A")}));
    task.copies = 40;
    int sections = 0;
    SectionPrintRun run(task, [&](PdfDocument&, int) -> Status {
        ++sections;
        return {};
    });
    std::vector<SectionRunOutcome> reports;
    QObject::connect(&run, &SectionPrintRun::finished, [&](const SectionRunOutcome& outcome) {
        reports.push_back(outcome);
    });
    run.start();
    // The run needs the event loop to make progress. The deadline keeps a run that does not report
    // from hanging the test: the loop ends after 10 seconds and the check on the reports fails.
    QDeadlineTimer deadline(10000);
    while (reports.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].state, SectionRunOutcome::State::Done);
    EXPECT_EQ(reports[0].pagesPrinted, 40);
    // Forty copies at 30 pages a section are two sections, 30 and 10.
    EXPECT_EQ(sections, 2);
}

// What reached a printing service on the hand-over thread, in order.
struct Reached
{
    std::mutex mutex;
    std::vector<QString> jobs;
    std::vector<QByteArray> pdfs;
    int outstanding = 0;
    // The highest number of jobs inside the service at one time. It stays at 1 if a section is
    // sent after the one before it has been answered.
    int mostOutstanding = 0;
    /// The first job waits here when it is held.
    QSemaphore first;
    /// A job that is never answered waits here until the test lets it go.
    QSemaphore never;

    int count()
    {
        const std::lock_guard lock(mutex);
        return static_cast<int>(jobs.size());
    }
};

// A printing service that answers when the test lets it: the first job can be held, one refused, one never
// answered.
class HeldService : public PrintService
{
public:
    HeldService(std::shared_ptr<Reached> reached, bool holdFirst, int refuseAt = 0, int hangAt = 0)
        : m_reached(std::move(reached))
        , m_holdFirst(holdFirst)
        , m_refuseAt(refuseAt)
        , m_hangAt(hangAt)
    {}

    Result<QList<PrinterInfo>> printers() override { return QList<PrinterInfo>{}; }

    Result<int>
    printPdf(const QString&, const QString& jobName, const QByteArray& pdf, const QSizeF&) override
    {
        int number = 0;
        {
            const std::lock_guard lock(m_reached->mutex);
            m_reached->jobs.push_back(jobName);
            m_reached->pdfs.push_back(pdf);
            number = static_cast<int>(m_reached->jobs.size());
            // Counted up on entry under the same lock as the job number, and down again once the
            // waits are over. Two overlapping calls would leave 2 as the maximum.
            m_reached->mostOutstanding = std::max(m_reached->mostOutstanding, ++m_reached->outstanding);
        }
        // The waits happen with the mutex released. The test polls count() before it lets the job
        // go, so a wait under the lock would block the test in count() and the release would not
        // come.
        if (m_holdFirst && number == 1)
            m_reached->first.acquire();
        if (number == m_hangAt)
            m_reached->never.acquire();
        {
            const std::lock_guard lock(m_reached->mutex);
            --m_reached->outstanding;
        }
        // The refusal comes after the waits, so a job can be held first and refused later. Success
        // returns the job's number.
        if (number == m_refuseAt)
            return Error{-1, QStringLiteral("not accepting jobs")};
        return number;
    }

private:
    std::shared_ptr<Reached> m_reached;
    bool m_holdFirst;
    int m_refuseAt;
    int m_hangAt;
};

QStringList rowCodes(int rows)
{
    QStringList codes;
    for (int i = 1; i <= rows; ++i)
        codes << QStringLiteral("SKU-%1").arg(i);
    return codes;
}

// On the event loop finished sections wait while the first is with the printing service; they reach it one
// at a time and in order, only accepted sections count, and after a refusal, a hand-over that is never
// answered or a stop nothing more is sent. The hand-over thread ends with its run.
TEST_F(SectionPrintRunTest, WaitingSectionsGoOutInOrderAndNoneAfterTheRunEnds)
{
    struct Case
    {
        const char* name;
        bool holdFirst;
        int refuseAt;
        int hangAt;
        // The data page (from 0) that cannot be drawn; -1 for none.
        int failAt;
        bool stop;
        // Sections waiting while the first is held.
        int waiting;
        SectionRunOutcome::State state;
        std::vector<int> handedPages;
        // Running totals of accepted labels, one entry per accepted section. With one column a
        // label is also a page, so the last entry equals the pages printed.
        std::vector<int> progress;
        QString reason;
    };

    using State = SectionRunOutcome::State;
    // One hundred rows make sections of 30, 30, 30 and 10, so three can wait while the first is
    // held. A failure at index 73 leaves 73 good rows: 30, 30 and a last section of 13, so two
    // wait, and they still go out. A refused or unanswered second section has reached the service
    // but adds no progress, which is why handedPages has two entries and progress one.
    const std::vector<Case> cases = {
            {"answered at once",
             false,
             0,
             0,
             -1,
             false,
             0,
             State::Done,
             {30, 30, 30, 10},
             {30, 60, 90, 100},
             {}},
            {"first held while the rest wait",
             true,
             0,
             0,
             -1,
             false,
             3,
             State::Done,
             {30, 30, 30, 10},
             {30, 60, 90, 100},
             {}},
            {"second refused while two wait behind it",
             true,
             2,
             0,
             -1,
             false,
             3,
             State::Failed,
             {30, 30},
             {30},
             QStringLiteral("not accepting jobs")},
            {"second never answered",
             false,
             0,
             2,
             -1,
             false,
             0,
             State::Failed,
             {30, 30},
             {30},
             QStringLiteral("Held did not answer within 1 s")},
            {"data page 74 cannot be drawn while two wait",
             true,
             0,
             0,
             73,
             false,
             2,
             State::Failed,
             {30, 30, 13},
             {30, 60, 73},
             QStringLiteral("data page 74")},
            // The section with the service when the stop came counts once the service has taken it.
            {"stopped while three wait", true, 0, 0, -1, true, 3, State::Stopped, {30}, {30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintTask task(test::barcodeSet(50, 30, rowCodes(100)));
        if (c.failAt >= 0) {
            task.painter = [failAt = c.failAt](QPainter& painter, Template& page, int pageIndex) -> Status {
                if (pageIndex == failAt)
                    return Error{-1, QStringLiteral("a symbol was refused")};
                return PrintTask::paintLabel(painter, page, pageIndex);
            };
        }
        auto reached = std::make_shared<Reached>();
        std::shared_ptr<PrintService> service =
                std::make_shared<HeldService>(reached, c.holdFirst, c.refuseAt, c.hangAt);
        // The service is moved into the hand-over below, so the test keeps no owning pointer. Once
        // this weak pointer expires, whatever held the service has let go of it.
        const std::weak_ptr<PrintService> threadHolds = service;
        auto run = std::make_unique<SectionPrintRun>(task, [](PdfDocument&, int) -> Status { return {}; });
        // The last argument is how long to wait for an answer, in milliseconds. It is short just
        // for the case that must run into it; the others get 20 seconds, so a slow machine is not
        // mistaken for a silent service.
        run->setHandOver(handOverTo(std::move(service),
                                    QStringLiteral("Held"),
                                    QStringLiteral("Box"),
                                    c.hangAt != 0 ? 1000 : 20000));
        std::vector<SectionRunOutcome> reports;
        std::vector<int> progress;
        QObject::connect(run.get(), &SectionPrintRun::finished, [&](const SectionRunOutcome& outcome) {
            reports.push_back(outcome);
        });
        QObject::connect(
                run.get(), &SectionPrintRun::progress, [&](int labels) { progress.push_back(labels); });
        run->start();
        if (c.holdFirst) {
            // Waiting for both conditions fixes the moment: the first job is inside the service
            // and the expected number of sections has queued up behind it. A stop or release any
            // earlier would make the outcome depend on timing.
            QTRY_VERIFY_WITH_TIMEOUT(reached->count() == 1 && run->waitingSections() == c.waiting, 10000);
            // The stop comes before the release, so the first section is still unanswered when the
            // run is told to end.
            if (c.stop)
                run->stop();
            reached->first.release();
        }
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1U, 20000);
        // The run is destroyed while a hanging job is still blocked, so its destruction must not
        // wait for that job. The release that follows lets the thread finish; in the other cases
        // nobody is waiting and it has no effect.
        run.reset();
        reached->never.release();
        QTRY_VERIFY_WITH_TIMEOUT(threadHolds.expired(), 10000);
        // Anything the thread posted on its way out is delivered now, so a late second report
        // would be caught by the size check that follows.
        QCoreApplication::processEvents();
        ASSERT_EQ(reports.size(), 1U);

        const SectionRunOutcome& outcome = reports[0];
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.reason.contains(c.reason), true) << outcome.reason.toStdString();
        // A case that expects no reason would pass the containment check with any text, so whether
        // a reason is present at all is compared separately.
        EXPECT_EQ(c.reason.isEmpty(), outcome.reason.isEmpty()) << outcome.reason.toStdString();
        EXPECT_EQ(progress, c.progress);
        const int accepted = c.progress.empty() ? 0 : c.progress.back();
        EXPECT_EQ(outcome.pagesPrinted, accepted);
        EXPECT_EQ(outcome.labelsPrinted, accepted);
        EXPECT_EQ(outcome.failedRows, c.failAt >= 0 ? 1 : 0);
        // The thread has let go of the service by now, so the record can be read without taking
        // its lock.
        EXPECT_EQ(reached->mostOutstanding, 1);
        std::vector<QString> names;
        std::vector<int> pages;
        for (std::size_t i = 0; i < reached->jobs.size(); ++i) {
            names.push_back(QStringLiteral("Box(%1)").arg(i + 1));
            pages.push_back(test::readPdf(reached->pdfs[i], 10).pages);
        }
        EXPECT_EQ(reached->jobs, names);
        EXPECT_EQ(pages, c.handedPages);
        // Only sections whose hand-over started count as handed over.
        EXPECT_EQ(outcome.sections, static_cast<int>(c.handedPages.size()));
    }
}

// While the printing service holds the first section the run draws on only until the waiting sections reach
// their bound of bytes or count (one always may wait); then drawing waits, and once the service answers every
// row follows in order, as the file path writes them.
TEST_F(SectionPrintRunTest, DrawingWaitsWhenTheWaitingSectionsReachTheirBound)
{
    constexpr int kRows = 200;
    // The same 200 rows printed through the document handler serve as the reference, both for the
    // size of each section and for its exact bytes. They make seven sections: six of 30 and one of
    // 20.
    std::vector<Handed> files;
    {
        PrintTask task(test::barcodeSet(50, 30, rowCodes(kRows)));
        SectionPrintRun run(task, recordInto(files, task));
        ASSERT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
    }
    ASSERT_EQ(files.size(), 7U);

    struct Case
    {
        const char* name;
        qint64 bytes;
        int sections;
        int waiting;
    };

    // Each case leaves just one bound in reach. A count of 256 is beyond the seven sections, so
    // the bytes decide; 2^40 bytes are beyond what they hold, so the count of 3 decides. Reaching
    // a bound exactly is enough to hold drawing, as the first case shows with the precise size of
    // two sections.
    const Case cases[] = {
            {"the second and third section reach the bytes",
             files[1].pdf.size() + files[2].pdf.size(),
             256,
             2},
            {"one section over the bytes still waits", 1, 256, 1},
            {"three sections reach the count", qint64(1) << 40, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintTask task(test::barcodeSet(50, 30, rowCodes(kRows)));
        auto reached = std::make_shared<Reached>();
        SectionPrintRun run(task, [](PdfDocument&, int) -> Status { return {}; });
        SectionHandOver::Settings settings = handOverTo(std::make_shared<HeldService>(reached, true),
                                                        QStringLiteral("Held"),
                                                        QStringLiteral("Box"),
                                                        20000);
        settings.waitingBytes = c.bytes;
        settings.waitingSections = c.sections;
        run.setHandOver(std::move(settings));
        std::vector<SectionRunOutcome> reports;
        QObject::connect(&run, &SectionPrintRun::finished, [&](const SectionRunOutcome& outcome) {
            reports.push_back(outcome);
        });
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(
                reached->count() == 1 && run.drawingHeld() && run.waitingSections() == c.waiting, 10000);
        // Section 0 is with the service and no longer waiting, so the sum starts at index 1.
        qint64 bytes = 0;
        for (int i = 1; i <= c.waiting; ++i)
            bytes += files[i].pdf.size();
        // With two sections waiting, 30 * 3 = 90 rows have been drawn. A higher count would mean
        // that drawing went on past the bound.
        EXPECT_EQ(run.waitingBytes(), bytes);
        // The held section and the waiting ones were drawn, and not a row of the next.
        EXPECT_EQ(task.captures, 30 * (1 + c.waiting));
        EXPECT_EQ(reached->count(), 1);

        reached->first.release();
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1U, 20000);
        EXPECT_EQ(reports[0].state, SectionRunOutcome::State::Done);
        EXPECT_EQ(reports[0].pagesPrinted, kRows);
        ASSERT_EQ(reached->count(), 7);
        // Comparing whole files works because equal rows save to equal bytes. It also shows that
        // holding and resuming the drawing neither loses, repeats nor reorders a row.
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(reached->pdfs[i], files[i].pdf) << i;
    }
}

TEST_F(SectionPrintRunTest, StatisticCountsThePrintedRange)
{
    auto set = test::barcodeSet(50, 30, {"a", "b", "c", "d"}, 2, 16);
    set->templates.front().elements.clear();
    PrintTask task(set);
    task.copies = 3;
    task.from = 2;
    task.to = 3;
    // Two data pages, 2 and 3, times three copies give the count of 6. Columns do not change it,
    // since labels are counted and not rows.
    const nlohmann::ordered_json json = LabelPrintStatisticEntity::fromTask(task).toJson();
    // Region and platform depend on the machine, so they are copied from the result and just their
    // presence and place are checked. Comparing dumps of ordered objects also pins the order of
    // the keys.
    EXPECT_EQ(json.dump(),
              nlohmann::ordered_json({{"width", 50},
                                      {"height", 30},
                                      {"shape", 0},
                                      {"bg", false},
                                      {"count", 6},
                                      {"colNum", 2},
                                      {"region", json["region"]},
                                      {"platform", json["platform"]},
                                      {"dpi", 203}})
                      .dump());
}

// The window decides the canvas's scale; what prints must not depend on it. The set holds a barcode with its
// caption and a line of text, whose layout depends on the scale it is done at.
TEST_F(SectionPrintRunTest, PrintedPagesAreTheSameAtEveryCanvasScale)
{
    auto set = test::barcodeSet(50, 30, {QStringLiteral("SKU-00012345")});
    auto text = ElData::text(16, 180, {Content(QStringLiteral("Orvelle 0.5 mm caption"))});
    text->frame->size = QSizeF(360, 40);
    std::optional<TElement> stored = ElData::toTElementIfNeeded(*text, 1.0);
    ASSERT_TRUE(stored.has_value());
    // The barcode is made 160 dots high so that the text, which starts at 180, has room below it.
    set->templates.front().elements.front().height = 160;
    set->templates.front().elements.push_back(*stored);

    // The scale is global state, so it is set before each run, and each run gets its own copy of
    // the set. The lambda returns a value, which rules out the fatal assertions; a run without
    // exactly one section returns an empty result, and the caller's check on the page count
    // catches it.
    const auto printAt = [&set](double pixelsPerMm) {
        ScreenUtils::init1MM(pixelsPerMm, 1);
        PrintTask task(std::make_shared<TemplateSet>(*set));
        std::vector<Handed> handed;
        SectionPrintRun run(task, recordInto(handed, task));
        const SectionRunOutcome outcome = run.runToEnd();
        EXPECT_EQ(outcome.state, SectionRunOutcome::State::Done) << outcome.reason.toStdString();
        // Printing leaves the canvas at its own scale.
        EXPECT_EQ(ScreenUtils::mm1(), pixelsPerMm);
        return handed.size() == 1 ? test::readPdf(handed[0].pdf) : test::PdfReadBack{};
    };
    const test::PdfReadBack reference = printAt(8);
    ASSERT_EQ(reference.pages, 1);
    EXPECT_EQ(test::decodeCode128(reference.images[0]), std::vector<std::string>{"SKU-00012345"});
    // The scales lie below and above the reference of 8, most of them fractional, so that rounding
    // at the canvas scale would show up as moved pixels.
    for (const double scale : {3.0, 4.7, 5.5, 11.3}) {
        SCOPED_TRACE(scale);
        const test::PdfReadBack printed = printAt(scale);
        ASSERT_EQ(printed.pages, 1);
        // Both images are brought to one pixel format so that equal colours compare as equal
        // values.
        const QImage a = reference.images[0].convertToFormat(QImage::Format_RGB32);
        const QImage b = printed.images[0].convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
}

// A run builds its element views once and gives each label its own contents: every label must come out as
// the page surface draws it afresh, also when a row's text wraps onto more lines than the row before and
// when the page's elements change between labels.
TEST_F(SectionPrintRunTest, ViewsBuiltOnceDrawEveryLabelAsTheSurfaceDoes)
{
    // The order matters: a short text, then one that wraps, then none, then a short one again.
    // Views that kept lines or a size from the label before would draw the third or fourth
    // differently from a fresh drawing.
    const QStringList texts = {QStringLiteral("Item 1"),
                               QStringLiteral("A much longer item name that wraps over several lines"),
                               QString(),
                               QStringLiteral("Item 4")};
    auto set = test::barcodeSet(50, 30, {"SKU-1", "SKU-2", "", "SKU-4"});
    auto text = ElData::text(16, 150, {Content(QStringLiteral("x"))});
    text->frame->size = QSizeF(360, 40);
    std::optional<TElement> stored = ElData::toTElementIfNeeded(*text, 1.0);
    ASSERT_TRUE(stored.has_value());
    // The single content is replaced by one per data page, matching the four barcode values, so
    // that text and symbol both change from label to label.
    stored->contents.clear();
    for (const QString& t : texts)
        stored->contents.emplace_back(t);
    stored->sourceType = 1;
    Template page = set->templates.front();
    page.elements.front().height = 130;
    page.elements.push_back(*stored);

    // The page is held by reference, so a change made to it later is seen by the next drawing. A
    // failed drawing comes back as a null image.
    const auto draw = [&page](const LabelPainter& painter, int pageIndex) {
        QImage image(page.width, page.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        const Status drawn = painter(p, page, pageIndex);
        return drawn.ok() ? image : QImage();
    };
    // One object serves both rounds of checks. The second round thus starts with views built for
    // the old style, which is the case where stale ones would show.
    LabelViews views;
    const LabelPainter once = [&views](QPainter& p, Template& t, int i) { return views.paint(p, t, i); };
    const auto check = [&](const char* name) {
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
            SCOPED_TRACE(testing::Message() << name << ", data page " << i + 1);
            const QImage fresh = draw(&PrintTask::paintLabel, i);
            // Two null images compare as equal, so without this check two failed drawings would
            // pass as a match.
            ASSERT_FALSE(fresh.isNull());
            EXPECT_EQ(draw(once, i), fresh);
        }
    };
    check("as built");
    // The text grows and turns bold between labels: the views follow the page.
    auto bigger = ElData::fromElement(page.elements.back(), 1.0, 0);
    ASSERT_NE(bigger, nullptr);
    auto* style = bigger->styleAs<ElTextStyle>();
    style->fontSize = 40;
    style->bold = true;
    std::optional<TElement> changed = ElData::toTElementIfNeeded(*bigger, 1.0);
    ASSERT_TRUE(changed.has_value());
    // Just the page's element is replaced; the views are not told about it and have to notice on
    // the next paint.
    page.elements.back() = *changed;
    check("changed");
}

// Label printers print one bit a dot. A label of black text and a barcode is drawn without grey and goes to
// the printer as a one-bit image, exactly as drawn, and its symbol still scans.
TEST_F(SectionPrintRunTest, BlackTextAndBarcodePrintAsAOneBitImageOfTheDrawing)
{
    auto set = test::barcodeSet(50, 30, {QStringLiteral("SKU-00012345")});
    auto text = ElData::text(16, 180, {Content(QStringLiteral("Item 00001 Wg"))});
    text->frame->size = QSizeF(360, 40);
    std::optional<TElement> stored = ElData::toTElementIfNeeded(*text, 1.0);
    ASSERT_TRUE(stored.has_value());
    set->templates.front().elements.front().height = 160;
    set->templates.front().elements.push_back(*stored);

    // 400 x 240 dots are the 50 x 30 mm label at 8 dots per mm, so the drawing has one pixel for
    // each printed dot.
    QImage drawn(400, 240, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        // Painting takes a modifiable page, so it works on a copy and leaves the set that is
        // printed below as it was. The block ends the painter before the pixels are read.
        Template page = set->templates.front();
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing, false);
        ASSERT_TRUE(PrintTask::paintLabel(painter, page, 0).ok());
    }
    // Counts the fully black dots inside the text's frame, 360 x 40 from (16, 180). Without it,
    // text missing from both the drawing and the print would still compare as equal.
    int textInk = 0;
    for (int y = 180; y < 220; ++y) {
        for (int x = 16; x < 376; ++x)
            textInk += qGray(drawn.pixel(x, y)) == 0 ? 1 : 0;
    }
    EXPECT_GT(textInk, 200);

    PrintTask task(set);
    std::vector<Handed> handed;
    SectionPrintRun run(task, recordInto(handed, task));
    ASSERT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
    ASSERT_EQ(handed.size(), 1U);
    const QByteArray& pdf = handed[0].pdf;
    // The space after the digit keeps "1" from also matching "16". The second check makes sure
    // that no 8-bit image stands beside the one-bit one.
    EXPECT_TRUE(pdf.contains("/BitsPerComponent 1 "));
    EXPECT_FALSE(pdf.contains("/BitsPerComponent 8 "));

    // Four read-back pixels a dot: poppler then copies image pixels without smoothing them.
    constexpr int kBlock = 4;
    // 8 dots per mm times 25.4 times 4 is 812.8 dots per inch, which makes the page 1600 x 960
    // pixels, exactly four times the drawing each way.
    const test::PdfReadBack read = test::readPdf(pdf, 8 * 25.4 * kBlock);
    ASSERT_EQ(read.pages, 1);
    const QImage& printed = read.images[0];
    ASSERT_EQ(printed.size(), drawn.size() * kBlock);
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Each dot is sampled two pixels into its 4 x 4 block, away from the edges. The top
            // byte is alpha and is set on both sides, so that just the colours are compared.
            const QRgb dot = printed.pixel(x * kBlock + kBlock / 2, y * kBlock + kBlock / 2) | 0xFF000000u;
            differing += dot != (drawn.pixel(x, y) | 0xFF000000u) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(test::decodeCode128(printed), std::vector<std::string>{"SKU-00012345"});
}

} // namespace
} // namespace orv
