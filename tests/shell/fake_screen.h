#pragma once

#include "platform/screen_metrics.h"

namespace orv::test {

/// A display of a given size and device pixel ratio, with the room its panels leave (the whole display
/// unless given).
class FakeScreen : public ScreenMetrics
{
public:
    FakeScreen(QSizeF size, double ratio, QSizeF available = {})
        : m_size(size)
        , m_ratio(ratio)
        , m_available(available.isEmpty() ? size : available)
    {}

    [[nodiscard]] QSizeF primaryScreenSize() const override { return m_size; }

    [[nodiscard]] QSizeF primaryAvailableSize() const override { return m_available; }

    [[nodiscard]] double devicePixelRatio() const override { return m_ratio; }

private:
    QSizeF m_size;
    double m_ratio;
    QSizeF m_available;
};

} // namespace orv::test
