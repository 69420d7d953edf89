/*
 * Connects routes to the vendor pages and carries a vendor through a route's argument map.
 * vendorArguments() wraps the vendor under kArgument and vendorOf() unwraps it, so both depend on
 * the same key and type.
 */
#include "provider/vendor_pages.h"

#include "shell/router.h"
#include "provider/country_list_page.h"
#include "provider/edit_printer_info.h"
#include "provider/service_providers_edit_page.h"
#include "provider/service_providers_list.h"
#include "provider/vendor_config_page.h"

// Q_INIT_RESOURCE must not be used inside a namespace, which is why this wrapper stands outside
// orv.
static void initVendorResources()
{
    Q_INIT_RESOURCE(vendor);
}

namespace orv::VendorPages {

void install()
{
    initVendorResources();
    Router& router = GlobalRouters::appRouter();
    router.add(QLatin1String(GlobalRouters::kServiceProvidersList), [] { return new ServiceProvidersList; });
    router.add(QLatin1String(GlobalRouters::kServiceProvidersEdit),
               [] { return new ServiceProvidersEditPage; });
    router.add(QLatin1String(GlobalRouters::kServiceProvidersConfig), [] { return new VendorConfigPage; });
    router.add(QLatin1String(GlobalRouters::kPageEditPrinterInfo), [] { return new EditPrinterInfo; });
    router.add(QLatin1String(GlobalRouters::kCountryList), [] { return new CountryListPage; });
}

QVariantMap vendorArguments(const VendorModel& vendor)
{
    QVariantMap arguments;
    arguments.insert(QLatin1String(kArgument), QVariant::fromValue(VendorArguments{vendor}));
    return arguments;
}

std::optional<VendorModel> vendorOf(const QVariantMap& arguments)
{
    const QVariant value = arguments.value(QLatin1String(kArgument));
    // A missing key gives an invalid QVariant, which fails this test just as a value of another
    // type does.
    if (!value.canConvert<VendorArguments>())
        return std::nullopt;
    return value.value<VendorArguments>().vendor;
}

} // namespace orv::VendorPages
