/*
 * Supplies the visible parts of the feedback pages: report cards, thread messages, the footer for
 * loading more and a picture viewer. Cards and footer only report clicks by signal, so loading,
 * opening and status changes are up to their owner. A message handles its own mouse input through
 * an event filter: a right press goes to the caller's retract callback, and a left release on a
 * picture message goes to showImage(), which opens the viewer in a page dialog. Text from users
 * and administrators passes through label(), which switches markup off.
 */
#include "feedback/feedback_widgets.h"

#include "base/log.h"
#include "shell/application.h"
#include "shell/cache_web_image.h"
#include "shell/modal_layer.h"
#include "shell/page_dialog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

LoadMoreFooter::LoadMoreFooter(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("feedbackLoadMore"));
    setAlignment(Qt::AlignCenter);
    setFixedHeight(60);
    setStyleSheet(QStringLiteral("color: #999999;"));
    setStatus(Status::Idle);
}

void LoadMoreFooter::setStatus(Status status)
{
    m_status = status;
    switch (status) {
    case Status::Idle:
        setText(QStringLiteral("下滑加载更多"));
        break;
    case Status::Loading:
        setText(QStringLiteral("…"));
        break;
    case Status::Failed:
        setText(QStringLiteral("加载失败，请重试！"));
        break;
    case Status::Ready:
        setText(QStringLiteral("释放以加载更多"));
        break;
    case Status::NoMore:
        setText(QStringLiteral("没有更多的数据"));
        break;
    }
}

// Idle, Failed and Ready accept a click, so a failed load can be retried here. The click does not
// change the status; until the owner sets Loading, another click emits again.
void LoadMoreFooter::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_status != Status::Loading && m_status != Status::NoMore)
        emit loadRequested();
}

namespace {

/// The paged picture viewer.
class PictureViewer : public QWidget
{
public:
    PictureViewer(const QStringList& addresses, int index)
        : m_pages(new QStackedWidget)
        , m_position(new QLabel)
    {
        setObjectName(QStringLiteral("feedbackPictureViewer"));
        setAutoFillBackground(true);
        setStyleSheet(QStringLiteral("background: black; color: white;"));
        // Each address gets its page here, so turning only switches the stack and the page count
        // equals the address count.
        for (const QString& address : addresses) {
            auto* picture = new CacheWebImage(address);
            picture->setObjectName(QStringLiteral("feedbackViewerPicture"));
            picture->setAlignment(Qt::AlignCenter);
            m_pages->addWidget(picture);
        }
        auto* previous = new QPushButton(QStringLiteral("<"));
        previous->setObjectName(QStringLiteral("feedbackViewerPrevious"));
        auto* next = new QPushButton(QStringLiteral(">"));
        next->setObjectName(QStringLiteral("feedbackViewerNext"));
        auto* close = new QPushButton(QStringLiteral("Close"));
        close->setObjectName(QStringLiteral("feedbackViewerClose"));
        m_position->setObjectName(QStringLiteral("feedbackViewerPosition"));
        connect(previous, &QPushButton::clicked, this, [this] { turnTo(m_pages->currentIndex() - 1); });
        connect(next, &QPushButton::clicked, this, [this] { turnTo(m_pages->currentIndex() + 1); });
        connect(close, &QPushButton::clicked, this, [this] {
            jLog(QStringLiteral("dismissed while on page %1").arg(m_pages->currentIndex()));
            closeDialog(this);
        });
        auto* bar = new QHBoxLayout;
        bar->addWidget(previous);
        bar->addStretch();
        bar->addWidget(m_position);
        bar->addStretch();
        bar->addWidget(next);
        bar->addWidget(close);
        auto* column = new QVBoxLayout(this);
        column->addWidget(m_pages, 1);
        column->addLayout(bar);
        // Needs at least one address, which showImage() ensures; an empty list would give an upper
        // bound of -1. Index 5 with three addresses opens page 2, shown as "3 / 3".
        m_pages->setCurrentIndex(qBound(0, index, int(addresses.size()) - 1));
        showPosition();
    }

private:
    void turnTo(int index)
    {
        // The ends do not wrap: a step before the first or past the last page is ignored.
        if (index < 0 || index >= m_pages->count())
            return;
        m_pages->setCurrentIndex(index);
        jLog(QStringLiteral("page changed to %1").arg(index));
        showPosition();
    }

