/*
 * Runs the update check and turns its outcome into a toast, a dialog or just a log line, depending
 * on who asked. checkNewVersion returns a future at once and completes it from the check's
 * callback, after any message has been raised. It shares one stored value with the dialog: the
 * last version found, with a suffix once the user has chosen to ignore it. The dialog's ignore
 * button writes that suffix and the next background check compares against it.
 */
#include "shell/upgrade_util.h"

#include "base/log.h"
#include "cloud/update_check.h"
#include "platform/url_launcher.h"
#include "shell/alert_dialog.h"
#include "shell/application.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/sp_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace orv::UpgradeUtil {

namespace {

constexpr auto kIgnored = "@IGNORE";

QPushButton* button(const char* objectName, const char* key)
{
    auto* pushButton = new QPushButton(orv::tr(key));
    pushButton->setObjectName(QLatin1String(objectName));
    pushButton->setCursor(Qt::PointingHandCursor);
    return pushButton;
}

} // namespace

void showUpdateDialog(QWidget* context, const UpdateItem& item)
{
    // Start-up can check twice (the stored and the fetched vendor configuration); one dialog is enough.
    static QPointer<ModalLayer> open;
    // The pointer turns null when the layer is destroyed; the visibility test also lets a new
    // dialog open while a hidden layer still exists.
    if (open && open->isVisible())
        return;
    auto* body = new QWidget;
    body->setMinimumHeight(160);
    auto* column = new QVBoxLayout(body);
    auto* message =
            new QLabel(orv::tr("upgrade.foundNewVersionMsg", {item.displayVersion}) + QLatin1Char('\n'));
    message->setObjectName(QStringLiteral("upgradeMessage"));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("font-size: 16px; color: #1A1A1A;"));
    column->addWidget(message);
    auto* link = new QLabel(item.link.toString());
    link->setObjectName(QStringLiteral("upgradeLink"));
    link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    link->setVisible(item.link.isValid());
    column->addWidget(link);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    QPushButton* cancel = button("upgradeCancel", "upgrade.cancel");
    QPushButton* ignore = button("upgradeIgnore", "upgrade.ignore");
    QPushButton* upgrade = button("upgradeUpgrade", "upgrade.upgrade");
    // Without a link there is nothing to open.
    upgrade->setEnabled(item.link.isValid());
    row->addWidget(cancel);
    row->addWidget(ignore);
    row->addStretch(1);
    row->addWidget(upgrade);
    column->addLayout(row);

    AlertOptions options;
    // The body brings its own row of three buttons, so the dialog's standard ones are turned off.
    options.showBottomButtons = false;
    const DialogHandle handle =
            showAlertDialog(context, orv::tr("upgrade.newVersionAvailable"), body, options);
    open = handle.layer;
    // The handlers run after this function has returned, when the item reference may be gone, so
    // they keep copies.
    const QString version = item.version;
    const QUrl address = item.link;
    QObject::connect(cancel, &QPushButton::clicked, cancel, [handle] { handle.close(); });
    QObject::connect(ignore, &QPushButton::clicked, ignore, [handle, version] {
        // Replaces the plain version saved by checkNewVersion. Cancel leaves the plain one, so a
        // later background check offers the release again.
        SpUtils::saveNewAppVersionFound(version + QLatin1String(kIgnored));
        handle.close(QStringLiteral("skip"));
    });
    QObject::connect(upgrade, &QPushButton::clicked, upgrade, [handle, address] {
        handle.close(QStringLiteral("upgrade"));
        UrlLauncher::launch(address.toString());
    });
}

QFuture<bool> checkNewVersion(QWidget* context, bool background)
{
    // A QPromise cannot be copied; holding it by shared pointer lets the callback that captures it
    // be copied.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    // Turns null if the widget is destroyed while the check is running, where a raw pointer would
    // dangle.
    const QPointer<QWidget> guard(context);
    auto loading = std::make_shared<std::unique_ptr<LoadingGuard>>();
    if (!background)
        *loading = std::make_unique<LoadingGuard>(context, orv::tr("upgrade.checkNewVersionMsg"));
    UpdateCheck::check(
            Application::getVersion(), [promise, guard, background, loading](UpdateCheckResult result) {
                // Resets the inner pointer, which ends the progress display before a toast or
                // dialog appears. In a background check it is already null and nothing happens.
                loading->reset();
                bool read = true;
                switch (result.status) {
                case UpdateCheckResult::Status::Failed:
                    jLog(QStringLiteral("update check failed: ") + result.message);
                    if (!background)
                        toast(guard, orv::tr("upgrade.checkFailed", {result.message}), kToastError);
                    read = false;
                    break;
                case UpdateCheckResult::Status::UpToDate:
                    if (!background)
                        toast(guard, orv::tr("upgrade.currentIsLatestVersion"), kToastInfo);
                    break;
                case UpdateCheckResult::Status::NewVersion: {
                    const QString version = result.item.version;
                    // The comparison covers one exact version: a stored "2.1.0@IGNORE" silences
                    // 2.1.0, but 2.2.0 is still announced. A requested check skips this test and
                    // shows an ignored release too.
                    if (background && SpUtils::getNewAppVersionFound() == version + QLatin1String(kIgnored)) {
                        jLog(QStringLiteral("版本") + version
                             + QStringLiteral("已被用户选择\"跳过此版本\"，不再主动提示升级"));
                        break;
                    }
                    SpUtils::saveNewAppVersionFound(version);
                    showUpdateDialog(guard, result.item);
                    break;
                }
                }
                // All outcomes reach this point, the ignored release included, so whoever waits on
                // the future gets an answer. The result must be added before finish, which closes
                // the promise.
                promise->addResult(read);
                promise->finish();
            });
    return future;
}

} // namespace orv::UpgradeUtil
