/*
 * Puts a clickable title and an arrow above a child widget that can be hidden. Clicks on either
 * one only emit the wanted state; the arrow's direction and the child's visibility change when the
 * owner calls setExpanded. If the owner ignores the signal, the section stays as it is and the
 * next click asks for the same state again.
 */
#include "shell/custom_hidden_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

CustomHiddenWidget::CustomHiddenWidget(const QString& title, QWidget* child, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_arrow(new QToolButton)
    , m_child(child)
    , m_expanded(expanded)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("hiddenWidgetTitle"));
    // The title opens and closes the section as the arrow does.
    m_title->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse events are watched through eventFilter.
    m_title->installEventFilter(this);
    row->addWidget(m_title);
    m_arrow->setObjectName(QStringLiteral("hiddenWidgetArrow"));
    m_arrow->setAutoRaise(true);
    m_arrow->setCursor(Qt::PointingHandCursor);
    connect(m_arrow, &QToolButton::clicked, this, [this] { emit expandedChanged(!m_expanded); });
    row->addWidget(m_arrow);
    row->addStretch(1);
    column->addLayout(row);
    if (m_child != nullptr)
        column->addWidget(m_child);
    // Brings arrow and child in line with the starting state. This must follow the layout step: a
    // child shown while it has no parent would open as a window of its own.
    setExpanded(expanded);
}

bool CustomHiddenWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type check comes first because the casts to QMouseEvent are valid only for mouse events.
    // A release outside the title does not count as a click.
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && m_title->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        emit expandedChanged(!m_expanded);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomHiddenWidget::setTitle(const QString& title)
{
    m_title->setText(title);
}

void CustomHiddenWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_arrow->setArrowType(expanded ? Qt::DownArrow : Qt::UpArrow);
    if (m_child != nullptr)
        m_child->setVisible(expanded);
}

} // namespace orv
