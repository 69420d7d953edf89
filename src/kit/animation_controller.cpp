/*
 * Moves a value between 0 and 1 with a single QVariantAnimation whose duration is scaled to the
 * distance left. forward() and reverse() set the running status before runTo() starts the
 * animation; the finished handler, or runTo() itself when no time is left, sets the final one.
 * Values pass through setValue(), which signals only real changes.
 */
#include "kit/animation_controller.h"

#include <QPointF>

#include <cmath>

namespace orv::kit {
namespace {

QEasingCurve cubic(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1.0, 1.0));
    return curve;
}

} // namespace

QEasingCurve easeInCurve()
{
    return cubic(QPointF(0.42, 0.0), QPointF(1.0, 1.0));
}

QEasingCurve easeOutCurve()
{
    return cubic(QPointF(0.0, 0.0), QPointF(0.58, 1.0));
}

AnimationController::AnimationController(int durationMs, QObject* parent)
    : QObject(parent)
    , m_durationMs(durationMs)
{
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Changing the ends or duration of a stopped animation can emit this signal too; such
        // values must not reach m_value.
        if (m_animation.state() == QAbstractAnimation::Running)
            setValue(value.toDouble());
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        const double target = m_animation.endValue().toDouble();
        m_status = target >= 1.0 ? Status::Completed : Status::Dismissed;
        setValue(target);
    });
}

void AnimationController::forward()
{
    m_status = Status::Forward;
    runTo(1.0);
}

void AnimationController::reverse()
{
    m_status = Status::Reverse;
    runTo(0.0);
}

void AnimationController::forwardFrom(double from)
{
    m_animation.stop();
    setValue(from);
    forward();
}

void AnimationController::runTo(double target)
{
    // Stopping short of the end emits no finished signal, so the new status stands.
    m_animation.stop();
    // With 200 ms and a value of 0.25, going forward takes 150 ms and going back 50 ms.
    const int duration = static_cast<int>(std::lround(std::abs(target - m_value) * m_durationMs));
    if (duration <= 0) {
        // Set before the value, so that a listener asking for status() sees the final one.
        m_status = target >= 1.0 ? Status::Completed : Status::Dismissed;
        setValue(target);
        return;
    }
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.setDuration(duration);
    m_animation.start();
}

void AnimationController::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

} // namespace orv::kit
