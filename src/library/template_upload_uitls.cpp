/*
 * Carries a template from the upload or share action to its final message. Sharing goes straight
 * to handleUploadTemplate, while uploading may first pass through a location dialog and a category
 * dialog, depending on the user's role. Every path ends in showOutcome. The steps are
 * asynchronous, so each callback copies the template and holds the context widget in a guarded
 * pointer, which turns null if the widget goes away in between.
 */
#include "library/template_upload_uitls.h"

#include "cloud/role.h"
#include "cloud/share_code_manager.h"
#include "cloud/template_request.h"
#include "library/cloud_library_actions.h"
#include "library/public_template_page.h"
#include "library/public_template_type_dialog.h"
#include "shell/alert_dialog.h"
#include "shell/application.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace orv::TemplateUploadUitls {

namespace {

using Outcome = TemplateUploadResult::Outcome;

// Without a user, a role or a role id the answer is no, and selectUploadTemplateType then uploads
// to the private library without asking.
bool choosesLocation()
{
    const std::optional<UserModel>& user = Application::state().user;
    if (!user || !user->role || !user->role->roleId)
        return false;
    const QString& role = *user->role->roleId;
    return role == QLatin1String(kAdminRoleId) || role == QLatin1String(kVendorAdminRoleId);
}

// The label is a translation key and the icon a file name under the image resources. The button
// has no parent until the caller's layout adopts it.
QToolButton* tile(const char* objectName, const char* icon, const char* label)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(objectName));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(icon)));
    button->setIconSize(QSize(40, 40));
    button->setText(orv::tr(label));
    button->setFixedWidth(140);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The groups come by value because the dialog's callback needs them after this function has
// returned. An empty list ends here, which also makes group index 0 valid below.
void selectPublicTemplateType(QWidget* context, const TemplateSet& set, std::vector<ListGroupEntity> groups)
{
    if (groups.empty()) {
        toast(context, orv::tr("msgFailGetTemplate"), kToastError);
        return;
    }
    // Each upload keeps its own choice from the dialog to its registration.
    auto chosen = std::make_shared<std::pair<int, int>>(0, 0);
    auto* chooser = new PublicTemplateTypeDialog(groups, [chosen](int group, int type) {
        *chosen = {group, type};
    });
    const QPointer<QWidget> guard(context);
    AlertOptions options;
    options.rightButtonCallBack = [guard, set, groups, chosen] {
        const ListGroupEntity& group = groups.at(std::size_t(chosen->first));
        const int type = chosen->second;
        // The sub-list is optional and may be shorter than the index, so both are checked before
        // the type is read. For a group with two types, indexes 0 and 1 pass and 2 ends in the
        // toast.
        if (!group.subList || type < 0 || std::size_t(type) >= group.subList->size()) {
            // A group without types has no place to register a template.
            toast(guard, orv::tr("selectUploadCategory"), kToastError);
            return;
        }
        // The server ids are looked up only now, from the same list the chooser was built with, so
        // the indexes still match.
        handleUploadTemplate(guard,
                             set,
                             TemplateUploadLocation::Public,
                             PublicCategory{group.id, group.subList->at(std::size_t(type)).id});
    };
    // The chooser has its own side margins and the alert's full width.
    options.childPadding = QMargins(0, 20, 0, 20);
    showAlertDialog(context, orv::tr("selectUploadCategory"), chooser, options);
}

void chooseCategory(QWidget* context, const TemplateSet& set)
{
    // A list fetched earlier opens the dialog at once, without a request.
    if (const auto& cached = PublicTemplatePage::groupCache()) {
        selectPublicTemplateType(context, set, *cached);
        return;
    }
    const QPointer<QWidget> guard(context);
    TemplateRequest::getPublicTemplateGroups(
            [guard, set](std::vector<ListGroupEntity> groups) {
                // An empty answer is not cached, so the next attempt asks again. The copy into the
                // cache must come before the list is moved into the dialog.
                if (!groups.empty())
                    PublicTemplatePage::groupCache() = groups;
                selectPublicTemplateType(guard, set, std::move(groups));
            },
            [guard](int, const QString& message) { toast(guard, message, kToastError); });
}

