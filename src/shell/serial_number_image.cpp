/*
 * Loads a picture once at construction and, on each repaint, draws it centred with the count badge
 * on top. setCount() only stores the number and schedules that repaint.
 */
#include "shell/serial_number_image.h"

#include <QFile>
#include <QIcon>
#include <QPainter>

// Stays outside the namespace, because Q_INIT_RESOURCE does not work inside one.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace orv {
namespace {

// The program's pictures are drawings; a bitmap of the same name is the fallback.
QPixmap picture(const QString& name, QSize size)
{
    initShellResources();
    const QString drawing = QStringLiteral(":/images/") + name + QStringLiteral(".svg");
    // Asks for twice the size, 48 x 48 for a 24 x 24 widget, leaving paintEvent() to scale it down
    // smoothly.
    if (QFile::exists(drawing))
        return QIcon(drawing).pixmap(size * 2);
    return QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
}

} // namespace

SerialNumberImage::SerialNumberImage(
        const QString& imageName, int count, int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_image(picture(imageName, QSize(width, height > 0 ? height : width)))
    , m_count(count)
{
    setObjectName(QStringLiteral("serialNumberImage"));
    // A height of zero or less, such as the default -1, makes the widget square.
    setFixedSize(width, height > 0 ? height : width);
}

void SerialNumberImage::setCount(int count)
{
    m_count = count;
    update();
}

void SerialNumberImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        const QPixmap scaled = m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }
    if (!badgeShown())
        return;
    // Half the width but at least 14: a width of 24 gives 14, a width of 40 gives 20. The digits
    // take two thirds of that, 9 and 13 pixels.
    const int diameter = std::max(14, width() / 2);
    const QRect badge(width() - diameter, 0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x39, 0x35));
    painter.drawEllipse(badge);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(diameter * 2 / 3);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QString::number(m_count));
}

} // namespace orv
