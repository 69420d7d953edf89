#pragma once

#include "cloud/vendor_model.h"
#include "cloud/vendor_printer.h"

#include <QMetaType>
#include <QVariantMap>

#include <memory>

namespace orv {

/// Route arguments of the editor and the configuration container: the vendor, under "vendor".
struct VendorArguments
{
    VendorModel vendor;
};

/// Route argument of the printer page, under "printer": the entry that the page changes in place.
struct EditPrinterInfoArguments
{
    std::shared_ptr<VendorPrinter> printer;
};

} // namespace orv

Q_DECLARE_METATYPE(orv::VendorArguments)
Q_DECLARE_METATYPE(orv::EditPrinterInfoArguments)

/// The vendor administration pages in the program.
namespace orv::VendorPages {

inline constexpr auto kArgument = "vendor";
inline constexpr auto kPrinterArgument = "printer";

/// Registers the pages in the route table.
void install();

[[nodiscard]] QVariantMap vendorArguments(const VendorModel& vendor);
[[nodiscard]] std::optional<VendorModel> vendorOf(const QVariantMap& arguments);

} // namespace orv::VendorPages
