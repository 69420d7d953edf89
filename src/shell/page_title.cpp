/*
 * Shows one tab header and turns mouse presses into signals, leaving it to the owner to select or
 * close the tab. The full title is stored apart from the label, whose text is a shortened copy
 * rebuilt by elide() whenever the title, the selection or the width changes. setSelected() renews
 * the icon and text colour and schedules the repaint that changes the background.
 */
#include "shell/page_title.h"

#include "shell/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace orv {

PageTitle::PageTitle(const QString& title, bool selected, QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel)
    , m_close(new QToolButton)
    , m_fullTitle(title)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("templateTab"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    m_icon->setFixedSize(16, 16);
    row->addWidget(m_icon);
    m_text->setObjectName(QStringLiteral("tabTitle"));
    row->addWidget(m_text, 1);
    m_close->setObjectName(QStringLiteral("tabClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QToolButton::clicked, this, &PageTitle::closeRequested);
    row->addWidget(m_close);
    // The icon picture, tooltip and first label text are all set through this call, so it comes
    // after the layout is filled.
    setSelected(selected);
}

void PageTitle::setTitle(const QString& title)
{
    m_fullTitle = title;
    setToolTip(title);
    elide();
}

void PageTitle::setSelected(bool selected)
{
    m_selected = selected;
    // The icon's file is named after the selection state; the picture is drawn here.
    m_icon->setProperty("iconName",
                        selected ? QStringLiteral("ic_tem_logo_s") : QStringLiteral("ic_tem_logo"));
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? AppTheme::kPrimary : QColor(0x88, 0x88, 0x88), 1.5));
    painter.drawRoundedRect(QRectF(2, 2, 12, 12), 2, 2);
    painter.drawLine(QPointF(5, 6), QPointF(11, 6));
    painter.drawLine(QPointF(5, 9), QPointF(11, 9));
    // Painting ends before the pixmap is handed on, as a pixmap must not be copied while a painter
    // is active on it.
    painter.end();
    m_icon->setPixmap(icon);
    m_text->setStyleSheet(selected ? QStringLiteral("color: #222222;") : QStringLiteral("color: #888888;"));
    setToolTip(m_fullTitle);
    elide();
    update();
}

void PageTitle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // An accepted press stays here; passed up to the title bar it would start a window move.
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PageTitle::setLeftSeparator(bool shown)
{
    m_leftSeparator = shown;
    update();
}

void PageTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_selected)
        painter.fillRect(rect(), Qt::white);
    // The line covers the middle half: at a height of 40 it starts at 10 and is 20 long.
    if (m_leftSeparator)
        painter.fillRect(QRect(0, height() / 4, 1, height() / 2), QColor(0xCC, 0xCC, 0xCC));
}

void PageTitle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void PageTitle::elide()
{
    // Shortening starts from the full title, so a widened tab gets its characters back. A label
    // narrower than 20 pixels is treated as 20.
    const int width = std::max(20, m_text->width());
    m_text->setText(m_text->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, width));
}

} // namespace orv
