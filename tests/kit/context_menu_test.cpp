/*
 * Covers the context menu from pure placement arithmetic up to mouse handling in a shown window.
 * showMenu() lays a ContextMenu over the page, places its panel by an anchor rectangle and returns
 * a future that finishes when the menu closes. Clicks go to the window handle and not to a widget,
 * so Qt's own hit testing picks the receiver, and Page's counters reveal input that got past the
 * menu. On an item click the future finishes and the menu hides, then the action runs, and the
 * widget is deleted later.
 */
#include "kit/context_menu.h"

#include "kit/context_menu_entry.h"
#include "kit/scrollbar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace orv::kit {
namespace {

// Horizontally the panel starts at the anchor's left if it fits, otherwise it ends at the anchor's
// right. Vertically it goes below, else above, else to 30. Touching the edge still fits: 520 + 200
// = 720 stays below. In the third case 1200 + 180 exceeds 1280, so x is 1250 - 180 = 1070, and 650
// + 200 exceeds 720, so y is 600 - 200 = 400.
TEST(ContextMenuPlacementTest, Rules)
{
    struct Case
    {
        const char* name;
        QSizeF panel;
        QRectF anchor;
        QPointF expected;
    };

    const QSizeF overlay(1280, 720);
    const Case cases[] = {
            {"below, at the left edge", {180, 200}, QRectF(QPointF(100, 100), QPointF(110, 110)), {100, 110}},
            {"exactly fits below", {180, 200}, QRectF(QPointF(100, 500), QPointF(110, 520)), {100, 520}},
            {"above, right edge on the anchor's right",
             {180, 200},
             QRectF(QPointF(1200, 600), QPointF(1250, 650)),
             {1070, 400}},
            {"exactly fits above", {180, 200}, QRectF(QPointF(10, 200), QPointF(20, 600)), {10, 0}},
            {"fits neither way: top 30", {180, 700}, QRectF(QPointF(10, 300), QPointF(20, 320)), {10, 30}},
            {"exactly fits to the right",
             {180, 100},
             QRectF(QPointF(1100, 10), QPointF(1110, 20)),
             {1100, 20}},
            {"empty menu", {180, 2}, QRectF(QPointF(50, 718), QPointF(60, 718)), {50, 718}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contextMenuPosition(overlay, c.panel, c.anchor), c.expected);
    }
    // Right edge left of x 180 and too little room to the right: left 0.
    EXPECT_EQ(contextMenuPosition(
                      QSizeF(300, 720), QSizeF(180, 100), QRectF(QPointF(150, 10), QPointF(170, 20))),
              QPointF(0, 20));
}

/// A page that counts the clicks it receives.
class Page : public QWidget
{
public:
    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }

    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

struct MenuFixture
{
    MenuFixture()
    {
        page = std::make_unique<Page>();
        page->resize(400, 300);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // The result is looked up with findChild, which returns one match, so a fixture should have
    // one menu open at a time.
    ContextMenu* open(QList<ContextMenuEntry*> entries,
                      QRectF rect = QRectF(QPointF(50, 50), QPointF(60, 60)))
    {
        result = showMenu(page.get(), {}, std::move(entries), rect);
        menu = page->findChild<ContextMenu*>();
        return menu;
    }

    std::unique_ptr<Page> page;
    QFuture<void> result;
    // Becomes null when the menu is deleted, so a test can wait for the deletion without touching
    // a dead object.
    QPointer<ContextMenu> menu;
};

TEST(ContextMenuTest, ItemClickClosesTheMenuBeforeItsActionRuns)
{
    MenuFixture f;
    int runs = 0;
    bool closedFirst = false;
    ContextMenu* menu = f.open({new ContextMenuItem(QStringLiteral("Open"),
                                                    [&] {
                                                        ++runs;
                                                        // The menu is dereferenced here, so it has to be
                                                        // alive while the action runs. Its deletion is
                                                        // therefore awaited separately at the end of the
                                                        // test.
                                                        closedFirst =
                                                                f.result.isFinished() && !f.menu->isVisible();
                                                    }),
                                new ContextMenuDivider,
                                new ContextMenuItem(QStringLiteral("Delete"), nullptr)});
    ASSERT_NE(menu, nullptr);
    // Two rows of 34, a divider of 1 and a border of 1 above and below make 71.
    EXPECT_EQ(menu->panelGeometry(), QRect(50, 60, 180, 34 + 1 + 34 + 2));
    EXPECT_FALSE(f.result.isFinished());

    // Past the top border, half a row down: 60 + 1 + 17 = 78 is the middle of the first item.
    QTest::mouseClick(f.page->windowHandle(), Qt::LeftButton, {}, QPoint(100, 60 + 1 + 17));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(closedFirst);
    EXPECT_TRUE(f.result.isFinished());
    EXPECT_EQ(f.page->presses, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.menu.isNull(); }, 1000));
}

