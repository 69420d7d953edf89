/*
 * Finds group boundaries in a list by comparing each tag with the one before, and works out from
 * row edges which header is pinned and how far it is pushed up. The functions keep no state; group
 * starts are stored in the entries themselves.
 */
#include "kit/suspension_util.h"

#include <algorithm>

namespace orv::kit {

QStringList SuspensionUtil::getTagIndexList(const SuspensionEntries& entries)
{
    QStringList tags;
    QString previous;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString tag = entries[i]->getSuspensionTag();
        // The index test lets a first entry with an empty tag count, since `previous` starts empty
        // too. Unsorted tags A, B, A give all three.
        if (i == 0 || tag != previous)
            tags.append(tag);
        previous = tag;
    }
    return tags;
}

void SuspensionUtil::setShowSuspensionStatus(const SuspensionEntries& entries)
{
    QString previous;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString tag = entries[i]->getSuspensionTag();
        entries[i]->isShowSuspension = i == 0 || tag != previous;
        previous = tag;
    }
}

std::optional<StickyHeader> stickyHeader(const std::vector<VisibleItem>& visible,
                                         int entryCount,
                                         const std::function<bool(int)>& startsGroup,
                                         double listHeight,
                                         double headerHeight)
{
    if (visible.empty() || entryCount == 0)
        return std::nullopt;
    const VisibleItem* top = nullptr;
    for (const VisibleItem& item : visible) {
        // The smallest positive trailing edge marks the top row, whatever order the rows come in.
        if (item.trailingEdge > 0 && (!top || item.trailingEdge < top->trailingEdge))
            top = &item;
    }
    if (!top || top->leadingEdge > 0)
        return std::nullopt;
    if (top->index >= entryCount)
        return StickyHeader{0, 0.0};
    const int next = std::min(top->index + 1, entryCount - 1);
    double offset = 0.0;
    // With a 40 px header, a 400 px list and a trailing edge of 0.05, 20 px of the row remain, so
    // the offset is 20 - 40 = -20.
    if (startsGroup(next))
        offset = std::min(headerHeight, top->trailingEdge * listHeight) - headerHeight;
    return StickyHeader{top->index, offset};
}

int indexBarIndex(double y, int tagCount, double rowHeight)
{
    const int row = static_cast<int>(y / rowHeight);
    return std::min(row, tagCount - 1);
}

} // namespace orv::kit
