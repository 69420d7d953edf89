/*
 * Runs the real start-up against a temporary home and checks what the user would meet: the window,
 * the quit question, registered pages, opening times in the catalogue, and refused starts. Because
 * startApp blocks until its event loop ends, the in-process tests that get as far as a window
 * queue their steps on zero timers beforehand, record what they see in locals, and compare those
 * once it has returned. Such a test has to end the loop itself, by answering an alert or by
 * calling exit. The last test launches the built program as a separate process instead and judges
 * it by its exit code, output and folders.
 */
#include "app/app_start.h"

#include "app_start_fixture.h"

#include "base/event_bus.h"
#include "editor/edit_events.h"
#include "feedback/feedback_pages.h"
#include "model/picture_files.h"
#include "model/template_file.h"
#include "platform/crash_reporter.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/router.h"
#include "shell/shell_fixture.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"
#include "store/sqlite_db.h"
#include "store/template_db_helper.h"
#include "provider/vendor_rules.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace orv {
namespace {

using test::findVisible;

class AppStartTest : public test::AppStartFixture
{
protected:
    // Usable only after SetUp has filled in the data folder. The file need not exist: some tests
    // write it before the start, others check whether the start made it.
    [[nodiscard]] QString cataloguePath() const
    {
        return m_options.dataFolder + QLatin1Char('/') + QLatin1String(TemplateDbHelper::kFileName);
    }
};

TEST_F(AppStartTest, ShowsTheTitledWindowAndQuitsThroughTheQuestion)
{
    // The window outlives startApp, which only borrows its address, so the lambdas below can use
    // it for as long as the loop runs.
    QMainWindow window;
    HostContext host{qApp, &window, {QStringLiteral("--ignored")}};
    QSize size;
    QSize minimum;
    QString title;
    bool homeShown = false;
    QString language;
    // Queued before any loop runs, so it fires on an early pass of the program's own loop. The
    // home page must therefore be built by then, without a wait.
    QTimer::singleShot(0, &window, [&] {
        size = window.size();
        minimum = window.minimumSize();
        title = window.windowTitle();
        homeShown = findVisible(&window, QStringLiteral("homeTab")) != nullptr
                    && findVisible(&window, QStringLiteral("homePage")) != nullptr;
        language = SpUtils::prefs().value(QStringLiteral("Language")).toString();
        // Closing the window asks first; the program ends only on "Sure".
        window.close();
        // The answer is queued separately so that it runs after the close request has put up its
        // question. A window still visible at that point proves that closing alone ended nothing.
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(window.isVisible());
            test::click(findVisible(&window, QStringLiteral("alertRightButton")));
        });
    });
    // Returns only after the click above has ended the loop; 0 is the result of an ordinary quit.
    EXPECT_EQ(startApp(host, m_options), 0);
    // A display 1080 high gives 1166 x 778, which is also the smallest the window gets.
    EXPECT_EQ(size, QSize(1166, 778));
    EXPECT_EQ(minimum, QSize(1166, 778));
    EXPECT_EQ(title, QStringLiteral("Orvelle"));
    EXPECT_TRUE(homeShown);
    EXPECT_EQ(language, QStringLiteral("system"));
    EXPECT_TRUE(QFile::exists(cataloguePath()));
    EXPECT_TRUE(QFileInfo(m_options.paths.documentsRoot + QStringLiteral("/Velmora/tempaltes")).isDir());
    // Stored picture paths are confined to the program's folders once the application runs.
    const auto& files = PictureFiles::current();
    // No a.png is ever created, so the answer depends on the path alone: the relative one is
    // joined to the documents root, while the absolute one on the next check yields no path.
    EXPECT_EQ(files.getFile(QStringLiteral("Velmora/a.png")),
              m_options.paths.documentsRoot + "/Velmora/a.png");
    EXPECT_EQ(files.getFile(QStringLiteral("/etc/passwd")), std::nullopt);
    // The feedback pages the home page and the in-program link open are in the route table.
    for (const char* route : {FeedbackPages::kFeedbackRoute,
                              FeedbackPages::kFeedbackLinkRoute,
                              GlobalRouters::kAdminUserFeedback})
        EXPECT_TRUE(GlobalRouters::appRouter().contains(QLatin1String(route))) << route;
    // The home page's library entries reach pages that start-up registered.
    for (const char* route : {GlobalRouters::kPrivate, GlobalRouters::kPublic, GlobalRouters::kShare})
        EXPECT_TRUE(GlobalRouters::appRouter().contains(QLatin1String(route))) << route;
}

