#pragma once

#include "base/event_bus.h"
#include "model/el_data.h"

#include <QWidget>

class QLabel;

namespace orv {

/// The position read-out of the bottom bar: where the selected element stands on the label, in
/// millimetres. It follows the element live while it is dragged or moved with the keys, before the page
/// refreshes.
class ElSelectIndicatorView : public QWidget
{
    Q_OBJECT

public:
    explicit ElSelectIndicatorView(QWidget* parent = nullptr);

    /// The element shown (null for none or several) and the label origin on the canvas, in screen pixels;
    /// `mm1` is the canvas's screen pixels per millimetre.
    void setElement(ElDataPtr element, double originX, double originY, double mm1);

    /// One value with one decimal; values just below 0 show 0.0, never -0.0.
    [[nodiscard]] static QString formatValue(double millimetres);

    [[nodiscard]] QString xText() const;
    [[nodiscard]] QString yText() const;

    void retranslate();

private:
    void refresh();

    ElDataPtr m_element;
    double m_originX = 0;
    double m_originY = 0;
    double m_mm1 = 1;
    QLabel* m_title = nullptr;
    QLabel* m_x = nullptr;
    QLabel* m_y = nullptr;
    Subscription m_subscription;
};

} // namespace orv
