// Style strings of every element kind: the first byte picks the kind, the rest is the string.
#include "base/time_utils.h"
#include "fuzz_support.h"
#include "model/el_style.h"
#include "model/el_style_factory.h"
#include "model/element_type.h"

#include <cstdio>

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    // A date that follows the clock renews its time on every write; a still clock keeps runs repeatable.
    TimeUtils::setClock([] { return qint64(1700000000000000); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = elementTypeFromCode(data[0] % kElementTypeCount);
    if (!kind)
        return 0;
    const QString text = fuzz::text(data + 1, size - 1);
    (void)StyleCodec::convertStyle2Json(text);
    auto style = getStyle(*kind);
    style->parseStyle(text);
    const QString written = style->toStyle();
    auto again = getStyle(*kind);
    again->parseStyle(written);
    // What was written must read back to the same string.
    if (const QString rewritten = again->toStyle(); rewritten != written) {
        std::fprintf(stderr,
                     "kind %d\nwritten:   %s\nrewritten: %s\n",
                     data[0] % kElementTypeCount,
                     qPrintable(written),
                     qPrintable(rewritten));
        __builtin_trap();
    }
    return 0;
}
