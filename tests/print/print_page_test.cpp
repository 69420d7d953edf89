/*
 * Drives PrintPage as a user does, by typing and clicking on a shown page, and checks what reaches
 * the printing service, the catalogue, the statistics and the host. Fake services record calls or
 * hold them at a semaphore; the later tests print to a CUPS daemon and decode what it spooled.
 * Listing, handing over and saving finish while the event loop runs, so a test waits for a
 * condition before it looks at the result. Some page settings, the language and the preferences
 * are shared by the whole process, so tests must set them and put them back.
 */
#include "print/print_page.h"

#include "base/event_bus.h"
#include "cups_daemon.h"
#include "print/cups_print_service.h"
#include "print/pdf_document.h"
#include "print/print_events.h"
#include "print/print_statistic.h"
#include "print/print_task.h"
#include "print_fixture.h"
#include "shell/application.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"
#include "store/template_db_helper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace orv {
namespace {

// One call to printPdf as the fake saw it; `pages` is counted from the PDF itself, not taken from
// the page's own figures.
struct Job
{
    QString printer;
    QString name;
    int pages = 0;
    QByteArray pdf;
};

// Answers at once and records each job before deciding whether to refuse it, so a refused job is
// in `jobs` too and tests can count attempts.
class FakePrintService : public PrintService
{
public:
    Result<QList<PrinterInfo>> printers() override { return listed; }

    Result<int>
    printPdf(const QString& printer, const QString& jobName, const QByteArray& pdf, const QSizeF&) override
    {
        // Ten dpi is enough to count the pages and keeps rendering cheap; tests that decode the
        // labels read the stored PDF again at a higher resolution.
        jobs.push_back({printer, jobName, test::readPdf(pdf, 10).pages, pdf});
        if (refuse)
            return Error{-1, QStringLiteral("queue is not accepting jobs")};
        // Job numbers start at 1, as the job has already been added.
        return static_cast<int>(jobs.size());
    }

    // With no printer remembered, the tests expect the first entry, Printer A, to be selected,
    // although B is the one flagged true.
    QList<PrinterInfo> listed{{"A", "Printer A", false}, {"B", "Printer B", true}};
    std::vector<Job> jobs;
    bool refuse = false;
};

// A printing service that takes calls and answers only when the test lets it, as a CUPS that accepts and
// never answers. Never destroyed: a call may still be waiting when its test has ended.
class StalledService : public PrintService
{
public:
    Result<QList<PrinterInfo>> printers() override
    {
        // The semaphore starts empty, so the call blocks until a test releases it. With the flag
        // off, the listing answers at once and only hand-overs stall.
        if (stallListing)
            gate.acquire();
        return QList<PrinterInfo>{{"A", "Printer A", true}};
    }

    Result<int> printPdf(const QString&, const QString&, const QByteArray&, const QSizeF&) override
    {
        // Counted before waiting, so a test that sees the number rise knows the call has been
        // entered.
        ++handOvers;
        gate.acquire();
        return 1;
    }

    // Atomic, because the test reads and writes these while a blocked call sits on another thread.
    std::atomic<bool> stallListing = true;
    std::atomic<int> handOvers = 0;
    QSemaphore gate;
};

// One instance serves all tests that stall. Each of them must release one permit per blocked call:
// too few leave a thread waiting, and a spare one would let a later call straight through.
StalledService& stalledService()
{
    static auto* service = new StalledService;
    return *service;
}

// Records what the page asks of its window instead of showing it. `loading` holds a text exactly
// while the loading overlay would be up.
class FakeHost : public PrintPageHost
{
public:
    void showToast(ToastLevel level, const QString& text) override { toasts.push_back({level, text}); }

    void showLoading(const QString& text) override { loading = text; }

    void hideLoading() override { loading.reset(); }

    void closePage(const QString& outcome) override
    {
        ++closed;
        outcomes.push_back(outcome);
    }

