/*
 * Lays out the window's top bar: a scrolling strip with the home tab, the template tabs and the
 * add button, then the three window buttons. The bar changes no tabs or window state on a click
 * but emits signals; the owner answers by passing the new list to setTabs(). Tab numbers in
 * signals and in setTabs() count the home tab as 0, so the template tab at list position i is
 * number i + 1. Dragging the free area moves the window.
 */
#include "shell/title_bar.h"

#include "shell/app_theme.h"
#include "shell/page_title.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace orv {

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent)
    , m_home(new QToolButton)
    , m_strip(new QWidget)
    , m_stripLayout(new QHBoxLayout(m_strip))
    , m_scroll(new QScrollArea)
    , m_add(new QToolButton)
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_home->setObjectName(QStringLiteral("homeTab"));
    m_home->setFixedSize(kHomeTabWidth, kHeight);
    m_home->setCursor(Qt::PointingHandCursor);
    m_home->setFocusPolicy(Qt::NoFocus);
    m_home->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_home->setAutoRaise(true);
    connect(m_home, &QToolButton::clicked, this, [this] { emit tabClicked(0); });

    m_stripLayout->setContentsMargins(0, 0, 0, 0);
    m_stripLayout->setSpacing(0);
    m_stripLayout->addWidget(m_home);
    m_add->setObjectName(QStringLiteral("addTemplate"));
    m_add->setText(QStringLiteral("+"));
    m_add->setFixedSize(kHeight, kHeight);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setAutoRaise(true);
    m_add->setFocusPolicy(Qt::NoFocus);
    // Its own colours for every state: the strip's transparent sheet left the raised face to the style,
    // which drew it as a dark square under the pointer.
    m_add->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: #333333;"
                                        " font-size: 22px; }"
                                        "QToolButton:hover { background: #E5E5E5; }"
                                        "QToolButton:pressed { background: #D5D5D5; }"));
    connect(m_add, &QToolButton::clicked, this, &TitleBar::addClicked);
    m_stripLayout->addWidget(m_add);
    // Takes up the spare width, so the tabs and the add button stay together at the left.
    m_stripLayout->addStretch(1);

    m_scroll->setWidget(m_strip);
    // The strip fills the viewport when there is room and grows beyond it when the tabs need more.
    // With both scroll bars off, setTabs() scrolls to the current tab.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedHeight(kHeight);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(m_scroll, 1);

    auto* minimize = windowButton(QStringLiteral("windowMinimize"), QStringLiteral("—"));
    connect(minimize, &QToolButton::clicked, this, &TitleBar::minimizeClicked);
    auto* maximize = windowButton(QStringLiteral("windowMaximize"), QStringLiteral("□"));
    connect(maximize, &QToolButton::clicked, this, &TitleBar::maximizeClicked);
    auto* close = windowButton(QStringLiteral("windowClose"), QStringLiteral("×"));
    // Replaces the style given by windowButton(), so the close button gets a red hover.
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 18px; }"
                                        "QToolButton:hover { background: #E81123; color: white; }"));
    connect(close, &QToolButton::clicked, this, &TitleBar::closeClicked);
    row->addWidget(minimize);
    row->addWidget(maximize);
    row->addWidget(close);
    // Starts with the application's name, which stays until a logo is set.
    setHomeLogo({});
}

QToolButton* TitleBar::windowButton(const QString& objectName, const QString& text)
{
    // Created without a parent; adding it to the bar's row gives it one.
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setFixedSize(46, kHeight);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 16px; }"
                                         "QToolButton:hover { background: #E5E5E5; }"));
    return button;
}

void TitleBar::setTabs(const QStringList& titles, int current)
{
    m_current = current;
    // Headers are reused by position and surplus ones are removed from the end. Going from A, B, C
    // to A, C deletes the third header and retitles the second to C.
    while (m_tabs.size() > titles.size())
        delete m_tabs.takeLast();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // True just when the existing headers have run out; the append below then makes position i
        // valid for the lines that follow.
        if (i == m_tabs.size()) {
            auto* tab = new PageTitle(titles.at(i), false);
            tab->setFixedHeight(kHeight);
            // The tab's position is read when it is clicked, so tabs before it may come and go.
            connect(tab, &PageTitle::clicked, this, [this, tab] {
                emit tabClicked(m_tabs.indexOf(tab) + 1);
            });
            connect(tab, &PageTitle::closeRequested, this, [this, tab] {
                emit tabCloseRequested(m_tabs.indexOf(tab) + 1);
            });
            // Inserting at the add button's place keeps that button behind the last tab.
            m_stripLayout->insertWidget(m_stripLayout->indexOf(m_add), tab);
            m_tabs.append(tab);
        }
        m_tabs.at(i)->setTitle(titles.at(i));
        m_tabs.at(i)->setSelected(i + 1 == current);
        // Separators stand between neighbours, except next to the current tab.
        m_tabs.at(i)->setLeftSeparator(i + 1 != current && i != current);
    }
    m_home->setProperty("selected", current == 0);
    m_home->setStyleSheet(current == 0 ? QStringLiteral("QToolButton { background: white; border: none; }")
                                       : QStringLiteral("QToolButton { border: none; }"));
    fitTabs();
    // Home and numbers beyond the list have no header to scroll to.
    if (current > 0 && current <= m_tabs.size())
        m_scroll->ensureWidgetVisible(m_tabs.at(current - 1), 0, 0);
}

void TitleBar::fitTabs()
{
    // Also keeps the division below from having a zero divisor.
    if (m_tabs.isEmpty())
        return;
    constexpr int kLeastTabWidth = 90;
    // The home tab and the square add button share the strip, so their widths are taken off first.
    const int room = m_scroll->viewport()->width() - kHomeTabWidth - kHeight;
    // With 600 pixels of room, three tabs would get 200 and are held to 160, five get 120, and ten
    // would get 60 but are kept at 90, so the strip becomes wider than its view.
    const int width = std::clamp(room / int(m_tabs.size()), kLeastTabWidth, int(PageTitle::kWidth));
    for (PageTitle* tab : std::as_const(m_tabs)) {
        // Unchanged tabs are skipped to avoid needless layout work; a changed width reaches the
        // tab's resizeEvent(), which shortens its title anew.
        if (tab->width() != width)
            tab->setFixedWidth(width);
    }
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTabs();
}

void TitleBar::setHomeLogo(const QPixmap& logo)
{
    // A null picture brings back the name, so the icon is cleared and the button returned to text.
    if (logo.isNull()) {
        m_home->setIcon({});
        m_home->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_home->setText(orv::tr("appName"));
        return;
    }
    m_home->setText({});
    m_home->setIcon(QIcon(logo));
    // Fits the logo, enlarging or shrinking it, within the tab less 20 pixels across and 8 down,
    // keeping its proportions.
    m_home->setIconSize(logo.size().scaled(kHomeTabWidth - 20, kHeight - 8, Qt::KeepAspectRatio));
    m_home->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    // The native window may not exist yet, in which case the press goes to the base class.
    // Otherwise the platform takes over the drag.
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Sends the same signal as the maximize button, so both lead to the same handling.
        emit maximizeClicked();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xEE, 0xF1, 0xF6));
}

} // namespace orv