TEST(ContextMenuTest, ItemWithoutActionJustCloses)
{
    MenuFixture f;
    f.open({new ContextMenuItem(QStringLiteral("Nothing"), nullptr)});
    QTest::mouseClick(f.page->windowHandle(), Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_TRUE(f.result.isFinished());
}

TEST(ContextMenuTest, ClicksOutsideOnDividersAndTheBorderCloseWithoutAction)
{
    struct Case
    {
        const char* name;
        QPoint at;
    };

    // Panel at (50, 60): border row 60, item 61..94, divider 95, item 96..129.
    const Case cases[] = {
            {"outside the panel", {350, 250}},
            {"on the divider", {100, 95}},
            {"on the top border", {100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A click closes the menu, so each case needs a fresh one.
        MenuFixture f;
        int runs = 0;
        f.open({new ContextMenuItem(QStringLiteral("A"), [&] { ++runs; }),
                new ContextMenuDivider,
                new ContextMenuItem(QStringLiteral("B"), [&] { ++runs; })});
        QTest::mouseClick(f.page->windowHandle(), Qt::LeftButton, {}, c.at);
        EXPECT_TRUE(f.result.isFinished());
        EXPECT_EQ(runs, 0);
        // The closing click is used up by the menu and must not also act on the page below.
        EXPECT_EQ(f.page->presses, 0);
    }
}

TEST(ContextMenuTest, RightClickAndWheelOutsideKeepTheMenuAndMissThePage)
{
    MenuFixture f;
    ContextMenu* menu = f.open({new ContextMenuItem(QStringLiteral("A"), nullptr)});
    QTest::mouseClick(f.page->windowHandle(), Qt::RightButton, {}, QPoint(350, 250));
    QWheelEvent wheel(QPointF(350, 250),
                      f.page->mapToGlobal(QPointF(350, 250)),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // Qt hands an ignored wheel event on to the parent, here the page, so wheels staying at 0
    // shows that the menu accepts it.
    QApplication::sendEvent(menu, &wheel);
    EXPECT_FALSE(f.result.isFinished());
    EXPECT_EQ(f.page->presses, 0);
    EXPECT_EQ(f.page->wheels, 0);
}

TEST(ContextMenuTest, RowsLightOnHoverButNotWhileAButtonIsHeld)
{
    MenuFixture f;
    auto* item = new ContextMenuItem(QStringLiteral("A"), nullptr);
    f.open({item});
    const ContextMenuThemeData theme = ContextMenuTheme::of();
    EXPECT_EQ(item->currentColor(), *theme.backgroundColor);

    // The button goes down outside the panel, so the row meets a pointer that arrives with a
    // button already held and must stay unlit.
    QTest::mousePress(f.page->windowHandle(), Qt::RightButton, {}, QPoint(350, 250));
    QTest::mouseMove(f.page->windowHandle(), QPoint(100, 70));
    EXPECT_FALSE(item->hovered());
    QTest::mouseRelease(f.page->windowHandle(), Qt::RightButton, {}, QPoint(100, 70));
    // Hover is expected after a further move with no button down, hence the shift by one pixel.
    QTest::mouseMove(f.page->windowHandle(), QPoint(101, 71));
    EXPECT_TRUE(item->hovered());
    EXPECT_EQ(item->currentColor(), *theme.hoverColor);

    QTest::mousePress(f.page->windowHandle(), Qt::LeftButton, {}, QPoint(101, 71));
    EXPECT_EQ(item->currentColor(), *theme.highlightColor);
    QTest::mouseRelease(f.page->windowHandle(), Qt::LeftButton, {}, QPoint(101, 71));
    // The release counts as a click and closes the menu, so item must not be used after this
    // point.
    EXPECT_TRUE(f.result.isFinished());
}

TEST(ContextMenuTest, ADragStartedOnARowTakesItsHoverAndRunsNothing)
{
    MenuFixture f;
    bool ran = false;
    auto* item = new ContextMenuItem(QStringLiteral("A"), [&] { ran = true; });
    f.open({item});
    QTest::mouseMove(f.page->windowHandle(), QPoint(100, 70));
    ASSERT_TRUE(item->hovered());
    QTest::mousePress(f.page->windowHandle(), Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_TRUE(item->pressed());
    // Still on the row, but past the drag distance.
    const int drag = QGuiApplication::styleHints()->startDragDistance();
    // The drag distance is a platform setting, so it is added and not written as a number. With a
    // distance of 10 the pointer goes to x 112, well inside the panel's 50 to 229.
    QTest::mouseMove(f.page->windowHandle(), QPoint(100 + drag + 2, 70));
    EXPECT_FALSE(item->hovered());
    EXPECT_FALSE(item->pressed());
    EXPECT_EQ(item->currentColor(), *ContextMenuTheme::of().backgroundColor);
    QTest::mouseRelease(f.page->windowHandle(), Qt::LeftButton, {}, QPoint(100 + drag + 2, 70));
    EXPECT_FALSE(ran);
}

TEST(ContextMenuTest, EmptyMenuIsJustItsBorder)
{
    MenuFixture f;
    ContextMenu* menu = f.open({}, QRectF(QPointF(300, 200), QPointF(310, 210)));
    // 300 + 180 exceeds the page width of 400, so the panel ends at the anchor's right: 310 - 180
    // = 130. Without rows, the 2 px of border are all its height.
    EXPECT_EQ(menu->panelGeometry(), QRect(130, 210, 180, 2));
}

TEST(ContextMenuTest, LongMenuScrollsWithTheKitScrollbar)
{
    MenuFixture f;
    QList<ContextMenuEntry*> entries;
    for (int i = 0; i < 20; ++i)
        entries.append(new ContextMenuItem(QStringLiteral("Item %1").arg(i), nullptr));
    ContextMenu* menu = f.open(entries, QRectF(QPointF(10, 100), QPointF(20, 110)));
    // 20 rows of 34 fit neither below nor above, so the panel goes to top 30 and is cut at the window.
    EXPECT_EQ(menu->panelGeometry(), QRect(10, 30, 180, 300));
    // The rows take 680 px and the view shows 300 less the two border lines, 298, which leaves 382
    // to scroll.
    EXPECT_EQ(menu->scrollArea()->verticalScrollBar()->maximum(), 20 * 34 - 298);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->scrollbar()->opacity() > 0.0; }, 1000));
}

TEST(ContextMenuTest, MenuFollowsTheWindowSize)
{
    MenuFixture f;
    ContextMenu* menu = f.open({new ContextMenuItem(QStringLiteral("A"), nullptr)},
                               QRectF(QPointF(300, 200), QPointF(310, 210)));
    EXPECT_EQ(menu->panelGeometry().topLeft(), QPoint(130, 210));
    f.page->resize(600, 500);
    // The menu may catch up with the new size through the event loop, so the test waits before it
    // reads the position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->geometry() == QRect(0, 0, 600, 500); }, 1000));
    // The position is worked out again from the anchor, not shifted: 300 + 180 = 480 now fits in
    // 600, so the panel returns to the anchor's left.
    EXPECT_EQ(menu->panelGeometry().topLeft(), QPoint(300, 210));
}

TEST(ContextMenuTest, MenuWithoutWindowCompletesAtOnce)
{
    const QFuture<void> result =
            showMenu(nullptr, {}, {new ContextMenuItem(QStringLiteral("A"), nullptr)}, {});
    // There is no menu whose closing could finish the future later, so an unfinished one would
    // keep its waiter waiting forever.
    EXPECT_TRUE(result.isFinished());
}

} // namespace
} // namespace orv::kit
