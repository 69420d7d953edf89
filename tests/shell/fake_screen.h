#pragma once

#include "platform/screen_metrics.h"

namespace orv::test {

/// A display of a given size and device pixel ratio.
class FakeScreen : public ScreenMetrics
{
public:
    FakeScreen(QSizeF size, double ratio)
        : m_size(size)
        , m_ratio(ratio)
    {}

    [[nodiscard]] QSizeF primaryScreenSize() const override { return m_size; }

    [[nodiscard]] double devicePixelRatio() const override { return m_ratio; }

private:
    QSizeF m_size;
    double m_ratio;
};

} // namespace orv::test
