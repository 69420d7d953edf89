#pragma once

#include "cloud/template_upload.h"
#include "library/library_actions.h"
#include "model/template_set.h"

#include <optional>

class QWidget;

namespace orv {

/// The upload and share entries of the local library's cards and menus: the target and category choices,
/// the upload itself under the loading overlay, and the toast or share-code pop-up it ends in.
namespace TemplateUploadUitls {

/// Administrators choose the private or the public library (then a category); everybody else uploads to
/// the private library at once.
void selectUploadTemplateType(QWidget* context, const TemplateSet& set);

/// Uploads a copy of `set` (pages read) to `location`; the public library needs `category`. A share ends in
/// the share-code pop-up and a copy kept as shared from me.
void handleUploadTemplate(QWidget* context,
                          const TemplateSet& set,
                          TemplateUploadLocation location,
                          std::optional<PublicCategory> category = std::nullopt);

/// The library's share and upload actions, as start-up installs them (print left unset).
[[nodiscard]] LibraryActions::Hooks libraryHooks();

} // namespace TemplateUploadUitls

} // namespace orv