    std::vector<std::pair<ToastLevel, QString>> toasts;
    std::optional<QString> loading;
    int closed = 0;
    /// What each close left to say over the opener's window.
    std::vector<QString> outcomes;
};

// Gives each test its own preferences, documents and catalogue in a temporary directory, plus a
// page wired to the fakes. `page` is declared after the service, host and catalogue it points to,
// so it is destroyed before them; the directory, declared first, goes last.
class PrintPageTest : public test::PrintFixture
{
protected:
    void SetUp() override
    {
        test::PrintFixture::SetUp();
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        FileUtils::setRoot(m_dir.filePath(QStringLiteral("Documents")));
        FileUtils::init();
        db = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("db")));
        // The catalogue opens asynchronously; waiting here keeps an opening failure from surfacing
        // later as a puzzling save error.
        ASSERT_TRUE(db->opened().result().ok());
        // The sender captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        PrintStatistics::setSender([this](const LabelPrintStatisticEntity& s) { statistics.push_back(s); });
        // These two are static and keep the value an earlier test gave them.
        PrintPage::advancedSettingsExpanded = false;
        PrintPage::useSystemPrintDialog = false;
    }

    void TearDown() override
    {
        // The page goes first, while the catalogue and the preferences it uses are still open.
        page.reset();
        PrintStatistics::setSender({});
        db.reset();
        SpUtils::close();
        test::PrintFixture::TearDown();
    }

    // Shows a page on the fake service and returns once its printer list has arrived, so a test
    // can print straight away. Calling it again replaces the previous page. Tests that need a
    // stalled listing or another service build the page themselves.
    PrintPage& open(std::shared_ptr<TemplateSet> opened)
    {
        set = std::move(opened);
        page = std::make_unique<PrintPage>(set, PrintPage::Services{&service, db.get(), &host});
        page->resize(900, 600);
        page->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->listingPrinters(); }, 10000));
        return *page;
    }

    // Looks a widget up by object name and type in the current `page`; a missing one fails the
    // test and gives null. Widgets of a page inside a dialog are not found here, since `page` is
    // not set then.
    template <typename T>
    T* find(const char* name)
    {
        T* widget = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Select all and Backspace empty the field first, so an empty `text` leaves it empty. Keys go
    // in one by one, so the field's validator sees them as it would a user's.
    void type(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Return makes the spin box commit the typed text as its value; `type` alone leaves it in the
    // editor.
    void typeNumber(QSpinBox* box, int value)
    {
        type(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }

    void clickPrint() { QTest::mouseClick(find<QPushButton>("print"), Qt::LeftButton); }

    // Runs the event loop until the host has been asked to close. `closes` counts from the start
    // of the test, so a second run has to ask for 2.
    bool waitForClose(int closes = 1)
    {
        return QTest::qWaitFor([&] { return host.closed >= closes; }, 10000);
    }

    std::vector<QString> toastTexts() const
    {
        std::vector<QString> texts;
        for (const auto& [level, text] : host.toasts)
            texts.push_back(text);
        return texts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TemplateDbHelper> db;
    FakePrintService service;
    FakeHost host;
    std::shared_ptr<TemplateSet> set;
    std::unique_ptr<PrintPage> page;
    std::vector<LabelPrintStatisticEntity> statistics;
};

// Types copies and a range, then asks the page to check them without printing. A wrong entry must
// give one toast with the right text; a good one must reach the task unchanged.
TEST_F(PrintPageTest, CopiesAndRangeAreCheckedBeforePrinting)
{
    struct Case
    {
        const char* name;
        int dataPages;
        QString copies;
        QString from;
        QString to;
        // Empty when the input is valid.
        std::optional<QString> toast;
    };

    // The range message names the allowed pages, here those of the ten-page cases.
    const QString scope = orv::tr("toastPrintScope") + QStringLiteral("1~10");
    const std::vector<Case> cases = {
            {"copies empty", 1, "", "1", "1", orv::tr("printCountToast")},
            {"copies zero", 1, "0", "1", "1", orv::tr("printCountToast")},
            {"range reversed", 10, "1", "3", "2", scope},
            {"range from zero", 10, "1", "0", "5", scope},
            {"range past the last page", 10, "1", "1", "11", scope},
            {"range not a number", 10, "1", "a", "2", scope},
            {"a million copies", 1, "1000000", "1", "1", std::nullopt},
            {"whole range", 10, "2", "1", "10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host outlives each page, so toasts of the case before would be counted again.
        host.toasts.clear();
        QStringList codes;
        for (int i = 1; i <= c.dataPages; ++i)
            codes << QStringLiteral("P%1").arg(i);
        open(test::barcodeSet(50, 30, codes));
        auto* from = find<QLineEdit>("rangeFrom");
        // A set of one data page has no range to choose; the fields are hidden, and the case's
        // range is not typed.
        EXPECT_EQ(from->isVisible(), c.dataPages > 1);
        if (c.dataPages > 1) {
            type(from, c.from);
            type(find<QLineEdit>("rangeTo"), c.to);
        }
        // Typed without Return, so the check must also take in text that is still being edited.
        type(find<QSpinBox>("copies"), c.copies);
        // Called before the toasts are counted, since the check is what reports the error. A
        // million copies pass here because nothing is printed.
        EXPECT_EQ(page->paramsValid(), !c.toast.has_value());
        if (c.toast) {
            ASSERT_EQ(host.toasts.size(), 1U);
            EXPECT_EQ(host.toasts[0].second, *c.toast);
        } else {
            EXPECT_TRUE(host.toasts.empty());
            EXPECT_EQ(page->task().copies, c.copies.toInt());
            EXPECT_EQ(page->task().to, c.to.toInt());
        }
    }
}

// A user who binds rows and presses Print expects a label for every row.
TEST_F(PrintPageTest, FreshPageOfManyDataPagesPrintsThemAll)
{
    open(test::barcodeSet(50, 30, {"a", "b", "c"}));
    EXPECT_EQ(find<QLineEdit>("rangeFrom")->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLineEdit>("rangeTo")->text(), QStringLiteral("3"));
    typeNumber(find<QSpinBox>("copies"), 2);
    clickPrint();
    ASSERT_TRUE(waitForClose());
    ASSERT_EQ(service.jobs.size(), 1U);
    // Three data pages times two copies, all in one job.
    EXPECT_EQ(service.jobs[0].pages, 6);
    ASSERT_EQ(statistics.size(), 1U);
    // The statistic counts labels, not jobs.
    EXPECT_EQ(statistics[0].count, 6);
}

// Data pages whose code is empty or refused print without it: the page says which before it prints, and
// prints only when told to.
TEST_F(PrintPageTest, DataPagesWithAnEmptyOrRefusedCodeAreNamedBeforePrinting)
{
    // Pages 2, 6 and 7 have an empty code; page 4 has characters Code 128 cannot encode.
    open(test::barcodeSet(50, 30, {"A1", "", "B2", QStringLiteral("中文"), "C3", "", ""}));
    clickPrint();
    auto* warning = find<QLabel>("printCodeWarningText");
    ASSERT_TRUE(QTest::qWaitFor([warning] { return warning->isVisible(); }, 5000));
    // Neighbouring pages are joined into a range, so 6 and 7 read as one entry while 2 and 4 stand
    // alone.
    EXPECT_EQ(warning->text(), orv::tr("printCodeWarning").arg(QStringLiteral("2, 4, 6–7")));
    // The warning comes before anything is handed over.
    EXPECT_TRUE(service.jobs.empty());
    EXPECT_FALSE(page->printing());
    // Cancel keeps the page as it was; a narrower range leaves the good pages alone.
    QTest::mouseClick(find<QPushButton>("printCodeWarningCancel"), Qt::LeftButton);
    EXPECT_FALSE(warning->isVisible());
    type(find<QLineEdit>("rangeTo"), QStringLiteral("1"));
    EXPECT_TRUE(page->paramsValid());
    // The check looks only at the chosen range, and page 1 has a good code.
    EXPECT_TRUE(page->pagesWithoutCode().empty());
    // Back to the full range, so the warning must appear a second time.
    type(find<QLineEdit>("rangeTo"), QStringLiteral("7"));

    clickPrint();
    ASSERT_TRUE(QTest::qWaitFor([warning] { return warning->isVisible(); }, 5000));
    QTest::mouseClick(find<QPushButton>("printAnyway"), Qt::LeftButton);
    // The empty code prints blank; the refused one stops the run where it is.
    auto* outcome = find<QLabel>("printOutcomeText");
    ASSERT_TRUE(QTest::qWaitFor([outcome] { return outcome->isVisible(); }, 10000));
    // Pages 1 to 3 are printed, page 2 without a symbol. Page 4 fails, so the message says 3 of 7
    // printed and rows 4 to 7 remain.
    EXPECT_TRUE(outcome->text().endsWith(
            orv::tr("printedRowsRemain")
                    .arg(QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("7"))))
            << outcome->text().toStdString();
    ASSERT_EQ(service.jobs.size(), 1U);
    // The labels drawn before the failure are still sent, as one shorter job.
    EXPECT_EQ(service.jobs[0].pages, 3);
}

// A printing service that hands each document over only when the test lets it, and refuses the one numbered
// `refuseAt`. Never destroyed: a call may still be waiting when its test has ended.
class GatedService : public PrintService
{
public:
    Result<QList<PrinterInfo>> printers() override { return QList<PrinterInfo>{{"A", "Printer A", true}}; }

    Result<int> printPdf(const QString&, const QString&, const QByteArray&, const QSizeF&) override
    {
        // Each call keeps its own number, so calls made while this one waits do not change which
        // one is refused.
        const int number = ++handOvers;
        gate.acquire();
        // Numbers start at 1, so a `refuseAt` of 0 refuses nothing.
        if (number == refuseAt)
            return Error{-1, QStringLiteral("queue is not accepting jobs")};
        return number;
    }

    std::atomic<int> handOvers = 0;
    std::atomic<int> refuseAt = 0;
    QSemaphore gate;
};

// 100 rows of a 50 x 30 mm label go in sections of 30: the page shows each section's labels as they reach
// the queue, a stop or a refusal says what printed and which rows remain until dismissed, and the card's
// count grows by what reached the queue. A stop while the second section is with the service counts it once
// the service has taken it.
TEST_F(PrintPageTest, RunShowsProgressAndAnUnfinishedRunSaysWhereToResume)
{
    struct Case
    {
        const char* name;
        int refuseAt;
        int printed;
        QString head;
    };

    // Both cases end after two sections of 30: in the first, Stop is pressed while rows 31 to 60
    // are with the service; in the second, rows 61 to 90 are refused.
    const std::vector<Case> cases = {
            {"stopped while the second section is with the service", 0, 60, orv::tr("printDiscontent")},
            {"third section refused", 3, 60, orv::tr("printFail")},
    };
    QStringList codes;
    for (int i = 1; i <= 100; ++i)
        codes << QStringLiteral("R%1").arg(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Static and kept for good; its counters are therefore reset for each case.
        static auto* gated = new GatedService;
        gated->handOvers = 0;
        gated->refuseAt = c.refuseAt;
        host.toasts.clear();
        set = test::barcodeSet(50, 30, codes);
        // Starts above zero to show that the run adds to the count instead of replacing it: 4 + 60
        // gives 64.
        set->tm_count = 4;
        ASSERT_TRUE(db->save(*set).result().ok());
        page = std::make_unique<PrintPage>(set, PrintPage::Services{gated, db.get(), &host});
        page->resize(900, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->listingPrinters(), 5000);

        clickPrint();
        auto* progress = find<QLabel>("printProgressText");
        QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 5000);
        // Nothing has passed the gate yet, so the text must be at zero however fast the first
        // section was encoded.
        EXPECT_EQ(progress->text(), orv::tr("printProgress").arg(QStringLiteral("0"), QStringLiteral("100")));
        QTRY_COMPARE_WITH_TIMEOUT(gated->handOvers.load(), 1, 5000);
        gated->gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(progress->text(),
                                  orv::tr("printProgress").arg(QStringLiteral("30"), QStringLiteral("100")),
                                  5000);
        if (c.refuseAt == 0) {
            // Stop must come after the second hand-over has begun. Pressed earlier, it could end
            // the run after 30 labels.
            QTRY_COMPARE_WITH_TIMEOUT(gated->handOvers.load(), 2, 5000);
            QTest::mouseClick(find<QPushButton>("printStop"), Qt::LeftButton);
            // Stop greys out at once, while the section already with the service is still awaited.
            EXPECT_FALSE(find<QPushButton>("printStop")->isEnabled());
            // Lets the second section through. Together with the first release, that makes two
            // permits for two calls, so the gate is empty again for the next case.
            gated->gate.release();
        } else {
            // One permit takes the second section to success, the other lets the third come back
            // refused.
            gated->gate.release(2);
        }
        auto* outcome = find<QLabel>("printOutcomeText");
        QTRY_VERIFY_WITH_TIMEOUT(outcome->isVisible(), 5000);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(outcome->text().startsWith(c.head)) << outcome->text().toStdString();
        // With 60 printed, the message names 60 of 100 and rows 61 to 100 as what remains.
        const QString rest = orv::tr("printedRowsRemain")
                                     .arg(QString::number(c.printed),
                                          QStringLiteral("100"),
                                          QString::number(c.printed + 1),
                                          QStringLiteral("100"));
        EXPECT_TRUE(outcome->text().endsWith(rest)) << outcome->text().toStdString();
        // An unfinished run leaves the page open so that its message can be read.
        EXPECT_EQ(host.closed, 0);
        // The set in memory already has the new count when the outcome shows; the catalogue
        // follows a little later, hence the wait below.
        EXPECT_EQ(set->tm_count.value_or(0), 4 + c.printed);
        QTRY_VERIFY_WITH_TIMEOUT(db->getTemplateSetById(set->id).result().value()->tm_count == 4 + c.printed,
                                 5000);
        // It stays until the user dismisses it.
        QTest::mouseClick(find<QPushButton>("printOutcomeDismiss"), Qt::LeftButton);
        EXPECT_FALSE(outcome->isVisible());
        // No section is begun after the stop, and none after the refusal: the last ten rows are
        // not offered.
        EXPECT_EQ(gated->handOvers.load(), c.refuseAt == 0 ? 2 : 3);
        EXPECT_TRUE(host.toasts.empty());
        page.reset();
    }
}

// A whole good run: the job's printer, name and length, the loading state, the stored count, the
// statistic and the closing message. The serial number moves while printing, so the opener's
// template is compared with a copy taken before.
TEST_F(PrintPageTest, SuccessfulPrintCountsClosesAndLeavesTheOpenersLabelsAlone)
{
    auto opened = test::serialSet(50, 30);
    opened->tm_count = 5;
    const Result<TemplateSet> saved = db->save(*opened).result();
    ASSERT_TRUE(saved.ok());
    // A copy by value; a reference would change along with the template and prove nothing.
    const Template before = opened->templates.front();
    std::vector<qint64> updated;
    // Kept until the end of the test, because the event is published only after the count has been
    // written.
    Subscription subscription = EventBusExt::getDefault().on<LocalTemplateUpdateEvent>(
            [&](const LocalTemplateUpdateEvent& event) { updated.push_back(event.setId); });

    open(opened);
    EXPECT_EQ(find<QComboBox>("printerBox")->currentText(), QStringLiteral("Printer A"));
    typeNumber(find<QSpinBox>("copies"), 3);
    clickPrint();
    ASSERT_TRUE(waitForClose());

    ASSERT_EQ(service.jobs.size(), 1U);
    EXPECT_EQ(service.jobs[0].printer, QStringLiteral("A"));
    EXPECT_EQ(service.jobs[0].name, QStringLiteral("Box(1)"));
    EXPECT_EQ(service.jobs[0].pages, 3);
    EXPECT_FALSE(host.loading.has_value());
    EXPECT_TRUE(opened->templates.front().sameStoredFields(before));
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Events are queued, so each round of the wait has to deliver them before looking.
                EventBusExt::getDefault().drain();
                return !updated.empty();
            },
            5000));
    const auto row = db->getTemplateSetById(opened->id).result();
    ASSERT_TRUE(row.ok()) << row.error().message.toStdString();
    ASSERT_TRUE(row->has_value());
    // Five from before plus three copies.
    EXPECT_EQ((*row)->tm_count, 8);
    ASSERT_EQ(statistics.size(), 1U);
    EXPECT_EQ(statistics[0].count, 3);
    // The message uses the printer's display name, while the job above was addressed by its queue
    // name, A.
    EXPECT_EQ(host.outcomes, (std::vector<QString>{orv::tr("printSent").arg("3", "Printer A")}));
}

