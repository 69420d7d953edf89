/*
 * Tests the print service, the printer options and their dialog against a real cupsd, judging them
 * largely by what the daemon kept: job titles, states, attributes and spooled PDF files. The tests
 * of CupsPrintTest share one daemon and one HOME, so jobs and saved defaults of one test are still
 * there in the next; tests skip earlier jobs, set the defaults they check or rely on coming first.
 * The other tests need no daemon: they point CUPS at a dead socket or a silent server, or feed
 * replies straight to the channel's reader.
 */
#include "print/cups_print_service.h"

#include "cups_daemon.h"
#include "print/printer_channel.h"
#include "print/printer_options.h"
#include "print/printer_options_dialog.h"
#include "print/section_hand_over.h"
#include "print/section_print_run.h"
#include "print_fixture.h"
#include "shell/translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <cups/pwg.h>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Points per millimetre, the unit of PDF page sizes: 50 mm is 50 * 72 / 25.4 = 141.73 points.
constexpr double kPt = 72.0 / 25.4;

class CupsPrintTest : public test::PrintFixture
{
protected:
    // One daemon serves the whole suite, since each start launches cupsd and four tools one after
    // the other. Destroying it after the last test also ends its hold on CUPS_SERVER before other
    // suites run.
    static void SetUpTestSuite() { daemon = std::make_unique<test::CupsDaemon>(); }

    static void TearDownTestSuite() { daemon.reset(); }

    void SetUp() override
    {
        test::PrintFixture::SetUp();
        // Skipping in SetUp() keeps the test body from running, so on a machine without cupsd, or
        // without root, these tests are reported as skipped and not as failed.
        if (!daemon->failure().isEmpty())
            GTEST_SKIP() << daemon->failure().toStdString();
    }

    // A section run that hands each document to `queue` under the section's job name.
    SectionRunOutcome printTo(const QString& queue, PrintTask& task, int* handOvers = nullptr)
    {
        // The lambda is the run's hand-over: each section becomes one job, and an error returned
        // from it ends the run as Failed. The counter is raised before printPdf(), so a refused
        // attempt counts too.
        SectionPrintRun run(task, [&](PdfDocument& document, int number) -> Status {
            if (handOvers != nullptr)
                ++*handOvers;
            // A set named Box gives the job names Box(1), Box(2) and so on, which the tests
            // compare with the titles the daemon reports.
            const QString name = QStringLiteral("%1(%2)").arg(task.tempSet->name).arg(number);
            const Result<int> job =
                    service.printPdf(queue, name, document.save(), document.firstPage()->size);
            if (!job.ok())
                return job.error();
            return {};
        });
        return run.runToEnd();
    }

    static std::unique_ptr<test::CupsDaemon> daemon;
    CupsPrintService service;
};

std::unique_ptr<test::CupsDaemon> CupsPrintTest::daemon;

TEST_F(CupsPrintTest, ListsTheDaemonsQueues)
{
    const Result<QList<PrinterInfo>> printers = service.printers();
    ASSERT_TRUE(printers.ok()) << printers.error().message.toStdString();
    QStringList names;
    QString labelsShownAs;
    for (const PrinterInfo& printer : *printers) {
        names << printer.name;
        if (printer.name == QStringLiteral("Labels"))
            labelsShownAs = printer.displayName;
    }
    // Sorted because the order in which CUPS reports its queues is not part of this check.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Labels", "Raw", "Refuse"}));
    // This is the description given to lpadmin with -D; the queue's name stays Labels.
    EXPECT_EQ(labelsShownAs, QStringLiteral("Label printer"));
}

