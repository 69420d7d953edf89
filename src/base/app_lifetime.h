#pragma once

class QObject;

namespace orv::AppLifetime {

/// Deletes `object` when the application object starts to go, while it still delivers events, latest handed
/// over first. A network manager must go then: its thread frees the parts of requests still open only through
/// events, and once the application object is half gone no event reaches them. Without an application object
/// nothing is arranged. The object may be deleted earlier by its owner.
void endWhileTheApplicationLives(QObject* object);

} // namespace orv::AppLifetime
