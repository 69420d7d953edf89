#include "print/cups_print_service.h"

#include <QElapsedTimer>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <cstring>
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
int jobOptions(
        http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const QSizeF& pageSize, cups_option_t** options)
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
        && cupsGetDestMediaBySize(http, dest, info, width, length, CUPS_MEDIA_FLAGS_DEFAULT, &size))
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
    /// The queue's address and the path its jobs are posted to; empty when the server did not say.
    QByteArray uri;
    QByteArray resource;
    /// The connection the jobs go over. CUPS keeps one per thread, and every print run (and every caller
    /// outside one) hands over on a thread of its own; connecting anew for each job costs the server more
    /// than the job itself.
    http_t* http = nullptr;
    QElapsedTimer used;

    Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    ~Destination()
    {
        if (http != nullptr)
            httpClose(http);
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

// The server is part of the key: CUPS keeps its server per thread, and each print run hands over on a thread
// of its own.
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
    if (const char* uri =
                cupsGetOption("printer-uri-supported", found->dest->num_options, found->dest->options)) {
        char scheme[32];
        char user[256];
        char host[256];
        char resource[1024];
        int port = 0;
        if (httpSeparateURI(HTTP_URI_CODING_ALL,
                            uri,
                            scheme,
                            sizeof(scheme),
                            user,
                            sizeof(user),
                            host,
                            sizeof(host),
                            &port,
                            resource,
                            sizeof(resource))
            >= HTTP_URI_STATUS_OK) {
            found->uri = uri;
            found->resource = resource;
        }
    }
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

namespace {

Error unreachable()
{
    return Error{
            PrintService::kNotRunning,
            QStringLiteral("the print service is not reachable (%1)").arg(QString::fromUtf8(cupsServer()))};
}

// Whether the server takes connections at all: CUPS reports a daemon that is down as whatever the failed
// connection left behind ("not found", "Bad file descriptor").
bool serverReachable()
{
    http_t* http =
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (http == nullptr)
        return false;
    httpClose(http);
    return true;
}

} // namespace

Error missingPrinterError(const QString& printer)
{
    if (!serverReachable())
        return unreachable();
    return Error{-1, QStringLiteral("printer %1 not found").arg(printer)};
}

Result<QList<PrinterInfo>> CupsPrintService::printers()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (count == 0) {
        const bool refused = failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND;
        const Error error = lastCupsError(QStringLiteral("cannot list printers"));
        if (!serverReachable())
            return unreachable();
        if (refused)
            return error;
    }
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
        const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
        info.paused = state != nullptr && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
        result.push_back(info);
    }
    cupsFreeDests(count, dests);
    return result;
}

namespace {

// The error of an answer the server gave to a job: its status message, or the status itself.
Error refusal(ipp_t* response, const QString& what)
{
    const ipp_status_t status = ippGetStatusCode(response);
    ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : ippErrorString(status);
    return Error{static_cast<int>(status), QStringLiteral("%1: %2").arg(what, QString::fromUtf8(text))};
}

// Posts a request and its document in one piece and reads the answer: null when there is none, with
// `status` the server's HTTP answer (HTTP_STATUS_ERROR when the connection failed). libcups' own exchange
// sends "Expect: 100-continue" and holds the document back until the server's go-ahead, a second round trip
// per job that a section of some dozen kilobytes does not need.
ipp_t* postAtOnce(
        http_t* http, ipp_t* request, const char* resource, const QByteArray& document, http_status_t& status)
{
    status = HTTP_STATUS_ERROR;
    // An idle kept connection has nothing to read unless the server has closed it meanwhile.
    if (httpWait(http, 0) != 0 && httpReconnect2(http, 30000, nullptr) != 0)
        return nullptr;
    const auto size = static_cast<size_t>(document.size());
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request) + size);
    if (httpPost(http, resource) != 0)
        return nullptr;
    ippSetState(request, IPP_STATE_IDLE);
    ipp_state_t state = IPP_STATE_IDLE;
    while ((state = ippWrite(http, request)) != IPP_STATE_DATA) {
        if (state == IPP_STATE_ERROR)
            return nullptr;
    }
    if (httpWrite2(http, document.constData(), size) < 0 || httpFlushWrite(http) < 0)
        return nullptr;
    while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
    }
    if (status != HTTP_STATUS_OK) {
        httpFlush(http);
        return nullptr;
    }
    ipp_t* response = ippNew();
    while ((state = ippRead(http, response)) != IPP_STATE_DATA) {
        if (state == IPP_STATE_ERROR) {
            ippDelete(response);
            httpFlush(http);
            status = HTTP_STATUS_ERROR;
            return nullptr;
        }
    }
    return response;
}

