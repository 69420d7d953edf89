#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace orv {

/// What the cloud client needs of the application shell: the language and region headers, the vendor of
/// the stored desktop configuration, connectivity, translated messages and the application id. The shell
/// installs its own at start-up; until then (and in tests) the defaults answer.
class CloudEnvironment
{
public:
    virtual ~CloudEnvironment() = default;

    /// "zh-cn" for a Chinese interface, else "en".
    [[nodiscard]] virtual QString httpLanguage() const;

    /// The country part of the system locale, taken once at start-up.
    [[nodiscard]] virtual QString region() const;

    /// The vendor id of the stored desktop configuration, when there is one.
    [[nodiscard]] virtual std::optional<QString> vendorId() const;

    /// Whether any network connection is up; chooses the message of a failed request.
    [[nodiscard]] virtual bool networkUp() const;

    /// The text of a translation key in the interface language.
    [[nodiscard]] virtual QString translate(const QString& key) const;

    /// The application id of the running platform; absent where the platform has none.
    [[nodiscard]] virtual std::optional<QString> appId() const;

    /// The distribution channel of this build.
    [[nodiscard]] virtual QString appChannel() const;

    /// Whether this is a product build (request and reply bodies stay out of the log).
    [[nodiscard]] virtual bool productBuild() const;
};

namespace CloudEnv {

[[nodiscard]] const CloudEnvironment& get();

/// Installs the shell's environment; null restores the defaults.
void install(std::unique_ptr<CloudEnvironment> environment);

/// "Undefined appId for " + the system's name.
[[nodiscard]] QString undefinedAppIdMessage();

} // namespace CloudEnv

} // namespace orv