// The 33 rows are cut into sections of 30, so two jobs of 30 and 3 pages are due. Raw prints to
// /dev/null, so the pages are read back from the daemon's spool and their barcodes decoded.
TEST_F(CupsPrintTest, SectionsArriveAsNamedJobsWithDecodablePages)
{
    QStringList codes;
    // The numbers are padded to eight digits, SKU-00000001 to SKU-00000033, so every page has a
    // code of its own and all codes have the same length.
    for (int i = 1; i <= 33; ++i)
        codes << QStringLiteral("SKU-%1").arg(i, 8, 10, QLatin1Char('0'));
    PrintTask task(test::barcodeSet(50, 30, codes));
    task.to = 33;
    // The daemon still keeps the jobs that earlier tests sent to Raw. Their number is the index at
    // which this test's jobs begin, as the list is sorted by id.
    const int before = static_cast<int>(daemon->jobs(QStringLiteral("Raw")).size());

    const SectionRunOutcome outcome = printTo(QStringLiteral("Raw"), task);
    ASSERT_EQ(outcome.state, SectionRunOutcome::State::Done) << outcome.reason.toStdString();
    // A job is accepted before it is processed; without the wait its state could still be pending
    // or processing below.
    ASSERT_TRUE(daemon->waitForJobsToEnd(QStringLiteral("Raw")));

    const QList<test::SpooledJob> jobs = daemon->jobs(QStringLiteral("Raw")).mid(before);
    ASSERT_EQ(jobs.size(), 2);
    const std::vector<int> pagesPerJob{30, 3};
    // Index of the row on the current job's first page: 0 for the first job, 30 for the second.
    // The second job is therefore checked at rows 30 and 32, which hold SKU-00000031 and
    // SKU-00000033.
    int row = 0;
    for (int j = 0; j < jobs.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(jobs[j].title, QStringLiteral("Box(%1)").arg(j + 1));
        EXPECT_EQ(jobs[j].state, 9); // completed
        const test::PdfReadBack pdf = test::readPdf(daemon->spooledDocument(jobs[j].id));
        // A wrong page count ends the test here, before the sizes and images are indexed.
        ASSERT_EQ(pdf.pages, pagesPerJob[j]);
        EXPECT_NEAR(pdf.sizes[0].width(), 50 * kPt, 0.01);
        EXPECT_NEAR(pdf.sizes[0].height(), 30 * kPt, 0.01);
        // First and last page of each job hold their rows' codes.
        for (int p : {0, pdf.pages - 1}) {
            EXPECT_EQ(test::decodeCode128(pdf.images[p]),
                      (std::vector<std::string>{codes[row + p].toStdString()}));
        }
        row += pdf.pages;
    }
}

// Sections handed over as the print page does: the run on the event loop, its sections on a hand-over thread
// of the run's own.
SectionRunOutcome printAsThePageDoes(const QString& queue, PrintTask& task)
{
    // The constructor takes a hand-over, but setHandOver() supplies the real one before the run
    // starts.
    SectionPrintRun run(task, [](PdfDocument&, int) -> Status { return {}; });
    run.setHandOver(handOverTo(std::make_shared<CupsPrintService>(), queue, task.tempSet->name, 20000));
    // Stays empty until the run reports its end, which is what the loop below waits for.
    std::optional<SectionRunOutcome> outcome;
    QObject::connect(
            &run, &SectionPrintRun::finished, [&](const SectionRunOutcome& ended) { outcome = ended; });
    run.start();
    // The run advances on this thread's event loop, so events have to be processed here. After 30
    // s the helper returns a Failed outcome of its own, and the caller's assertion then prints a
    // reason instead of the test hanging.
    QDeadlineTimer deadline(30000);
    while (!outcome && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!outcome) {
        SectionRunOutcome late;
        late.state = SectionRunOutcome::State::Failed;
        late.reason = QStringLiteral("the run did not end");
        return late;
    }
    return *outcome;
}