// The same request through libcups' own exchange on its own connection, as jobs went before: it logs in and
// encrypts when the server asks to.
ipp_t* postWithLibcups(ipp_t* request, const char* resource, const QByteArray& document)
{
    http_t* http = CUPS_HTTP_DEFAULT;
    const auto size = static_cast<size_t>(document.size());
    if (cupsSendRequest(http, request, resource, ippLength(request) + size) != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(http, document.constData(), size) != HTTP_STATUS_CONTINUE)
        return nullptr;
    return cupsGetResponse(http, resource);
}

// The job and its document in one Print-Job request: one exchange with the server where Create-Job and
// Send-Document take two.
Result<int> printJob(Destination& destination,
                     const QString& printer,
                     const QByteArray& title,
                     const QByteArray& pdf,
                     int optionCount,
                     cups_option_t* options)
{
    http_t* http = destination.http;
    const char* resource = destination.resource.constData();
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(
            request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, destination.uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_SUBSCRIPTION);
    const QString refused = QStringLiteral("%1 refused the job").arg(printer);
    http_status_t status = HTTP_STATUS_ERROR;
    ipp_t* response = postAtOnce(http, request, resource, pdf, status);
    Result<int> result = 0;
    if (response == nullptr
        && (status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_UPGRADE_REQUIRED
            || status == HTTP_STATUS_EXPECTATION_FAILED)) {
        response = postWithLibcups(request, resource, pdf);
        if (response == nullptr)
            result = lastCupsError(refused);
    } else if (response == nullptr && status != HTTP_STATUS_ERROR) {
        result = Error{static_cast<int>(status), QStringLiteral("%1: %2").arg(refused, httpStatus(status))};
    } else if (response == nullptr) {
        const int error = httpError(http);
        result = Error{IPP_STATUS_ERROR_SERVICE_UNAVAILABLE,
                       QStringLiteral("sending the document to %1 failed: %2")
                               .arg(printer,
                                    error != 0 ? QString::fromUtf8(strerror(error))
                                               : QStringLiteral("the print service closed the connection"))};
    }
    if (response != nullptr) {
        ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
        if (failed(ippGetStatusCode(response)))
            result = refusal(response, refused);
        else if (id == nullptr || ippGetInteger(id, 0) <= 0)
            result = Error{-1, QStringLiteral("%1 took the job without naming it").arg(printer)};
        else
            result = ippGetInteger(id, 0);
        ippDelete(response);
    }
    ippDelete(request);
    if (httpGetState(http) != HTTP_STATE_WAITING)
        httpFlush(http);
    return result;
}

// The two-step way, for a queue whose address the server did not give: Create-Job, then Send-Document.
Result<int> createAndSend(Destination& destination,
                          const QString& printer,
                          const QByteArray& title,
                          const QByteArray& pdf,
                          int optionCount,
                          cups_option_t* options)
{
    http_t* http = destination.http;
    cups_dest_t* dest = destination.dest;
    cups_dinfo_t* info = destination.info;
    int jobId = 0;
    if (failed(cupsCreateDestJob(http, dest, info, &jobId, title.constData(), optionCount, options)))
        return lastCupsError(QStringLiteral("%1 refused the job").arg(printer));
    if (cupsStartDestDocument(http, dest, info, jobId, title.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1)
        != HTTP_STATUS_CONTINUE) {
        const Error error = lastCupsError(QStringLiteral("%1 refused the document").arg(printer));
        cupsCancelDestJob(http, dest, jobId);
        return error;
    }
    if (cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size()))
        != HTTP_STATUS_CONTINUE) {
        const Error error = lastCupsError(QStringLiteral("sending the document to %1 failed").arg(printer));
        cupsFinishDestDocument(http, dest, info);
        cupsCancelDestJob(http, dest, jobId);
        return error;
    }
    if (failed(cupsFinishDestDocument(http, dest, info)))
        return lastCupsError(QStringLiteral("%1 did not take the document").arg(printer));
    return jobId;
}

} // namespace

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
    if (destination->http == nullptr) {
        destination->http = httpConnect2(
                cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
        if (destination->http == nullptr)
            return unreachable();
    }
    cups_option_t* options = nullptr;
    const int optionCount =
            jobOptions(destination->http, destination->dest, destination->info, pageSize, &options);
    const Result<int> result =
            destination->uri.isEmpty()
                    ? createAndSend(*destination, printer, title, pdf, optionCount, options)
                    : printJob(*destination, printer, title, pdf, optionCount, options);
    cupsFreeOptions(optionCount, options);
    // A queue that refused something is looked up anew next time.
    if (result.ok())
        keepDestination(std::move(destination));
    return result;
}

} // namespace orv