// A serial number added in the editor has never been saved and read back; the first printed label must
// still carry the start value the canvas shows, and the opener's part must not move.
TEST_F(PrintPageTest, NewSerialNumberPrintsItsStartFirst)
{
    auto opened = test::serialSet(50, 30);
    // Built field by field, as no stored record exists to read it from.
    CustomData added;
    added.from = CustomData::kSerial;
    added.content = QStringLiteral("00000000");
    added.length = 8;
    opened->templates.front().elements.front().contents.front() =
            Content(QStringLiteral("0"), std::vector<CustomData>{added});

    // One pixel per dot. QImage does not clear its memory, so the white fill is needed before
    // drawing.
    QImage label(opened->width, opened->height, QImage::Format_ARGB32);
    label.fill(Qt::white);
    QPainter painter(&label);
    // Draws the first label directly, without a page or a PDF, to see what the canvas would show.
    ASSERT_TRUE(PrintTask::paintLabel(painter, opened->templates.front(), 0).ok());
    // The painter must be finished before the image is read.
    painter.end();
    EXPECT_EQ(test::decodeCode128(label), (std::vector<std::string>{"00000000"}));

    open(opened);
    typeNumber(find<QSpinBox>("copies"), 3);
    clickPrint();
    ASSERT_TRUE(waitForClose());
    ASSERT_EQ(service.jobs.size(), 1U);
    const test::PdfReadBack pdf = test::readPdf(service.jobs[0].pdf);
    std::vector<std::string> printed;
    // Codes are gathered page by page, so their order is the printing order.
    for (const QImage& image : pdf.images) {
        const std::vector<std::string> codes = test::decodeCode128(image);
        printed.insert(printed.end(), codes.begin(), codes.end());
    }
    // Each copy takes the next number, starting with the start value itself and keeping its eight
    // digits.
    EXPECT_EQ(printed, (std::vector<std::string>{"00000000", "00000001", "00000002"}));
    // The run must count on a copy: the opener's part still holds the start value.
    const CustomData& kept = opened->templates.front().elements.front().contents.front().list->front();
    EXPECT_EQ(kept.content, QStringLiteral("00000000"));
    EXPECT_TRUE(kept.changeContent.isEmpty());
}

