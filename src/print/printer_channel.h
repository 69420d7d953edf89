#pragma once

#include "base/result.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace orv {

/// The reply to one call of the printing channel.
struct ChannelReply
{
    enum class Kind
    {
        Success,
        Error,
        NotImplemented
    };

    Kind kind = Kind::NotImplemented;
    /// The success value; a null variant is a reply without a value.
    QVariant value;
    QString errorCode;
    QString errorMessage;
};

/// The printing channel between the program and its host: the program asks, the host opens a printer's
/// own settings.
namespace PrinterChannel {

inline constexpr auto kName = "com.morvane.label/printing";
inline constexpr auto kShowPrinterProperties = "showPrinterProperties";

using Answer = std::function<void(ChannelReply)>;
/// The host side: answers a method with its arguments, exactly once, possibly later.
using Handler = std::function<void(const QString& method, const QVariantMap& arguments, Answer answer)>;

/// Installs the host side; without one every call is answered as not implemented.
void setHandler(Handler handler);

/// Asks the host to show the settings of `printer`: true when the user confirmed them and they were stored,
/// false otherwise; an error "-1" "native result is null!" when the host answered without a value.
void showPrinterProperties(const QString& printer, std::function<void(Result<bool>)> done);

/// The outcome of a reply to "showPrinterProperties".
[[nodiscard]] Result<bool> readResult(const ChannelReply& reply);

} // namespace PrinterChannel
} // namespace orv
