#include "kit/raised_button.h"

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
}

void RaisedButton::setFillColor(const QColor& color)
{
    m_fillColor = color;
    update();
}

void RaisedButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void RaisedButton::setElevation(std::optional<double> elevation)
{
    m_elevation = elevation;
    update();
}

void RaisedButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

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
    // A pressed button sinks to twice its height, as raised buttons do when pushed.
    const double lift = isDown() ? elevation() * 2 : elevation();
    const double shadowDepth = std::min(lift, std::ceil(elevation()));
    const QRectF face = QRectF(rect()).adjusted(0, 0, 0, -std::ceil(elevation()));
    if (shadowDepth > 0) {
        QPainterPath shadow;
        shadow.addRoundedRect(face.translated(0, shadowDepth), m_cornerRadius, m_cornerRadius);
        painter.fillPath(shadow, QColor(0, 0, 0, 60));
    }
    QColor fill = isEnabled() ? m_fillColor : m_fillColor.lighter(130);
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.lighter(110);
    QPainterPath path;
    path.addRoundedRect(face, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, fill);
    painter.setPen(m_textColor);
    painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace orv::kit