// The card's count grows by every label printed: copies times the data pages of the range.
TEST_F(PrintPageTest, ThePrintCountGrowsByCopiesTimesDataPages)
{
    auto opened = test::barcodeSet(50, 30, {"a", "b", "c", "d"});
    opened->tm_count = 1;
    ASSERT_TRUE(db->save(*opened).result().ok());
    open(opened);
    // Pages 2 to 4 are three data pages; twice that is six labels, and 1 + 6 gives the 7 checked
    // below.
    type(find<QLineEdit>("rangeFrom"), QStringLiteral("2"));
    type(find<QLineEdit>("rangeTo"), QStringLiteral("4"));
    typeNumber(find<QSpinBox>("copies"), 2);
    clickPrint();
    ASSERT_TRUE(waitForClose());
    ASSERT_EQ(service.jobs.size(), 1U);
    EXPECT_EQ(service.jobs[0].pages, 6);
    EXPECT_EQ(opened->tm_count, 7);
    // The page can close before the new count is stored, so the catalogue is polled.
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto row = db->getTemplateSetById(opened->id).result();
                return row.ok() && row->has_value() && (*row)->tm_count == 7;
            },
            5000));
}

TEST_F(PrintPageTest, RefusedPrintStaysOpenWithTheReasonAndCountsNothing)
{
    service.refuse = true;
    auto opened = test::barcodeSet(50, 30, {"a"});
    const auto countBefore = opened->tm_count;
    open(opened);
    // Forty labels of this size make two sections. Only the first must be tried, as a refusal ends
    // the run.
    typeNumber(find<QSpinBox>("copies"), 40);
    clickPrint();
    auto* outcome = find<QLabel>("printOutcomeText");
    QTRY_VERIFY_WITH_TIMEOUT(outcome->isVisible(), 10000);
    EXPECT_TRUE(outcome->text().startsWith(orv::tr("printFail"))) << outcome->text().toStdString();
    EXPECT_TRUE(outcome->text().contains(QStringLiteral("not accepting jobs")));
    // The panel is the one message.
    EXPECT_TRUE(host.toasts.empty());
    // The fake records refused jobs as well, so this one entry is the single attempt.
    EXPECT_EQ(service.jobs.size(), 1U);
    EXPECT_EQ(host.closed, 0);
    EXPECT_FALSE(host.loading.has_value());
    EXPECT_TRUE(statistics.empty());
    // Compared with the value from before, which may be unset rather than zero.
    EXPECT_EQ(opened->tm_count, countBefore);
}

// Changes on the page act on the opener's set at once, so closing has to put the old values back
// unless they were saved. The first half closes without saving, the second after saving.
TEST_F(PrintPageTest, AdvancedSettingsAreUndoneOnCloseUnlessSaved)
{
    // Two columns, so that the column spacing has a meaning; the gap is 8 dots.
    auto opened = test::barcodeSet(50, 30, {"a"}, 2, 8);
    const Result<TemplateSet> saved = db->save(*opened).result();
    ASSERT_TRUE(saved.ok());
    open(opened);
    auto* notice = find<QWidget>("settingsNotice");
    EXPECT_FALSE(notice->isVisible());
    QTest::mouseClick(find<QToolButton>("advancedToggle"), Qt::LeftButton);
    ASSERT_TRUE(find<QSpinBox>("labelWidth")->isVisible());

    typeNumber(find<QSpinBox>("xOffset"), 2);
    typeNumber(find<QSpinBox>("labelWidth"), 60);
    typeNumber(find<QSpinBox>("columnSpacing"), 10);
    // The fields are in millimetres and the set in dots, eight each: 60 gives 480, a spacing of 10
    // gives 80 and an offset of 2 gives 16.
    EXPECT_EQ(opened->width, 480);
    // The set and its template each store the width, and the two must stay equal.
    EXPECT_EQ(opened->templates.front().width, 480);
    EXPECT_EQ(page->task().colMargin, 80);
    EXPECT_EQ(page->task().xOffset, 16);
    // The width was changed after the offset; the offset typed earlier must survive that.
    EXPECT_EQ(find<QSpinBox>("xOffset")->value(), 2);
    EXPECT_TRUE(notice->isVisible());

    page->onClose();
    EXPECT_EQ(host.closed, 1);
    // Back to 50 mm, in the set and in the template.
    EXPECT_EQ(opened->width, 400);
    EXPECT_EQ(opened->templates.front().width, 400);
    EXPECT_EQ(opened->templates.front().colMargin, 8);

    // Saved this time: the catalogue has the new size and closing keeps it.
    open(opened);
    typeNumber(find<QSpinBox>("labelHeight"), 40);
    QTest::mouseClick(find<QPushButton>("saveSettings"), Qt::LeftButton);
    // The notice goes away only once the save has succeeded, so this also waits for the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find<QWidget>("settingsNotice")->isVisible(); }, 5000));
    page->onClose();
    // 40 mm are 320 dots; closing now has nothing to undo.
    EXPECT_EQ(opened->height, 320);
    const auto row = db->getTemplateSetById(opened->id).result();
    ASSERT_TRUE(row.ok()) << row.error().message.toStdString();
    ASSERT_TRUE(row->has_value());
    EXPECT_EQ((*row)->height, 320);
    EXPECT_TRUE(host.toasts.empty());
}

