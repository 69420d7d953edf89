#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

namespace orv::kit {

/// The ease-in curve: a cubic from (0, 0) through (0.42, 0) and (1, 1) to (1, 1).
[[nodiscard]] QEasingCurve easeInCurve();

/// The ease-out curve: a cubic from (0, 0) through (0, 0) and (0.58, 1) to (1, 1).
[[nodiscard]] QEasingCurve easeOutCurve();

/// A value running linearly between 0 and 1; a curve is applied by whoever reads it. Going forward or
/// back starts from the current value and takes the matching share of the duration.
class AnimationController : public QObject
{
    Q_OBJECT

public:
    enum class Status
    {
        Dismissed,
        Forward,
        Reverse,
        Completed
    };

    AnimationController(int durationMs, QObject* parent);

    [[nodiscard]] double value() const { return m_value; }

    [[nodiscard]] Status status() const { return m_status; }

    void forward();
    void reverse();

    /// Jumps to `from`, then runs forward.
    void forwardFrom(double from);

signals:
    void valueChanged(double value);

private:
    void runTo(double target);
    void setValue(double value);

    QVariantAnimation m_animation;
    int m_durationMs;
    double m_value = 0.0;
    Status m_status = Status::Dismissed;
};

} // namespace orv::kit