    void showPosition()
    {
        m_position->setText(QStringLiteral("%1 / %2").arg(m_pages->currentIndex() + 1).arg(m_pages->count()));
    }

    QStackedWidget* m_pages;
    QLabel* m_position;
};

/// What users and administrators wrote shows as they wrote it, never as markup.
QLabel* label(const QString& text, const QString& style)
{
    auto* result = new QLabel;
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    result->setStyleSheet(style);
    return result;
}

} // namespace

void showImage(QWidget* context, const QStringList& addresses, int index)
{
    if (addresses.isEmpty())
        return;
    showPageDialog(context, QString(), new PictureViewer(addresses, index));
}

FeedbackIssueItem::FeedbackIssueItem(const FeedbackEntity& entity, int count, bool open, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("feedbackItem"));
    setProperty("open", open);
    setCursor(Qt::PointingHandCursor);
    // The id selector keeps the background and the rounded corners off the child widgets.
    setStyleSheet(QStringLiteral("#feedbackItem { background: %1; border-radius: 4px; }")
                          .arg(open ? QStringLiteral("#D6D6D6") : QStringLiteral("#F2F2F2")));
    auto* row = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    auto* content = label(entity.content.value_or(QString()), QStringLiteral("font-size: 16px;"));
    content->setObjectName(QStringLiteral("feedbackItemContent"));
    content->setWordWrap(true);
    content->setMaximumHeight(content->fontMetrics().lineSpacing() * 2 + 4);
    column->addWidget(content);
    column->addWidget(label(QStringLiteral("反馈日期：") + FeedbackEntity::getTimeString(entity.createTime),
                            QStringLiteral("color: #666666;")));
    auto* unread = label(QStringLiteral("未读消息：") + QString::number(count),
                         count >= 1 ? QStringLiteral("color: red;") : QStringLiteral("color: #999999;"));
    unread->setObjectName(QStringLiteral("feedbackItemCount"));
    column->addWidget(unread);
    row->addLayout(column, 1);
    if (!entity.pics.isEmpty()) {
        auto* picture = new CacheWebImage(entity.pics.first());
        picture->setFixedSize(50, 50);
        row->addWidget(picture);
    }
}

void FeedbackIssueItem::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Letting go outside the card cancels the click. Nothing follows the signal, so no member is
    // used after the slots have run.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

int messageBoxWidth(const QString& text)
{
    QFont font;
    font.setPixelSize(14);
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    return int(qMin(width + 20, 300.0));
}

