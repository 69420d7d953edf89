// A pasted share text: the code between the first and the last printer sign.
#include "cloud/share_code_manager.h"
#include "fuzz_support.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    const ShareCodeManager::ExtractedCode found = ShareCodeManager::extractCode(text);
    if (found.kind != ShareCodeManager::Extraction::Malformed
        && (found.code.size() != ShareCodeManager::kCodeLength || !text.contains(found.code)))
        std::abort();
    return 0;
}