TEST_F(PrintPageTest, FailedSaveKeepsTheOldSettingsAndSaysSo)
{
    // A catalogue that cannot open: every write fails.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // `blocked` is a plain file, so no directory or database can be made beneath it. The catalogue
    // is swapped before a page exists that could hold the old one.
    db = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("blocked/db")));
    auto opened = test::barcodeSet(50, 30, {"a"});
    open(opened);
    QTest::mouseClick(find<QToolButton>("advancedToggle"), Qt::LeftButton);
    typeNumber(find<QSpinBox>("labelWidth"), 70);
    QTest::mouseClick(find<QPushButton>("saveSettings"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.toasts.empty(); }, 5000));
    EXPECT_TRUE(host.toasts[0].second.startsWith(orv::tr("saveFail")));
    // The changes are still unsaved, so the notice must stay and closing must undo them.
    EXPECT_TRUE(find<QWidget>("settingsNotice")->isVisible());
    page->onClose();
    EXPECT_EQ(opened->width, 400);
}

// The page reads its texts from the program's tables, in the language the program runs in.
TEST_F(PrintPageTest, TextsFollowTheInterfaceLanguage)
{
    struct Case
    {
        const char* locale;
        const char* print;
        const char* settings;
        const char* copies;
    };

    const Case cases[] = {{"zh", "打印", "设置", "打印份数"}, {"en", "Print", "Settings", "Copies"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the page is built. English comes last, so the tests that follow find it as
        // the language.
        Translations::instance().setLocale(QString::fromLatin1(c.locale));
        open(test::barcodeSet(50, 30, {"A"}));
        EXPECT_EQ(find<QPushButton>("print")->text(), QString::fromUtf8(c.print));
        EXPECT_EQ(find<QPushButton>("printerSettings")->text(), QString::fromUtf8(c.settings));
        QStringList labels;
        // The caption of the copies field is searched among all labels by its text.
        for (const QLabel* label : page->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.copies))) << labels.join('|').toStdString();
        page.reset();
    }
}

// The driver link shows the vendor's address unless the configuration hides it; the system print dialog,
// whose choices would not reach the jobs here, is not offered.
TEST_F(PrintPageTest, DriverLinkFollowsTheVendorConfiguration)
{
    struct Case
    {
        // The wanted address is shown only if it is given, not empty and not hidden by the menu
        // entry 2-1; hiding 2-2 has no effect on it.
        const char* name;
        std::optional<nlohmann::ordered_json> config;
        bool shown;
    };

    const Case cases[] = {
            {"no configuration", std::nullopt, false},
            {"an address", nlohmann::ordered_json{{"driverUrl", "https://vendor.example/driver"}}, true},
            {"an empty address", nlohmann::ordered_json{{"driverUrl", ""}}, false},
            {"no address", nlohmann::ordered_json::object(), false},
            {"hidden by 2-1",
             nlohmann::ordered_json{{"driverUrl", "https://vendor.example/driver"},
                                    {"hideMenus", {"1-5", "2-1"}}},
             false},
            {"other menus hidden",
             nlohmann::ordered_json{{"driverUrl", "https://vendor.example/driver"}, {"hideMenus", {"2-2"}}},
             true},
    };
    // Opened in advance, so that a hidden link is due to the configuration and not to a folded
    // section.
    PrintPage::advancedSettingsExpanded = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::state().pConfig = c.config;
        open(test::barcodeSet(50, 30, {"A"}));
        EXPECT_EQ(find<QPushButton>("driverLink")->isVisible(), c.shown);
        EXPECT_FALSE(find<QCheckBox>("printUseSystemUI")->isVisible());
        page.reset();
    }
    // The configuration belongs to the whole program, so later tests must not inherit it.
    Application::state().pConfig.reset();
}

// A listing the service never answers: the page is usable at once, says it is loading, then why no printer
// is shown; closing works meanwhile.
TEST_F(PrintPageTest, ListingThatIsNeverAnsweredShowsLoadingThenAnError)
{
    // The time-outs are static; they are put back at the end of the test.
    const PrintPage::ServiceTimeouts saved = PrintPage::serviceTimeouts;
    // Short, so that the page gives up well within the waits below.
    PrintPage::serviceTimeouts.listMs = 400;
    StalledService& stalled = stalledService();
    stalled.stallListing = true;
    set = test::barcodeSet(50, 30, {"a"});
    // Built by hand, as `open` would wait for the very listing that does not end.
    page = std::make_unique<PrintPage>(set, PrintPage::Services{&stalled, db.get(), &host});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto* notice = find<QLabel>("noPrinter");
    EXPECT_TRUE(page->listingPrinters());
    EXPECT_EQ(notice->text(), orv::tr("msgNet"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->listingPrinters(), 5000);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(orv::tr("noPrinter"))) << notice->text().toStdString();
    // The reason follows the general text, so a slow service can be told from an empty list.
    EXPECT_TRUE(notice->text().contains(QStringLiteral("did not answer"))) << notice->text().toStdString();
    // Without a printer, Print sends nothing and asks for a choice.
    clickPrint();
    ASSERT_EQ(host.toasts.size(), 1U);
    EXPECT_EQ(host.toasts[0].second, orv::tr("selectPrinter"));
    page->onClose();
    EXPECT_EQ(host.closed, 1);
    // Destroyed while the call is still waiting, so the late answer finds no page and must do no
    // harm.
    page.reset();
    stalled.gate.release();
    PrintPage::serviceTimeouts = saved;
}

