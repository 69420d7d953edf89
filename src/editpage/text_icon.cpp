/*
 * Builds and paints the page's buttons that show an icon above an optional label. Each builder
 * fills in the measures (icon size, font size, insets, gap), then sets the face and connects the
 * click. `sizeHint`, `iconBox` and `paintEvent` each work from these same measures, so a change to
 * the layout in one must be matched in the others.
 */
#include "editpage/text_icon.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Resources of a static library are registered by hand, from the global namespace that their
// registration function lives in.
static void initEditPageResources()
{
    Q_INIT_RESOURCE(editpage);
}

namespace orv {
namespace {

// Space on each side between the icon and the edge of its highlight: a 26-pixel icon gets a
// 30-pixel box.
constexpr int kIconMargin = 2;
constexpr double kRadius = 6;
// Alpha comes first in these values: 0x1F is 31 of 255, black at about 12 %, and the 0x33 below is
// 51 of 255, or 20 %.
const QColor kHover = QColor::fromRgba(0x1F000000);
const QColor kPressed = QColor::fromRgba(0x33000000);

// Measuring and painting both take their font from here; with two different fonts the label could
// outgrow the width reserved for it.
QFont labelFont(const QWidget* widget, int size)
{
    QFont font = widget->font();
    font.setPixelSize(size);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

QString editIconPath(const QString& name)
{
    // The static's initialiser registers the resources once, before the first path is returned.
    // The comma expression turns the void call into a value that can initialise it.
    static const bool registered = (initEditPageResources(), true);
    Q_UNUSED(registered)
    return QStringLiteral(":/images/") + name + QStringLiteral(".svg");
}

TextIcon::TextIcon(QWidget* parent)
    : HoverButton(parent)
{}

TextIcon* TextIcon::editButton(const QString& icon,
                               const QString& text,
                               const QColor& textColour,
                               std::function<void()> onTap,
                               const QString& macMessage,
                               const QString& message,
                               QWidget* parent)
{
    auto* button = new TextIcon(parent);
    button->m_iconSize = QSize(26, 26);
    button->m_fontSize = 14;
    button->m_inset = QMargins(5, 5, 5, 5);
    button->m_gap = 2;
    button->setIconName(icon);
    button->setLabel(text, textColour);
    button->setMessages(macMessage, message);
    // An empty function is not connected, since calling one would throw.
    if (onTap)
        connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

TextIcon* TextIcon::editButton2(const QString& icon,
                                const QString& text,
                                std::function<void()> onTap,
                                double gap,
                                bool hideText,
                                QWidget* parent)
{
    auto* button = new TextIcon(parent);
    button->m_iconSize = QSize(28, 28);
    button->m_fontSize = 12;
    button->m_inset = QMargins(5, 0, 5, 5);
    button->m_gap = gap;
    button->m_hideText = hideText;
    // Includes the insets: with a short label, the box of 32 plus insets of 10 makes 42, which
    // `sizeHint` raises to 65.
    button->m_minWidth = hideText ? 0 : 65;
    button->setIconName(icon);
    button->setLabel(text, QColor(0x1A, 0x1A, 0x1A));
    if (onTap)
        connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

TextIcon* TextIcon::editButton3(const QString& icon,
                                std::function<void()> onTap,
                                QSize size,
                                const QString& macMessage,
                                const QString& message,
                                QWidget* parent)
{
    auto* button = new TextIcon(parent);
    // With the default size of 20 × 20 the box is 24 × 24 and the whole button 28 × 24, as the
    // insets add only to the width and the gap stays 0.
    button->m_iconSize = size;
    button->m_inset = QMargins(2, 0, 2, 0);
    button->m_hideText = true;
    button->setIconName(icon);
    button->setMessages(macMessage, message);
    if (onTap)
        connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

void TextIcon::setIconName(const QString& name)
{
    // Setting the same name again costs nothing: the icon is not rebuilt and no repaint is asked
    // for.
    if (name == m_iconName)
        return;
    m_iconName = name;
    setIcon(QIcon(editIconPath(name)));
    update();
}

void TextIcon::setLabel(const QString& text, const QColor& colour)
{
    m_textColour = colour;
    // Only a new text can change the size hint, so the layout is told just then; a new colour
    // needs no more than the repaint below.
    if (text != this->text()) {
        setText(text);
        updateGeometry();
    }
    update();
}

void TextIcon::setMessages(const QString& macMessage, const QString& message)
{
#ifdef Q_OS_MACOS
    setToolTip(macMessage);
    Q_UNUSED(message)
#else
    setToolTip(message);
    Q_UNUSED(macMessage)
#endif
}

QSize TextIcon::sizeHint() const
{
    const QSize box = m_iconSize + QSize(2 * kIconMargin, 2 * kIconMargin);
    int width = box.width();
    // For a top bar button whose label measures 40 × 17, the height is 30 + 2 + 17 + 10 = 59 and
    // the width 40 + 10 = 50.
    int height = box.height() + static_cast<int>(std::lround(m_gap));
    if (!m_hideText) {
        const QFontMetrics metrics(labelFont(this, m_fontSize));
        width = std::max(width, metrics.horizontalAdvance(text()));
        height += metrics.height();
    }
    width = std::max(width + m_inset.left() + m_inset.right(), m_minWidth);
    return {width, height + m_inset.top() + m_inset.bottom()};
}

QRect TextIcon::iconBox() const
{
    const QSize box = m_iconSize + QSize(2 * kIconMargin, 2 * kIconMargin);
    const QRect content = rect().marginsRemoved(m_inset);
    // Centres icon and label together in spare height. If that button is 69 high, its content is
    // 59 for a needed 49, so the box starts 5 lower. A button that is too short gets an offset of
    // 0 and loses the bottom of its label, not the top of its icon.
    const int top =
            content.top()
            + std::max(0, (content.height() - (sizeHint().height() - m_inset.top() - m_inset.bottom())) / 2);
    return {content.left() + (content.width() - box.width()) / 2, top, box.width(), box.height()};
}

void TextIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = iconBox();
    QPainterPath path;
    path.addRoundedRect(QRectF(box), kRadius, kRadius);
    // Pressed wins over hovered, as a button held down is usually under the mouse as well.
    painter.fillPath(path, isDown() ? kPressed : isMouseOver() ? kHover : m_colour);
    icon().paint(&painter,
                 box.marginsRemoved(QMargins(kIconMargin, kIconMargin, kIconMargin, kIconMargin)),
                 Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (m_hideText)
        return;
    painter.setFont(labelFont(this, m_fontSize));
    painter.setPen(m_textColour);
    // `bottom()` is the last row inside the box, hence the + 1. The label spans the full width of
    // the widget, insets included.
    const QRect label(0,
                      box.bottom() + 1 + static_cast<int>(std::lround(m_gap)),
                      width(),
                      QFontMetrics(painter.font()).height());
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, text());
}

// The second press of a double click is swallowed, so a double click runs the action once.
void TextIcon::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Leaving out the base class call is what drops the press: Qt's default handler treats a
    // double click as another press.
    event->accept();
}

} // namespace orv
