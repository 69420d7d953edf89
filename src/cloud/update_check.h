#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orv {

/// One release of the update feed.
struct UpdateItem
{
    /// The version compared with the running one.
    QString version;
    /// The version as the feed shows it to people; `version` when the feed gives none.
    QString displayVersion;
    /// Where the release can be had: an https address, or empty when the feed gives none.
    QUrl link;
};

/// What a check found.
struct UpdateCheckResult
{
    enum class Status
    {
        /// The feed could not be fetched or read (`message` says why).
        Failed,
        /// No release is newer than the running version.
        UpToDate,
        /// `item` is newer than the running version.
        NewVersion,
    };

    Status status = Status::Failed;
    QString message;
    UpdateItem item;
};

/// A notify-only update check: it reads the update feed (an RSS "appcast" whose items carry a version,
/// as the "sparkle:version" element or attribute of their enclosure, and a link) and tells whether a
/// newer version exists. Nothing is downloaded or run; the program updates through the system's package
/// manager or the maker's download page.
namespace UpdateCheck {

/// The feed's https address: the ORV_UPDATE_FEED_URL build option or environment variable (the
/// environment wins); no built-in value.
[[nodiscard]] QUrl feedUrl();

/// Replaces the feed address; tests point it at a local server.
void setFeedUrl(const QUrl& url);

/// Compares two version texts component by component as numbers ("1.10.0" is newer than "1.9.0"; a
/// missing component counts as 0, so "2.0" equals "2.0.0"; a component's text after its digits is
/// ignored). Negative, zero or positive like `a - b`; absent when either holds no number at all.
[[nodiscard]] std::optional<int> compareVersions(const QString& a, const QString& b);

/// True only when `found` is a readable version greater than `current`.
[[nodiscard]] bool isNewer(const QString& found, const QString& current);

/// The feed's newest release by version, absent when it lists none; an error for text that is not XML
/// or not an RSS feed.
[[nodiscard]] Result<std::optional<UpdateItem>> newestItem(const QByteArray& feed);

/// Fetches the feed and compares its newest release with `currentVersion`; `done` runs once, on the UI
/// thread.
void check(const QString& currentVersion, std::function<void(UpdateCheckResult)> done);

} // namespace UpdateCheck

} // namespace orv