// A hand-over the service never answers fails after the time-out with the reason; a run stopped while it
// waits ends at once, without a toast and without counting.
TEST_F(PrintPageTest, HandOverThatIsNeverAnsweredFailsAndCanBeStopped)
{
    const PrintPage::ServiceTimeouts saved = PrintPage::serviceTimeouts;
    PrintPage::serviceTimeouts.handOverMs = 400;
    StalledService& stalled = stalledService();
    // Printers are listed at once here; only the hand-over stalls.
    stalled.stallListing = false;
    set = test::barcodeSet(50, 30, {"a"});
    page = std::make_unique<PrintPage>(set, PrintPage::Services{&stalled, db.get(), &host});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!page->listingPrinters(), 5000);

    clickPrint();
    // Read straight after the click: progress and Stop must show before the service has answered
    // anything.
    EXPECT_TRUE(find<QWidget>("printProgress")->isVisible());
    EXPECT_TRUE(find<QWidget>("printStop")->isVisible());
    auto* outcome = find<QLabel>("printOutcomeText");
    QTRY_VERIFY_WITH_TIMEOUT(outcome->isVisible(), 5000);
    EXPECT_TRUE(outcome->text().startsWith(orv::tr("printFail"))) << outcome->text().toStdString();
    EXPECT_TRUE(outcome->text().contains(QStringLiteral("did not answer"))) << outcome->text().toStdString();
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_FALSE(host.loading.has_value());
    EXPECT_EQ(host.closed, 0);

    // Again, and the page is closed while the service has not answered.
    PrintPage::serviceTimeouts.handOverMs = 60000;
    host.toasts.clear();
    bool finished = false;
    bool printed = true;
    // The run ends after `onClose` has returned, so the signal is what tells when and how.
    QObject::connect(page.get(), &PrintPage::printFinished, [&](bool ok) {
        finished = true;
        printed = ok;
    });
    // The count carries over from the first attempt and from other tests, so only the increase
    // matters.
    const int before = stalled.handOvers;
    clickPrint();
    QTRY_VERIFY_WITH_TIMEOUT(stalled.handOvers == before + 1, 5000);
    EXPECT_TRUE(page->printing());
    page->onClose();
    QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
    EXPECT_FALSE(printed);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_TRUE(statistics.empty());
    // The service did not confirm these labels, so they are not counted.
    EXPECT_EQ(set->tm_count.value_or(0), 0);
    page.reset();
    // Two calls are blocked, the one that timed out and the one that was abandoned; each needs its
    // permit.
    stalled.gate.release(2);
    PrintPage::serviceTimeouts = saved;
}

TEST_F(PrintPageTest, LastPrinterIsRememberedAndFallsBackWhenGone)
{
    // The remembered value is the queue name, not the name shown in the box.
    SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QStringLiteral("B"));
    open(test::barcodeSet(50, 30, {"a"}));
    auto* box = find<QComboBox>("printerBox");
    EXPECT_EQ(box->currentText(), QStringLiteral("Printer B"));

    // B disappears; a refresh selects as at opening (B is no longer listed, so the first).
    service.listed = {{"A", "Printer A", false}, {"C", "Printer C", false}};
    QTest::mouseClick(find<QToolButton>("refreshPrinters"), Qt::LeftButton);
    // The overlay shows at once, before the new list is there.
    EXPECT_EQ(host.loading, QStringLiteral("Reloading Printers ..."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->currentText() == QStringLiteral("Printer A"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.loading.has_value(); }, 3000));

    box->setFocus();
    // Chosen by key, as a user would, so the box reports a change that the page can remember.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), QStringLiteral("Printer C"));
    // The preference is read once the page is gone, so it must have been stored by then.
    page.reset();
    EXPECT_EQ(SpUtils::getValue(QString::fromLatin1(SpUtils::kLastPrinter)), QStringLiteral("C"));

    service.listed.clear();
    open(test::barcodeSet(50, 30, {"a"}));
    EXPECT_TRUE(find<QWidget>("noPrinter")->isVisible());
    clickPrint();
    ASSERT_EQ(host.toasts.size(), 1U);
    EXPECT_EQ(host.toasts[0].second, orv::tr("selectPrinter"));
    page.reset();
    // With no printer to choose, the old name is forgotten instead of being kept.
    EXPECT_FALSE(SpUtils::getValue(QString::fromLatin1(SpUtils::kLastPrinter)).has_value());
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Every text the print window shows is in the interface language, its overlays included.
TEST_F(PrintPageTest, NoTextOfTheOtherLanguageShows)
{
    // A guard, because a failing ASSERT leaves the test early and would otherwise leave Chinese
    // set for the others.
    const auto restore = qScopeGuard([] { Translations::instance().setLocale(QStringLiteral("en")); });
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    // Three letters or more count as a word, so short units and symbols pass.
    const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    for (const char* locale : {"en", "zh"}) {
        SCOPED_TRACE(locale);
        const bool zh = QLatin1String(locale) == QLatin1String("zh");
        Translations::instance().setLocale(QString::fromLatin1(locale));
        PrintPage::advancedSettingsExpanded = true;
        open(test::barcodeSet(50, 30, {"a"}));
        QStringList shown;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            // Hidden texts are skipped, since the user does not see them.
            if (!widget->isVisible())
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                shown.append(label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                shown.append(button->text());
        }
        // Refreshing brings up the overlay, whose text goes to the host and is not among the
        // page's own widgets.
        QTest::mouseClick(find<QToolButton>("refreshPrinters"), Qt::LeftButton);
        ASSERT_TRUE(host.loading.has_value());
        shown.append(*host.loading);
        for (QString text : std::as_const(shown)) {
            // The template's own name and the unit "mm" are data, not words of the interface.
            text.remove(set->name).remove(QStringLiteral("mm"));
            if (zh)
                EXPECT_FALSE(word.match(text).hasMatch()) << text.toStdString();
            else
                EXPECT_FALSE(chinese.match(text).hasMatch()) << text.toStdString();
        }
        // The refresh is allowed to finish before its page is destroyed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.loading.has_value(); }, 3000));
        page.reset();
    }
}

// Escape closes the dialog without going through a button of the page; the size change must be
// undone on that way too.
TEST_F(PrintPageTest, PageDialogClosedWithEscapeUndoesSizeChanges)
{
    auto opened = test::barcodeSet(50, 30, {"a"});
    QWidget window;
    window.resize(800, 500);
    // Turns null when the dialog is deleted, which is how the test sees that it has really gone.
    QPointer<QDialog> dialog =
            showPrintPage(opened, &window, PrintPage::Services{&service, db.get(), nullptr});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    PrintPage::advancedSettingsExpanded = true;
    auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("labelWidth"));
    ASSERT_NE(width, nullptr);
    width->setFocus();
    // One step up is one millimetre: 51 mm are 408 dots.
    QTest::keyClick(width, Qt::Key_Up);
    EXPECT_EQ(opened->width, 408);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(opened->width, 400);
}

