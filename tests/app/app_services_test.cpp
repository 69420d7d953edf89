#include "account/setting_page.h"
#include "app/app_start.h"
#include "shell/startup_services.h"
#include "shell/translations.h"
#include "store/sp_utils.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

QString title(const SettingPage& page)
{
    const auto* label = page.findChild<QLabel*>(QStringLiteral("settingVersionTitle"));
    return label != nullptr ? label->text() : QString();
}

// What start-up installs is what the settings page offers: the version entry runs the update check.
TEST(AppServicesTest, StartUpInstallsTheSettingsUpdateCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpUtils::initWithFile(dir.filePath(QStringLiteral("prefs.ini")));
    SettingPage::setUpdateCheck({});
    {
        const SettingPage before;
        EXPECT_EQ(title(before), orv::tr("currentVersion"));
    }
    installAppServices();
    {
        const SettingPage after;
        EXPECT_EQ(title(after), orv::tr("updateVersionCode"));
    }
    SettingPage::setUpdateCheck({});
    StartupServices::install(nullptr);
    SpUtils::close();
}

} // namespace
} // namespace orv