// Builds the message from top to bottom: the time, then a row of avatar and content. Own-side
// messages stand on the right with the avatar at the outer edge and extra space around the time;
// the other side is mirrored without that space.
FeedbackMessageView::FeedbackMessageView(const FeedbackReplyEntity& reply, Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("feedbackMessage"));
    // A missing role counts as the user's; any role other than 0 is shown as an administrator's.
    const bool admin = reply.roleType.value_or(0) != 0;
    // Own side: the user's messages on the user's page, the administrators' in the centre.
    const bool right = m_options.centreSide ? admin : !admin;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* time = label(reply.getTimeString(), QStringLiteral("font-size: 12px; color: #999999;"));
    time->setAlignment(Qt::AlignCenter);
    if (right)
        column->addSpacing(5);
    column->addWidget(time);
    if (right)
        column->addSpacing(5);

    // Stays null for a type other than 0 and 1; such a message shows its time and avatar, and the
    // checks below skip the content.
    QWidget* content = nullptr;
    if (reply.type == 0) {
        auto* text = label(reply.content.value_or(QString()),
                           QStringLiteral("background: white; border: 1px solid #DDDDDD; border-radius: 5px; "
                                          "font-size: 16px; padding: 4px;"));
        text->setObjectName(QStringLiteral("feedbackMessageText"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // An empty text measures 20, so the floor of 40 applies to it.
        text->setFixedWidth(qMax(messageBoxWidth(reply.content.value_or(QString())), 40));
        content = text;
    } else if (reply.type == 1) {
        const QString address = reply.content.value_or(QString());
        auto* picture = new CacheWebImage(address);
        picture->setObjectName(QStringLiteral("feedbackMessagePicture"));
        picture->setFixedSize(130, 130);
        picture->setCursor(Qt::PointingHandCursor);
        content = picture;
    }
    // The content receives the mouse events over it first, so they are caught there. This holds
    // for text and pictures, with or without a retract callback.
    if (content != nullptr)
        content->installEventFilter(this);

    auto* avatar = new QLabel;
    avatar->setFixedWidth(50);
    avatar->setAlignment(Qt::AlignCenter);
    if (admin) {
        const std::optional<QString> logo = Application::homeLogo();
        if (logo && !logo->isEmpty()) {
            auto* image = new CacheWebImage(*logo);
            image->setFixedSize(50, 40);
            // The plain label has neither parent nor layout yet, so it can be deleted directly.
            delete avatar;
            avatar = image;
        } else {
            avatar->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40));
        }
    } else {
        avatar->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(40, 40));
    }
    auto* contentColumn = new QVBoxLayout;
    if (content != nullptr)
        contentColumn->addWidget(content, 0, right ? Qt::AlignRight : Qt::AlignLeft);
    // Without a value no mark is shown; otherwise the mark says read or unread.
    if (m_options.isRead) {
        auto* state =
                *m_options.isRead
                        ? label(QStringLiteral("已读"), QStringLiteral("color: #999999; font-size: 14px;"))
                        : label(QStringLiteral("未读"), QStringLiteral("color: #2D8CF0; font-size: 14px;"));
        state->setObjectName(QStringLiteral("feedbackMessageRead"));
        contentColumn->addWidget(state, 0, Qt::AlignRight);
    }
    auto* row = new QHBoxLayout;
    if (right) {
        row->addStretch(1);
        row->addLayout(contentColumn);
        row->addWidget(avatar, 0, Qt::AlignTop);
    } else {
        row->addWidget(avatar, 0, Qt::AlignTop);
        row->addLayout(contentColumn);
        row->addStretch(1);
    }
    column->addLayout(row);
    // A press anywhere on the message, not only on its content, may retract it.
    if (m_options.onRetract)
        installEventFilter(this);
    // Left empty for text messages, which is how eventFilter() knows that there is no picture to
    // open.
    m_address = reply.type == 1 ? reply.content.value_or(QString()) : QString();
}

// Runs for the content and, with a retract callback, for the message itself. Returning true ends
// the event there, so a press handled on the content does not travel on to the message and call
// onRetract twice.
bool FeedbackMessageView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An event without a device counts as a mouse; presses from other device types, such as
        // touch screens, do not retract.
        const bool fromMouse = mouse->pointingDevice() == nullptr
                               || mouse->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
        // buttons() lists what is held down, so this matches only while no other button is pressed
        // along with the right one.
        if (m_options.onRetract && fromMouse && mouse->buttons() == Qt::RightButton) {
            m_options.onRetract(mouse->globalPosition().toPoint());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && !m_address.isEmpty()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // button() names the released button, which buttons() no longer holds at this point.
        if (mouse->button() == Qt::LeftButton) {
            showImage(qobject_cast<QWidget*>(watched), {m_address}, 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
