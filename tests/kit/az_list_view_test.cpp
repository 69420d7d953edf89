/*
 * Drives an alphabetical list and its letter bar with real mouse events in a shown window, then
 * checks scroll position, hint and drag reports. ListFixture makes the entries, sets their
 * suspension status, derives the tag list and hands all of it to the view. A press on the bar is
 * turned into a tag, the notifier reports it, and the list jumps to that tag's first entry. The
 * hint is static state shared by the bars, so tests that press also check that it is gone after
 * the release.
 */
#include "kit/az_list_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orv::kit {
namespace {

class Country : public ISuspensionBean
{
public:
    explicit Country(QString name)
        : name(std::move(name))
    {}

    // "Gland 0" falls in group "G"; an empty name would give an empty tag.
    [[nodiscard]] QString getSuspensionTag() const override { return name.left(1).toUpper(); }

    QString name;
};

constexpr int kItemHeight = 30;

// Three entries per letter A..Z, each row 30 px, each group header 40 px.
struct ListFixture
{
    // With perLetter 0 there are no entries and no tags. The builders capture this, so a fixture
    // must stay at the address where it was built.
    explicit ListFixture(int perLetter = 3)
    {
        // Letters go in order, so entries with one tag are neighbours and tag t starts at index t
        // * perLetter.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (int i = 0; i < perLetter; ++i)
                entries.push_back(
                        std::make_shared<Country>(QStringLiteral("%1land %2").arg(QChar(letter)).arg(i)));
        }
        SuspensionUtil::setShowSuspensionStatus(entries);
        const QStringList tags = SuspensionUtil::getTagIndexList(entries);
        view = std::make_unique<AzListView>(
                entries,
                static_cast<int>(entries.size()),
                [this](int index) {
                    auto* label = new QLabel(static_cast<Country*>(entries[index].get())->name);
                    label->setFixedHeight(kItemHeight);
                    return label;
                },
                [this](int index) {
                    auto* header = new QLabel(entries[index]->getSuspensionTag());
                    header->setFixedHeight(SuspensionView::kHeaderHeight);
                    // A QLabel does not fill its background by default, so rows passing under a
                    // pinned header would show through its text.
                    header->setAutoFillBackground(true);
                    return header;
                },
                tags);
        view->resize(300, 500);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    [[nodiscard]] int scroll() const
    {
        return view->suspensionView()->scrollArea()->verticalScrollBar()->value();
    }

    [[nodiscard]] int rowTop(int index) const { return view->suspensionView()->row(index)->y(); }

    // Declared before view so that it is destroyed after it, because the view's builders read it.
    SuspensionEntries entries;
    std::unique_ptr<AzListView> view;
};

TEST(AzListViewTest, IndexBarSitsAtTheRightEdgeVerticallyCentred)
{
    ListFixture f;
    // 26 tags of 16 px make 416; (500 - 416) / 2 = 42 centres the bar and 300 - 30 = 270 puts it
    // at the right edge.
    EXPECT_EQ(f.view->indexBar()->geometry(), QRect(270, 42, 30, 416));
}

TEST(AzListViewTest, ClickOnALetterJumpsThereAndFlashesTheHint)
{
    ListFixture f;
    QSignalSpy details(f.view->dragNotifier(), &IndexBarDragNotifier::dragDetailsChanged);
    IndexBar* bar = f.view->indexBar();

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(15, 100));
    // 100 / 16 = 6.25: the seventh tag, G, whose first entry is 18.
    EXPECT_EQ(f.scroll(), f.rowTop(18));
    ASSERT_NE(IndexBar::hint(), nullptr);
    EXPECT_TRUE(IndexBar::hint()->isVisible());
    EXPECT_EQ(IndexBar::hint()->geometry(), QRect(150 - 36, 250 - 36, 72, 72));

    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(15, 100));
    EXPECT_EQ(IndexBar::hint(), nullptr);
    EXPECT_EQ(f.scroll(), f.rowTop(18));
    ASSERT_EQ(details.count(), 2);
    const auto first = details.at(0).at(0).value<IndexBarDragDetails>();
    const auto second = details.at(1).at(0).value<IndexBarDragDetails>();
    EXPECT_EQ(first.action, IndexBarDragDetails::Down);
    EXPECT_EQ(first.index, 6);
    EXPECT_EQ(first.tag, QStringLiteral("G"));
    EXPECT_EQ(second.action, IndexBarDragDetails::Cancel);
}

