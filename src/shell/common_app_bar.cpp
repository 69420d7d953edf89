/*
 * Lays out a fixed-height bar in three parts: a leading view, a stretching title and a box of
 * actions. The constructor puts all of them into layouts, which make the bar their owner. The back
 * button made here works by itself and hands its click to the navigator.
 */
#include "shell/common_app_bar.h"

#include "shell/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace orv {

CommonAppBar::CommonAppBar(const QString& title,
                           const QList<QWidget*>& actions,
                           QWidget* leading,
                           QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
{
    setObjectName(QStringLiteral("commonAppBar"));
    setFixedHeight(50);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    QWidget* left = leading != nullptr ? leading : createCommonBackButton();
    row->addWidget(left);
    m_title->setObjectName(QStringLiteral("commonAppBarTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    // Only a null title hides the label; an empty but non-null one keeps it visible. setTitle
    // follows the same rule.
    m_title->setVisible(!title.isNull());
    row->addWidget(m_title, 1);
    // The title stays centred: the actions' side balances the leading view.
    auto* right = new QWidget;
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* action : actions)
        rightRow->addWidget(action);
    // Without this, a bar with no actions would have nothing at the right and the title would sit
    // too far right; a leading view 30 wide reserves at least 30 here.
    right->setMinimumWidth(left->sizeHint().width());
    row->addWidget(right);
}

void CommonAppBar::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isNull());
}

QToolButton* createCommonBackButton()
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("commonBack"));
    button->setArrowType(Qt::LeftArrow);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button passes itself as the starting point, so it needs no knowledge of the page it is
    // placed in.
    QObject::connect(button, &QToolButton::clicked, button, [button] { Navigator::maybePop(button); });
    return button;
}

} // namespace orv
