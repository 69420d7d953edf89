#pragma once

#include <QFuture>

class QWidget;

namespace orv {

struct UpdateItem;

/// The update check as the user meets it: the main page runs it in the background once the vendor's
/// configuration has arrived, the settings page's version entry on request (through
/// `AppMethodChannel::upgrade`). It only tells: a newer release shows "upgrade.newVersionAvailable" with
/// the release's https link, which "upgrade" opens in the browser; nothing is downloaded or run.
namespace UpgradeUtil {

/// Reads the update feed and compares its newest release with the running version. A background check
/// stays silent unless it finds a release the user has not chosen to ignore; a requested one shows its
/// progress, "upgrade.currentIsLatestVersion" or the failure. True when the feed was read, false when the
/// check failed.
[[nodiscard]] QFuture<bool> checkNewVersion(QWidget* context, bool background);

/// The dialog of a newer release: cancel, ignore (remembered under "NewAppVersion" as the version followed
/// by "@IGNORE", so background checks stay silent for it) and upgrade (opens the link).
void showUpdateDialog(QWidget* context, const UpdateItem& item);

} // namespace UpgradeUtil

} // namespace orv
