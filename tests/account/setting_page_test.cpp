/*
 * Drives the settings page through clicks and reads the result back from its labels, toasts and
 * layers. The fixture points the file store at a temporary folder, and each test sets the vendor
 * configuration, update check or system locale it needs before it opens the page. The tests cover
 * which entries a vendor hides, the pluggable update check, the language menu, clearing the cache
 * and the pages opened on top of the settings.
 */
#include "account/setting_page.h"

#include "account/about_page.h"
#include "account/privacy_page.h"
#include "account_fixture.h"
#include "editor/edit_events.h"
#include "editor/shortcut_map_page.h"
#include "platform/system_locale.h"
#include "store/file_utils.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>

namespace orv {
namespace {

using test::drainBus;
using test::waitFor;

class SettingPageTest : public test::AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        ASSERT_TRUE(m_documents.isValid());
        // The store works below this root, so the cache that gets cleared is the temporary one and
        // not the user's real documents.
        FileUtils::setRoot(m_documents.path());
        (void)FileUtils::init();
    }

    void TearDown() override
    {
        // The update check and the locale override are static and outlive the page, so they are
        // reset here to keep one test's choice out of the next.
        SettingPage::setUpdateCheck({});
        SystemLocale::setOverride({});
        AccountTest::TearDown();
    }

    SettingPage* openSettings()
    {
        return qobject_cast<SettingPage*>(open(AccountPages::kSettingRoute, orv::tr("mineInfoSet")));
    }

    [[nodiscard]] QString text(const QString& name) const
    {
        const auto* label = find<QLabel>(name);
        // A missing label gives "<hidden>" instead of a null dereference, and the failure message
        // then tells an absent entry from one with empty text.
        return label != nullptr ? label->text() : QStringLiteral("<hidden>");
    }

