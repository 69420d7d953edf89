/*
 * Paints an icon button whose enabled look is a flag of its own, separate from Qt's enabled state.
 * The setters store a value, and `applyLook` derives the tooltip and cursor from the flag and the
 * messages.
 */
#include "editpage/tooltip_image.h"

#include "editpage/text_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace orv {
namespace {

constexpr int kMargin = 5;

} // namespace

TooltipImage::TooltipImage(const QString& imageName,
                           const QString& macMessage,
                           const QString& message,
                           std::function<void()> onTap,
                           QWidget* parent,
                           QSize size,
                           const QColor& colour)
    : HoverButton(parent)
    , m_size(size)
    , m_colour(colour)
{
    setImageName(imageName);
    // Also sets the first cursor, because `setMessages` ends in `applyLook`.
    setMessages(macMessage, message);
    if (onTap)
        connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void TooltipImage::setImageName(const QString& name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    setIcon(QIcon(editIconPath(name)));
    update();
}

void TooltipImage::setEnable(bool enable)
{
    if (enable == m_enable)
        return;
    m_enable = enable;
    applyLook();
}

void TooltipImage::setMessages(const QString& macMessage, const QString& message)
{
    m_macMessage = macMessage;
    m_message = message;
    applyLook();
}

void TooltipImage::applyLook()
{
#ifdef Q_OS_MACOS
    const QString& tip = m_macMessage;
#else
    const QString& tip = m_message;
#endif
    setToolTip(m_enable ? tip : QString());
    if (m_enable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

QSize TooltipImage::sizeHint() const
{
    // The margin surrounds the icon on each side: 24 × 24 gives 34 × 34.
    return m_size + QSize(2 * kMargin, 2 * kMargin);
}

void TooltipImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box keeps the hinted size and is centred in a larger widget: at 50 wide it starts at (50
    // - 34) / 2 = 8.
    const QRect box(QPoint((width() - sizeHint().width()) / 2, (height() - sizeHint().height()) / 2),
                    sizeHint());
    if (m_enable) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box), 6, 6);
        painter.fillPath(path, isMouseOver() ? QColor::fromRgba(0x1F000000) : m_colour);
    } else {
        // White replaces `m_colour` here, so a transparent button turns opaque while it looks
        // disabled. The icon itself is drawn alike in both states.
        painter.fillRect(box, Qt::white);
    }
    icon().paint(&painter, box.marginsRemoved(QMargins(kMargin, kMargin, kMargin, kMargin)));
}

} // namespace orv