// What the daemon keeps of a run's jobs: one per section, in order, named after the set, a PDF of the
// section's pages each; also when the server closes the connection after every answer, so that the next
// section needs a new one.
TEST_F(CupsPrintTest, SectionJobsArriveInOrderAsNamedPdfDocuments)
{
    const struct
    {
        const char* what;
        QByteArray directives;
    } cases[] = {{"connection kept open", {}}, {"connection closed after every answer", "KeepAlive Off\n"}};

    QStringList codes;
    for (int i = 1; i <= 65; ++i)
        codes << QStringLiteral("SKU-%1").arg(i, 8, 10, QLatin1Char('0'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<test::CupsDaemon> own;
        const test::CupsDaemon* server = daemon.get();
        if (!c.directives.isEmpty()) {
            // The directive has to be in the configuration when cupsd starts, hence a second
            // daemon. Its constructor takes over CUPS_SERVER, so the run prints to it; its
            // destructor, at the end of this pass, hands the client back to the suite's daemon.
            own = std::make_unique<test::CupsDaemon>(c.directives);
            ASSERT_TRUE(own->failure().isEmpty()) << own->failure().toStdString();
            server = own.get();
        }
        const int before = static_cast<int>(server->jobs(QStringLiteral("Raw")).size());
        PrintTask task(test::barcodeSet(50, 30, codes));
        task.to = 65;

        const SectionRunOutcome outcome = printAsThePageDoes(QStringLiteral("Raw"), task);
        ASSERT_EQ(outcome.state, SectionRunOutcome::State::Done) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.pagesPrinted, 65);
        ASSERT_TRUE(server->waitForJobsToEnd(QStringLiteral("Raw")));

        const QList<test::SpooledJob> jobs = server->jobs(QStringLiteral("Raw")).mid(before);
        ASSERT_EQ(jobs.size(), 3);
        // The 65 rows give two full sections and a rest, 30 + 30 + 5, so with KeepAlive off a
        // closed connection has to be replaced between jobs more than once.
        const std::vector<int> pagesPerJob{30, 30, 5};
        for (int j = 0; j < jobs.size(); ++j) {
            SCOPED_TRACE(j);
            const QString name = QStringLiteral("Box(%1)").arg(j + 1);
            EXPECT_EQ(jobs[j].title, name);
            EXPECT_EQ(jobs[j].state, 9); // completed
            const QMap<QString, QString> attributes = server->jobAttributes(jobs[j].id);
            // The attributes ending in -supplied hold what the client sent with the document, not
            // what the daemon worked out by itself.
            EXPECT_EQ(attributes.value(QStringLiteral("document-format-supplied")),
                      QStringLiteral("application/pdf"));
            EXPECT_EQ(attributes.value(QStringLiteral("document-name-supplied")), name);
            EXPECT_EQ(test::readPdf(server->spooledDocument(jobs[j].id), 72).pages, pagesPerJob[j]);
        }
    }
}

// A queue that refuses jobs fails the run at its first section, whether the sections are handed over one by
// one or wait for their turn as the print page has them; the sections after it are never sent.
TEST_F(CupsPrintTest, RejectingQueueFailsOnceWithoutASecondSend)
{
    for (const bool asThePage : {false, true}) {
        SCOPED_TRACE(asThePage ? "as the page does" : "one by one");
        PrintTask task(test::barcodeSet(50, 30, {QStringLiteral("A")}));
        // One code in 70 copies would fill three sections of 30, 30 and 10 pages, so a second send
        // after the refusal would be noticed.
        task.copies = 70;
        int handOvers = 0;
        const SectionRunOutcome outcome = asThePage ? printAsThePageDoes(QStringLiteral("Refuse"), task)
                                                    : printTo(QStringLiteral("Refuse"), task, &handOvers);
        EXPECT_EQ(outcome.state, SectionRunOutcome::State::Failed);
        // printAsThePageDoes() takes no counter, so the number of sections in the outcome stands
        // in for it.
        EXPECT_EQ(asThePage ? outcome.sections : handOvers, 1);
        EXPECT_EQ(outcome.pagesPrinted, 0);
        EXPECT_TRUE(outcome.reason.contains(QStringLiteral("Refuse"))) << outcome.reason.toStdString();
        EXPECT_TRUE(daemon->jobs(QStringLiteral("Refuse")).isEmpty());
    }
}

// The daemon answers here and only the queue is missing, so the message must name the printer. The
// next test covers the opposite case, where nobody answers.
TEST_F(CupsPrintTest, UnknownPrinterIsAnError)
{
    const Result<int> job =
            service.printPdf(QStringLiteral("NoSuchQueue"), QStringLiteral("x"), QByteArray("%PDF"), {});
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().message, QStringLiteral("printer NoSuchQueue not found"));
}