// The dialog closes itself after printing while the count may still be on its way to the
// catalogue. The update event must arrive even though the page that began the write no longer
// exists.
TEST_F(PrintPageTest, PrintCountArrivesAfterThePageDialogIsGone)
{
    auto opened = test::barcodeSet(50, 30, {"a"});
    // The count needs a stored row to be written to.
    ASSERT_TRUE(db->save(*opened).result().ok());
    std::vector<qint64> updated;
    Subscription subscription = EventBusExt::getDefault().on<LocalTemplateUpdateEvent>(
            [&](const LocalTemplateUpdateEvent& event) { updated.push_back(event.setId); });
    QWidget window;
    window.resize(800, 500);
    QPointer<QDialog> dialog =
            showPrintPage(opened, &window, PrintPage::Services{&service, db.get(), nullptr});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    // Until the list is there no printer is selected, and Print would only ask for one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->findChild<PrintPage*>()->listingPrinters(); }, 5000));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("print")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                EventBusExt::getDefault().drain();
                return !updated.empty();
            },
            5000));
    EXPECT_EQ(updated.front(), opened->id);
    EXPECT_EQ(service.jobs.size(), 1U);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The same fixture with one CUPS daemon for the whole suite, as starting one for each test would
// be slow. Its queues keep their jobs between tests, so a test notes how many there are and looks
// only at those added later.
class PrintPageCupsTest : public PrintPageTest
{
protected:
    static void SetUpTestSuite() { daemon = std::make_unique<test::CupsDaemon>(); }

    static void TearDownTestSuite() { daemon.reset(); }

    void SetUp() override
    {
        PrintPageTest::SetUp();
        // Skipped after the base has been set up, so TearDown, which runs all the same, finds
        // everything it takes down.
        if (!daemon->failure().isEmpty())
            GTEST_SKIP() << daemon->failure().toStdString();
    }

    static std::unique_ptr<test::CupsDaemon> daemon;
    CupsPrintService cups;
};

std::unique_ptr<test::CupsDaemon> PrintPageCupsTest::daemon;

// The system print dialog chooses the printer; the labels then go the same way as from the page.
TEST_F(PrintPageCupsTest, SystemPrintDialogChoosesThePrinter)
{
    SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QStringLiteral("Raw"));
    PrintPage::useSystemPrintDialog = true;
    set = test::barcodeSet(50, 30, {"SYS-1"});
    page = std::make_unique<PrintPage>(set, PrintPage::Services{&cups, db.get(), &host});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->listingPrinters(); }, 10000));
    // Jobs of earlier tests are still listed; `mid(before)` below leaves them out.
    const int before = static_cast<int>(daemon->jobs(QStringLiteral("Raw")).size());

    bool dialogSeen = false;
    // Set up before the click, because the click does not return while the modal dialog is open.
    // The timer then runs inside the dialog's own event loop and accepts it.
    QTimer::singleShot(0, page.get(), [&] {
        const bool open = QTest::qWaitFor(
                [&] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
                5000);
        if (auto* dialog = open ? qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) : nullptr) {
            dialogSeen = true;
            dialog->accept();
        }
    });
    clickPrint();
    ASSERT_TRUE(dialogSeen);
    ASSERT_TRUE(waitForClose());
    // The spooled document is read only after the job has ended.
    ASSERT_TRUE(daemon->waitForJobsToEnd(QStringLiteral("Raw")));
    const QList<test::SpooledJob> jobs = daemon->jobs(QStringLiteral("Raw")).mid(before);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].title, QStringLiteral("Box(1)"));
    const test::PdfReadBack pdf = test::readPdf(daemon->spooledDocument(jobs[0].id));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_EQ(test::decodeCode128(pdf.images[0]), (std::vector<std::string>{"SYS-1"}));
}

// The real printing service, whose answers to jobs from the `holdFrom`-th on wait until the test lets them
// go: the job is already in the queue while the page has not heard so. Never destroyed: a call may still be
// waiting when its test has ended.
class AnswerHeldCups : public PrintService
{
public:
    Result<QList<PrinterInfo>> printers() override { return real.printers(); }

    Result<int> printPdf(const QString& printer,
                         const QString& jobName,
                         const QByteArray& pdf,
                         const QSizeF& pageSize) override
    {
        const Result<int> job = real.printPdf(printer, jobName, pdf, pageSize);
        // The count rises after the real service has taken the job, so `sent` at 2 means two jobs
        // are in the queue. With `holdFrom` at 0 every answer is held, so a test sets it first.
        if (++sent >= holdFrom)
            gate.acquire();
        return job;
    }

    CupsPrintService real;
    std::atomic<int> sent = 0;
    std::atomic<int> holdFrom = 0;
    QSemaphore gate;
};

// Goes through the jobs in the order given and through the pages within each, so the result can be
// compared with the rows in printing order.
std::vector<std::string> decodedLabels(test::CupsDaemon& daemon, const QList<test::SpooledJob>& jobs)
{
    std::vector<std::string> codes;
    for (const test::SpooledJob& job : jobs) {
        for (const QImage& page : test::readPdf(daemon.spooledDocument(job.id)).images) {
            const std::vector<std::string> found = test::decodeCode128(page);
            codes.insert(codes.end(), found.begin(), found.end());
        }
    }
    return codes;
}

// Stop pressed while the second section is already in the queue and its answer is on the way: the message,
// the rows left and the print count say what the queue took, and printing the rows left repeats none.
TEST_F(PrintPageCupsTest, StopSaysWhatTheQueueTook)
{
    static auto* held = new AnswerHeldCups;
    held->sent = 0;
    // The first section is answered normally; from the second on, the answer waits.
    held->holdFrom = 2;
    SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QStringLiteral("Raw"));
    QStringList codes;
    std::vector<std::string> expected;
    for (int i = 1; i <= 300; ++i) {
        // Padded to five digits, SKU00001 onwards, so every code has the same length.
        codes << QStringLiteral("SKU%1").arg(i, 5, 10, QLatin1Char('0'));
        // Two sections of 30 are all that should reach the queue.
        if (i <= 60)
            expected.push_back(codes.back().toStdString());
    }
    set = test::barcodeSet(50, 30, codes);
    ASSERT_TRUE(db->save(*set).result().ok());
    page = std::make_unique<PrintPage>(set, PrintPage::Services{held, db.get(), &host});
    page->resize(900, 600);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!page->listingPrinters(), 10000);
    const int before = static_cast<int>(daemon->jobs(QStringLiteral("Raw")).size());

    clickPrint();
    // Both jobs are in the queue at this point, but the page has heard of only one.
    QTRY_COMPARE_WITH_TIMEOUT(held->sent.load(), 2, 10000);
    QTest::mouseClick(find<QPushButton>("printStop"), Qt::LeftButton);
    held->gate.release();
    auto* outcome = find<QLabel>("printOutcomeText");
    QTRY_VERIFY_WITH_TIMEOUT(outcome->isVisible(), 10000);
    EXPECT_TRUE(outcome->text().startsWith(orv::tr("printDiscontent"))) << outcome->text().toStdString();
    // The second section counts although Stop came before its answer, so printing goes on at row
    // 61. Saying 31 here would print 30 labels twice.
    EXPECT_TRUE(outcome->text().endsWith(orv::tr("printedRowsRemain").arg("60", "300", "61", "300")))
            << outcome->text().toStdString();
    EXPECT_EQ(set->tm_count.value_or(0), 60);

    ASSERT_TRUE(daemon->waitForJobsToEnd(QStringLiteral("Raw")));
    const QList<test::SpooledJob> jobs = daemon->jobs(QStringLiteral("Raw")).mid(before);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(decodedLabels(*daemon, jobs), expected);
    // No third job was sent once the held answer came in.
    EXPECT_EQ(held->sent.load(), 2);
}

