/*
 * Tests a pop-up menu tied to an anchor widget, first as bare layout arithmetic and then in a
 * shown window. Anchor clicks, choices in the menu and direct calls show up in the controller's
 * state; the pop-up reports the change to its callback and then opens or closes its overlay. The
 * overlay spans the window as a barrier, so a click beside the menu closes it. Layout coordinates
 * start 10 px in from the window's left: x 90 in the first layout case is x 100 in the fixture.
 */
#include "kit/custom_popup_menu.h"

#include "kit/custom_popup_menu_controller.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orv::kit {
namespace {

// In the first case the anchor's centre is 90 + 40 = 130, so the content starts at 130 - 60 = 70
// and the arrow at 130 - 5 = 125. The content's top is 50 + 30 + 10 = 90, and the arrow's is 90 -
// 10 + 0.1 = 80.1, so the two overlap by 0.1.
TEST(PopupMenuLayoutTest, Positions)
{
    struct Case
    {
        const char* name;
        QPointF anchor;
        QSizeF anchorSize;
        double margin;
        QSizeF content;
        QSizeF arrow;
        MenuPosition position;
        QPointF contentAt;
        QPointF arrowAt;
        QPointF downArrowAt;
    };

    // Area 380 x 400, as in a 400 x 400 window less 10 on each side.
    const QSizeF area(380, 400);
    const QSizeF arrow(10, 10);
    // The arrow for the side not in use is placed here, left of the area.
    const QPointF parked(-100, 0);
    // The side depends on the anchor's bottom against half the area's height: 170 + 30 = 200 still
    // opens below, 201 opens above. Content that would cross an edge is pushed back while the
    // arrow stays on the anchor: 370 + 60 exceeds 380, so the content starts at 380 - 120 = 260
    // and the arrow at 365. The margin widens the gap, so -4 above gives 300 + 4 - 60 = 244.
    const Case cases[] = {
            {"below, centred",
             {90, 50},
             {80, 30},
             0,
             {120, 60},
             arrow,
             MenuPosition::BottomCenter,
             {70, 90},
             {125, 80.1},
             parked},
            {"bottom exactly at half opens below",
             {90, 170},
             {80, 30},
             0,
             {120, 60},
             arrow,
             MenuPosition::BottomCenter,
             {70, 210},
             {125, 200.1},
             parked},
            {"one pixel lower opens above",
             {90, 171},
             {80, 30},
             0,
             {120, 60},
             arrow,
             MenuPosition::TopCenter,
             {70, 101},
             parked,
             {125, 160.9}},
            {"near the left edge, pushed to the left",
             {0, 50},
             {20, 20},
             0,
             {120, 60},
             arrow,
             MenuPosition::BottomLeft,
             {0, 80},
             {5, 70.1},
             parked},
            {"near the right edge, pushed to the right",
             {360, 300},
             {20, 20},
             0,
             {120, 60},
             arrow,
             MenuPosition::TopRight,
             {260, 230},
             parked,
             {365, 289.9}},
            {"no arrow, margin 12, below",
             {90, 50},
             {80, 30},
             12,
             {120, 60},
             {0, 0},
             MenuPosition::BottomCenter,
             {70, 92},
             {130, 92.1},
             parked},
            {"no arrow, margin -4, above",
             {90, 300},
             {80, 30},
             -4,
             {120, 60},
             {0, 0},
             MenuPosition::TopCenter,
             {70, 244},
             parked,
             {130, 303.9}},
            {"content wider than the area",
             {90, 50},
             {80, 30},
             0,
             {500, 60},
             arrow,
             MenuPosition::BottomLeft,
             {0, 90},
             {125, 80.1},
             parked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PopupMenuLayout layout =
                layoutPopupMenu(area, c.anchor, c.anchorSize, c.margin, c.content, c.arrow);
        EXPECT_EQ(layout.position, c.position);
        EXPECT_EQ(layout.content, c.contentAt);
        EXPECT_EQ(layout.arrow, c.arrowAt);
        EXPECT_EQ(layout.downArrow, c.downArrowAt);
    }
}

struct PopupFixture
{
    PopupFixture()
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 400);
        anchor = new QPushButton(QStringLiteral("Account"));
        anchor->setFixedSize(80, 30);
        popup = new CustomPopupMenu(
                anchor,
                &controller,
                [this] {
                    // Counts builder runs, which lets a test show that a second show does not
                    // build a second menu.
                    ++built;
                    auto* menu = new QPushButton(QStringLiteral("Sign out"));
                    menu->setFixedSize(120, 60);
                    // The menu closes through the controller and needs no pointer to the pop-up.
                    QObject::connect(
                            menu, &QPushButton::clicked, &controller, &CustomPopupMenuController::hideMenu);
                    return menu;
                },
                0.0,
                window.get());
        popup->setMenuOnChange([this](bool shown) {
            changes.append(shown);
            // Notes whether an overlay exists at the moment of the call, which reveals the order
            // of callback and opening or closing.
            overlayBeforeChange.append(popup->overlay() != nullptr);
        });
        popup->setGeometry(100, 50, 80, 30);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    // Destroyed before window, and so before the pop-up that window owns. The pop-up's destructor
    // must therefore not rely on the controller, nor call the callback, whose lists are gone by
    // then too.
    CustomPopupMenuController controller;
    QPushButton* anchor = nullptr;
    CustomPopupMenu* popup = nullptr;
    int built = 0;
    QList<bool> changes;
    QList<bool> overlayBeforeChange;
};

TEST(CustomPopupMenuTest, AnchorClickOpensTheMenuBelowAndTheBarrierClosesIt)
{
    PopupFixture f;
    QSignalSpy anchorClicks(f.anchor, &QPushButton::clicked);
    // This is the centre of the anchor. The pop-up takes the click itself, so the button inside
    // does not emit clicked.
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, QPoint(140, 65));
    EXPECT_EQ(anchorClicks.count(), 0);
    EXPECT_TRUE(f.controller.menuIsShowing());
    ASSERT_NE(f.popup->overlay(), nullptr);
    EXPECT_EQ(f.built, 1);
    // The anchor is a push button as well but lies outside the overlay, so this search finds the
    // built menu.
    QWidget* menu = f.popup->overlay()->findChild<QPushButton*>();
    ASSERT_NE(menu, nullptr);
    // Anchor centre x 140; arrow 10 high under the anchor's bottom at 80.
    EXPECT_EQ(QRect(menu->mapTo(f.window.get(), QPoint(0, 0)), menu->size()), QRect(80, 90, 120, 60));

    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, QPoint(350, 350));
    EXPECT_FALSE(f.controller.menuIsShowing());
    EXPECT_EQ(f.popup->overlay(), nullptr);
    EXPECT_EQ(anchorClicks.count(), 0);
    EXPECT_EQ(f.changes, (QList<bool>{true, false}));
    // The callback hears of each change before the menu opens or closes.
    EXPECT_EQ(f.overlayBeforeChange, (QList<bool>{false, true}));
}

