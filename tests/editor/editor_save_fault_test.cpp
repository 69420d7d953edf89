// Saves cut short: a process killed at every step of a save, and a documents folder on a full or
// read-only disk. Each fault runs in a child process, this test program started again on one test.
#include "editor_fixture.h"
#include "render/template_utils_save.h"
#include "store/save_steps.h"
#include "store/template_db_helper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include <csignal>

namespace orv {
namespace {

using test::EditorFixture;

constexpr int kWaitMs = 20000;
constexpr qint64 kSetId = 1700000000501;

// What the parent tells its child, through the environment.
constexpr auto kChildDir = "ORV_SAVE_CHILD_DIR";
constexpr auto kKillAt = "ORV_SAVE_KILL_AT";
constexpr auto kElements = "ORV_SAVE_ELEMENTS";
constexpr auto kFault = "ORV_SAVE_FAULT";

int& stepsLeft()
{
    static int left = 0;
    return left;
}

// Dies at the step the parent chose, as a kill from outside would take it: no cleanup of any kind.
void killAtStep(const char*)
{
    if (--stepsLeft() == 0)
        ::kill(::getpid(), SIGKILL);
}

class EditorSaveFaultTest : public EditorFixture
{
protected:
    // A catalogue in `dir`/data and documents in `documents`, as a start of the program finds them.
    void useFolders(const QString& dir, const QString& documents)
    {
        FileUtils::setRoot(documents);
        (void)FileUtils::init();
        m_catalogue = std::make_unique<TemplateDbHelper>(dir + QStringLiteral("/data"));
        ASSERT_TRUE(m_catalogue->opened().result().ok());
    }

    std::unique_ptr<EditorSession> openSet(std::shared_ptr<TemplateSet> set)
    {
        return openSession(std::move(set), m_catalogue.get());
    }

    std::optional<TemplateFile> stored()
    {
        auto found = m_catalogue->getTemplateSetById(kSetId).result();
        return found.ok() ? *found : std::nullopt;
    }

    // Page 1 gets `count` lines besides the two background frames.
    static void resizeTo(EditorSession& session, int count)
    {
        while (session.elements().size() - 2 < static_cast<std::size_t>(count))
            session.addElementAt(ElementType::Line, session.origin().x() + 1, session.origin().y() + 10);
        while (session.elements().size() - 2 > static_cast<std::size_t>(count)) {
            session.select(session.elements().back());
            session.deleteSelection();
        }
    }

    bool save(EditorSession& session)
    {
        return finish(session, [&] { session.save(0); });
    }

    // The set of `count` elements saved through the editor: the version every fault must leave whole.
    void saveFirstVersion(int count)
    {
        auto session = openSet(newSet(kSetId));
        resizeTo(*session, count);
        ASSERT_TRUE(save(*session));
    }

    // Runs one disabled test of this program as a child, through `wrapper` when given.
    static QProcess::ExitStatus runChild(const char* test,
                                         const QProcessEnvironment& environment,
                                         const QStringList& wrapper = {},
                                         QByteArray* output = nullptr)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{
                QStringLiteral("--gtest_filter=EditorSaveFaultTest.%1").arg(QLatin1String(test)),
                QStringLiteral("--gtest_also_run_disabled_tests")};
        const QString program = QCoreApplication::applicationFilePath();
        if (wrapper.isEmpty()) {
            child.start(program, arguments);
        } else {
            child.start(wrapper.front(), wrapper.mid(1) + QStringList{program} + arguments);
        }
        EXPECT_TRUE(child.waitForFinished(kWaitMs * 3));
        if (output != nullptr)
            *output = child.readAll();
        return child.exitCode() == 0 ? child.exitStatus() : QProcess::CrashExit;
    }

    std::unique_ptr<TemplateDbHelper> m_catalogue;
};

// The child of the kill test: opens the set as the library does, gives page 1 its new count and saves,
// killing itself at the chosen step.
TEST_F(EditorSaveFaultTest, DISABLED_SaveUntilKilled)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    ASSERT_FALSE(dir.isEmpty());
    useFolders(dir, dir + QStringLiteral("/Documents"));
    auto set = std::make_shared<TemplateSet>(*stored());
    auto session = openSet(set);
    resizeTo(*session, qEnvironmentVariableIntValue(kElements));
    stepsLeft() = qEnvironmentVariableIntValue(kKillAt);
    SaveSteps::setHook(&killAtStep);
    const bool saved = save(*session);
    SaveSteps::setHook(nullptr);
    EXPECT_TRUE(saved);
}

