/*
 * Checks how a share code is cut out of pasted text, how the codes created here are remembered,
 * and which service replies count as a code. The manager is used through static calls, so its
 * history is state shared between tests, and the fixture resets it around each one. Codes given to
 * `setShareCode` go into that history and into the preferences file, from which `init` loads them
 * after a restart. `extractCode` consults the history to tell one's own code from a foreign one.
 */
#include "cloud/share_code_manager.h"

#include "store/sp_utils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Extraction = ShareCodeManager::Extraction;

// 32 characters, the one length accepted between the outer signs.
const QString kCode = QStringLiteral("0123456789abcdef0123456789abcdef");

class ShareCodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The preferences live in the temporary folder, so each test begins with an empty stored
        // history.
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        ShareCodeManager::resetForTests();
    }

    void TearDown() override
    {
        ShareCodeManager::resetForTests();
        SpUtils::close();
    }

    QTemporaryDir m_dir;
};

TEST_F(ShareCodeTest, TheCodeIsWhatStandsExactlyBetweenTheFirstAndTheLastPrinterSign)
{
    const QString p = ShareCodeManager::printerSign();
    // The sign takes two UTF-16 units. From the start of one sign to the start of the next is
    // therefore 2 + 32 = 34 units when a code stands between them, which is the distance the case
    // names count.
    ASSERT_EQ(p.size(), 2) << "one sign, two code units";
    const QString mine = QStringLiteral("ffffffffffffffffffffffffffffffff");
    ShareCodeManager::setShareCode(mine);
    // 15 characters, so that half + sign + half gives 15 + 2 + 15 = 32 units. The sign in the
    // middle then counts as part of the code.
    const QString half = QStringLiteral("0123456789abcde");

    const struct
    {
        const char* name;
        QString text;
        Extraction kind;
        QString code;
    } cases[] = {
            {"no sign", kCode, Extraction::Malformed, {}},
            {"one sign", p + kCode, Extraction::Malformed, {}},
            {"two signs, a whole share text around them",
             QString::fromUtf8("【Box】,Copied\n") + p + kCode + p
                     + QString::fromUtf8("，\n Open 👉 Orvelle APP👈"),
             Extraction::Code,
             kCode},
            {"distance 33 (31 units between)", p + kCode.left(31) + p, Extraction::Malformed, {}},
            {"distance 34 (32 units between)", p + kCode + p, Extraction::Code, kCode},
            {"distance 35 (33 units between)", p + kCode + QLatin1Char('x') + p, Extraction::Malformed, {}},
            {"three signs, first and last 34 apart",
             p + half + p + half + p,
             Extraction::Code,
             half + p + half},
            {"three signs, the last further",
             p + kCode + p + QStringLiteral("tail") + p,
             Extraction::Malformed,
             {}},
            {"one's own code", QStringLiteral("look ") + p + mine + p, Extraction::OwnCode, mine},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShareCodeManager::ExtractedCode found = ShareCodeManager::extractCode(c.text);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.code, c.code);
    }
}

TEST_F(ShareCodeTest, TheHistoryGrowsWithoutDuplicatesAndSurvivesARestart)
{
    ShareCodeManager::setShareCode(QStringLiteral("a"));
    ShareCodeManager::setShareCode(QStringLiteral("b"));
    // Adding "a" again neither repeats it nor moves it behind "b".
    ShareCodeManager::setShareCode(QStringLiteral("a"));
    EXPECT_EQ(ShareCodeManager::history(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(SpUtils::getShareList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // The next run loads it; a code created there and pasted later is one's own.
    ShareCodeManager::resetForTests();
    // The reset has emptied only the memory, not the preferences, so this has to bring both codes
    // back in their old order.
    ShareCodeManager::init();
    EXPECT_EQ(ShareCodeManager::history(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ShareCodeManager::init();
    EXPECT_EQ(ShareCodeManager::history().size(), 2) << "loading again adds nothing";
    ShareCodeManager::setShareCode(kCode);
    const QString p = ShareCodeManager::printerSign();
    EXPECT_EQ(ShareCodeManager::extractCode(p + kCode + p).kind, Extraction::OwnCode);
}

TEST(ShareCodeReplyTest, ACodeIsATextOrANumber)
{
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(ShareCodeManager::codeFromReply(Json("abc")), QStringLiteral("abc"));
    EXPECT_EQ(ShareCodeManager::codeFromReply(Json(123)), QStringLiteral("123"));
    // Null, an empty text, containers, a fraction and a boolean give no code; of the numbers
    // tried, only the whole one does.
    for (const Json& none : {Json(nullptr), Json(""), Json::object(), Json::array(), Json(1.5), Json(true)})
        EXPECT_FALSE(ShareCodeManager::codeFromReply(none)) << none.dump();
}

} // namespace
} // namespace orv
