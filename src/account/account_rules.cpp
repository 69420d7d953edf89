/*
 * Pure text rules without shared state; displayName() relies on the same phone and e-mail checks
 * as the forms.
 */
#include "account/account_rules.h"

#include "cloud/user_model.h"

#include <QRegularExpression>

namespace orv::AccountRules {

bool isPhone(const QString& text)
{
    // [0-9] rather than \d: other scripts' digits are no mobile number.
    static const QRegularExpression phone(QStringLiteral("^1[3-9][0-9]{9}$"));
    return phone.match(text).hasMatch();
}

bool isEmail(const QString& text)
{
    static const QRegularExpression email(QStringLiteral(R"(^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$)"));
    return email.match(text).hasMatch();
}

QString encodeBase64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString displayName(const UserModel& user)
{
    // An empty nickname counts as none; with no account name either, the result is empty.
    const bool hasNickname = user.nickname && !user.nickname->isEmpty();
    const QString name = hasNickname ? *user.nickname : user.username.value_or(QString());
    const QString trimmed = name.trimmed();
    // The check guarantees 11 digits, so left(3) keeps positions 0 to 2 and mid(7) keeps 7 to 10.
    if (isPhone(trimmed))
        return trimmed.left(3) + QStringLiteral("****") + trimmed.mid(7);
    if (isEmail(trimmed))
        return trimmed.section(QLatin1Char('@'), 0, 0);
    // Trimming serves only the checks; any other name goes back with its blanks.
    return name;
}

QString shortened(const QString& name)
{
    constexpr qsizetype kMax = 11;
    if (name.size() <= kMax)
        return name;
    // Never split a character outside the basic plane.
    const qsizetype cut = name.at(kMax - 1).isHighSurrogate() ? kMax - 1 : kMax;
    // A name of 12 plain characters becomes 11 plus three dots, so the result can be longer than
    // the name.
    return name.left(cut) + QStringLiteral("...");
}

} // namespace orv::AccountRules
