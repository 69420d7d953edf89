#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// An upload token as the token service issues it, with the local expiry the program gives it.
class QiNiuToken
{
public:
    std::optional<QString> SESSIONID;
    /// Validity in seconds, as decimal digits.
    std::optional<QString> EXPIRES;
    std::optional<QString> CREATE_TIME;
    /// The token object storage checks.
    std::optional<QString> TOKEN;
    /// Milliseconds since the epoch; set by the program, never by the service.
    std::optional<qint64> expireTime;

    /// Each key is optional; a key holding another type (a number where a text belongs) refuses the record.
    [[nodiscard]] static std::optional<QiNiuToken> fromJson(const nlohmann::ordered_json& json);
    /// All five keys in table order, null when empty.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    /// True while the clock is strictly before `expireTime`.
    [[nodiscard]] bool isValid() const;

    /// Sets `expireTime` from the arrival time: `EXPIRES` seconds (10 when it is no decimal integer) less a
    /// 10 s margin, so a token whose validity cannot be read is never reused.
    void setArrival(qint64 arrivalMs);
};

/// What a token's put policy says: the bucket it may write and until when.
struct PutPolicy
{
    QString bucket;
    /// Seconds since the epoch; absent when the policy sets none.
    std::optional<qint64> deadline;

    /// Reads the policy from the token text "access key:signature:policy", the policy being URL-safe Base64
    /// of JSON whose "scope" is "bucket" or "bucket:key". Absent when the token is not of that form.
    [[nodiscard]] static std::optional<PutPolicy> fromToken(const QString& token);
};

} // namespace orv
