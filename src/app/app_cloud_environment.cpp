/*
 * Answers the cloud client's questions from the program's current state, keeping no copy of its
 * own. Language, region and translation fall back to the base class when the program has no value;
 * the vendor and app ids are left unset instead.
 */
#include "app/app_cloud_environment.h"

#include "shell/application.h"
#include "shell/lang_util.h"
#include "shell/translations.h"

#include <stdexcept>

namespace orv {

QString AppCloudEnvironment::httpLanguage() const
{
    const QString header = LangUtil::langHeader();
    return header.isEmpty() ? CloudEnvironment::httpLanguage() : header;
}

QString AppCloudEnvironment::region() const
{
    const QString region = LangUtil::region();
    return region.isEmpty() ? CloudEnvironment::region() : region;
}

// The id in the running state wins over the stored configuration; an empty string counts as no id
// in both.
std::optional<QString> AppCloudEnvironment::vendorId() const
{
    const AppState& state = Application::state();
    if (state.vendorId && !state.vendorId->isEmpty())
        return state.vendorId;
    // The stored configuration of an earlier run, until the service has sent this run's.
    if (state.pConfig && state.pConfig->is_object()) {
        // The type is tested before the read, because get throws on a value that is not a string.
        const auto it = state.pConfig->find("vendorId");
        if (it != state.pConfig->end() && it->is_string() && !it->get<std::string>().empty())
            return QString::fromStdString(it->get<std::string>());
    }
    return std::nullopt;
}

QString AppCloudEnvironment::translate(const QString& key) const
{
    // A text equal to its key counts as untranslated.
    const QString text = orv::tr(key);
    return text == key ? CloudEnvironment::translate(key) : text;
}

std::optional<QString> AppCloudEnvironment::appId() const
{
    // Turns the exception into an unset id, so a caller need not catch it.
    try {
        return Application::getAppId();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

QString AppCloudEnvironment::appChannel() const
{
    return Application::state().channel;
}

bool AppCloudEnvironment::productBuild() const
{
    return Application::state().isProduct;
}

} // namespace orv
