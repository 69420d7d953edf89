/*
 * Links a grouped list to an index bar through a shared drag notifier. A drag on the bar arrives
 * in valueChanged(), which looks up the tag's first entry and makes the list jump to it. The
 * clamped entry count is handed to the list and also bounds the search, so a jump cannot target an
 * entry beyond it.
 */
#include "kit/az_list_view.h"

#include <algorithm>

namespace orv::kit {

AzListView::AzListView(SuspensionEntries entries,
                       int entryCount,
                       IndexedWidgetBuilder itemBuilder,
                       IndexedWidgetBuilder headerBuilder,
                       QStringList tags,
                       IndexBarOptions options,
                       QMargins padding,
                       QWidget* parent)
    : QWidget(parent)
    , m_entries(entries)
    , m_entryCount(std::clamp(entryCount, 0, static_cast<int>(entries.size())))
    , m_notifier(new IndexBarDragNotifier(this))
{
    // The members have already taken their copy and count from `entries`, so it can be moved here.
    m_list = new SuspensionView(std::move(entries),
                                m_entryCount,
                                std::move(itemBuilder),
                                std::move(headerBuilder),
                                padding,
                                this);
    m_bar = new IndexBar(std::move(tags), std::move(options), m_notifier, this);
    connect(m_notifier, &IndexBarDragNotifier::dragDetailsChanged, this, &AzListView::valueChanged);
}

int AzListView::indexOfTag(const QString& tag) const
{
    for (int i = 0; i < m_entryCount; ++i) {
        if (m_entries[i]->getSuspensionTag() == tag)
            return i;
    }
    return -1;
}

void AzListView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(rect());
    const QSize bar = m_bar->sizeHint();
    // The list keeps the full width and the bar lies over its right edge, hence the raise. A bar
    // 300 high in a view of 500 starts at y 100.
    m_bar->setGeometry(width() - bar.width(), (height() - bar.height()) / 2, bar.width(), bar.height());
    m_bar->raise();
}

void AzListView::valueChanged(const IndexBarDragDetails& details)
{
    if (details.action != IndexBarDragDetails::Down && details.action != IndexBarDragDetails::Update)
        return;
    const int index = indexOfTag(details.tag);
    // A tag without a shown entry leaves the list where it is.
    if (index != -1)
        m_list->jumpTo(index);
}

} // namespace orv::kit