// The recent list orders by the time a set was opened: the running program's editing pages stamp it,
// not only those a test gives a catalogue.
TEST_F(AppStartTest, OpeningATemplateStampsItsOpenTime)
{
    QMainWindow window;
    HostContext host{qApp, &window, {}};
    // Stays empty if the wait below runs out, which is why it is asserted before being
    // dereferenced.
    std::optional<qint64> stamped;
    QTimer::singleShot(0, &window, [&] {
        TemplateDbHelper& catalogue = TemplateDbHelper::getInstance();
        TemplateFile set = TemplateFile::createTemplateSet(
                55, QStringLiteral("Jar"), QStringLiteral("0"), 400, 240, 1000, 1000);
        // A known starting value, saved before the event is fired. The poll below takes any other
        // value as proof that the opening was stamped.
        set.tm_open = 1000;
        ASSERT_TRUE(catalogue.save(set).result().ok());
        // Takes the place of a click in a list: the event carries the set, and whatever the
        // running program has subscribed must open it and write the time.
        EventBusExt::getDefault().fire(TemplateEditEvent{{}, set});
        EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // Each poll delivers the queued events first and then reads the row back. A
                    // failed read, a missing row or the old value 1000 just leads to another poll,
                    // for up to 10 seconds.
                    EventBusExt::getDefault().drain();
                    const auto row = catalogue.getTemplateSetById(55).result();
                    if (row.ok() && row->has_value() && (*row)->tm_open != 1000)
                        stamped = (*row)->tm_open;
                    return stamped.has_value();
                },
                10000));
        window.close();
        QTimer::singleShot(
                0, &window, [&] { test::click(findVisible(&window, QStringLiteral("alertRightButton"))); });
    });
    EXPECT_EQ(startApp(host, m_options), 0);
    ASSERT_TRUE(stamped.has_value());
    // Being different from 1000 is not enough: a time reset to 0 would end the wait too, and fails
    // here.
    EXPECT_GT(*stamped, 1000);
}

// The names of the cards a library page shows, in reading order.
QStringList cardNames(QWidget* page)
{
    QList<QWidget*> cards;
    // The search covers all descendants, including hidden cards, so visibility is checked
    // separately.
    for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("templateCard"))) {
        if (card->isVisible())
            cards.append(card);
    }
    // Sorts by row, then by column. Cards at (x, y) = (210, 0), (0, 120) and (0, 0) become the
    // pairs (0, 210), (120, 0) and (0, 0), giving the order (0, 0), (210, 0), (0, 120). Positions
    // are relative to the parent, so the cards must share one.
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    QStringList names;
    for (QWidget* card : std::as_const(cards)) {
        // A card without a name label is left out, so the result can be shorter than the number of
        // cards.
        if (auto* name = card->findChild<QLabel*>(QStringLiteral("cardName")))
            names.append(name->text());
    }
    return names;
}

