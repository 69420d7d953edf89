#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>

namespace orv {

/// The zoom, pan and scroll-bar state of one tab. The page is drawn scaled by the zoom about the centre of
/// the viewport (the canvas area) and then shifted by the pan, in screen pixels. The thumbs' centres run
/// along the viewport's sides; a thumb in the middle means no pan.
class TemplateScrollController : public QObject
{
    Q_OBJECT

public:
    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 20;

    explicit TemplateScrollController(QObject* parent = nullptr);

    [[nodiscard]] double zoom() const { return m_zoom; }

    [[nodiscard]] double fittedZoom() const { return m_fittedZoom; }

    /// The zoom held within 1 to 20; the pan is reset, as every zoom change starts from the centre.
    void setZoom(double zoom);
    /// The zoom at which the whole label fits; the zoom becomes it too.
    void setFittedZoom(double fitted);

    [[nodiscard]] QPointF pan() const { return m_pan; }

    [[nodiscard]] QSizeF viewport() const { return m_viewport; }

    void setViewport(const QSizeF& viewport) { m_viewport = viewport; }

    /// Scrolling is possible only above the fitted zoom.
    [[nodiscard]] bool scrollable() const { return m_zoom > m_fittedZoom; }

    [[nodiscard]] double horizontalThumbCentre() const { return m_hThumb; }

    [[nodiscard]] double verticalThumbCentre() const { return m_vThumb; }

    /// The thumb lengths: the viewport's side × fitted zoom / zoom, never negative.
    [[nodiscard]] double hScrollBarLength() const;
    [[nodiscard]] double vScrollBarLength() const;

    /// No pan, both thumbs in the middle.
    void reset();
    /// Moves a thumb by `distance` pixels along its track, its ends held within the track, and pans to it.
    void doHorizontalScroll(double distance);
    void doVerticalScroll(double distance);

signals:
    /// The zoom, the pan or a thumb changed.
    void changed();

private:
    static double clampThumb(double centre, double length, double track);

    double m_zoom = 1;
    double m_fittedZoom = 1;
    QPointF m_pan;
    QSizeF m_viewport;
    double m_hThumb = 0;
    double m_vThumb = 0;
};

} // namespace orv
