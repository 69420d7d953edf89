#pragma once

#include "barcode/barcode_painter.h"
#include "barcode/render_barcode.h"

#include <QWidget>

namespace orv {

/// The view of a barcode or 2D symbol inside an element's frame. It paints through RenderBarcode, as page
/// captures and printing do, so the screen shows what is printed.
class BarcodeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BarcodeWidget(BarcodeWidgetValues values, QWidget* parent = nullptr);

    [[nodiscard]] const BarcodeWidgetValues& values() const { return m_values; }

    /// Takes new values and repaints when what is drawn changed.
    void setValues(BarcodeWidgetValues values);

    /// The painter's content bytes, or the UTF-8 of its text.
    [[nodiscard]] QByteArray data() const { return m_values.painter.data(); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyBox();

    BarcodeWidgetValues m_values;
    RenderBarcode m_render;
};

} // namespace orv
