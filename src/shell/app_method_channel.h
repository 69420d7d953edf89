#pragma once

#include <QFuture>
#include <QVariantMap>

class QWidget;

namespace orv {

struct MethodResult;

/// The general channel between the application code and its host.
namespace ChannelUtils {

inline constexpr auto kGeneralChannel = "morvanne.tagmill/generalChannel";

/// Sends "upgrade" with `arguments` over the general channel.
[[nodiscard]] QFuture<MethodResult> callMethod(const QVariantMap& arguments);

/// Writes "result=" and the reply to standard output and answers the integer under "code" (-1 when the
/// reply has none).
[[nodiscard]] int readResultCode(const MethodResult& reply);

} // namespace ChannelUtils

namespace AppMethodChannel {

/// Looks for a new version (`UpgradeUtil::checkNewVersion`): in the background after start-up, with its
/// own feedback when the settings page asks. True when the update feed was read, false when the check
/// failed.
[[nodiscard]] QFuture<bool> upgrade(QWidget* context, bool background = false);

} // namespace AppMethodChannel

} // namespace orv
