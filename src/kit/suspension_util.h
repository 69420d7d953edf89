#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv::kit {

/// An entry of a letter-indexed list: its group tag, and whether it starts a group.
class ISuspensionBean
{
public:
    virtual ~ISuspensionBean() = default;

    [[nodiscard]] virtual QString getSuspensionTag() const = 0;

    bool isShowSuspension = false;
};

using SuspensionEntries = std::vector<std::shared_ptr<ISuspensionBean>>;

namespace SuspensionUtil {

/// Each entry's tag where it differs from the previous entry's: the distinct tags of a sorted list.
[[nodiscard]] QStringList getTagIndexList(const SuspensionEntries& entries);

/// Marks the entries whose tag differs from the previous entry's as group starts; the first always.
void setShowSuspensionStatus(const SuspensionEntries& entries);

} // namespace SuspensionUtil

/// One row of a list on screen, its edges as fractions of the list's height.
struct VisibleItem
{
    int index = 0;
    double leadingEdge = 0.0;
    double trailingEdge = 0.0;
};

struct StickyHeader
{
    int index = 0;
    double offset = 0.0;
};

/// The group header pinned at the top of the list, if any: the header of the top row's group, pushed up
/// by the next group's header during the last `headerHeight` pixels of the group.
[[nodiscard]] std::optional<StickyHeader> stickyHeader(const std::vector<VisibleItem>& visible,
                                                       int entryCount,
                                                       const std::function<bool(int)>& startsGroup,
                                                       double listHeight,
                                                       double headerHeight);

/// The tag under `y` pixels in an index bar of `tagCount` rows; clamped at the last tag only, so a
/// pointer above the bar gives a negative index (or 0 within one row), and no tags give -1.
[[nodiscard]] int indexBarIndex(double y, int tagCount, double rowHeight);

} // namespace orv::kit