    static void write(const QString& path, qint64 bytes)
    {
        // Creates the missing parent folders first, since opening a file for writing does not. The
        // file gets exactly the given number of bytes, which the cache size check relies on.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QTemporaryDir m_documents;
};

TEST_F(SettingPageTest, AVendorHidesEntriesWithTheirGaps)
{
    struct Case
    {
        const char* name;
        // No value means no configuration at all, which is a different case from a configuration
        // without a hideMenus list.
        std::optional<Json> config;
        QStringList shown;
        const char* versionTitle;
    };

    // Listed from top to bottom as the page shows them; the gap check and the comparison of the
    // shown names both depend on this order. The codes 1-1 to 1-5 in the cases follow the same
    // order.
    const QStringList all{
            "settingAbout", "settingLanguage", "settingShortcutMap", "settingCache", "settingVersion"};
    const Case cases[] = {
            // Start-up installs the update check, so the version entry offers it unless 1-5 is hidden.
            {"no configuration", std::nullopt, all, "updateVersionCode"},
            {"no hidden list", Json{{"vendorId", "v1"}}, all, "updateVersionCode"},
            {"language and cache hidden",
             Json{{"hideMenus", {"1-2", "1-4"}}},
             {"settingAbout", "settingShortcutMap", "settingVersion"},
             "updateVersionCode"},
            {"the version shows also with 1-5 hidden",
             Json{{"hideMenus", {"1-1", "1-3", "1-5"}}},
             {"settingLanguage", "settingCache", "settingVersion"},
             "currentVersion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::state().pConfig = c.config;
        openSettings();
        QStringList shown;
        // -1 means no entry has been seen yet, so the first one shown has no gap to check.
        int previousBottom = -1;
        for (const QString& name : all) {
            QWidget* row = find(name);
            if (row == nullptr)
                continue;
            shown << name;
            // Each shown entry is 50 high and followed by a 20-pixel gap.
            QWidget* box = find(name + QStringLiteral("Box"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->height(), 50);
            const int top = box->mapTo(&window, QPoint(0, 0)).y();
            // A hidden entry has to take its gap with it. With the language hidden, the shortcut
            // map starts 20 below the about entry; a gap left behind would make that 40.
            if (previousBottom >= 0) {
                EXPECT_EQ(top - previousBottom, 20) << name.toStdString();
            }
            previousBottom = top + box->height();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(text(QStringLiteral("settingVersionTitle")), orv::tr(c.versionTitle));
        EXPECT_EQ(text(QStringLiteral("settingVersionValue")), Application::getVersion());
    }
}

TEST_F(SettingPageTest, TheUpdateCheckPlugsIntoTheVersionEntry)
{
    // Without an update check the entry only shows the version.
    SettingPage::setUpdateCheck({});
    SettingPage* page = openSettings();
    clickOn(QStringLiteral("settingVersionBox"));
    EXPECT_FALSE(page->upgradeStarted());
    EXPECT_EQ(find(QStringLiteral("settingVersionIcon")), nullptr);

    QList<QWidget*> checks;
    // The callback refers to the local list, so it may only run while this test does; TearDown
    // removes it.
    SettingPage::setUpdateCheck([&checks](QWidget* context) { checks << context; });
    page = openSettings();
    EXPECT_EQ(text(QStringLiteral("settingVersionTitle")), QStringLiteral("Check Versions"));
    EXPECT_NE(find(QStringLiteral("settingVersionIcon")), nullptr);
    clickOn(QStringLiteral("settingVersionBox"));
    // Equality covers two things: the check ran exactly once, and it was given the page itself as
    // its context.
    EXPECT_EQ(checks, QList<QWidget*>{page});
    EXPECT_TRUE(page->upgradeStarted());

    // A vendor that hides the check keeps the version row without it.
    Application::state().pConfig = Json{{"hideMenus", {"1-5"}}};
    page = openSettings();
    EXPECT_EQ(text(QStringLiteral("settingVersionTitle")), QStringLiteral("Version"));
    clickOn(QStringLiteral("settingVersionBox"));
    // The check is still installed, so a count that stays at 1 shows that the hidden entry did not
    // call it.
    EXPECT_EQ(checks.size(), 1);
    EXPECT_FALSE(page->upgradeStarted());
}

TEST_F(SettingPageTest, ChoosingTheLanguageSwitchesOpenPagesAndSaysSo)
{
    // Fixes what the system setting resolves to, so the result does not depend on the machine's
    // own language.
    SystemLocale::setOverride(QStringLiteral("en_US"));
    setLanguage(LangUtil::kSystem);
    int events = 0;
    const Subscription heard = EventBusExt::getDefault().on<ChangeLanguageEvent>(
            [&events](const ChangeLanguageEvent&) { ++events; });
    SettingPage* page = openSettings();
    EXPECT_EQ(text(QStringLiteral("settingLanguageValue")), QStringLiteral("Auto"));

    // The setting already chosen: the menu closes, nothing else happens.
    clickOn(QStringLiteral("settingLanguageBox"));
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("language_system")) != nullptr; }));
    EXPECT_TRUE(page->menuOpen());
    EXPECT_TRUE(find(QStringLiteral("language_system"))->property("current").toBool());
    clickOn(QStringLiteral("language_system"));
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("settingLanguageMenu")) == nullptr; }));
    EXPECT_FALSE(page->menuOpen());
    // Leaves time for a late event or toast to arrive; without the wait, the two checks for
    // "nothing happened" could pass too early.
    QTest::qWait(200);
    drainBus();
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(toastText().isEmpty());

    // "English" on an English system is still a change of the setting.
    clickOn(QStringLiteral("settingLanguageBox"));
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("language_en")) != nullptr; }));
    clickOn(QStringLiteral("language_en"));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Change Language Succeed"); }));
    drainBus();
    // The texts were English before as well, so the event, the toast and the stored "en" are what
    // show the change from the system setting.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(SpUtils::prefs().value(QStringLiteral("Language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(text(QStringLiteral("settingLanguageValue")), QStringLiteral("English"));

    // Chinese: the open page speaks Chinese at once.
    clickOn(QStringLiteral("settingLanguageBox"));
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("language_zh_CN")) != nullptr; }));
    clickOn(QStringLiteral("language_zh_CN"));
    // Read straight after the click, without waiting: the labels have to be translated by the time
    // the click returns. Only the toast may come later.
    EXPECT_EQ(text(QStringLiteral("settingAboutTitle")), QStringLiteral("关于我们"));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("语言切换成功"); }));
    drainBus();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(text(QStringLiteral("settingLanguageValue")), QStringLiteral("中文"));
    EXPECT_TRUE(LangUtil::isChinese());
}

