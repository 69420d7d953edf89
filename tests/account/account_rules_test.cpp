/*
 * Table-driven checks of the account rules as plain functions: which texts count as a mobile
 * number or an e-mail address, the Base64 text of a string, and the name shown for a user. Each
 * table row holds an input and its expected result, and a loop runs the rows one by one. The
 * expectations are non-fatal, so one failing row does not hide the rows after it.
 */
#include "account/account_rules.h"

#include "cloud/user_model.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(AccountRulesTest, PhoneAndEmailRules)
{
    struct Case
    {
        const char* text;
        bool phone;
        bool email;
    };

    // Mobile numbers are 11 digits starting 13 to 19; e-mail addresses need a dot after the at sign.
    const Case cases[] = {
            {"13812345678", true, false},
            {"19900000000", true, false},
            {"12812345678", false, false},  // second digit 2
            {"1381234567", false, false},   // 10 digits
            {"138123456789", false, false}, // 12 digits
            {"1381234567a", false, false},
            {"١٣٨١٢٣٤٥٦٧٨", false, false}, // Arabic-Indic digits are no mobile number
            {"ann@example.com", false, true},
            {"ann.lee+labels@mail.example.co", false, true},
            {"ann@example", false, false},
            {"ann@@example.com", false, false},
            {"ann @example.com", false, false},
            {"@example.com", false, false},
            {"", false, false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; for the last row, the empty text, the trace is empty
        // too.
        SCOPED_TRACE(c.text);
        // The digits of the Arabic-Indic row take two bytes each, so the table text has to be read
        // as UTF-8 to arrive as 11 characters. That row then has the right length and fails only
        // because of the kind of digit.
        EXPECT_EQ(AccountRules::isPhone(QString::fromUtf8(c.text)), c.phone);
        EXPECT_EQ(AccountRules::isEmail(QString::fromUtf8(c.text)), c.email);
    }
}

TEST(AccountRulesTest, Base64OfTheUtf8Bytes)
{
    // RFC 4648 test vectors, and a text outside ASCII.
    EXPECT_EQ(AccountRules::encodeBase64(QString()), QString());
    // One byte fills only two Base64 characters, so two padding signs follow; the six bytes of the
    // next case need none.
    EXPECT_EQ(AccountRules::encodeBase64(QStringLiteral("f")), QStringLiteral("Zg=="));
    EXPECT_EQ(AccountRules::encodeBase64(QStringLiteral("foobar")), QStringLiteral("Zm9vYmFy"));
    // Two characters of three UTF-8 bytes each make six bytes, hence eight characters without
    // padding. The plus sign at the end ties the result to the standard alphabet, not the URL-safe
    // one.
    EXPECT_EQ(AccountRules::encodeBase64(QStringLiteral("标签")), QStringLiteral("5qCH562+"));
}

TEST(AccountRulesTest, MaskedDisplayName)
{
    struct Case
    {
        const char* name;
        // Absent and empty are different inputs here: one row passes a present but empty nickname
        // and still expects the account to be shown.
        std::optional<QString> nickname;
        std::optional<QString> username;
        const char* shown;
    };

    const Case cases[] = {
            {"phone account", std::nullopt, QStringLiteral("13812345678"), "138****5678"},
            {"e-mail account shows its local part",
             std::nullopt,
             QStringLiteral("ann.lee@example.com"),
             "ann.lee"},
            {"nickname wins over the account",
             QStringLiteral("Shelf team"),
             QStringLiteral("13812345678"),
             "Shelf team"},
            {"a phone nickname is masked for an e-mail account",
             QStringLiteral("13987654321"),
             QStringLiteral("ann@example.com"),
             "139****4321"},
            {"no dot after the at sign: not shortened, cut at 11",
             std::nullopt,
             QStringLiteral("someone@localhost"),
             "someone@loc..."},
            {"exactly 11 characters show whole", std::nullopt, QStringLiteral("abcdefghijk"), "abcdefghijk"},
            {"12 characters show 11 and dots",
             std::nullopt,
             QStringLiteral("abcdefghijkl"),
             "abcdefghijk..."},
            {"a long local part is cut too",
             std::nullopt,
             QStringLiteral("averyverylongname@example.com"),
             "averyverylo..."},
            {"an empty nickname falls back to the account",
             QString(),
             QStringLiteral("13812345678"),
             "138****5678"},
            {"nothing known", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserModel user;
        user.nickname = c.nickname;
        user.username = c.username;
        EXPECT_EQ(AccountRules::shortened(AccountRules::displayName(user)), QString::fromUtf8(c.shown));
    }
}

} // namespace
} // namespace orv