// With the daemon down CUPS answers "not found" for every queue, and the user read "printer Raw not found".
TEST(CupsServiceDownTest, APrintServiceThatDoesNotAnswerIsSaidToBeUnreachable)
{
    // Nothing listens at this path in the new folder, so a connection fails at once. The test uses
    // no fixture and no daemon and therefore also runs without root.
    QTemporaryDir dir;
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("cups.sock")).toUtf8());
    cupsSetServer(nullptr);
    CupsPrintService service;
    const Result<int> job =
            service.printPdf(QStringLiteral("Raw"), QStringLiteral("Box(1)"), QByteArray("%PDF"), {});
    const Result<QList<PrinterOption>> options = PrinterOptions::load(QStringLiteral("Raw"));
    // The environment is put back before the first assertion, because a failing ASSERT leaves the
    // function and would pass the dead address on to later tests.
    if (server.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);
    ASSERT_FALSE(job.ok());
    ASSERT_FALSE(options.ok());
    // Printing and loading the options are two separate ways into CUPS, and both have to give the
    // same reason.
    for (const Error& error : {job.error(), options.error()}) {
        EXPECT_TRUE(error.message.startsWith(QStringLiteral("the print service is not reachable")))
                << error.message.toStdString();
    }
}

// The pointer refers into the given list, which must outlive it. It is null when the printer does
// not offer the option.
const PrinterOption* findOption(const QList<PrinterOption>& options, const QString& name)
{
    for (const PrinterOption& option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

QStringList values(const PrinterOption& option)
{
    QStringList result;
    for (const PrinterOption::Choice& choice : option.choices)
        result << choice.value;
    return result;
}

// Relies on a HOME in which nothing has been saved for Labels yet, as Normal is the default from
// the PPD. The tests that save other values stand further down, and what this one saves stays in
// place for them.
TEST_F(CupsPrintTest, PrinterOptionsReadFromTheQueueAndSavedAsUserDefaults)
{
    const Result<QList<PrinterOption>> loaded = PrinterOptions::load(QStringLiteral("Labels"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    const PrinterOption* media = findOption(*loaded, QStringLiteral("media"));
    const PrinterOption* resolution = findOption(*loaded, QStringLiteral("printer-resolution"));
    const PrinterOption* darkness = findOption(*loaded, QStringLiteral("Darkness"));
    ASSERT_NE(media, nullptr);
    ASSERT_NE(resolution, nullptr);
    ASSERT_NE(darkness, nullptr);
    EXPECT_EQ(media->choices.size(), 2);
    // The measurements come from the 144 x 85 points in the PPD: 144 / 72 * 25.4 = 50.8 and 85 /
    // 72 * 25.4 = 29.99. The text is compared only up to the first decimal of the height.
    EXPECT_TRUE(media->choices[0].label.contains(QStringLiteral("(50.8 × 29.9")))
            << media->choices[0].label.toStdString();
    EXPECT_EQ(values(*resolution), (QStringList{"203dpi", "300dpi"}));
    EXPECT_EQ(values(*darkness), (QStringList{"Light", "Normal", "Dark"}));
    EXPECT_EQ(darkness->current, QStringLiteral("Normal"));
    // The driver's own page size and resolution are offered once, as media and resolution.
    EXPECT_EQ(findOption(*loaded, QStringLiteral("PageSize")), nullptr);

    // The second size differs from the driver's default, so finding it as current after the reload
    // shows that it was saved.
    const QString otherMedia = media->choices[1].value;
    ASSERT_TRUE(PrinterOptions::saveDefaults(QStringLiteral("Labels"),
                                             {{QStringLiteral("Darkness"), QStringLiteral("Dark")},
                                              {QStringLiteral("media"), otherMedia}})
                        .ok());
    // The save is checked twice: in the file that libcups keeps for the user, and then through
    // load(), which must prefer the stored values to the driver's defaults.
    QFile lpoptions(daemon->lpoptionsPath());
    ASSERT_TRUE(lpoptions.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(lpoptions.readAll());
    EXPECT_TRUE(stored.contains(QStringLiteral("Darkness=Dark"))) << stored.toStdString();

    const Result<QList<PrinterOption>> reloaded = PrinterOptions::load(QStringLiteral("Labels"));
    ASSERT_TRUE(reloaded.ok());
    EXPECT_EQ(findOption(*reloaded, QStringLiteral("Darkness"))->current, QStringLiteral("Dark"));
    EXPECT_EQ(findOption(*reloaded, QStringLiteral("media"))->current, otherMedia);
}

// What "Printer settings" stored and the page size of the document reach the job itself, as the daemon
// keeps it.
TEST_F(CupsPrintTest, JobsCarryTheUsersDefaultsAndThePageSize)
{
    const Result<QList<PrinterOption>> loaded = PrinterOptions::load(QStringLiteral("Labels"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    const QString otherMedia = findOption(*loaded, QStringLiteral("media"))->choices[1].value;
    ASSERT_TRUE(
            PrinterOptions::saveDefaults(QStringLiteral("Labels"),
                                         {{QStringLiteral("Darkness"), QStringLiteral("Dark")},
                                          {QStringLiteral("printer-resolution"), QStringLiteral("300dpi")},
                                          {QStringLiteral("media"), otherMedia}})
                    .ok());
    // Prints one page through a new service, so no lookup from an earlier job is involved, and
    // returns what the daemon recorded. If no job was made, jobId stays 0 and the checks below
    // miss their attributes.
    const auto printed = [](const QString& queue, int widthMm, int heightMm) {
        PrintTask task(test::barcodeSet(widthMm, heightMm, {QStringLiteral("A")}));
        CupsPrintService service;
        int jobId = 0;
        SectionPrintRun run(task, [&](PdfDocument& document, int number) -> Status {
            const Result<int> job = service.printPdf(queue,
                                                     QStringLiteral("Box(%1)").arg(number),
                                                     document.save(),
                                                     document.firstPage()->size);
            if (!job.ok())
                return job.error();
            jobId = *job;
            return {};
        });
        const SectionRunOutcome outcome = run.runToEnd();
        // This cannot be an ASSERT, which needs a function returning void, while the lambda
        // returns the attributes.
        EXPECT_EQ(outcome.state, SectionRunOutcome::State::Done) << outcome.reason.toStdString();
        return daemon->jobAttributes(jobId);
    };

    // The document measures 50 x 30 mm and the saved media is the 60 x 40 mm size. The two
    // disagree on purpose, so the result shows which of them the job takes.
    const QMap<QString, QString> labels = printed(QStringLiteral("Labels"), 50, 30);
    EXPECT_EQ(labels.value(QStringLiteral("Darkness")), QStringLiteral("Dark"));
    EXPECT_EQ(labels.value(QStringLiteral("printer-resolution")), QStringLiteral("300dpi"));
    // The media the user chose wins over the document's page size.
    EXPECT_EQ(labels.value(QStringLiteral("media")), otherMedia);

    // No defaults stored: the job asks for the document's page size.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{50, 30}, {100, 150}}) {
        SCOPED_TRACE(width);
        const QMap<QString, QString> raw = printed(QStringLiteral("Raw"), width, height);
        // The defaults were saved for Labels alone and must not leak into the jobs of another
        // queue.
        EXPECT_FALSE(raw.contains(QStringLiteral("Darkness")));
        const QByteArray media = raw.value(QStringLiteral("media")).toUtf8();
        // The media name spells out its dimensions, and pwgMediaForPWG() turns them into
        // hundredths of a millimetre: 50 mm is 5000, 150 mm is 15000. The tolerance of 50 is thus
        // half a millimetre. A name that cannot be parsed gives null.
        const pwg_media_t* size = pwgMediaForPWG(media.constData());
        ASSERT_NE(size, nullptr) << media.constData();
        EXPECT_NEAR(size->width, width * 100, 50) << media.constData();
        EXPECT_NEAR(size->length, height * 100, 50) << media.constData();
    }
}

TEST_F(CupsPrintTest, DefaultsSavedBetweenTwoJobsReachTheSecond)
{
    // Jobs close together reuse the queue's lookup; saving defaults must not leave the next job with the old.
    CupsPrintService service;
    // Each call prints one job through the single service declared above. With a new service per
    // job, as in the test before, a lookup that has gone stale could not show.
    const auto darkness = [&service] {
        PrintTask task(test::barcodeSet(50, 30, {QStringLiteral("A")}));
        int jobId = 0;
        SectionPrintRun run(task, [&](PdfDocument& document, int) -> Status {
            const Result<int> job = service.printPdf(QStringLiteral("Labels"),
                                                     QStringLiteral("Box"),
                                                     document.save(),
                                                     document.firstPage()->size);
            if (!job.ok())
                return job.error();
            jobId = *job;
            return {};
        });
        // A failed run is noted without leaving the lambda, which has to return a value.
        EXPECT_EQ(run.runToEnd().state, SectionRunOutcome::State::Done);
        return daemon->jobAttributes(jobId).value(QStringLiteral("Darkness"));
    };
    const Result<QList<PrinterOption>> loaded = PrinterOptions::load(QStringLiteral("Labels"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    const auto& choices = findOption(*loaded, QStringLiteral("Darkness"))->choices;
    ASSERT_GE(choices.size(), 2);
    // The sequence is Light, Normal, Light. Each value differs from the one before, so a job that
    // still carried the old default would fail, and the last step also covers going back to an
    // earlier value.
    for (const auto& choice : {choices[0].value, choices[1].value, choices[0].value}) {
        ASSERT_TRUE(
                PrinterOptions::saveDefaults(QStringLiteral("Labels"), {{QStringLiteral("Darkness"), choice}})
                        .ok());
        EXPECT_EQ(darkness(), choice);
    }
}

// A file that cannot be opened reads as an empty text, so contents can be compared even before
// anything was saved.
QString readLpoptions(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(CupsPrintTest, OptionsDialogSavesTheChosenDefaults)
{
    PrinterOptionsDialog dialog(QStringLiteral("Labels"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The box appears only after the options have arrived from the daemon, so the test polls for
    // it by object name. The assignment inside the condition keeps the pointer for later use.
    QComboBox* darkness = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (darkness = dialog.findChild<QComboBox*>(QStringLiteral("option_Darkness")))
                       != nullptr;
            },
            10000));
    ASSERT_NE(dialog.findChild<QComboBox*>(QStringLiteral("option_media")), nullptr);
    // Whatever an earlier test stored, choose another value.
    const bool wasLight = darkness->currentText() == QStringLiteral("Light");
    darkness->setFocus();
    // Home selects the first entry and End the last. From Light, End goes to Dark; from Normal or
    // Dark, Home goes to Light. The key press therefore changes the selection whatever was stored.
    QTest::keyClick(darkness, wasLight ? Qt::Key_End : Qt::Key_Home);
    const QString chosen = wasLight ? QStringLiteral("Dark") : QStringLiteral("Light");
    EXPECT_EQ(darkness->currentText(), chosen);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("printerOptionsOk")), Qt::LeftButton);
    // Saving goes on after the click has returned, so the result is read only when the dialog no
    // longer waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.waiting(); }, 10000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The visible text can be searched for in the file because the PPD gives each Darkness choice
    // the same text and value.
    EXPECT_TRUE(readLpoptions(daemon->lpoptionsPath()).contains(QStringLiteral("Darkness=") + chosen));
}

// The settings are stored while the service has stopped answering: the dialog says it is waiting, then
// why nothing was stored, and stays open with the user's choice; cancelling closes it.
TEST_F(CupsPrintTest, OptionsDialogSavedWhileTheServiceNeverAnswersSaysSoAndStaysOpen)
{
    // The time-out is a static member shared by all dialogs. It is shortened so that the test
    // reaches it quickly, and the former value is put back at the end.
    const int saved = PrinterOptionsDialog::serviceTimeoutMs;
    PrinterOptionsDialog::serviceTimeoutMs = 400;
    PrinterOptionsDialog dialog(QStringLiteral("Labels"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* darkness = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (darkness = dialog.findChild<QComboBox*>(QStringLiteral("option_Darkness")))
                       != nullptr;
            },
            10000));
    // By now the dialog has loaded from the real daemon. The server is exchanged only afterwards,
    // so it is the saving, not the loading, that meets the silence.
    const QString before = readLpoptions(daemon->lpoptionsPath());
    const QString chosen = darkness->currentText();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("printerOptionsOk"));
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("printerOptionsError"));
    {
        // Lives for this block only; its destructor points CUPS back to the suite's daemon before
        // the remaining checks.
        test::SilentCupsServer silent;
        ASSERT_TRUE(silent.failure().isEmpty()) << silent.failure().toStdString();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(dialog.waiting());
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("printerOptionsLoading"))->isVisible());
        EXPECT_FALSE(ok->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 5000));
        // The message gives the time-out in seconds: 400 ms is 0.4.
        EXPECT_EQ(error->text(), orv::tr("printServiceNoAnswer", {QStringLiteral("0.4")}));
        // Shows that the request did reach the silent server, so the error stems from the missing
        // answer and not from a failed connection.
        EXPECT_GE(silent.connections(), 1);
    }
    EXPECT_TRUE(dialog.isVisible());
    // The settings are still loaded after a failed save, so OK can be pressed again. After a
    // failed load it stays disabled, as the dialog's own test below checks.
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(darkness->currentText(), chosen);
    EXPECT_EQ(readLpoptions(daemon->lpoptionsPath()), before);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("printerOptionsCancel")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    PrinterOptionsDialog::serviceTimeoutMs = saved;
}

