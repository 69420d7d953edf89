#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// A vendor (service provider) that brands the program.
class VendorModel
{
public:
    /// Empty for a vendor not yet created.
    std::optional<QString> vendorId;
    QString name;
    QString logo;
    /// The short name of the vendor's country.
    QString region;
    /// Ids of the vendor's feature tags.
    QList<qint64> featureLabels;
    std::optional<QString> website;
    QString hotline;
    std::optional<QString> hotline1;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> weChatId;
    std::optional<QString> qqId;
    std::optional<QString> lineId;
    std::optional<QString> whatsAppId;
    std::optional<QString> facebookId;
    std::optional<QString> youtubeId;
    std::optional<QString> skypeId;
    std::optional<QString> weChatQR;
    bool isActive = false;
    bool isLock = false;
    /// The account that administers the vendor.
    QString admin;
    std::optional<QString> invitationCode;

    [[nodiscard]] static std::optional<VendorModel> fromJson(const nlohmann::ordered_json& json);

    /// Contact keys only when not blank (the untrimmed text), "vendorId" and "invitationCode" only when set.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const VendorModel&) const = default;
};

} // namespace orv
