#pragma once

#include <QColor>
#include <QPushButton>
#include <QVariantAnimation>

#include <optional>

namespace orv::kit {

/// A push button drawn as a filled, slightly raised block with its own fill and text colours.
class RaisedButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr double kDefaultElevation = 2.0;
    /// Elevation and colour changes (hover, press, release, enabling) run over this time.
    static constexpr int kAnimationMs = 200;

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

    /// The elevation and fill drawn now, on their way to those of the button's state.
    [[nodiscard]] double shownElevation() const { return m_shownLift; }

    [[nodiscard]] QColor shownFillColor() const { return m_shownFill; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] double targetLift() const;
    [[nodiscard]] QColor targetFill() const;
    /// Starts both animations towards the state's values.
    void animateToState();
    void jumpToState();

    QVariantAnimation m_liftAnimation;
    QVariantAnimation m_fillAnimation;
    double m_shownLift = kDefaultElevation;
    QColor m_shownFill;
    bool m_hovered = false;
    QColor m_fillColor;
    QColor m_textColor;
    std::optional<double> m_elevation;
    double m_cornerRadius = 4.0;
};

} // namespace orv::kit