// The printing channel answered by the options dialog: confirmed, cancelled, an unknown printer.
TEST_F(CupsPrintTest, PrinterPropertiesChannelAnswersWithTheDialog)
{
    PrinterOptionsDialog::installAsChannelHost([] { return nullptr; });

    struct Case
    {
        const char* printer;
        const char* button;
        bool confirmed;
    };

    // An unknown printer has no settings to confirm, so that dialog is cancelled. The channel must
    // then answer with a plain false and not with an error.
    for (const Case& c : {Case{"Labels", "printerOptionsOk", true},
                          Case{"Labels", "printerOptionsCancel", false},
                          Case{"NoSuchQueue", "printerOptionsCancel", false}}) {
        SCOPED_TRACE(std::string(c.printer) + " " + c.button);
        // Empty until the channel calls back. Further down, the first star opens the optional and
        // the second the result inside it.
        std::optional<Result<bool>> answer;
        PrinterChannel::showPrinterProperties(QString::fromLatin1(c.printer),
                                              [&](Result<bool> result) { answer = std::move(result); });
        QDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // The channel gives out no pointer to its dialog, so it is searched for among
                    // the top-level windows. The visibility check passes over a closed dialog of
                    // the previous case that may not have been deleted yet.
                    for (QWidget* widget : QApplication::topLevelWidgets()) {
                        if (widget->objectName() == QStringLiteral("printerOptions") && widget->isVisible())
                            dialog = qobject_cast<QDialog*>(widget);
                    }
                    return dialog != nullptr;
                },
                5000));
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(c.button));
        // OK is enabled only once the settings have loaded. A click on a disabled button does
        // nothing, and the wait for the answer would then run out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 10000));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        ASSERT_TRUE(answer->ok());
        EXPECT_EQ(**answer, c.confirmed);
    }
    // Clears the handler so that later tests do not open this dialog through the channel.
    PrinterChannel::setHandler({});
}

