// Template set JSON (the catalogue row's pages and the .vtemplate files): reading, the live elements,
// refreshing labels and writing back.
#include "base/template_utils_display.h"
#include "fuzz_support.h"
#include "model/el_data.h"
#include "model/template_set.h"

#include <string_view>

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto read = TemplateSet::fromJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok())
        return 0;
    TemplateSet set = std::move(read).value();
    (void)set.toJsonText();
    (void)TemplateSet::fromDb(set.toDb(), TemplateSource::Create, nullptr);
    for (Template& page : set.templates) {
        // Every printed label refreshes serials and quotes.
        for (int label = 0; label < 4; ++label)
            (void)page.updateIfNecessary();
        for (const TElement& stored : page.elements) {
            if (auto live = ElData::fromElement(stored, 1.0, 1))
                (void)ElData::toTElementIfNeeded(*live, TemplateUtils::display2PrintRatio());
        }
    }
    return 0;
}