TEST_F(SettingPageTest, ClearingTheCacheRemovesOnlyTheCacheFolder)
{
    // Two files of 524288 bytes make 1048576, which is the 1.00M expected below. One lies in a
    // subfolder, so the size has to be summed through the whole tree.
    write(m_documents.filePath(QStringLiteral("Velmora/materials/a.png")), 524288);
    write(m_documents.filePath(QStringLiteral("Velmora/materials/clip/b.png")), 524288);
    write(m_documents.filePath(QStringLiteral("Velmora/tempaltes/t1/image1.png")), 1000);
    write(m_documents.filePath(QStringLiteral("Velmora/file/labels.csv")), 100);
    const QString outside = m_dir.filePath(QStringLiteral("keep.png"));
    write(outside, 10);
    // The link sits inside the cache but its target does not. Clearing has to remove the link
    // without following it, which the check on the outside file confirms.
    QFile::link(outside, m_documents.filePath(QStringLiteral("Velmora/materials/link.png")));
    openSettings();
    ASSERT_TRUE(
            waitFor([this] { return text(QStringLiteral("settingCacheValue")) == QStringLiteral("1.00M"); }));

    clickOn(QStringLiteral("settingCacheBox"));
    EXPECT_EQ(toastText(), QStringLiteral("Clear cache successfully"));
    // The comparison is exact: the cleared value has a space before the M, while the measured
    // 1.00M has none.
    ASSERT_TRUE(waitFor(
            [this] { return text(QStringLiteral("settingCacheValue")) == QStringLiteral("0.00 M"); }));
    EXPECT_FALSE(QFileInfo::exists(m_documents.filePath(QStringLiteral("Velmora/materials"))));
    EXPECT_TRUE(QFileInfo::exists(m_documents.filePath(QStringLiteral("Velmora/tempaltes/t1/image1.png"))));
    EXPECT_TRUE(QFileInfo::exists(m_documents.filePath(QStringLiteral("Velmora/file/labels.csv"))));
    EXPECT_TRUE(QFileInfo::exists(outside));

    // Nothing to clear is still a clean cache.
    dropToast();
    clickOn(QStringLiteral("settingCacheBox"));
    EXPECT_EQ(toastText(), QStringLiteral("Clear cache successfully"));
    EXPECT_EQ(text(QStringLiteral("settingCacheValue")), QStringLiteral("0.00 M"));
}

TEST_F(SettingPageTest, AboutAndShortcutMapOpenInAlerts)
{
    openSettings();
    clickOn(QStringLiteral("settingAboutBox"));
    ASSERT_TRUE(waitFor([this] { return find<AboutPage>(QStringLiteral("aboutPage")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("aboutVersion")), QStringLiteral("Version ") + Application::getVersion());
    EXPECT_EQ(text(QStringLiteral("aboutSlogan")), QStringLiteral("Make printing easier"));
    EXPECT_EQ(find(QStringLiteral("alertRightButton")), nullptr) << "no buttons under the about page";
    clickOn(QStringLiteral("aboutPrivacy"));
    ASSERT_TRUE(waitFor([this] { return find<PrivacyPage>(QStringLiteral("privacyPage")) != nullptr; }));
    EXPECT_TRUE(find<PrivacyPage>(QStringLiteral("privacyPage"))->isPrivacy());
    // The three layers are the settings, the about page and the privacy page, each stacked on the
    // one before.
    EXPECT_EQ(layers().size(), 3);
    // Closes from the top down, the privacy page and then the about page. Waiting until one layer
    // is left makes the later count of two mean the settings plus the shortcut map.
    layers().last()->close();
    layers().last()->close();
    ASSERT_TRUE(waitFor([this] { return layers().size() == 1; }));

    clickOn(QStringLiteral("settingShortcutMapBox"));
    ASSERT_TRUE(waitFor([this] { return find<ShortcutMapPage>(QStringLiteral("shortcutMap")) != nullptr; }));
    EXPECT_EQ(layers().size(), 2);
}

} // namespace
} // namespace orv
