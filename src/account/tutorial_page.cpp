/*
 * Lays out tutorial cards from the list in topics(), each with a title, a picture and up to two
 * playlist buttons. A topic's string ties the parts together: it selects the picture and the
 * playlist addresses, forms the translation key and names the widgets, which retranslate() later
 * finds by that name. A PlaylistButton decides in its constructor whether its address is usable
 * and records this as its enabled state; the page reads that state to choose between the buttons
 * and a note.
 */
#include "account/tutorial_page.h"

#include "account/account_links.h"
#include "account/account_widgets.h"
#include "shell/translations.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orv {
PlaylistButton::PlaylistButton(const QString& service, QString url, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_url(std::move(url))
{
    setMinimumHeight(44);
    // The enabled state carries the result of the address check. Qt sends no mouse events to a
    // disabled widget, so a click on one never reaches openWebLink(). The cursor below depends on
    // this state and has to be set after it.
    setEnabled(AccountWidgets::isWebAddress(m_url));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(m_url);
}

// Records the hover and asks for a repaint; whether the play sign appears is left to paintEvent(),
// which also tests the enabled state.
void PlaylistButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void PlaylistButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void PlaylistButton::mouseReleaseEvent(QMouseEvent* event)
{
    // After a press on the button Qt delivers the release here even when the pointer has left, so
    // the position test lets the user cancel by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        AccountWidgets::openWebLink(m_url);
}

void PlaylistButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(isEnabled() ? QColor(0x33, 0x33, 0x33) : QColor(0xBB, 0xBB, 0xBB));
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_service);
    // A disabled button ends with its grey name, hovered or not. The overlay comes after the name
    // on purpose: at alpha 200 of 255 it leaves the name faintly visible beneath.
    if (!m_hovered || !isEnabled())
        return;
    // The play sign covers the button while the pointer is on it.
    painter.fillRect(rect(), QColor(0x39, 0x7C, 0xE8, 200));
    // Taken from a QRectF to keep half pixels, where QRect would round to whole ones. On a button
    // of 100 by 44 the centre is (50, 22), so the triangle has its tip at (60, 22) and its left
    // edge at x 44, from y 13 to 31.
    const QPointF centre = QRectF(rect()).center();
    QPainterPath play;
    play.moveTo(centre + QPointF(-6, -9));
    play.lineTo(centre + QPointF(10, 0));
    play.lineTo(centre + QPointF(-6, 9));
    play.closeSubpath();
    painter.fillPath(play, Qt::white);
}

TutorialPage::TutorialPage(QWidget* parent)
    : JState(parent)
{
    setObjectName(QStringLiteral("tutorialPage"));
    auto* grid = new QGridLayout(AccountWidgets::scrollingBody(this));
    grid->setContentsMargins(40, 40, 40, 40);
    grid->setSpacing(30);
    const QStringList names = topics();
    for (int i = 0; i < names.size(); ++i) {
        const QString& topic = names.at(i);
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("tutorial_") + topic);
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#tutorial_%1 { background: white; border: 1px solid #E8E8E8; "
                                           "border-radius: 8px; }")
                                    .arg(topic));
        card->setMinimumSize(220, 220);
        auto* column = new QVBoxLayout(card);
        auto* title = new QLabel;
        title->setObjectName(QStringLiteral("tutorialTitle_") + topic);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("tutorialPicture_") + topic);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(AccountWidgets::pixmap(pictureOf(topic), QSize(160, 110)));
        column->addWidget(picture, 1);
        auto* bar = new QHBoxLayout;
        bar->setSpacing(0);
        auto* bili =
                new PlaylistButton(QStringLiteral("Bilibili"),
                                   AccountLinks::playlist(topic, QLatin1String(AccountLinks::kBilibili)));
        bili->setObjectName(QStringLiteral("tutorialBili_") + topic);
        auto* youtube =
                new PlaylistButton(QStringLiteral("YouTube"),
                                   AccountLinks::playlist(topic, QLatin1String(AccountLinks::kYoutube)));
        youtube->setObjectName(QStringLiteral("tutorialYoutube_") + topic);
        // Playlists are deployment settings: a button without one is left out, and a topic with none says so
        // instead of showing buttons that do nothing.
        bili->setVisible(bili->isEnabled());
        youtube->setVisible(youtube->isEnabled());
        bar->addWidget(bili, 1);
        bar->addWidget(youtube, 1);
        // With one usable playlist its button fills the bar, since a hidden widget takes no room.
        // With none, the note takes the bar at the same minimum height of 44.
        if (!bili->isEnabled() && !youtube->isEnabled()) {
            auto* none = new QLabel;
            none->setObjectName(QStringLiteral("tutorialNoPlaylist_") + topic);
            none->setAlignment(Qt::AlignCenter);
            none->setWordWrap(true);
            none->setMinimumHeight(44);
            none->setStyleSheet(QStringLiteral("color: #808080;"));
            bar->addWidget(none, 1);
        }
        column->addLayout(bar);
        // Fills rows of three from the left: "rd1" has index 4 and lands in row 1, column 1.
        grid->addWidget(card, i / 3, i % 3);
    }
    // Row 2 is the empty one below the two card rows and takes the spare height. A seventh topic
    // would land in it, so this index has to move if the list grows.
    grid->setRowStretch(2, 1);
    // The labels are still without text. This has to follow the loop, because the lookup finds
    // children of the page and the cards become such when the grid takes them.
    retranslate();
}

// "software" gives "ic_tutorial_software" and "driver" gives "ic_tutorial_firmware".
QString TutorialPage::pictureOf(const QString& topic)
{
    // The driver topic shares the picture of the printer's own software.
    return QStringLiteral("ic_tutorial_") + (topic == u"driver" ? QStringLiteral("firmware") : topic);
}

// These are identifiers, not shown texts. Renaming one also changes its translation key, playlist
// lookup, picture name and object names; the order sets the place in the grid.
QStringList TutorialPage::topics()
{
    return {QStringLiteral("software"),
            QStringLiteral("driver"),
            QStringLiteral("ra1"),
            QStringLiteral("rb1"),
            QStringLiteral("rd1"),
            QStringLiteral("rc1")};
}

void TutorialPage::retranslate()
{
    for (const QString& topic : topics()) {
        if (auto* title = findChild<QLabel*>(QStringLiteral("tutorialTitle_") + topic))
            title->setText(orv::tr(QStringLiteral("tutorialPage.") + topic));
        // Found just for topics without a usable playlist, so a null result is normal here.
        if (auto* none = findChild<QLabel*>(QStringLiteral("tutorialNoPlaylist_") + topic))
            none->setText(orv::tr("tutorialPage.noPlaylist"));
    }
}

} // namespace orv
