#include "shell/launch_link.h"

#include "platform/url_launcher.h"
#include "shell/application.h"
#include "shell/page_dialog.h"
#include "shell/router.h"
#include "shell/translations.h"

namespace orv::LaunchLink {
namespace {

void openPage(QWidget* context, const char* route, const char* titleKey)
{
    QWidget* page = GlobalRouters::appRouter().build(QString::fromLatin1(route));
    // No page comes back when the route cannot be built; then no empty dialog is opened.
    if (page == nullptr)
        return;
    PageDialogOptions options;
    options.routeName = QString::fromLatin1(route);
    options.titleKey = QString::fromLatin1(titleKey);
    showPageDialog(context, QString(), page, options);
}

} // namespace

void launcher(QWidget* context, const QString& link)
{
    if (link.isEmpty())
        return;
    if (!link.startsWith(u"label://")) {
        UrlLauncher::launch(link);
        return;
    }
    const AppState& app = Application::state();
    if (link == u"label://app/mall") {
        // The shop address comes from the loaded configuration, so a missing configuration or a
        // "mall" entry that is not a string opens nothing.
        if (app.pConfig && app.pConfig->is_object()) {
            const auto it = app.pConfig->find("mall");
            if (it != app.pConfig->end() && it->is_string())
                UrlLauncher::launch(QString::fromStdString(it->get<std::string>()));
        }
    } else if (link == u"label://app/Feedback") {
        if (app.user && app.user->username && !app.user->username->isEmpty())
            openPage(context, kFeedbackRoute, "mineInfoSuggestion");
    } else if (link == u"label://app/Course") {
        openPage(context, kTutorialRoute, "tutorial");
    }
}

} // namespace orv::LaunchLink
