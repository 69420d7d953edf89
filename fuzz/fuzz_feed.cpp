// The update feed: an RSS appcast whose newest release is compared with the running version.
#include "cloud/update_check.h"
#include "fuzz_support.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto newest = UpdateCheck::newestItem(fuzz::bytes(data, size));
    if (!newest.ok() || !*newest)
        return 0;
    const UpdateItem& item = **newest;
    (void)UpdateCheck::isNewer(item.version, QStringLiteral("1.4.2"));
    (void)UpdateCheck::compareVersions(item.version, item.displayVersion);
    return 0;
}
