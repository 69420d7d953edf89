#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace orv {

/// A ruler along the top (or left) edge of the canvas area: millimetre ticks of the label as it is shown
/// at the zoom and pan, every tenth numbered, and a band over the current element's extent.
class ScalePainter
{
public:
    static constexpr double kThickness = 20;

    struct Tick
    {
        /// Along the ruler, screen pixels.
        double position = 0;
        /// Across the ruler, from its outer edge.
        int length = 0;
        std::optional<int> number;
    };

    /// `lengthMm`: the label's side in whole millimetres; `mm1`: canvas pixels per millimetre; `pan`: the
    /// pan along the ruler. Selection start and extent are canvas pixels from the label's edge.
    ScalePainter(int lengthMm, double mm1, double zoom, double pan, bool isVertical = false);

    void setSelection(double start, double extent);

    /// The label's edge on the ruler of `rulerLength` pixels.
    [[nodiscard]] double start(double rulerLength) const;
    /// The ticks from 0 to the length: 5 px each millimetre (only while a millimetre is wider than 6 px),
    /// 7 px each fifth, 10 px each tenth; a number each tenth, or each 20th, 50th, ... where the numbers
    /// would otherwise run into each other.
    [[nodiscard]] std::vector<Tick> ticks(double rulerLength) const;

    /// The font the numbers are written in.
    [[nodiscard]] static QFont numberFont();

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    [[nodiscard]] int numberInterval(double step) const;

    int m_lengthMm;
    double m_mm1;
    double m_zoom;
    double m_pan;
    bool m_vertical;
    std::optional<std::pair<double, double>> m_selection;
};

} // namespace orv
