#pragma once

#include <QSizeF>

#include <memory>

namespace orv {

/// What the program needs to know of the displays: the primary display's size in logical pixels and the
/// device pixel ratio of the main window's screen.
class ScreenMetrics
{
public:
    virtual ~ScreenMetrics() = default;

    /// The primary display's size; empty when no display is known.
    [[nodiscard]] virtual QSizeF primaryScreenSize() const = 0;

    /// The room the desktop leaves for windows on the primary display (without its panels); by default the
    /// whole display.
    [[nodiscard]] virtual QSizeF primaryAvailableSize() const { return primaryScreenSize(); }

    [[nodiscard]] virtual double devicePixelRatio() const = 0;

    /// The process-wide service: Qt's screens unless a test installed another.
    [[nodiscard]] static ScreenMetrics& current();

    /// Replaces the service; an empty pointer restores Qt's screens.
    static void install(std::unique_ptr<ScreenMetrics> metrics);
};

} // namespace orv
