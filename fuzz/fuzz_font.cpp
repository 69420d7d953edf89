// Font files as the system font scan meets them: read as a single font and as a collection.
#include "fonts/font_parser.h"
#include "fuzz_support.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)FontParser::parserTTF(bytes);
    (void)FontParser::parserTTC(bytes);
    return 0;
}
