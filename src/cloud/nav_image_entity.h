#pragma once

#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace orv {

/// One picture entry of a vendor configuration: a logo, a start-screen image or a banner.
class NavImageEntity
{
public:
    /// Address of the picture; empty for an entry still being made.
    QString image;
    std::optional<QString> link;
    std::optional<int> id;
    /// 0 App start screen (also the desktop logo), 1 App banner, 2 HD start screen, 3 HD banner, 4 desktop
    /// banner.
    int type = 0;
    int index = 0;
    bool isEnabled = false;
    QString vendorId;

    /// Not in JSON: the local copy of the picture, and a picture the user picked that is not uploaded yet.
    std::optional<QString> localFile;
    std::optional<QString> pickedPath;

    [[nodiscard]] static std::optional<NavImageEntity> fromJson(const nlohmann::ordered_json& json);
    /// The seven JSON keys, each always present.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    /// The last "/" segment of the address, or the whole address when it has no "/".
    [[nodiscard]] QString getImageName() const;

    /// The local copy under "Velmora/image/splash" when it has been downloaded; absent otherwise.
    [[nodiscard]] std::optional<QString> downloadedCopy() const;

    /// The local copy under "Velmora/image/splash", downloaded once when missing; answers `localFile` when
    /// there is no copy. The caller keeps the answer in `localFile`. A picture once downloaded is not
    /// fetched again, even when the vendor replaces it at the same address.
    [[nodiscard]] QFuture<std::optional<QString>> getDownFile();

    bool operator==(const NavImageEntity&) const = default;
};

/// The body of a batch change of one picture list.
class BatchNavImage
{
public:
    QString vendorId;
    int type = 0;
    std::vector<NavImageEntity> items;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

} // namespace orv
