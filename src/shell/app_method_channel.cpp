#include "shell/app_method_channel.h"

#include "platform/method_channel.h"
#include "shell/upgrade_util.h"

#include <QDebug>

#include <cstdio>

namespace orv {

namespace ChannelUtils {

QFuture<MethodResult> callMethod(const QVariantMap& arguments)
{
    return MethodChannel(QString::fromLatin1(kGeneralChannel))
            .invokeMethod(QStringLiteral("upgrade"), arguments);
}

int readResultCode(const MethodResult& reply)
{
    QString text;
    QDebug(&text).noquote().nospace() << reply.value;
    std::fputs(("result=" + text + "\n").toUtf8().constData(), stdout);
    const QVariantMap map = reply.value.toMap();
    bool ok = false;
    const int code = map.value(QStringLiteral("code")).toInt(&ok);
    return ok ? code : -1;
}

} // namespace ChannelUtils

namespace AppMethodChannel {

QFuture<bool> upgrade(QWidget* context, bool background)
{
    // No host here answers the general channel; the program reads the update feed itself.
    return UpgradeUtil::checkNewVersion(context, background);
}

} // namespace AppMethodChannel

} // namespace orv
