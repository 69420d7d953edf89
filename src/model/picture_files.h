#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orv {

/// How live picture elements find their files. The local store installs its folder rules at start-up;
/// until then a relative path resolves under the documents folder and no material is cached.
struct PictureFiles
{
    /// The absolute path of a stored picture path, or none when it may not be used.
    std::function<std::optional<QString>(const QString& path)> getFile;
    /// The file name of a remote material in the materials folder, or none.
    std::function<std::optional<QString>(const QString& address)> createMaterialFileName;

    static void install(PictureFiles files);
    [[nodiscard]] static const PictureFiles& current();
};

} // namespace orv
