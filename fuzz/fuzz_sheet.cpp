// Spreadsheet files: the first byte picks the reader (csv, strict or lenient xlsx), the rest is the file.
#include "fuzz_support.h"
#include "sheet/csv_reader.h"
#include "sheet/xlsx_reader.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        (void)CsvReader::read(bytes);
        break;
    case 1:
        (void)XlsxReader::read(bytes, XlsxReader::Pass::Strict);
        break;
    default:
        (void)XlsxReader::read(bytes, XlsxReader::Pass::Lenient);
        break;
    }
    return 0;
}
