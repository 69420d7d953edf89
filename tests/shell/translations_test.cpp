/*
 * Checks the English and Chinese text tables, the lookup on top of them and the language setting
 * that picks between them. The table tests read CodegenLoader directly, and one also scans the
 * program's sources for the keys they use. The LangUtil tests follow the whole path: a system
 * locale or stored setting goes through LangUtil::init or setLanguage and comes out in tr, in the
 * header value and in the labels of an open page. The current locale is shared by the whole
 * process, so a test that reads texts sets it first.
 */
#include "shell/translations.h"

#include "platform/system_locale.h"
#include "shell/home_page_placeholder.h"
#include "shell/lang_util.h"
#include "shell/shell_fixture.h"
#include "store/sp_utils.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

namespace orv {
namespace {

TEST(TranslationsTest, BothTablesHoldTheSameKeys)
{
    const QStringList english = CodegenLoader::keys(QStringLiteral("en"));
    const QStringList chinese = CodegenLoader::keys(QStringLiteral("zh"));
    // The number is exact, so a key added to both tables still fails here until the count is
    // raised with it.
    EXPECT_EQ(english.size(), 1062);
    // Compared as sets, because the two tables need not list their keys in the same order. The
    // next check does compare order, since "zh_CN" must lead to the very same table as "zh".
    EXPECT_EQ(QSet<QString>(english.begin(), english.end()), QSet<QString>(chinese.begin(), chinese.end()));
    EXPECT_EQ(CodegenLoader::keys(QStringLiteral("zh_CN")), chinese);
    // Every text but the two deliberately empty English ones is written.
    const auto& en = CodegenLoader::load(QStringLiteral("en"));
    const auto& zh = CodegenLoader::load(QStringLiteral("zh"));
    for (const QString& key : english) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(zh.value(key).isEmpty());
        if (key != u"pageE" && key != u"colE") {
            EXPECT_FALSE(en.value(key).isEmpty());
        }
    }
    // 18 groups, one level deep.
    QSet<QString> groups;
    // The group is the part before the first dot: "home.title" counts for "home", while a key
    // without a dot, such as "cancel", belongs to no group.
    for (const QString& key : english) {
        if (key.contains(QLatin1Char('.')))
            groups.insert(key.section(QLatin1Char('.'), 0, 0));
    }
    EXPECT_EQ(groups.size(), 18);
}

// Every key the program's code looks up, or hands to a toast that looks it up, is in both tables: a missing
// one would show the key itself. Keys made at run time ("group." + name) and texts written in Chinese, which
// show as they stand, are not keys of the tables.
TEST(TranslationsTest, EveryKeyTheCodeUsesIsInBothTables)
{
    // Captures the key in tr("home.title"), with or without a Qt string wrapper around it. The
    // word boundary keeps out names that merely end in tr, and a literal holding a backslash does
    // not match.
    static const QRegularExpression lookups(
            QStringLiteral(R"re(\btr\(\s*(?:QStringLiteral\(|QLatin1String\()?"([^"\\]+)")re"));
    // Also matches longer names ending in "toast(" or "Toast(", and allows one whole number before
    // the text. A call whose first argument is a window does not match.
    static const QRegularExpression toasts(QStringLiteral(
            R"re([Tt]oast\(\s*(?:-?\d+\s*,\s*)?(?:QStringLiteral\(|QLatin1String\()?"([^"\\]+)")re"));
    const auto& en = CodegenLoader::load(QStringLiteral("en"));
    const auto& zh = CodegenLoader::load(QStringLiteral("zh"));
    QStringList missing;
    int found = 0;
    QDirIterator files(QStringLiteral(ORV_SOURCE_DIR),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A source that cannot be read ends the test, since skipping it would hide the keys it
        // uses.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&lookups, &toasts}) {
            QRegularExpressionMatchIterator it = pattern->globalMatch(code);
            while (it.hasNext()) {
                const QString key = it.next().captured(1);
                // One character beyond ASCII marks the match as a text to show, and a trailing dot
                // marks the start of a key completed at run time. Both are skipped before
                // counting, so found holds whole keys only.
                const bool literal =
                        std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() > 127; });
                if (literal || key.endsWith(QLatin1Char('.')))
                    continue;
                ++found;
                // A key absent from just one table is reported too, and once for each place that
                // uses it.
                if (!en.contains(key) || !zh.contains(key))
                    missing << QFileInfo(file.fileName()).fileName() + QStringLiteral(": ") + key;
            }
        }
    }
    // Guards the check below: if the patterns or the directory stopped matching, missing would be
    // empty and the test would pass without having looked at anything. Repeated uses of a key
    // count each time.
    EXPECT_GT(found, 150);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral("\n")).toStdString();
    // The two toasts that showed their keys read as texts now.
    for (const char* key : {"customPartLimitToast", "serialStartTooLarge"}) {
        EXPECT_NE(en.value(QLatin1String(key)), QLatin1String(key));
        EXPECT_FALSE(zh.value(QLatin1String(key)).isEmpty());
    }
}

TEST(TranslationsTest, TellingRowsReadAsGiven)
{
    struct Case
    {
        const char* key;
        const char* english;
        const char* chinese;
    };

    // The rows the program's texts are checked against.
    const Case cases[] = {
            {"appName", "Orvelle", "Orvelle标签"},
            {"home.title", "Home", "主页"},
            {"languageSwitchSystem", "Auto", "跟随系统"},
            {"msgNet", "Loading....", "加载中...."},
            {"titleHint", "Tips", "温馨提示"},
            {"cancel", "Cancel", "取消"},
            {"buttonSure", "Sure", "确定"},
            {"quitAppTip", "Do you really want to quit？", "您确定要退出应用吗？"},
            {"windowLimitToast", "Open window limit exceeded", "超出可打开窗口数量限制"},
            {"tokenInvalid", "Login expired. Please login again", "登录过期，请重新登录"},
            {"printHaveTo", "Printed{}", "已打印{}份"},
            {"upgrade.foundNewVersionMsg", "New version {} found \n upgrade now?", "新版本:{} \n是否要升级?"},
            {"errorBreakBounds", "Cannot be less than %d or greater than %d", "不能小于%d或大于%d"},
            {"pageE", "", "页"},
            {"colE", "", "列"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // These are the raw table texts, with {} and %d still unfilled. The expected ones hold
        // Chinese and full-width characters and are decoded as UTF-8, while the keys are plain
        // ASCII.
        EXPECT_EQ(CodegenLoader::load(QStringLiteral("en")).value(QLatin1String(c.key)),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(CodegenLoader::load(QStringLiteral("zh")).value(QLatin1String(c.key)),
                  QString::fromUtf8(c.chinese));
    }
}

TEST(TranslationsTest, FillsPlaceholdersInOrderAndShowsAMissingKey)
{
    // Each argument takes the next {} from the left. With too few arguments the remaining {} stay
    // as they are, and arguments without a place are dropped.
    EXPECT_EQ(fillPlaceholders(QStringLiteral("{} of {}"), {QStringLiteral("1"), QStringLiteral("3")}),
              QStringLiteral("1 of 3"));
    EXPECT_EQ(fillPlaceholders(QStringLiteral("{} and {}"), {QStringLiteral("a")}),
              QStringLiteral("a and {}"));
    EXPECT_EQ(fillPlaceholders(QStringLiteral("none"), {QStringLiteral("x")}), QStringLiteral("none"));
    // An argument holding "{}" is not filled again.
    EXPECT_EQ(fillPlaceholders(QStringLiteral("{}{}"), {QStringLiteral("{}"), QStringLiteral("b")}),
              QStringLiteral("{}b"));
    // tr reads the current locale, so it is set before the lookups; "Printed{}" filled with 5 then
    // gives "Printed5".
    Translations::instance().setLocale(QStringLiteral("en"));
    EXPECT_EQ(tr("printHaveTo", {QStringLiteral("5")}), QStringLiteral("Printed5"));
    EXPECT_EQ(tr("no.such.key"), QStringLiteral("no.such.key"));
}

// Gives each test its own preference file in a temporary directory, so that stored settings
// neither leak between tests nor touch the user's own.
class LangUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // place for its file.
        ASSERT_TRUE(m_dir.isValid());
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
    }

    void TearDown() override
    {
        SystemLocale::setOverride({});
        // Closed here because m_dir is destroyed after TearDown and removes the directory together
        // with the file.
        SpUtils::close();
        Translations::instance().setLocale(QStringLiteral("en"));
        LangUtil::setLanguage(QStringLiteral("system"));
    }

    QTemporaryDir m_dir;
};

TEST_F(LangUtilTest, FirstStartFollowsTheSystem)
{
    struct Case
    {
        const char* system;
        bool chinese;
        const char* header;
        const char* region;
    };

    // Only the language part decides between the tables: zh_TW reads as Chinese with the header
    // "zh-cn", and de_DE falls back to English. The region is taken from behind the "_" whatever
    // the language, so these two still give TW and DE.
    const Case cases[] = {
            {"zh_CN", true, "zh-cn", "CN"},
            {"en_GB", false, "en", "GB"},
            {"zh_TW", true, "zh-cn", "TW"},
            {"de_DE", false, "en", "DE"},
            // No "_": the region defaults to China.
            {"en", false, "en", "CN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // Makes every row a first start. Otherwise the "system" stored by the row before would
        // satisfy the check that init writes it.
        SpUtils::prefs().remove(QStringLiteral("Language"));
        SystemLocale::setOverride(QString::fromLatin1(c.system));
        LangUtil::init();
        EXPECT_EQ(SpUtils::prefs().value(QStringLiteral("Language")).toString(), QStringLiteral("system"));
        EXPECT_EQ(LangUtil::isChinese(), c.chinese);
        EXPECT_EQ(LangUtil::langHeader(), QLatin1String(c.header));
        EXPECT_EQ(LangUtil::region(), QLatin1String(c.region));
        EXPECT_EQ(tr("home.title"), c.chinese ? QStringLiteral("主页") : QStringLiteral("Home"));
        // This names the setting, not the language it leads to, hence "Auto" rather than
        // "English".
        EXPECT_EQ(LangUtil::currentLanguage(),
                  c.chinese ? QStringLiteral("跟随系统") : QStringLiteral("Auto"));
    }
}

TEST_F(LangUtilTest, SwitchingToChineseRetranslatesAnOpenPageAndKeepsTheRegion)
{
    SystemLocale::setOverride(QStringLiteral("en_US"));
    LangUtil::init();
    test::ShellWindow shell;
    auto* page = new HomePagePlaceholder(&shell.window);
    page->show();
    auto* title = page->findChild<QLabel*>(QStringLiteral("homeTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Orvelle"));
    // The English text is empty on purpose, and tr must return it as such. Only a key absent from
    // the table is shown as the key.
    EXPECT_EQ(tr("pageE"), QString());

    LangUtil::setLanguage(QStringLiteral("zh_CN"));
    EXPECT_EQ(SpUtils::prefs().value(QStringLiteral("Language")).toString(), QStringLiteral("zh_CN"));
    // The label was created in English and is neither rebuilt nor shown again, so the new text can
    // only come from the open page being retranslated.
    EXPECT_EQ(title->text(), QStringLiteral("Orvelle标签"));
    EXPECT_EQ(tr("pageE"), QStringLiteral("页"));
    EXPECT_EQ(LangUtil::langHeader(), QStringLiteral("zh-cn"));
    EXPECT_TRUE(LangUtil::isChinese());
    // The region still comes from the system's en_US; taken from the chosen zh_CN it would be CN.
    EXPECT_EQ(LangUtil::region(), QStringLiteral("US"));
    EXPECT_EQ(LangUtil::currentLanguage(), QStringLiteral("中文"));

    LangUtil::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(title->text(), QStringLiteral("Orvelle"));
    EXPECT_FALSE(LangUtil::isChinese());
}

TEST_F(LangUtilTest, AnUnknownStoredSettingBehavesAsEnglishAndStaysStored)
{
    SystemLocale::setOverride(QStringLiteral("zh_CN"));
    // Stored before init, which reads it. As the value is not "system", the Chinese system locale
    // has no say, and unlike on a first start init must not write over it.
    SpUtils::prefs().setValue(QStringLiteral("Language"), QStringLiteral("fr"));
    LangUtil::init();
    EXPECT_FALSE(LangUtil::isChinese());
    EXPECT_EQ(LangUtil::currentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(SpUtils::prefs().value(QStringLiteral("Language")).toString(), QStringLiteral("fr"));
}

} // namespace
} // namespace orv