// Killed at any step of a save, a template file one version ahead of its row and missing thumbnails
// were found: the file was replaced in place before the row's transaction and the thumbnail deleted
// before it. Now every step leaves the old version whole or the new one, and the next start sweeps
// whatever the cut left behind.
TEST_F(EditorSaveFaultTest, AKillAtAnyStepOfASaveLeavesTheOldVersionOrTheNew)
{
    struct Case
    {
        const char* name;
        int before;
        int after;
    };

    // Page 1 holds more than 50 elements in a template file, fewer in the row.
    const Case cases[] = {
            {"file to file", 51, 52},
            {"file to row", 51, 3},
            {"row to file", 3, 51},
    };
    for (const Case& c : cases) {
        bool finished = false;
        for (int kill = 1; !finished && kill < 20; ++kill) {
            SCOPED_TRACE(testing::Message() << c.name << ", killed at step " << kill);
            QTemporaryDir dir;
            useFolders(dir.path(), dir.filePath(QStringLiteral("Documents")));
            saveFirstVersion(c.before);
            const TemplateFile first = *stored();
            m_catalogue.reset();

            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(kChildDir), dir.path());
            environment.insert(QLatin1String(kKillAt), QString::number(kill));
            environment.insert(QLatin1String(kElements), QString::number(c.after));
            finished = runChild("DISABLED_SaveUntilKilled", environment) == QProcess::NormalExit;
            // What the child wrote is older than the next start, to the millisecond.
            const qint64 ended = QDateTime::currentMSecsSinceEpoch();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() > ended; }));

            // The next start: open, sweep, and the library reads the set.
            useFolders(dir.path(), dir.filePath(QStringLiteral("Documents")));
            ASSERT_TRUE(m_catalogue->sweepOrphans().result().ok());
            const auto row = stored();
            ASSERT_TRUE(row.has_value());
            EXPECT_FALSE(row->missingTemplateFile);
            const std::size_t count = row->templates.front().elements.size();
            const bool old = row->tm_update == first.tm_update;
            EXPECT_EQ(count, static_cast<std::size_t>(old ? c.before : c.after)) << "a row of one version "
                                                                                    "with pages of another";
            if (finished) {
                EXPECT_FALSE(old);
            }
            ASSERT_TRUE(row->thumbnail.has_value());
            const QString folder =
                    dir.filePath(QStringLiteral("Documents/") + FileUtils::getTemplateSetDirPath(kSetId));
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Documents/") + *row->thumbnail)));
            // Nothing but the files the row names is left of either version.
            const QStringList files = QDir(folder).entryList(
                    {QStringLiteral("thumb_*"), QStringLiteral("*.vtemplate*")}, QDir::Files);
            EXPECT_EQ(files.size(), count > 50 ? 2 : 1) << files.join(u' ').toStdString();
            EXPECT_TRUE(files.contains(QFileInfo(*row->thumbnail).fileName()));
            m_catalogue.reset();
        }
        EXPECT_TRUE(finished) << c.name << ": the child never finished its save";
    }
}

// The child of the disk test: documents on a small disk of its own, made full or read-only after the
// first save.
TEST_F(EditorSaveFaultTest, DISABLED_SaveOnABrokenDisk)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    ASSERT_FALSE(dir.isEmpty());
    const QString disk = dir + QStringLiteral("/disk");
    useFolders(dir, disk + QStringLiteral("/Documents"));
    auto set = newSet(kSetId);
    auto session = openSet(set);
    resizeTo(*session, 51);
    ASSERT_TRUE(save(*session));
    const TemplateFile first = *stored();
    const QString documents = disk + QStringLiteral("/Documents/");

    const QString fault = qEnvironmentVariable(kFault);
    if (fault == QLatin1String("full")) {
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    } else {
        ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-o"), QStringLiteral("remount,ro"), disk}),
                  0);
    }
    const bool full = fault == QLatin1String("full");

    // The template file's own write says why it failed.
    const auto written = TemplateUtils::saveTemplate4File(*set);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, full ? FileUtils::kDiskFull : FileUtils::kNoPermission);
    EXPECT_TRUE(written.error().message.contains(full ? QStringLiteral("the disk is full")
                                                      : QStringLiteral("no permission")))
            << written.error().message.toStdString();

    // The user's save says it too and leaves the saved version as it was.
    resizeTo(*session, 52);
    EXPECT_FALSE(save(*session));
    EXPECT_EQ(host.toasts.back(),
              full ? QStringLiteral("-1 templateSaveFailDiskFull")
                   : QStringLiteral("-1 templateSaveFailNoPermission"));
    const auto row = stored();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->tm_update, first.tm_update);
    EXPECT_EQ(row->thumbnail, first.thumbnail);
    EXPECT_EQ(row->templates.front().elements.size(), 51u);
    EXPECT_TRUE(QFileInfo::exists(documents + *row->thumbnail));
}

// On a full disk most failed template-file writes said "Unknown error", and each failed save deleted the
// set's thumbnail.
TEST_F(EditorSaveFaultTest, ASaveThatCannotWriteSaysWhyAndKeepsTheSavedVersion)
{
    // A disk of our own needs a mount namespace; without one there is nothing to run.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "unshare -rm is not available here";
    for (const char* fault : {"full", "readonly"}) {
        SCOPED_TRACE(fault);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("disk")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChildDir), dir.path());
        environment.insert(QLatin1String(kFault), QLatin1String(fault));
        // The shell mounts a 1 MB disk over the folder, then becomes the child.
        const QStringList wrapper{QStringLiteral("unshare"),
                                  QStringLiteral("-rm"),
                                  QStringLiteral("sh"),
                                  QStringLiteral("-c"),
                                  QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$@\""),
                                  dir.filePath(QStringLiteral("disk"))};
        QByteArray output;
        EXPECT_EQ(runChild("DISABLED_SaveOnABrokenDisk", environment, wrapper, &output), QProcess::NormalExit)
                << output.toStdString();
    }
}

} // namespace
} // namespace orv
