/*
 * Reads and writes upload token records, gives them a local expiry, and decodes the put policy
 * carried inside a token's text. setArrival turns the stated validity into the expireTime that
 * isValid compares with the clock; toJson and fromJson carry that value along with the record.
 * PutPolicy works on the token text alone and needs no record.
 */
#include "cloud/qiniu_token.h"

#include "base/json_read.h"
#include "base/time_utils.h"

#include <QByteArray>
#include <QStringList>

namespace orv {

namespace {

using Json = nlohmann::ordered_json;

constexpr qint64 kDefaultExpiresSeconds = 10;
constexpr qint64 kExpiryMarginMs = 10000;

} // namespace

std::optional<QiNiuToken> QiNiuToken::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    JsonRead::ObjectReader reader(json, "token");
    QiNiuToken token;
    token.SESSIONID = reader.optionalText("SESSIONID");
    token.EXPIRES = reader.optionalText("EXPIRES");
    token.CREATE_TIME = reader.optionalText("CREATE_TIME");
    token.TOKEN = reader.optionalText("TOKEN");
    token.expireTime = reader.optionalInt64("expireTime");
    // The reader remembers a wrong type in any field, so one check after all reads is enough.
    if (!reader.ok())
        return std::nullopt;
    return token;
}

Json QiNiuToken::toJson() const
{
    const auto text = [](const std::optional<QString>& value) {
        return value ? Json(JsonRead::toStd(*value)) : Json(nullptr);
    };
    return Json{{"SESSIONID", text(SESSIONID)},
                {"EXPIRES", text(EXPIRES)},
                {"CREATE_TIME", text(CREATE_TIME)},
                {"TOKEN", text(TOKEN)},
                {"expireTime", expireTime ? Json(*expireTime) : Json(nullptr)}};
}

bool QiNiuToken::isValid() const
{
    // A record without an expireTime counts as expired.
    return expireTime && TimeUtils::currentTimeMillis() < *expireTime;
}

void QiNiuToken::setArrival(qint64 arrivalMs)
{
    bool ok = false;
    qint64 seconds = EXPIRES ? EXPIRES->toLongLong(&ok, 10) : 0;
    // toLongLong accepts surrounding blanks and a sign; the service writes plain digits.
    if (!ok || EXPIRES->isEmpty() || !EXPIRES->front().isDigit() || !EXPIRES->back().isDigit())
        seconds = kDefaultExpiresSeconds;
    // With "3600" and an arrival at 1000000 this gives 1000000 + 3600000 - 10000 = 4590000.
    expireTime = arrivalMs + seconds * 1000 - kExpiryMarginMs;
}

std::optional<PutPolicy> PutPolicy::fromToken(const QString& token)
{
    // A colon inside the scope does not disturb the split, as the policy is still Base64 here.
    const QStringList parts = token.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
            parts.at(2).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& text = decoded.decoded;
    auto policy = JsonRead::parse(std::string_view(text.constData(), size_t(text.size())));
    if (!policy.ok() || !policy->is_object())
        return std::nullopt;
    JsonRead::ObjectReader reader(*policy, "put policy");
    const QString scope = reader.requiredText("scope");
    const std::optional<qint64> deadline = reader.optionalInt64("deadline");
    if (!reader.ok())
        return std::nullopt;
    PutPolicy result;
    // Both "photos" and "photos:cat.png" give "photos"; ":cat.png" gives an empty bucket and is
    // refused below.
    result.bucket = scope.section(QLatin1Char(':'), 0, 0);
    result.deadline = deadline;
    if (result.bucket.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace orv