TEST(AzListViewTest, DraggingReportsEachNewTagAndClampsAtTheLast)
{
    ListFixture f;
    QSignalSpy details(f.view->dragNotifier(), &IndexBarDragNotifier::dragDetailsChanged);
    IndexBar* bar = f.view->indexBar();

    // With 16 px per tag, y 5 and 10 both mean tag 0, 20 means 1, 415 means 25, and 600 would be
    // 37 but is held at 25. Staying on a tag sends no report, so six events give four.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(15, 5));
    QTest::mouseMove(bar, QPoint(15, 10));
    QTest::mouseMove(bar, QPoint(15, 20));
    QTest::mouseMove(bar, QPoint(15, 415));
    QTest::mouseMove(bar, QPoint(15, 600));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(15, 600));

    QList<int> actions;
    QStringList tags;
    for (const QList<QVariant>& call : std::as_const(details)) {
        const auto d = call.at(0).value<IndexBarDragDetails>();
        actions.append(d.action);
        tags.append(d.tag);
    }
    EXPECT_EQ(actions, (QList<int>{0, 2, 2, 3}));
    EXPECT_EQ(tags, (QStringList{"A", "B", "Z", "Z"}));
    // Z's first entry is near the end, so the list goes as far down as it can.
    EXPECT_EQ(f.scroll(), f.view->suspensionView()->scrollArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(IndexBar::hint(), nullptr);
}

TEST(AzListViewTest, StickyHeaderIsPushedUpByTheNextGroup)
{
    ListFixture f;
    SuspensionView* list = f.view->suspensionView();
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();

    bar->setValue(f.rowTop(1));
    ASSERT_TRUE(list->sticky().has_value());
    EXPECT_EQ(list->sticky()->index, 1);
    ASSERT_NE(list->stickyHeaderWidget(), nullptr);
    EXPECT_EQ(list->stickyHeaderWidget()->y(), 0);
    EXPECT_EQ(static_cast<QLabel*>(list->stickyHeaderWidget())->text(), QStringLiteral("A"));

    // Entry 2 ends 30 px below the top and entry 3 starts group B.
    bar->setValue(f.rowTop(2) + kItemHeight - 30);
    EXPECT_EQ(list->sticky()->index, 2);
    // Group A has 30 px left for a 40 px header, so the header moves to 30 - 40 = -10.
    EXPECT_EQ(list->stickyHeaderWidget()->y(), -10);

    bar->setValue(f.rowTop(3));
    EXPECT_EQ(static_cast<QLabel*>(list->stickyHeaderWidget())->text(), QStringLiteral("B"));
    EXPECT_EQ(list->stickyHeaderWidget()->y(), 0);
}

TEST(AzListViewTest, EmptyListShowsNothingAndTheBarTakesNoPointer)
{
    ListFixture f(0);
    EXPECT_EQ(f.view->suspensionView()->entryCount(), 0);
    EXPECT_FALSE(f.view->suspensionView()->sticky().has_value());
    EXPECT_EQ(f.view->suspensionView()->stickyHeaderWidget(), nullptr);
    EXPECT_EQ(f.view->indexBar()->height(), 0);
}

TEST(AzListViewTest, TagWithoutEntriesLeavesTheListWhereItIs)
{
    ListFixture f;
    // Entry 6 opens group C. Starting away from the top exposes a wrong jump to entry 0, which is
    // what the index 0 in the details below would suggest.
    f.view->suspensionView()->jumpTo(6);
    const int before = f.scroll();
    f.view->dragNotifier()->setDragDetails({IndexBarDragDetails::Down, 0, QStringLiteral("Ä")});
    EXPECT_EQ(f.scroll(), before);
    EXPECT_EQ(f.view->indexOfTag(QStringLiteral("Ä")), -1);
    // No mouse release ends the drag that was started by hand, so End is sent explicitly.
    f.view->dragNotifier()->setDragDetails({IndexBarDragDetails::End, 0, QStringLiteral("Ä")});
}

} // namespace
} // namespace orv::kit
