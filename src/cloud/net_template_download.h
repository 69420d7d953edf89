#pragma once

#include "model/template_set.h"

#include <QString>

#include <functional>
#include <optional>

namespace orv::TemplateUtils {

/// Downloads a cloud template file and the pictures its first page names into the folder of a new local set
/// `newId`, then calls `done` once on the UI thread: with the set (not stored in the catalogue; its pictures
/// point at the downloaded copies), or with nothing when the file or any picture could not be had.
void downloadNetTemplate(const QString& address,
                         qint64 newId,
                         std::function<void(std::optional<TemplateSet>)> done);

} // namespace orv::TemplateUtils