void showOutcome(QWidget* context, TemplateUploadLocation location, const TemplateUploadResult& result)
{
    // With no default branch, a compiler can warn when a new outcome is not handled here.
    switch (result.outcome) {
    case Outcome::Registered:
        toast(context, orv::tr("warnUpSucceed"), kToastSuccess);
        return;
    case Outcome::Shared:
        // The pop-up needs the code and name from the result, and the uploaded copy, not the
        // template the user started from, is what gets saved.
        CloudLibraryActions::showShareCodePop(context, result.copy.name, result.shareCode);
        ShareCodeManager::saveSharedFromMe(result.copy);
        return;
    case Outcome::PicturesFailed:
        toast(context, orv::tr("uploadFilePicFail"), kToastError);
        return;
    case Outcome::FileFailed:
        toast(context, orv::tr("warnUpFail") + QString::fromUtf8("，error=") + result.error, kToastError);
        return;
    case Outcome::Refused:
        // A refused share shows the error alone; for the two libraries the general failure text
        // goes in front of it.
        if (location == TemplateUploadLocation::Share)
            toast(context, result.error, kToastError);
        else
            toast(context, orv::tr("warnUpFail") + QString::fromUtf8("，") + result.error, kToastError);
        return;
    case Outcome::NoShareCode:
        toast(context, orv::tr("shareCodeMissing"), kToastError);
        return;
    }
}

} // namespace

void selectUploadTemplateType(QWidget* context, const TemplateSet& set)
{
    if (!choosesLocation()) {
        handleUploadTemplate(context, set, TemplateUploadLocation::Private);
        return;
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    QToolButton* personal = tile("uploadPrivate", "ic_template_private.svg", "personalTemplate");
    QToolButton* shared = tile("uploadPublic", "ic_template_public.svg", "fragmentTemplatePub");
    layout->addStretch(1);
    layout->addWidget(personal);
    layout->addStretch(1);
    layout->addWidget(shared);
    layout->addStretch(1);
    AlertOptions options;
    // The two tiles are the answer, so the dialog needs no confirm button and each click closes
    // it.
    options.showBottomButtons = false;
    const DialogHandle handle = showAlertDialog(context, orv::tr("selectUploadLocation"), row, options);
    const QPointer<QWidget> guard(context);
    // The template is captured by value, since the caller's reference may be gone by the time of
    // the click. Using the button as the connection's context ends the connection with it.
    QObject::connect(personal, &QToolButton::clicked, personal, [handle, guard, set] {
        handle.close();
        handleUploadTemplate(guard, set, TemplateUploadLocation::Private);
    });
    QObject::connect(shared, &QToolButton::clicked, shared, [handle, guard, set] {
        // The location dialog closes before the category dialog or its request begins.
        handle.close();
        chooseCategory(guard, set);
    });
}

void handleUploadTemplate(QWidget* context,
                          const TemplateSet& set,
                          TemplateUploadLocation location,
                          std::optional<PublicCategory> category)
{
    const QPointer<QWidget> guard(context);
    // Shared by every copy of the callback, so the overlay goes the moment the upload ends.
    auto loading = std::make_shared<std::unique_ptr<LoadingGuard>>(std::make_unique<LoadingGuard>(context));
    TemplateUtils::uploadTemplate(
            set, location, category, [guard, location, loading](TemplateUploadResult result) {
                // Resets the inner pointer, so the overlay ends even while other copies of the
                // callback exist, and before the toast or pop-up appears.
                loading->reset();
                showOutcome(guard, location, result);
            });
}

LibraryActions::Hooks libraryHooks()
{
    LibraryActions::Hooks hooks;
    hooks.share = [](QWidget* context, const TemplateSet& set) {
        // A share has a fixed target, so no role check or dialog comes first.
        handleUploadTemplate(context, set, TemplateUploadLocation::Share);
    };
    hooks.upload = [](QWidget* context, const TemplateSet& set) { selectUploadTemplateType(context, set); };
    return hooks;
}

} // namespace orv::TemplateUploadUitls