TEST(CustomPopupMenuTest, ChoiceInTheMenuClosesItThroughTheController)
{
    PopupFixture f;
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, QPoint(140, 65));
    ASSERT_NE(f.popup->overlay(), nullptr);
    // The menu covers (80, 90) to (200, 150) in the window, and this is its centre.
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, QPoint(140, 120));
    EXPECT_FALSE(f.controller.menuIsShowing());
    EXPECT_EQ(f.popup->overlay(), nullptr);
}

TEST(CustomPopupMenuTest, HideOnAHiddenMenuOnlyNotifies)
{
    PopupFixture f;
    f.controller.hideMenu();
    // Hiding reports false even when nothing was open, so a callback cannot assume that a true
    // came before it.
    EXPECT_EQ(f.changes, (QList<bool>{false}));
    EXPECT_EQ(f.popup->overlay(), nullptr);
    EXPECT_EQ(f.built, 0);
    // A second show keeps the one menu.
    f.controller.showMenu();
    f.controller.showMenu();
    EXPECT_EQ(f.built, 1);
}

TEST(CustomPopupMenuTest, BarrierFollowsTheWindowSize)
{
    PopupFixture f;
    f.controller.showMenu();
    ASSERT_NE(f.popup->overlay(), nullptr);
    f.window->resize(600, 500);
    ASSERT_TRUE(
            QTest::qWaitFor([&] { return f.popup->overlay()->geometry() == QRect(0, 0, 600, 500); }, 1000));
    // This point lies outside the first 400 x 400 window, so the click can hit the barrier only if
    // the barrier has grown.
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, QPoint(550, 450));
    EXPECT_FALSE(f.controller.menuIsShowing());
}

TEST(CustomPopupMenuTest, DestroyingThePopUpRemovesItsMenu)
{
    PopupFixture f;
    f.controller.showMenu();
    QPointer<QWidget> overlay = f.popup->overlay();
    ASSERT_FALSE(overlay.isNull());
    // Deleting a child also takes it off its parent's list, so window does not delete it a second
    // time.
    delete f.popup;
    // The overlay is dereferenced straight after the delete, so it must be hidden at once but
    // still exist until the event loop runs.
    EXPECT_FALSE(overlay->isVisible());
    // The controller outlives the pop-up. This call must not reach the fixture's callback, which
    // would dereference the deleted pop-up.
    f.controller.hideMenu();
}

} // namespace
} // namespace orv::kit