// A print service that accepts and never answers: the dialog opens at once and says it is loading, then
// why it shows no settings; closing it, while it loads or after, neither waits for the service nor crashes.
TEST(PrinterOptionsDialogTest, AServiceThatNeverAnswersShowsLoadingThenAnError)
{
    // Declared before the dialog and so destroyed after it: the connection is held open for as
    // long as the dialog exists.
    test::SilentCupsServer silent;
    ASSERT_TRUE(silent.failure().isEmpty()) << silent.failure().toStdString();
    const int saved = PrinterOptionsDialog::serviceTimeoutMs;
    PrinterOptionsDialog::serviceTimeoutMs = 400;

    PrinterOptionsDialog dialog(QStringLiteral("Labels"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* loading = dialog.findChild<QLabel*>(QStringLiteral("printerOptionsLoading"));
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("printerOptionsError"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("printerOptionsOk"));
    EXPECT_TRUE(dialog.waiting());
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(loading->text(), orv::tr("msgLoading"));
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 5000));
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(error->text(), orv::tr("printServiceNoAnswer", {QStringLiteral("0.4")}));
    // Without loaded settings there is nothing to confirm, so OK stays disabled and no boxes are
    // built.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(dialog.loaded());
    EXPECT_TRUE(dialog.findChildren<QComboBox*>().isEmpty());

    // Through the printing channel, closed while it still loads: the answer is "not confirmed" at once.
    PrinterOptionsDialog::serviceTimeoutMs = 60000;
    // The time-out is now 60 s, so an answer within the 2 s allowed below can come only from the
    // click on Cancel and not from the service giving up.
    PrinterOptionsDialog::installAsChannelHost([] { return nullptr; });
    std::optional<Result<bool>> answer;
    PrinterChannel::showPrinterProperties(QStringLiteral("Labels"),
                                          [&](Result<bool> result) { answer = std::move(result); });
    // QPointer turns null when the dialog is deleted. The last wait uses this to check that a
    // dialog closed while loading does not stay behind.
    QPointer<QDialog> waiting;
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    // The first dialog is still open under the same object name and has to be
                    // passed over.
                    if (widget != &dialog && widget->objectName() == QStringLiteral("printerOptions")
                        && widget->isVisible())
                        waiting = qobject_cast<QDialog*>(widget);
                }
                return waiting != nullptr;
            },
            5000));
    EXPECT_TRUE(waiting->findChild<QLabel*>(QStringLiteral("printerOptionsLoading"))->isVisible());
    QTest::mouseClick(waiting->findChild<QPushButton*>(QStringLiteral("printerOptionsCancel")),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
    ASSERT_TRUE(answer->ok());
    EXPECT_FALSE(**answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.isNull(); }, 2000));
    PrinterChannel::setHandler({});
    PrinterOptionsDialog::serviceTimeoutMs = saved;
}

