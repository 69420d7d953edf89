#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// A printer model of a vendor's App configuration.
class VendorPrinter
{
public:
    std::optional<QString> vendorId;
    int ptId = 0;
    std::optional<QString> name;
    std::optional<QString> nameEn;
    std::optional<QString> image;
    std::optional<QString> instruction;
    std::optional<int> ptType;
    std::optional<int> connect;
    /// Name prefixes by which the App recognises the printer.
    QStringList btNamePrefix;
    std::optional<QString> extra;
    /// Not read from JSON; filled when the entry is made from a catalogue model.
    std::optional<QString> brand;
    /// Not in JSON; serves the pages.
    bool selected = false;

    /// "brand" is not read.
    [[nodiscard]] static std::optional<VendorPrinter> fromJson(const nlohmann::ordered_json& json);
    /// Eleven keys, each always present.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    bool operator==(const VendorPrinter&) const = default;
};

} // namespace orv
