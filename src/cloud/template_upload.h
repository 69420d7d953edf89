#pragma once

#include "model/template_set.h"

#include <QString>

#include <functional>
#include <optional>

namespace orv {

/// Where an uploaded template goes: the signed-in user's private library, the public library
/// (administrators), or a share code.
enum class TemplateUploadLocation
{
    Private,
    Public,
    Share,
};

/// A public-library category by the ids the service knows it by.
struct PublicCategory
{
    int group = 0;
    int type = 0;
};

/// How an upload ended. The pages show a toast per outcome; nothing is undone (objects already put stay).
struct TemplateUploadResult
{
    enum class Outcome
    {
        /// Registered in the private or public library.
        Registered,
        /// A share code was issued (`shareCode`).
        Shared,
        /// A picture or the thumbnail was not stored, or no upload token could be had.
        PicturesFailed,
        /// The template file could not be written or stored (`error`).
        FileFailed,
        /// The service refused the registration or the share code (`error` holds its message).
        Refused,
        /// The service accepted the share but sent no code.
        NoShareCode,
    };

    Outcome outcome = Outcome::Registered;
    QString error;
    QString shareCode;
    /// The uploaded copy under its new id, its pictures and thumbnail rewritten to public addresses.
    TemplateSet copy;
};

namespace TemplateUtils {

/// Puts the local pictures of the first page's image, logo and background elements (those whose first
/// content names an existing file inside the program's folders) and the set's local thumbnail, the
/// thumbnail under `thumbnailKey`, and rewrites each stored one to its public address. `done` gets true
/// when every put succeeded, with the set as rewritten so far. Keys: "thumbnail_" + the set's name made
/// safe + (now in ms + i) + ".png", never equal to `thumbnailKey`.
void uploadTemplateResources(TemplateSet set,
                             const QString& thumbnailKey,
                             std::function<void(bool uploaded, TemplateSet set)> done);

/// Writes the set's template file for upload into its own folder, as id + "_" + name + ".vtemplate" with
/// the name made safe, replacing an earlier one. Answers the absolute path, or absent when it could not
/// be written.
[[nodiscard]] std::optional<QString> saveTemplate2File(const TemplateSet& set);

/// Uploads a copy of `set` (pages read) under the id now in ms: its pictures and thumbnail, then its
/// template file, then registers the file's public address at `location` (`category` for the public
/// library). The local set and its files stay as they are. `done` runs once, on the UI thread.
void uploadTemplate(const TemplateSet& set,
                    TemplateUploadLocation location,
                    std::optional<PublicCategory> category,
                    std::function<void(TemplateUploadResult)> done);

} // namespace TemplateUtils

} // namespace orv
