#pragma once

#include <QWidget>

namespace orv {

/// The program's check box: checked, filled with the primary colour and a white tick; unchecked, light and
/// empty. It keeps what its owner sets: a tap only reports `tapped`. The round kind has no tap of its own:
/// the row around it handles taps.
class CheckBocks : public QWidget
{
    Q_OBJECT
public:
    enum class Shape
    {
        Square,
        Round,
    };

    explicit CheckBocks(bool checked, Shape shape = Shape::Square, QWidget* parent = nullptr);

    void setChecked(bool checked);

    [[nodiscard]] bool isChecked() const { return m_checked; }

    [[nodiscard]] QSize sizeHint() const override { return {20, 20}; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape;
    bool m_checked;
};

} // namespace orv
