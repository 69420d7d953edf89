/*
 * Draws one template as a card: a square thumbnail panel on top, with name, optional column text
 * and size below. The text sits in a layout, while the image is placed by hand on each resize.
 * Resizing and painting both take the square from thumbnailBox(), so image and panel stay aligned.
 * Hovering only flips a flag that the next paint reads, and clicks leave the card as signals.
 */
#include "library/net_template_item_v1.h"

#include "library/template_card_text.h"
#include "shell/cache_web_image.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orv {
namespace {

constexpr int kTextRows = 44;

} // namespace

NetTemplateItemV1::NetTemplateItemV1(NetTemplate netTemplate, QWidget* parent)
    : QWidget(parent)
    , m_template(std::move(netTemplate))
    , m_image(new CacheWebImage(m_template.thumbnail, this))
{
    setObjectName(QStringLiteral("netTemplateCard"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Mouse events over the image go to the card, so its own click handlers see them.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 6);
    column->setSpacing(2);
    // The stretch pushes the text rows to the bottom, clear of the hand-placed image.
    column->addStretch(1);

    auto* nameRow = new QHBoxLayout;
    QLabel* name = TemplateCardText::label(
            QStringLiteral("cardName"), m_template.name, 14, QColor(0x33, 0x33, 0x33));
    name->setToolTip(m_template.name);
    // Lets a long name shrink below its natural width instead of widening the card; the tooltip
    // keeps the full text.
    name->setMinimumWidth(1);
    nameRow->addWidget(name, 1);
    const QString columns = TemplateCardText::columnText(m_template.colNum);
    if (!columns.isEmpty())
        nameRow->addWidget(TemplateCardText::label(
                QStringLiteral("cardColumns"), columns, 12, QColor(0x88, 0x88, 0x88)));
    column->addLayout(nameRow);
    column->addWidget(TemplateCardText::label(QStringLiteral("cardSize"),
                                              TemplateCardText::sizeText(m_template.width, m_template.height),
                                              12,
                                              QColor(0x88, 0x88, 0x88)));
}

QRect NetTemplateItemV1::thumbnailBox() const
{
    // A 200 by 240 card gives min(184, 180) = 180, placed at x = 10, y = 8. The outer max keeps
    // the side at least 1 on tiny cards.
    const int side = std::max(1, std::min(width() - 16, height() - kTextRows - 16));
    return {(width() - side) / 2, 8, side, side};
}

void NetTemplateItemV1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The 4-pixel inset leaves a rim of the panel visible around the image.
    m_image->setGeometry(thumbnailBox().adjusted(4, 4, -4, -4));
}

void NetTemplateItemV1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The thumbnail panel darkens under the pointer.
    painter.setBrush(m_hovered ? QColor(0xE4, 0xE8, 0xEE) : QColor(0xF5, 0xF6, 0xF8));
    painter.drawRoundedRect(thumbnailBox(), 4, 4);
}

void NetTemplateItemV1::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void NetTemplateItemV1::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void NetTemplateItemV1::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void NetTemplateItemV1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit contextMenuRequested(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

} // namespace orv
