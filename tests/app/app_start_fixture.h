#pragma once

#include "app/app_start.h"
#include "platform/crash_reporter.h"
#include "shell/application.h"
#include "shell/auto_size_util.h"
#include "shell/fake_screen.h"
#include "store/sp_utils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {

/// The real start into a fresh home folder: documents, preferences and catalogue of their own, and a
/// screen of 1920 x 1080.
class AppStartFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        Application::resetForTests();
        AutoSizeUtil::reset();
        ScreenMetrics::install(std::make_unique<test::FakeScreen>(QSizeF(1920, 1080), 1.0));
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

    QTemporaryDir m_home;
    StartOptions m_options;
};

} // namespace orv::test
