#pragma once

#include <QColor>
#include <QPushButton>

#include <optional>

namespace orv::kit {

/// A push button drawn as a filled, slightly raised block with its own fill and text colours.
class RaisedButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr double kDefaultElevation = 2.0;

    explicit RaisedButton(const QString& text, QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    void setTextColor(const QColor& color);
    void setElevation(std::optional<double> elevation);
    void setCornerRadius(double radius);

    [[nodiscard]] QColor fillColor() const { return m_fillColor; }

    [[nodiscard]] QColor textColor() const { return m_textColor; }

    /// The given elevation, or 2 when none was given.
    [[nodiscard]] double elevation() const { return m_elevation.value_or(kDefaultElevation); }

    [[nodiscard]] double cornerRadius() const { return m_cornerRadius; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fillColor;
    QColor m_textColor;
    std::optional<double> m_elevation;
    double m_cornerRadius = 4.0;
};

} // namespace orv::kit