// A paused queue takes the jobs and holds them: the page says so instead of closing as after a print.
TEST_F(PrintPageCupsTest, PausedPrinterIsNamedAndItsLabelsSaidToWait)
{
    SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QStringLiteral("Raw"));
    ASSERT_FALSE(daemon->run(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("Raw")}));
    // The daemon is shared, so the queue is started again and emptied however this test ends;
    // otherwise the next test on it would wait behind these jobs.
    const auto resume = qScopeGuard([] {
        EXPECT_FALSE(daemon->run(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("Raw")}));
        EXPECT_TRUE(daemon->waitForJobsToEnd(QStringLiteral("Raw")));
    });
    const int before = static_cast<int>(daemon->jobs(QStringLiteral("Raw")).size());
    auto opened = test::barcodeSet(50, 30, {"HELD-1"});
    ASSERT_TRUE(db->save(*opened).result().ok());
    set = opened;
    page = std::make_unique<PrintPage>(set, PrintPage::Services{&cups, db.get(), &host});
    page->resize(900, 600);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!page->listingPrinters(), 10000);
    // Forty labels make two jobs, 30 and 10; a paused queue must not stop the run after the first.
    typeNumber(find<QSpinBox>("copies"), 40);
    clickPrint();

    auto* outcome = find<QLabel>("printOutcomeText");
    QTRY_VERIFY_WITH_TIMEOUT(outcome->isVisible(), 10000);
    // Compared as a whole: the queue and all forty labels are named, with nothing about a failure.
    EXPECT_EQ(outcome->text(), orv::tr("printerPaused").arg("Raw", "40"));
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_TRUE(find<QPushButton>("print")->isEnabled());
    // What the queue holds counts: it prints once the printer is resumed.
    EXPECT_EQ(set->tm_count.value_or(0), 40);
    const QList<test::SpooledJob> jobs = daemon->jobs(QStringLiteral("Raw")).mid(before);
    ASSERT_EQ(jobs.size(), 2);
    // In the IPP order of job states, pending, held and processing come before stopped; cancelled,
    // aborted and completed come after. So the jobs are still waiting to print.
    for (const test::SpooledJob& job : jobs)
        EXPECT_LT(job.state, IPP_JSTATE_STOPPED) << job.title.toStdString();
}

// In the program's own page dialog: a good run closes it and the window says how many labels went to which
// printer; a refused run keeps it open with the red panel as its only message.
TEST_F(PrintPageCupsTest, PageDialogSaysOnceHowTheRunEnded)
{
    struct Case
    {
        const char* queue;
        bool closes;
    };

    for (const Case& c : {Case{"Labels", true}, Case{"Refuse", false}}) {
        SCOPED_TRACE(c.queue);
        SpUtils::saveValue(QString::fromLatin1(SpUtils::kLastPrinter), QString::fromLatin1(c.queue));
        auto opened = test::barcodeSet(50, 30, {"ONCE-1"});
        QWidget window;
        window.resize(900, 600);
        // Shown, because the toast after a good run appears on this window and counts only when
        // visible.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPointer<QDialog> dialog =
                showPrintPage(opened, &window, PrintPage::Services{&cups, db.get(), nullptr});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
        auto* shown = dialog->findChild<PrintPage*>();
        QTRY_VERIFY_WITH_TIMEOUT(!shown->listingPrinters(), 10000);
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        type(copies, QStringLiteral("3"));
        QTest::keyClick(copies, Qt::Key_Return);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("print")), Qt::LeftButton);

        // Collects the texts of visible toasts from both the window and the dialog, so a message
        // shown twice or in the wrong place is noticed. The dialog may already be gone, hence the
        // null check.
        const auto visibleToasts = [&] {
            QStringList texts;
            for (QWidget* root : {static_cast<QWidget*>(&window), static_cast<QWidget*>(dialog.data())}) {
                if (root == nullptr)
                    continue;
                for (QWidget* toast : root->findChildren<QWidget*>(QStringLiteral("toast"))) {
                    if (!toast->isVisible())
                        continue;
                    QStringList words;
                    for (const QLabel* label : toast->findChildren<QLabel*>())
                        words << label->text();
                    // findChildren does not include the toast itself, which may be a label of its
                    // own.
                    if (const auto* label = qobject_cast<QLabel*>(toast))
                        words << label->text();
                    texts << words.join(QLatin1Char(' '));
                }
            }
            return texts;
        };
        if (c.closes) {
            QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
            // Exactly one toast is expected, with the count and the printer's description instead
            // of its queue name.
            QTRY_COMPARE_WITH_TIMEOUT(
                    visibleToasts(), QStringList{orv::tr("printSent").arg("3", "Label printer")}, 5000);
            // The dialog no longer exists, so nothing below may touch it.
            continue;
        }
        auto* outcome = dialog->findChild<QLabel*>(QStringLiteral("printOutcomeText"));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->isVisible(), 10000);
        EXPECT_TRUE(outcome->text().startsWith(orv::tr("printFail"))) << outcome->text().toStdString();
        // A toast would show with the panel, at once.
        EXPECT_EQ(visibleToasts(), QStringList());
        dialog->reject();
    }
}

// With no print service at all the page says so, not what the failed connection left behind.
TEST_F(PrintPageCupsTest, NoPrintServiceRunningIsSaidSo)
{
    QTemporaryDir nowhere;
    const QByteArray server = qgetenv("CUPS_SERVER");
    // Points the CUPS library at a socket in an empty directory, where nothing listens.
    qputenv("CUPS_SERVER", nowhere.filePath(QStringLiteral("cups.sock")).toUtf8());
    // The variable holds for the whole process and is put back on every way out, so later calls
    // reach the earlier server again.
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    page = std::make_unique<PrintPage>(test::barcodeSet(50, 30, {"a"}),
                                       PrintPage::Services{&cups, db.get(), &host});
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!page->listingPrinters(), 10000);
    auto* notice = find<QLabel>("noPrinter");
    EXPECT_TRUE(notice->isVisible());
    // An exact match, so no left-over text from the failed connection may be added.
    EXPECT_EQ(notice->text(), orv::tr("printServiceDown"));
}

} // namespace
} // namespace orv
