#pragma once

#include "app/app_start.h"
#include "platform/crash_reporter.h"
#include "shell/application.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "shell/shell_fixture.h"
#include "store/sp_utils.h"

#include <QMainWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orv::test {

/// The program started as its host starts it, on one 1920 x 1080 display, with everything it keeps in a
/// temporary home.
class AppRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        Application::resetForTests();
        AutoSizeUtil::reset();
        ScreenMetrics::install(std::make_unique<FakeScreen>(QSizeF(1920, 1080), 1.0));
        m_options.paths.documentsRoot = m_home.filePath(QStringLiteral("Documents"));
        m_options.paths.preferencesFile = m_home.filePath(QStringLiteral("prefs.ini"));
        m_options.dataFolder = m_home.filePath(QStringLiteral("data"));
    }

    void TearDown() override
    {
        ScreenMetrics::install(nullptr);
        AutoSizeUtil::reset();
        CrashReporter::uninstall();
        SpUtils::close();
        Application::resetForTests();
    }

    /// Starts the program, runs `steps` in its window once it shows, then quits through the quit question.
    void runSteps(const std::function<void(QMainWindow&)>& steps)
    {
        QMainWindow window;
        HostContext host{qApp, &window, {}};
        bool ran = false;
        QTimer::singleShot(0, &window, [&] {
            const auto quit = qScopeGuard([&] {
                window.close();
                QTimer::singleShot(
                        0, &window, [&] { click(findVisible(&window, QStringLiteral("alertRightButton"))); });
            });
            steps(window);
            ran = true;
        });
        EXPECT_EQ(startApp(host, m_options), 0);
        EXPECT_TRUE(ran);
    }

    QTemporaryDir m_home;
    StartOptions m_options;
};

} // namespace orv::test