// Needs neither a daemon nor a dialog: each reply is built by hand and read on its own. Code 0
// reads as true, code -1 and a missing code as false, and a reply without a value as an error.
TEST(PrinterChannelTest, RepliesReadAsTheProtocolSays)
{
    using Kind = ChannelReply::Kind;

    struct Case
    {
        const char* name;
        ChannelReply reply;
        // Left out when the reply must read as an error.
        std::optional<bool> value;
        // Compared only when given: the case "not implemented" fixes that there is an error, but
        // not its text.
        QString error;
    };

    // An empty map and a null QVariant are different replies: the first is a value that merely
    // lacks the code, the second is no value at all.
    const std::vector<Case> cases = {
            {"code 0", {Kind::Success, QVariantMap{{"code", 0}}, {}, {}}, true, {}},
            {"code -1", {Kind::Success, QVariantMap{{"code", -1}}, {}, {}}, false, {}},
            {"no code", {Kind::Success, QVariantMap{}, {}, {}}, false, {}},
            {"no value", {Kind::Success, QVariant(), {}, {}}, std::nullopt, "native result is null!"},
            {"not implemented", {Kind::NotImplemented, {}, {}, {}}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<bool> result = PrinterChannel::readResult(c.reply);
        EXPECT_EQ(result.ok(), c.value.has_value());
        // The value is read only from a good result and the error only from a failed one. If
        // expectation and result disagree on which it is, the check above has already reported it.
        if (c.value && result.ok()) {
            EXPECT_EQ(*result, *c.value);
        }
        if (!c.error.isEmpty() && !result.ok()) {
            EXPECT_EQ(result.error().code, -1);
            EXPECT_EQ(result.error().message, c.error);
        }
    }
}

} // namespace
} // namespace orv
