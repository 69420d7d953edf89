/*
 * Forwards a request for a printer's settings to one process-wide handler and turns its reply into
 * a result; the handler has to be installed first, or the request ends at once as not implemented.
 */
#include "print/printer_channel.h"

namespace orv::PrinterChannel {
namespace {

Handler& handler()
{
    // Built on first use, so installing a handler does not depend on the order in which static
    // objects are initialised.
    static Handler instance;
    return instance;
}

} // namespace

void setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

Result<bool> readResult(const ChannelReply& reply)
{
    switch (reply.kind) {
    case ChannelReply::Kind::NotImplemented:
        return Error{-1, QStringLiteral("showPrinterProperties is not implemented by the host")};
    case ChannelReply::Kind::Error:
        return Error{reply.errorCode.toInt(), reply.errorMessage};
    case ChannelReply::Kind::Success:
        break;
    }
    if (!reply.value.isValid() || reply.value.isNull())
        return Error{-1, QStringLiteral("native result is null!")};
    const QVariantMap map = reply.value.toMap();
    bool isInt = false;
    // A missing or non-numeric "code" leaves isInt false, so {} gives false just as {"code": -1}
    // does, while {"code": 0} gives true.
    const int code = map.value(QStringLiteral("code")).toInt(&isInt);
    return isInt && code == 0;
}

void showPrinterProperties(const QString& printer, std::function<void(Result<bool>)> done)
{
    if (!handler()) {
        done(readResult(ChannelReply{}));
        return;
    }
    handler()(QString::fromLatin1(kShowPrinterProperties),
              QVariantMap{{QStringLiteral("printer"), printer}},
              [done = std::move(done)](ChannelReply reply) { done(readResult(reply)); });
}

} // namespace orv::PrinterChannel
