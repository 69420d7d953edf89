/*
 * Turns presses and drags on a column of rows into drag records and shows the current tag in a
 * large hint. The mouse handlers pick a row and call trigger(), which hands the record to the
 * notifier; its signal comes back to valueChanged(), which shows or removes the hint. Without a
 * notifier a bar therefore reports nothing and shows no hint. The hint is one widget held in a
 * shared pointer, so at most one is current.
 */
#include "kit/index_bar.h"

#include "kit/suspension_util.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orv::kit {
namespace {

// A mouse counts as dragging once it has moved this far; a shorter press is a click.
constexpr double kDragSlop = 1.0;

/// The large tag in the middle of the window. One is shared by every bar.
class IndexHint : public QWidget
{
public:
    // The window is the parent and deletes the hint with itself; the QPointer in sharedHint() then
    // turns null.
    IndexHint(QWidget* window, const IndexBarOptions& options)
        : QWidget(window)
        , m_options(options)
    {
        // The hint covers the middle of the window and must not take the mouse from what lies
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(options.hintSize);
    }

    void setTag(const QString& tag)
    {
        // Centring is redone for every tag because the window may have been resized: in an 800 by
        // 600 window a 72 by 72 hint goes to (364, 264).
        m_tag = tag;
        if (QWidget* window = parentWidget())
            move(window->width() / 2 - width() / 2, window->height() / 2 - height() / 2);
        raise();
        show();
        // A hint that is already visible gets no repaint from show(), so a changed tag needs this
        // call.
        update();
    }

    [[nodiscard]] const QString& tag() const { return m_tag; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_options.hintColor);
        painter.drawRoundedRect(QRectF(rect()), m_options.hintRadius, m_options.hintRadius);
        QFont font = painter.font();
        font.setPixelSize(m_options.hintTextSize);
        painter.setFont(font);
        painter.setPen(m_options.hintTextColor);
        painter.drawText(rect(), Qt::AlignCenter, m_tag);
    }

private:
    IndexBarOptions m_options;
    QString m_tag;
};

QPointer<IndexHint>& sharedHint()
{
    static QPointer<IndexHint> hint;
    return hint;
}

} // namespace

// The record is stored before the signal goes out, so a slot that reads dragDetails() sees the new
// one.
void IndexBarDragNotifier::setDragDetails(const IndexBarDragDetails& details)
{
    m_details = details;
    emit dragDetailsChanged(m_details);
}

IndexBar::IndexBar(QStringList tags, IndexBarOptions options, IndexBarDragNotifier* notifier, QWidget* parent)
    : QWidget(parent)
    , m_tags(std::move(tags))
    , m_options(std::move(options))
    , m_notifier(notifier)
{
    // The size is taken once from the tags, which don't change afterwards: 26 tags give 30 by 416
    // pixels.
    setFixedSize(sizeHint());
    if (m_notifier)
        connect(m_notifier, &IndexBarDragNotifier::dragDetailsChanged, this, &IndexBar::valueChanged);
}

IndexBar::~IndexBar()
{
    // A bar destroyed while pressed gets no release, which would otherwise leave the hint on
    // screen.
    removeOverlay();
}

QSize IndexBar::sizeHint() const
{
    return {kWidth, kRowHeight * static_cast<int>(m_tags.size())};
}

QWidget* IndexBar::hint()
{
    return sharedHint();
}

void IndexBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(m_options.textSize);
    painter.setFont(font);
    painter.setPen(m_options.textColor);
    for (int i = 0; i < m_tags.size(); ++i)
        painter.drawText(QRect(0, i * kRowHeight, kWidth, kRowHeight), Qt::AlignCenter, m_tags[i]);
}

void IndexBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_tags.isEmpty()) {
        event->ignore();
        return;
    }
    m_down = true;
    m_dragging = false;
    m_pressY = event->position().y();
    const int index = indexBarIndex(m_pressY, static_cast<int>(m_tags.size()), kRowHeight);
    if (index >= 0) {
        m_selectedIndex = index;
        trigger(IndexBarDragDetails::Down);
    }
}

void IndexBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_down)
        return;
    const double y = event->position().y();
    // With a press at 20, a move to 21 is still a click and one to 21.5 starts a drag. Once
    // dragging, the distance is no longer checked, so returning to the start doesn't turn it back
    // into a click.
    if (!m_dragging && std::abs(y - m_pressY) <= kDragSlop)
        return;
    m_dragging = true;
    const int index = indexBarIndex(y, static_cast<int>(m_tags.size()), kRowHeight);
    // A drag within one row sends no further records; m_dragging is already set, so the release
    // still counts as a drag's end.
    if (index < 0 || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    trigger(IndexBarDragDetails::Update);
}

void IndexBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_down || event->button() != Qt::LeftButton)
        return;
    m_down = false;
    // A press that never moved is a click, which ends the drag as cancelled.
    trigger(m_dragging ? IndexBarDragDetails::End : IndexBarDragDetails::Cancel);
    m_dragging = false;
}

void IndexBar::trigger(int action)
{
    if (!m_notifier)
        return;
    const QString tag =
            m_selectedIndex >= 0 && m_selectedIndex < m_tags.size() ? m_tags[m_selectedIndex] : QString();
    m_notifier->setDragDetails({action, m_selectedIndex, tag});
}

void IndexBar::valueChanged(const IndexBarDragDetails& details)
{
    if (details.action == IndexBarDragDetails::Down || details.action == IndexBarDragDetails::Update)
        addOverlay(details.tag);
    else
        removeOverlay();
}

void IndexBar::addOverlay(const QString& tag)
{
    // A bar that is its own window has nothing to centre a hint in, so none is shown.
    QWidget* overlay = window();
    if (!overlay || overlay == this)
        return;
    QPointer<IndexHint>& hint = sharedHint();
    // A hint that exists keeps the window and options it was created with.
    if (!hint)
        hint = new IndexHint(overlay, m_options);
    hint->setTag(tag);
}

void IndexBar::removeOverlay()
{
    QPointer<IndexHint>& hint = sharedHint();
    if (!hint)
        return;
    // deleteLater() waits for the event loop, so the hint is hidden now, and the pointer is
    // cleared so that the next tag creates a new one instead of reusing a dying widget.
    hint->hide();
    hint->deleteLater();
    hint = nullptr;
}

} // namespace orv::kit
