/*
 * Carries out what can be done with a listed template set: opening, deleting, printing, sharing
 * and uploading. Apart from opening, an action is first refused if the set is open in the editor;
 * sharing and uploading then require a login. Only after that are the pages decoded and the whole
 * set passed on, by event to the editor or through the hooks given to setHooks.
 */
#include "library/library_actions.h"

#include "base/async.h"
#include "base/event_bus.h"
#include "base/log.h"
#include "shell/alert_dialog.h"
#include "shell/app_events.h"
#include "shell/application.h"
#include "shell/main_page.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"
#include "store/template_db_helper.h"

#include <QPointer>
#include <QtConcurrent>

namespace orv::LibraryActions {
namespace {

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

// Returns true when the action must stop, in which case the user has already been told why;
// callers simply return.
bool refusedWhileOpen(QWidget* context, const TemplateSet& set)
{
    if (!MainPage::isOpen(set.id))
        return false;
    showEditHint(context);
    return true;
}

// A listed set carries its pages undecoded; whoever opens, prints or uploads it gets them read.
std::optional<TemplateSet> withPages(const TemplateSet& set)
{
    // Decoding works on a copy, so the caller's listed set stays light and unchanged.
    TemplateSet whole = set;
    if (Status decoded = TemplateDbHelper::decodePages(whole); !decoded) {
        jLog(QStringLiteral("cannot read the pages of %1: %2").arg(set.id).arg(decoded.error().message));
        toast(nullptr, orv::tr("openFileFail"), kToastError);
        return std::nullopt;
    }
    return whole;
}

void runHook(const std::function<void(QWidget*, const TemplateSet&)>& hook,
             QWidget* context,
             const TemplateSet& set)
{
    // Tested before decoding, so an action without a hook costs nothing.
    if (!hook)
        return;
    if (std::optional<TemplateSet> whole = withPages(set))
        hook(context, *whole);
}

} // namespace

void openTemplate(const TemplateSet& set)
{
    // At the limit, a set that is already open still passes, since it needs no further place.
    if (MainPage::templateSetList().size() >= MainPage::kMaxOpenSets && !MainPage::isOpen(set.id))
        return;
    if (std::optional<TemplateSet> whole = withPages(set))
        EventBusExt::getDefault().fire(TemplateEditEvent{{}, std::move(*whole)});
}

void showEditHint(QWidget* context)
{
    AlertOptions options;
    options.showLeftBottomButtons = false;
    options.rightButtonText = orv::tr("warnPrintKnow");
    showAlertDialog(context, orv::tr("titleHint"), orv::tr("temNeedSave"), options);
}

bool anyOpen(const QList<qint64>& ids)
{
    for (const qint64 id : ids) {
        if (MainPage::isOpen(id))
            return true;
    }
    return false;
}

void clearTemplateCache(qint64 id)
{
    // The index entry goes at once, while the files are deleted on a pool thread so that the
    // window does not wait for the disk. The outcome is not reported.
    SpUtils::removeTemplateIndex(QString::number(id));
    (void)QtConcurrent::run([id] { FileUtils::deleteTemplateDirectory(id); });
}

void deleteTemplate(QWidget* context, const TemplateSet& set, std::function<void()> deleted)
{
    if (refusedWhileOpen(context, set))
        return;
    const QPointer<QWidget> guard(context);
    // The set is only a reference and may be gone by the time the question is answered, so the
    // callback keeps the id alone.
    const qint64 id = set.id;
    AlertOptions options;
    options.rightButtonCallBack = [guard, id, deleted = std::move(deleted)] {
        // The set may have been opened while the question was shown.
        if (MainPage::isOpen(id)) {
            showEditHint(guard);
            return;
        }
        TemplateDbHelper::getInstance().deleteFile(id).then(
                guard ? static_cast<QObject*>(guard.data()) : qApp,
                Async::reported([guard, id, deleted](const Result<int>& result) {
                    if (!result.ok()) {
                        // The row stays, so its files stay too; the list shows it unchanged.
                        jLog(QStringLiteral("delete failed: ") + result.error().message);
                        toast(guard, orv::tr("deleteFail"), kToastError);
                        return;
                    }
                    clearTemplateCache(id);
                    // The callback belongs to the widget's side and is skipped once the widget no
                    // longer exists.
                    if (deleted && guard)
                        deleted();
                }));
    };
    showAlertDialog(context, orv::tr("dialogFeedbackTitleRemind"), orv::tr("deletedTemplateHint"), options);
}

void setHooks(Hooks value)
{
    hooks() = std::move(value);
}

// More than a query: when nobody is signed in, it also asks for the login window. The action is
// not resumed after the login.
bool isLogin()
{
    if (Application::state().user)
        return true;
    EventBusExt::getDefault().fire(ShowLoginEvent{});
    return false;
}

void print(QWidget* context, const TemplateSet& set)
{
    if (refusedWhileOpen(context, set))
        return;
    runHook(hooks().print, context, set);
}

void share(QWidget* context, const TemplateSet& set)
{
    // The open check comes first, so nobody is asked to sign in for an action that would be
    // refused anyway.
    if (refusedWhileOpen(context, set) || !isLogin())
        return;
    runHook(hooks().share, context, set);
}

void upload(QWidget* context, const TemplateSet& set)
{
    if (refusedWhileOpen(context, set) || !isLogin())
        return;
    runHook(hooks().upload, context, set);
}

} // namespace orv::LibraryActions
