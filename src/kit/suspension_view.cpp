/*
 * Stacks one widget per entry in a scroll area and lays a separate header widget over its top.
 * Scrolling, a changed scroll range and a resize all lead to the same update, which measures the
 * visible rows, asks `stickyHeader` for the pinned row and offset, and then rebuilds or only moves
 * the overlay. Group starts are read from the entries' flags, so `setShowSuspensionStatus` has to
 * run on them before the view is constructed.
 */
#include "kit/suspension_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::kit {

// The count is clamped to the entries held, so later indexing by row stays in range. The clamp
// reads `m_entries`, which is declared first and therefore already filled.
SuspensionView::SuspensionView(SuspensionEntries entries,
                               int entryCount,
                               IndexedWidgetBuilder itemBuilder,
                               IndexedWidgetBuilder headerBuilder,
                               QMargins padding,
                               QWidget* parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_entryCount(std::clamp(entryCount, 0, static_cast<int>(m_entries.size())))
    , m_headerBuilder(std::move(headerBuilder))
    , m_scrollArea(new QScrollArea(this))
{
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The index bar sits at the right edge where a scroll bar would be; the wheel still scrolls.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    for (int i = 0; i < m_entryCount; ++i) {
        auto* row = new QWidget(column);
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        if (m_entries[i]->isShowSuspension && m_headerBuilder) {
            if (QWidget* header = m_headerBuilder(i))
                rowLayout->addWidget(header);
        }
        if (itemBuilder) {
            if (QWidget* item = itemBuilder(i))
                rowLayout->addWidget(item);
        }
        // A row is added even when the builders give no widget, which keeps positions in `m_rows`
        // equal to entry indexes.
        layout->addWidget(row);
        m_rows.push_back(row);
    }
    // The stretch takes up spare height, so the rows of a short list stay at the top instead of
    // spreading out.
    layout->addStretch(1);
    m_scrollArea->setWidget(column);

    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &SuspensionView::updateSticky);
    // The range changes when rows are laid out or resized, which can move the top row's edges
    // without changing the scroll value.
    connect(bar, &QScrollBar::rangeChanged, this, &SuspensionView::updateSticky);
}

QWidget* SuspensionView::row(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[index] : nullptr;
}

void SuspensionView::jumpTo(int index)
{
    // A row's y is measured in the scrolled column, the same unit as the bar's value. The bar
    // clamps it, so rows near the end may stop below the top.
    if (QWidget* target = row(index))
        m_scrollArea->verticalScrollBar()->setValue(target->y());
}

std::vector<VisibleItem> SuspensionView::visibleItems() const
{
    std::vector<VisibleItem> items;
    const double height = m_scrollArea->viewport()->height();
    // A viewport without height would make the divisions below divide by zero.
    if (height <= 0)
        return items;
    const int scroll = m_scrollArea->verticalScrollBar()->value();
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const QRect geometry = m_rows[i]->geometry();
        const double leading = (geometry.top() - scroll) / height;
        // QRect's bottom is top + height - 1, hence the + 1. With a 400 px viewport scrolled to
        // 100, a row at 80 that is 60 high gets edges -0.05 and 0.1.
        const double trailing = (geometry.bottom() + 1 - scroll) / height;
        if (trailing > 0 && leading < 1)
            items.push_back({i, leading, trailing});
    }
    return items;
}

void SuspensionView::resizeEvent(QResizeEvent*)
{
    // The view has no layout of its own, so the scroll area is sized here, before the header is
    // measured against it.
    m_scrollArea->setGeometry(rect());
    updateSticky();
}

void SuspensionView::updateSticky()
{
    const auto startsGroup = [this](int index) { return m_entries[index]->isShowSuspension; };
    const std::optional<StickyHeader> sticky =
            stickyHeader(visibleItems(), m_entryCount, startsGroup, height(), kHeaderHeight);
    // Compared before `m_sticky` is overwritten. The match is by row index, not by group, so
    // moving to the next row of a group also builds a new header.
    const bool sameHeader = sticky && m_sticky && sticky->index == m_sticky->index && m_stickyWidget;
    m_sticky = sticky;
    if ((!sticky || !sameHeader) && m_stickyWidget) {
        // Deleted later: a scroll range change can come while the list's children are being shown.
        m_stickyWidget->hide();
        m_stickyWidget->deleteLater();
        m_stickyWidget = nullptr;
    }
    if (!sticky)
        return;
    if (!m_stickyWidget && m_headerBuilder) {
        // The index is that of the top row, which need not start a group, so the builder has to
        // give a header for any entry.
        m_stickyWidget = m_headerBuilder(sticky->index);
        if (!m_stickyWidget)
            return;
        m_stickyWidget->setParent(this);
        m_stickyWidget->show();
    }
    const int headerHeight = std::max(m_stickyWidget->sizeHint().height(), kHeaderHeight);
    m_stickyWidget->setGeometry(
            0, static_cast<int>(sticky->offset), m_scrollArea->viewport()->width(), headerHeight);
    // The header is a sibling of the scroll area and has to be stacked above it to be seen.
    m_stickyWidget->raise();
}

} // namespace orv::kit
