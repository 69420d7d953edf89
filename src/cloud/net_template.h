#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// A template as the cloud knows it (private, public or reached by a share code). Sizes are dots.
class NetTemplate
{
public:
    QString id;
    int group = 0;
    int type = 0;
    std::optional<QString> typeName;
    QString name;
    /// Public address of the thumbnail picture.
    QString thumbnail;
    /// Public address of the template file.
    QString url;
    qint64 fileSize = 0;
    std::optional<QString> description;
    std::optional<QStringList> tags;
    qint64 createTime = 0;
    /// As the service formats it; shown as it comes.
    QString createTimeDisplay;
    std::optional<QString> createUserId;
    int width = 0;
    int height = 0;
    std::optional<QString> purchaseLink;
    std::optional<QString> vendorId;
    /// Labels across the sheet.
    int colNum = 1;

    /// Absent when a required key is missing or any key holds another type.
    [[nodiscard]] static std::optional<NetTemplate> fromJson(const nlohmann::ordered_json& json);

    /// All eighteen keys, an absent optional value as null.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    /// Whole millimetres, truncated.
    [[nodiscard]] int widthInMM() const { return width / 8; }

    [[nodiscard]] int heightInMM() const { return height / 8; }

    bool operator==(const NetTemplate&) const = default;
};

} // namespace orv
