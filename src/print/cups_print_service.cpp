#include "print/cups_print_service.h"

#include <QElapsedTimer>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <memory>
#include <mutex>

namespace orv {
namespace {

Error lastCupsError(const QString& what)
{
    return Error{static_cast<int>(cupsLastError()),
                 QStringLiteral("%1: %2").arg(what, QString::fromUtf8(cupsLastErrorString()))};
}

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_CONFLICTING;
}

// What the server reports about a queue rides along in its options; only the user's settings go into a job.
bool isUserSetting(const char* name)
{
    const QByteArray option(name);
    if (option == "printer-resolution")
        return true;
    return !option.startsWith("printer-") && !option.startsWith("marker-") && !option.endsWith("-default")
           && option != "device-uri" && option != "auth-info-required" && option != "ppd-timestamp";
}

// The job's options as lp makes them: the user's defaults for the queue (media, resolution, driver options),
// and the document's page size where the user chose no media.
int jobOptions(cups_dest_t* dest, cups_dinfo_t* info, const QSizeF& pageSize, cups_option_t** options)
{
    int count = 0;
    for (int i = 0; i < dest->num_options; ++i) {
        if (isUserSetting(dest->options[i].name))
            count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, options);
    }
    const bool mediaChosen = cupsGetOption("media", count, *options) != nullptr
                             || cupsGetOption("PageSize", count, *options) != nullptr;
    if (mediaChosen || !(pageSize.width() > 0) || !(pageSize.height() > 0))
        return count;
    // Hundredths of a millimetre, as media sizes are given.
    const int width = qRound(pageSize.width() * 2540.0 / 72.0);
    const int length = qRound(pageSize.height() * 2540.0 / 72.0);
    cups_size_t size{};
    char name[IPP_MAX_NAME];
    const char* media = nullptr;
    if (info != nullptr
        && cupsGetDestMediaBySize(
                CUPS_HTTP_DEFAULT, dest, info, width, length, CUPS_MEDIA_FLAGS_DEFAULT, &size))
        media = size.media;
    else if (pwgFormatSizeName(name, sizeof(name), "custom", nullptr, width, length, nullptr))
        media = name;
    if (media != nullptr)
        count = cupsAddOption("media", media, count, options);
    return count;
}

// A queue as looked up for a job. Looking it up and copying its capabilities are two requests to the server;
// the sections of one run go to one queue back to back, so the last lookup is kept for a short while.
struct Destination
{
    QByteArray key;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    QElapsedTimer used;

    Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    ~Destination()
    {
        if (info != nullptr)
            cupsFreeDestInfo(info);
        if (dest != nullptr)
            cupsFreeDests(1, dest);
    }
};

// Longer than the gap between two sections of a run, short enough that a later run sees the queue anew.
constexpr qint64 kReuseMs = 10000;

std::mutex& destinationMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Destination>& keptDestination()
{
    static std::unique_ptr<Destination> kept;
    return kept;
}

// The server is part of the key: CUPS keeps its server per thread, and each hand-over runs on a thread of
// its own.
QByteArray destinationKey(const QByteArray& printer)
{
    return printer + '\n' + QByteArray(cupsServer()) + ':' + QByteArray::number(ippPort()) + '\n'
           + QByteArray(cupsUser());
}

// The kept lookup of `key`, taken out so that no other thread uses it meanwhile (CUPS fills the capabilities'
// media list lazily); else a fresh lookup, null when the queue is not found.
std::unique_ptr<Destination> takeDestination(const QByteArray& printer)
{
    const QByteArray key = destinationKey(printer);
    std::unique_ptr<Destination> stale;
    {
        const std::lock_guard lock(destinationMutex());
        std::unique_ptr<Destination>& kept = keptDestination();
        if (kept != nullptr && kept->key == key && kept->used.elapsed() < kReuseMs)
            return std::move(kept);
        stale = std::move(kept);
    }
    auto found = std::make_unique<Destination>();
    found->key = key;
    found->dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.constData(), nullptr);
    if (found->dest == nullptr)
        return nullptr;
    found->info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, found->dest);
    return found;
}

void keepDestination(std::unique_ptr<Destination> destination)
{
    destination->used.start();
    const std::lock_guard lock(destinationMutex());
    keptDestination() = std::move(destination);
}

} // namespace

void forgetCupsDestinations()
{
    std::unique_ptr<Destination> dropped;
    const std::lock_guard lock(destinationMutex());
    dropped = std::move(keptDestination());
}

Error missingPrinterError(const QString& printer)
{
    // CUPS answers "not found" for every queue while its daemon is down; only a connection tells them apart.
    http_t* http =
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (http == nullptr)
        return Error{IPP_STATUS_ERROR_SERVICE_UNAVAILABLE,
                     QStringLiteral("the print service is not reachable (%1)")
                             .arg(QString::fromUtf8(cupsServer()))};
    httpClose(http);
    return Error{-1, QStringLiteral("printer %1 not found").arg(printer)};
}

Result<QList<PrinterInfo>> CupsPrintService::printers()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (count == 0 && failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return lastCupsError(QStringLiteral("cannot list printers"));
    QList<PrinterInfo> result;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // Instances are per-user option sets of a queue, not printers of their own.
        if (dest.instance != nullptr)
            continue;
        PrinterInfo info;
        info.name = QString::fromUtf8(dest.name);
        const char* description = cupsGetOption("printer-info", dest.num_options, dest.options);
        info.displayName =
                description != nullptr && *description != '\0' ? QString::fromUtf8(description) : info.name;
        info.isDefault = dest.is_default != 0;
        result.push_back(info);
    }
    cupsFreeDests(count, dests);
    return result;
}

Result<int> CupsPrintService::printPdf(const QString& printer,
                                       const QString& jobName,
                                       const QByteArray& pdf,
                                       const QSizeF& pageSize)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray title = jobName.toUtf8();
    std::unique_ptr<Destination> destination = takeDestination(name);
    if (destination == nullptr)
        return missingPrinterError(printer);
    cups_dest_t* dest = destination->dest;
    cups_dinfo_t* info = destination->info;
    cups_option_t* options = nullptr;
    const int optionCount = jobOptions(dest, info, pageSize, &options);
    int jobId = 0;
    Result<int> result = 0;
    if (failed(cupsCreateDestJob(
                CUPS_HTTP_DEFAULT, dest, info, &jobId, title.constData(), optionCount, options))) {
        result = lastCupsError(QStringLiteral("%1 refused the job").arg(printer));
    } else if (cupsStartDestDocument(CUPS_HTTP_DEFAULT,
                                     dest,
                                     info,
                                     jobId,
                                     title.constData(),
                                     CUPS_FORMAT_PDF,
                                     0,
                                     nullptr,
                                     1)
               != HTTP_STATUS_CONTINUE) {
        result = lastCupsError(QStringLiteral("%1 refused the document").arg(printer));
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
    } else if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size()))
               != HTTP_STATUS_CONTINUE) {
        result = lastCupsError(QStringLiteral("sending the document to %1 failed").arg(printer));
        cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
    } else if (failed(cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info))) {
        result = lastCupsError(QStringLiteral("%1 did not take the document").arg(printer));
    } else {
        result = jobId;
    }
    cupsFreeOptions(optionCount, options);
    // A queue that refused something is looked up anew next time.
    if (result.ok())
        keepDestination(std::move(destination));
    return result;
}

} // namespace orv
