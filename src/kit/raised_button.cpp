/*
 * Draws a flat filled button with a shadow and animates its fill and lift between states. The
 * state (down, hovered, enabled) yields target values; animateToState() runs two animations
 * towards them, while jumpToState() applies them at once. The animations write the shown values,
 * which paintEvent() reads, so painting never looks at the state itself.
 */
#include "kit/raised_button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orv::kit {
namespace {

constexpr int kMinWidth = 88;
constexpr int kMinHeight = 36;
constexpr int kHorizontalPadding = 16;

} // namespace

RaisedButton::RaisedButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , m_fillColor(palette().color(QPalette::Button))
    , m_textColor(palette().color(QPalette::ButtonText))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    for (QVariantAnimation* animation : {&m_liftAnimation, &m_fillAnimation}) {
        animation->setDuration(kAnimationMs);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
    }
    // Each animation step only stores the value and asks for a repaint.
    connect(&m_liftAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownLift = value.toDouble();
        update();
    });
    connect(&m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownFill = value.value<QColor>();
        update();
    });
    // The colour interpolation may stop a rounding short of its end; the end is what the state shows.
    connect(&m_fillAnimation, &QVariantAnimation::finished, this, [this] {
        m_shownFill = m_fillAnimation.endValue().value<QColor>();
        update();
    });
    connect(this, &QPushButton::pressed, this, &RaisedButton::animateToState);
    connect(this, &QPushButton::released, this, &RaisedButton::animateToState);
    // The first paint shows the resting state directly, without fading in from an unset colour.
    jumpToState();
}

double RaisedButton::targetLift() const
{
    // A pressed button rises to twice its elevation, as raised buttons do when pushed.
    return isDown() ? elevation() * 2 : elevation();
}

QColor RaisedButton::targetFill() const
{
    // Disabling lightens the base colour first, and the other shades build on that. Down wins over
    // hover, so a hovered button darkens when pressed.
    QColor fill = isEnabled() ? m_fillColor : m_fillColor.lighter(130);
    if (isDown())
        return fill.darker(115);
    if (m_hovered)
        return fill.lighter(110);
    return fill;
}

void RaisedButton::animateToState()
{
    // Starting from the shown value lets a change in mid-animation continue without a jump. The
    // stop is needed because start() does nothing on a running animation.
    const auto run = [](QVariantAnimation& animation, const QVariant& from, const QVariant& to) {
        animation.stop();
        animation.setStartValue(from);
        animation.setEndValue(to);
        animation.start();
    };
    run(m_liftAnimation, m_shownLift, targetLift());
    run(m_fillAnimation, m_shownFill, targetFill());
}

void RaisedButton::jumpToState()
{
    // Both animations stop first, or their next step would overwrite the values set here.
    m_liftAnimation.stop();
    m_fillAnimation.stop();
    m_shownLift = targetLift();
    m_shownFill = targetFill();
    update();
}

void RaisedButton::enterEvent(QEnterEvent* event)
{
    // The flag must change before animateToState(), since targetFill() reads it.
    m_hovered = true;
    animateToState();
    QPushButton::enterEvent(event);
}

void RaisedButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    animateToState();
    QPushButton::leaveEvent(event);
}

void RaisedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        animateToState();
    QPushButton::changeEvent(event);
}

// A new colour applies at once and also cuts short any running state change.
void RaisedButton::setFillColor(const QColor& color)
{
    m_fillColor = color;
    jumpToState();
}

void RaisedButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

// An empty value brings back the default elevation of 2.
void RaisedButton::setElevation(std::optional<double> elevation)
{
    m_elevation = elevation;
    jumpToState();
}

void RaisedButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

// At elevation 2, a text 100 pixels wide gives 100 + 32 = 132 by 38, while one of 28 gives 60 and
// is widened to 88. The extra height is the strip for the shadow below the face.
QSize RaisedButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const int shadow = static_cast<int>(std::ceil(elevation()));
    return {std::max(kMinWidth, text.width() + 2 * kHorizontalPadding),
            std::max(kMinHeight, text.height()) + shadow};
}

void RaisedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow is capped at the strip reserved below the face, so it isn't cut off at the
    // widget's edge. With elevation 1.5 the strip is 2 pixels, and a pressed lift of 3 draws a
    // shadow 2 deep.
    const double shadowDepth = std::min(m_shownLift, std::ceil(elevation()));
    const QRectF face = QRectF(rect()).adjusted(0, 0, 0, -std::ceil(elevation()));
    if (shadowDepth > 0) {
        QPainterPath shadow;
        shadow.addRoundedRect(face.translated(0, shadowDepth), m_cornerRadius, m_cornerRadius);
        painter.fillPath(shadow, QColor(0, 0, 0, 60));
    }
    QPainterPath path;
    path.addRoundedRect(face, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_shownFill);
    painter.setPen(m_textColor);
    painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace orv::kit
