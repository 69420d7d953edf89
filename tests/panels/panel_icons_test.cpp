/*
 * Checks that panel buttons really paint something, since an icon that fails to load leaves a
 * blank face without any error. Each case places an element, finds the menu it brings up, gathers
 * the visible buttons and renders their icons to look for a pixel that is not transparent.
 */
#include "model/content.h"
#include "panel_fixture.h"
#include "panels/barcode_attribute_menu.h"
#include "panels/shape_attribute_menu.h"
#include "panels/table_attribute_menu.h"
#include "panels/toggle_buttons.h"

#include <QImage>
#include <QToolButton>

#include <functional>

namespace orv::test {
namespace {

/// Whether an icon puts any visible pixel on a 24-pixel button face.
bool drawsSomething(const QIcon& icon)
{
    // A null icon fails early. An icon that is not null can still render empty or fully
    // transparent, which the pixel scan below catches.
    if (icon.isNull())
        return false;
    const QImage face = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (qAlpha(face.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

class PanelIconsTest : public PanelFixture
{};

TEST_F(PanelIconsTest, TilesAndButtonsShowAnIconInEveryState)
{
    struct Case
    {
        const char* name;
        std::function<ElDataPtr()> make;
        std::function<QWidget*()> menu;
        int tiles;
    };

    // Elements and menus are given as functions because a menu can be looked up only after its
    // element is placed and selected.
    const Case cases[] = {
            {"shape chooser",
             [] { return ElData::shape(40, 40); },
             [this]() -> QWidget* { return shown<ShapeAttributeMenu>(); },
             4},
            {"barcode text positions",
             [] { return ElData::barcode(100, 100, {Content(QStringLiteral("12345678"))}); },
             [this]() -> QWidget* { return shown<BarcodeAttributeMenu>(); },
             3},
            {"table buttons",
             [] { return ElData::table(20, 20); },
             [this]() -> QWidget* { return shown<TableAttributeMenu>(); },
             6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.make());
        QWidget* menu = c.menu();
        ASSERT_NE(menu, nullptr);
        QList<QToolButton*> faces;
        // Buttons come from two sweeps: those inside visible toggle rows, then visible ones whose
        // object name starts with "table".
        for (MToggleButtons* row : menu->findChildren<MToggleButtons*>()) {
            if (!row->isVisibleTo(menu))
                continue;
            for (int i = 0; i < row->count(); ++i)
                faces.append(row->button(i));
        }
        for (QToolButton* button : menu->findChildren<QToolButton*>()) {
            if (button->objectName().startsWith(QLatin1String("table")) && button->isVisibleTo(menu))
                faces.append(button);
        }
        // Without this lower bound an empty list would pass the loop below with nothing checked.
        ASSERT_GE(faces.size(), c.tiles);
        for (QToolButton* face : std::as_const(faces))
            EXPECT_TRUE(drawsSomething(face->icon())) << face->objectName().toStdString();
        // The chosen tile has a face of its own: pressing another shows it.
        if (auto* selector = menu->findChild<ImageSingleItemSelector*>(); selector && selector->count() > 1) {
            // Picks a tile that is not the shown one, so the click really changes the choice. The
            // icon is fetched again afterwards, in its chosen state.
            const int other = selector->shownIndex() == 0 ? 1 : 0;
            click(selector->button(other));
            EXPECT_TRUE(drawsSomething(selector->button(other)->icon()));
        }
    }
}

} // namespace
} // namespace orv::test