// "Recently" orders the library by the last opening: a template opened from the library in this run comes
// first there at once, also when its tab was open already.
TEST_F(AppStartTest, RecentlyFollowsTheTemplatesOpenedInThisRun)
{
    {
        // Lives in its own block so that this catalogue object is gone before startApp opens the
        // same folder.
        TemplateDbHelper seed(m_options.dataFolder);
        ASSERT_TRUE(seed.opened().result().ok());
        // Tea has the later opening time, 2000 against 1000, so it must lead before anything is
        // opened in this run.
        const std::tuple<qint64, const char*, qint64> sets[] = {{61, "Jam", 1000}, {62, "Tea", 2000}};
        for (const auto& [id, name, opened] : sets) {
            TemplateFile set = TemplateFile::createTemplateSet(
                    id, QString::fromLatin1(name), QStringLiteral("0"), 400, 240, id, id);
            set.tm_open = opened;
            ASSERT_TRUE(seed.save(set).result().ok());
        }
    }
    const QStringList jamFirst{QStringLiteral("Jam"), QStringLiteral("Tea")};
    const QStringList teaFirst{QStringLiteral("Tea"), QStringLiteral("Jam")};
    QMainWindow window;
    HostContext host{qApp, &window, {}};
    // One list per look at the page, added even when the expected order never came, so a failure
    // shows at which step the order went wrong.
    std::vector<QStringList> seen;
    QTimer::singleShot(0, &window, [&] {
        // However the steps end, the program is left through its quit question.
        const auto quit = qScopeGuard([&] {
            window.close();
            QTimer::singleShot(0, &window, [&] {
                test::click(findVisible(&window, QStringLiteral("alertRightButton")));
            });
        });
        // The home page rebuilds its entries when the configuration answers: each is looked up right before
        // its click.
        const auto clickWhenShown = [&](const QString& name) {
            QWidget* shown = nullptr;
            (void)test::waitFor(
                    [&] {
                        // Pending events run before each lookup, so a rebuild already queued is
                        // finished before the widget is picked for clicking.
                        QCoreApplication::processEvents();
                        return (shown = findVisible(&window, name)) != nullptr;
                    },
                    10000);
            test::click(shown);
        };
        // An opened template leaves its editing tab in front, and the entries are on the home
        // page, so the home tab has to come first.
        const auto goHome = [&](const char* entry) {
            clickWhenShown(QStringLiteral("homeTab"));
            clickWhenShown(QString::fromLatin1(entry));
        };
        // What Recently shows once it shows `expected`, or what it showed last.
        const auto recently = [&](const QStringList& expected) {
            goHome("homeRecent");
            QStringList names;
            (void)test::waitFor(
                    [&] {
                        QWidget* page = findVisible(&window, QStringLiteral("recentTemplatePage"));
                        // The names are replaced only when the page is found; a poll without it
                        // keeps the previous ones. On a timeout the last list is recorded, and the
                        // comparison at the end of the test reports it.
                        return page != nullptr && (names = cardNames(page)) == expected;
                    },
                    10000);
            seen.push_back(names);
        };
        const auto openFromLibrary = [&](const QString& name) {
            goHome("homeTemplates");
            QWidget* card = nullptr;
            (void)test::waitFor(
                    [&] {
                        QCoreApplication::processEvents();
                        // Cleared on each poll, since a card found by an earlier one may have been
                        // deleted when the list was rebuilt.
                        card = nullptr;
                        QWidget* library = findVisible(&window, QStringLiteral("localTemplatePage"));
                        for (QWidget* candidate : library != nullptr ? library->findChildren<QWidget*>(
                                                          QStringLiteral("templateCard"))
                                                                     : QList<QWidget*>{}) {
                            auto* label = candidate->findChild<QLabel*>(QStringLiteral("cardName"));
                            if (candidate->isVisible() && label != nullptr && label->text() == name)
                                card = candidate;
                        }
                        return card != nullptr;
                    },
                    10000);
            // Without a card nothing is opened, and the missing change of order shows up in the
            // next recorded list.
            if (card == nullptr)
                return;
            QTest::mouseDClick(card, Qt::LeftButton, {}, card->rect().center());
            (void)test::waitFor(
                    [&] {
                        QWidget* page = findVisible(&window, QStringLiteral("templatePage"));
                        // Checks the set's id as well, because the other template's page may still
                        // be the visible one. Jam is 61, and the only other name used is Tea, 62.
                        return page != nullptr
                               && page->property("templateSetId").toLongLong()
                                          == (name == QLatin1String("Jam") ? 61 : 62);
                    },
                    10000);
        };
        // The seeded times put Tea first. Each opening below must then move its template to the
        // front, which gives Tea, Jam, Tea, Jam as the leaders of the four lists.
        recently(teaFirst);
        openFromLibrary(QStringLiteral("Jam"));
        recently(jamFirst);
        openFromLibrary(QStringLiteral("Tea"));
        recently(teaFirst);
        // Jam's tab is open: opening it again only shows the tab, and still counts as an opening.
        openFromLibrary(QStringLiteral("Jam"));
        recently(jamFirst);
    });
    EXPECT_EQ(startApp(host, m_options), 0);
    EXPECT_EQ(seen, (std::vector<QStringList>{teaFirst, jamFirst, teaFirst, jamFirst}));
}

