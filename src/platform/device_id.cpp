#include "platform/device_id.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace orv::DeviceId {
namespace {

std::function<std::optional<QString>()>& sourceSlot()
{
    static std::function<std::optional<QString>()> source;
    return source;
}

std::optional<QString> machineId()
{
    const QByteArray raw = QSysInfo::machineUniqueId();
    if (raw.isEmpty())
        return std::nullopt;
    // The raw machine id is not handed to anyone: a salted hash identifies the installation just as well.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("orvelle-device:");
    hash.addData(raw);
    return QString::fromLatin1(hash.result().toHex().left(32));
}

} // namespace

std::optional<QString> query()
{
    if (sourceSlot())
        return sourceSlot()();
    return machineId();
}

void setSource(std::function<std::optional<QString>()> source)
{
    sourceSlot() = std::move(source);
}

} // namespace orv::DeviceId
