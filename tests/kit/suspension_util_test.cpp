/*
 * Checks the grouping helpers behind a list with sticky group headers and an index bar, using
 * plain data and no widgets. Entries carry a tag, and a run of neighbours with the same tag forms
 * a group; one helper lists the tags of the runs and another marks the first entry of each. The
 * other two functions turn a pointer height into a tag index, and the visible rows into the header
 * to pin at the top and its shift.
 */
#include "kit/suspension_util.h"

#include <gtest/gtest.h>

namespace orv::kit {
namespace {

// The smallest entry the helpers accept: it supplies a tag and inherits the isShowSuspension flag
// they write.
class Entry : public ISuspensionBean
{
public:
    explicit Entry(QString tag)
        : m_tag(std::move(tag))
    {}

    [[nodiscard]] QString getSuspensionTag() const override { return m_tag; }

private:
    QString m_tag;
};

SuspensionEntries entries(const QStringList& tags)
{
    SuspensionEntries list;
    for (const QString& tag : tags)
        list.push_back(std::make_shared<Entry>(tag));
    return list;
}

TEST(SuspensionUtilTest, TagsAndGroupStartsFollowTheOrderGiven)
{
    struct Case
    {
        const char* name;
        QStringList tags;
        QStringList index;
        std::vector<bool> starts;
    };

    // Each tag is compared with the one before it only, so A, A, B, A gives three groups and A is
    // listed twice. Callers that want one group per tag have to sort first.
    const Case cases[] = {
            {"empty", {}, {}, {}},
            {"unsorted repeats", {"A", "A", "B", "A"}, {"A", "B", "A"}, {true, false, true, true}},
            {"one group", {"#", "#"}, {"#"}, {true, false}},
            {"case matters", {"a", "A"}, {"a", "A"}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SuspensionEntries list = entries(c.tags);
        EXPECT_EQ(SuspensionUtil::getTagIndexList(list), c.index);
        // The flags are written into the shared entries themselves, so they are read back from the
        // same list.
        SuspensionUtil::setShowSuspensionStatus(list);
        std::vector<bool> starts;
        for (const auto& entry : list)
            starts.push_back(entry->isShowSuspension);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST(SuspensionUtilTest, IndexBarRows)
{
    struct Case
    {
        const char* name;
        double y;
        int tagCount;
        int index;
    };

    // The row is y / 16 cut towards zero and limited to the last tag: 415 / 16 = 25.9 gives 25.
    // Cutting turns -10 / 16 = -0.6 into 0, while -20 / 16 = -1.25 becomes -1 and is ignored.
    const Case cases[] = {
            {"first row", 0, 26, 0},
            {"100 / 16 = 6.25", 100, 26, 6},
            {"last pixel", 415, 26, 25},
            {"below the bar clamps to the last tag", 600, 26, 25},
            {"just above the bar counts as the first", -10, 26, 0},
            {"further above is ignored", -20, 26, -1},
            {"no tags", 5, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexBarIndex(c.y, c.tagCount, 16), c.index);
    }
}

TEST(SuspensionUtilTest, StickyHeader)
{
    // Groups start at 0, 3 and 5 of 8 entries; the list is 400 px tall.
    const auto startsGroup = [](int index) { return index == 0 || index == 3 || index == 5; };

    struct Case
    {
        const char* name;
        std::vector<VisibleItem> visible;
        int entryCount;
        std::optional<StickyHeader> expected;
    };

    // Edges are fractions of the 400 px view and the header is 40 px high. A group's last row
    // ending at 0.075 has 30 px left, so the next group pushes the header up by 30 - 40 = -10;
    // with 60 px left it stays at 0. Entry 7 has only 20 px left but no group follows, so nothing
    // pushes. An index past the count falls back to entry 0.
    const Case cases[] = {
            {"nothing visible", {}, 8, std::nullopt},
            {"no entries", {{0, 0, 0.1}}, 0, std::nullopt},
            {"top row starts below the top", {{0, 0.05, 0.2}, {1, 0.2, 0.3}}, 8, std::nullopt},
            {"inside a group", {{1, -0.05, 0.2}, {2, 0.2, 0.3}}, 8, StickyHeader{1, 0}},
            {"last row of a group, 30 px left",
             {{2, -0.05, 0.075}, {3, 0.075, 0.3}},
             8,
             StickyHeader{2, -10}},
            {"last row of a group, 60 px left", {{2, -0.05, 0.15}, {3, 0.15, 0.3}}, 8, StickyHeader{2, 0}},
            {"rows off the top are skipped", {{1, -0.2, 0}, {2, 0, 0.1}}, 8, StickyHeader{2, -0}},
            {"last entry", {{7, -0.01, 0.05}}, 8, StickyHeader{7, 0}},
            {"index beyond the count", {{9, -0.01, 0.05}}, 8, StickyHeader{0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StickyHeader> sticky =
                stickyHeader(c.visible, c.entryCount, startsGroup, 400, 40);
        ASSERT_EQ(sticky.has_value(), c.expected.has_value());
        if (sticky) {
            EXPECT_EQ(sticky->index, c.expected->index);
            // This comparison treats -0 and 0 as equal, so the sign of a zero shift does not
            // matter.
            EXPECT_DOUBLE_EQ(sticky->offset, c.expected->offset);
        }
    }
}

} // namespace
} // namespace orv::kit
