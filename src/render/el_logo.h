#pragma once

#include <QString>

#include <optional>

namespace orv {

/// The logo element's picture lookup.
class ElLogo
{
public:
    /// The local path of a logo: a remote material's cached copy when it exists, a program path unchanged,
    /// any other path when its file exists; absent otherwise.
    [[nodiscard]] static std::optional<QString> handleMaterialClick(const QString& path);
};

} // namespace orv