TEST_F(AppStartTest, RegistersTheVendorPagesWithTheirCountryList)
{
    QMainWindow window;
    HostContext host{qApp, &window, {}};
    // Collects the absent routes rather than stopping at the first, so one failure names them all.
    QStringList missing;
    size_t countries = 0;
    QTimer::singleShot(0, &window, [&] {
        for (const char* route : {GlobalRouters::kServiceProvidersList,
                                  GlobalRouters::kServiceProvidersEdit,
                                  GlobalRouters::kServiceProvidersConfig,
                                  GlobalRouters::kPageEditPrinterInfo,
                                  GlobalRouters::kCountryList}) {
            if (!GlobalRouters::appRouter().contains(QLatin1String(route)))
                missing << QLatin1String(route);
        }
        countries = VendorRules::loadCountries().size();
        // Ends the loop directly with code 0, so no quit question has to be answered here.
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(startApp(host, m_options), 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(countries, 200u);
}

// A catalogue this version cannot use stops the start with why, in the user's language, instead of every
// list failing to load; the file stays byte for byte as it was.
TEST_F(AppStartTest, ACatalogueThisVersionCannotUseStopsTheStartAndStaysUntouched)
{
    // The version also selects the kind of file: below 0 writes plain text, while 0 and above
    // creates a database, runs the statements and stores the number as its user version.
    struct Case
    {
        const char* name;
        QStringList statements;
        int version;
        const char* language;
        const char* reasonKey;
    };

    // Both kinds of refusal are covered: a version above kVersion must be reported as newer, while
    // plain text, or a version 0 database holding only a photos table, must be reported as
    // foreign.
    const Case cases[] = {
            {"not a database", {}, -1, "en", "catalogueForeign"},
            {"newer version",
             {QStringLiteral("create table labels_v9 (id INTEGER primary key, body BLOB)")},
             TemplateDbHelper::kVersion + 1,
             "en",
             "catalogueNewer"},
            {"newer version, Chinese",
             {QStringLiteral("create table labels_v9 (id INTEGER primary key, body BLOB)")},
             TemplateDbHelper::kVersion + 7,
             "zh_CN",
             "catalogueNewer"},
            {"another program's database",
             {QStringLiteral("create table photos (id INTEGER primary key, path TEXT)"),
              QStringLiteral("insert into photos (path) values ('a.jpg')")},
             0,
             "en",
             "catalogueForeign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start has not run yet, so the data folder may not exist, and neither way of writing
        // the file would create it.
        QDir().mkpath(m_options.dataFolder);
        // Removes the previous case's file; otherwise the next database would be opened on top of
        // it. In the first round there is nothing to remove, and the result is ignored.
        QFile::remove(cataloguePath());
        if (c.version < 0) {
            QFile file(cataloguePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("these are a user's bytes, not a catalogue\n");
        } else {
            // The handle ends with this block, so the database is closed before its bytes are read
            // for the later comparison.
            auto file = SqliteDb::open(cataloguePath());
            ASSERT_TRUE(file.ok());
            for (const QString& statement : c.statements)
                ASSERT_TRUE((*file)->execute(statement).ok()) << statement.toStdString();
            ASSERT_TRUE((*file)->setUserVersion(c.version).ok());
        }
        QByteArray bytes;
        {
            QFile file(cataloguePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        {
            // Written with plain QSettings because the program's preferences are not open yet.
            // Leaving the block destroys the object, which flushes the value to the file before
            // the start reads it.
            QSettings prefs(m_options.paths.preferencesFile, QSettings::IniFormat);
            prefs.setValue(QLatin1String(SpUtils::kLanguage), QLatin1String(c.language));
        }
        QMainWindow window;
        HostContext host{qApp, &window, {}};
        QString message;
        QTimer::singleShot(0, &window, [&] {
            if (auto* label = findVisible<QLabel>(&window, QStringLiteral("alertMessage")))
                message = label->text();
            // Only the alert may be showing: the start has to stop before the main page is built.
            EXPECT_EQ(findVisible(&window, QStringLiteral("mainPage")), nullptr);
            test::click(findVisible(&window, QStringLiteral("alertRightButton")));
        });
        EXPECT_EQ(startApp(host, m_options), 1);
        // The tables of the language the user chose, read after the start set them.
        EXPECT_EQ(message,
                  orv::tr("openFileFail") + QLatin1Char('\n')
                          + orv::tr(c.reasonKey, {QDir::toNativeSeparators(cataloguePath())}));
        // The comparison above uses the same tables as the program, so it would also pass with
        // both sides in the wrong language. The literal beginnings pin down the language itself.
        if (std::string(c.language) == "zh_CN") {
            EXPECT_TRUE(message.startsWith(QStringLiteral("文件打开失败"))) << message.toStdString();
        } else {
            EXPECT_TRUE(message.startsWith(QStringLiteral("The file could not be opened")));
        }
        QFile file(cataloguePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        // TearDown runs once per test, but this loop starts the program once per case, so the
        // state shared by the process is reset here before the next round.
        CrashReporter::uninstall();
        SpUtils::close();
        Application::resetForTests();
    }
}

TEST_F(AppStartTest, AFolderThatCannotBeMadeStopsTheStart)
{
    // A file where the documents folder should be.
    QFile blocker(m_options.paths.documentsRoot);
    // Opening for writing creates an empty file, and no folder can be made at a path that a file
    // already occupies.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QMainWindow window;
    HostContext host{qApp, &window, {}};
    QTimer::singleShot(
            0, &window, [&] { test::click(findVisible(&window, QStringLiteral("alertRightButton"))); });
    EXPECT_EQ(startApp(host, m_options), 1);
    // The documents folder is dealt with before the catalogue, so a start stopped there leaves no
    // catalogue behind.
    EXPECT_FALSE(QFile::exists(cataloguePath()));
}

TEST(AppStartHostTest, RefusesAMissingWindow)
{
    // No click is queued, so the refusal has to return by itself with 1 instead of waiting for an
    // answer.
    HostContext host{qApp, nullptr, {}};
    EXPECT_EQ(startApp(host), 1);
}

TEST(TagmillTest, StartsShowsTheHomeTabAndQuitsThroughTheQuitQuestion)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess process;
    // Starts from the current environment so that the program still finds its libraries; only the
    // entries below are replaced, to move its folders into the temporary home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.filePath(QStringLiteral("Documents")));
    // Lets the program create its window on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Nothing in this test can click inside another process, so this variable is how the program
    // is told to quit by itself.
    environment.insert(QStringLiteral("ORV_SMOKE_TEST"), QStringLiteral("quit"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORV_TAGMILL_PATH), {});
    // Also fails when the program could not be launched at all, or is still running after 30
    // seconds.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // Checked along with the exit code because the code means nothing after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("orvelle: window shown"))) << output.toStdString();
    // The folder lies under the XDG_DATA_HOME set above, which shows that the program followed it
    // instead of using the real user's data folder.
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("data/Velmora/Orvelle"))).exists());
}

} // namespace
} // namespace orv
