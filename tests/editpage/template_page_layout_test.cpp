/*
 * Checks what the editing page shows: labels, icons, tooltips, menus, the hint card, the position
 * readout, and how the parts fit at several window sizes. Most tests press a widget found by its
 * object name, drain the bus, and then read the page, its session or its canvas back. Waits stand
 * where a window, menu or layout changes in its own time. The readout view and the two button
 * classes are also tested alone, without a page. The language test changes shared translation
 * state and puts English back when it ends.
 */
#include "base/style_utils.h"
#include "editor/canvas_widget.h"
#include "editor/edit_events.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editpage/el_select_indicator_view.h"
#include "editpage/template_page.h"
#include "editpage/text_icon.h"
#include "editpage/tooltip_image.h"
#include "model/el_data.h"
#include "panels/edit_menu_page.h"
#include "panels/property_panel.h"
#include "platform/file_dialogs.h"
#include "shell/translations.h"
#include "template_page_fixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QWheelEvent>

namespace orv {
namespace {

// Writes a separator as "-", so that comparing one list checks the texts, their order and their
// grouping together.
QStringList visibleTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// An empty tooltip in the table stands for a button without one, since Qt compares an empty and a
// null string as equal.
TEST_F(TemplatePageTest, TopBarCommandsShowTheirIconLabelAndShortcut)
{
    const struct
    {
        const char* name;
        const char* icon;
        // A translation key, looked up with tr() when compared; the tooltip beside it is the
        // literal text.
        const char* label;
        const char* tooltip;
    } commands[] = {
            {"menu", "ico_custom_menu", "menu", ""},
            {"new", "ico_custom_new", "buttonTemplateNew", "Ctrl  N"},
            {"save", "ico_custom_save", "save", "Ctrl  S"},
            {"print", "ico_custom_print", "print", "Ctrl  P"},
            {"templateSettings", "ico_custom_set_background", "templateSet", ""},
            {"copy", "ico_custom_copy", "copy", "Ctrl  C"},
            {"lock", "ico_custom_lock", "lock", "Ctrl  L"},
            {"rotate", "ico_custom_rotate", "rotate", "Ctrl  T"},
            {"delete", "ico_custom_del", "delete", "Ctrl  Delete"},
            {"undo", "ico_custom_retreat_white", "undo", "Ctrl  Z"},
            {"redo", "ico_custom_forward_white", "redo", "Ctrl  Y"},
    };

    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        auto* command = button<TextIcon>(c.name);
        // A missing button ends the test here, before the pointer is used; the trace names the
        // row.
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isVisible());
        EXPECT_EQ(command->iconName(), QString::fromLatin1(c.icon));
        EXPECT_EQ(command->text(), orv::tr(c.label));
        EXPECT_TRUE(command->labelShown());
        EXPECT_EQ(command->toolTip(), QString::fromUtf8(c.tooltip));
    }
    // The zoom steps name their keys with full-width signs; the fit button has no tooltip.
    EXPECT_EQ(button("zoomOut")->toolTip(), QStringLiteral("Ctrl  －"));
    EXPECT_EQ(button("zoomIn")->toolTip(), QStringLiteral("Ctrl  ＋"));
    EXPECT_TRUE(button("zoomFit")->toolTip().isEmpty());
}

// Every picture the page can show is in the resources and draws.
TEST_F(TemplatePageTest, EveryIconOfThePageIsAWorkingPicture)
{
    // The list has two sources: the names written out here, which cover icons that another state
    // of the page switches in, and the names the live widgets report further down.
    QStringList names;
    for (const char* base : {"ico_custom_retreat", "ico_custom_forward"})
        names << QString::fromLatin1(base) + QStringLiteral("_black")
              << QString::fromLatin1(base) + QStringLiteral("_white");
    for (const char* base : {"ico_custom_last_page", "ico_custom_next_page"})
        names << QString::fromLatin1(base) << QString::fromLatin1(base) + QLatin1Char('2');
    for (const char* base : {"ico_custom_small", "ico_custom_big"})
        names << QString::fromLatin1(base) << QString::fromLatin1(base) + QStringLiteral("_un");
    for (const char* base : {"ico_aligning_left",
                             "ico_aligning_center",
                             "ico_aligning_right",
                             "ico_aligning_top",
                             "ico_aligning_middle",
                             "ico_aligning_bottom",
                             "ico_equally_center",
                             "ico_equally_middle"})
        names << QString::fromLatin1(base) << QString::fromLatin1(base) + QStringLiteral("_w");
    names << QStringLiteral("ico_custom_unlock") << QStringLiteral("ico_hint")
          << QStringLiteral("ic_shadow_bg");
    // Takes the icons on show at this moment, so a button added to the page later is covered
    // without an entry in this test.
    for (const TextIcon* command : page->findChildren<TextIcon*>())
        names << command->iconName();
    for (const TooltipImage* image : page->findChildren<TooltipImage*>())
        names << image->imageName();
    names.removeDuplicates();
    // The names written out above come to 4 + 4 + 4 + 16 + 3 = 31. Reaching 50 therefore needs at
    // least 19 more from the widgets, and a widget search that finds nothing fails here.
    EXPECT_GE(names.size(), 50);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Checked apart from the drawing, so that a missing resource and a broken picture give
        // different failures.
        ASSERT_TRUE(QFile::exists(editIconPath(name)));
        QSvgRenderer picture(editIconPath(name));
        EXPECT_TRUE(picture.isValid());
    }
}

TEST_F(TemplatePageTest, TheMenuButtonOpensTheTemplateMenuBelowTheBars)
{
    QTest::mouseClick(button("menu"), Qt::LeftButton);
    auto* menu = page->findChild<QMenu*>(QStringLiteral("templateMenu"));
    ASSERT_NE(menu, nullptr);
    ORV_WAIT(menu->isVisible());
    // A popup menu is a window of its own and reports its position in screen coordinates, so the
    // page's point has to be mapped before the two can be compared.
    EXPECT_EQ(menu->pos(), page->mapToGlobal(QPoint(0, 122)));
    EXPECT_EQ(visibleTexts(menu),
              (QStringList{orv::tr("buttonTemplateNew"),
                           "-",
                           orv::tr("save"),
                           orv::tr("saveAs"),
                           "-",
                           orv::tr("print"),
                           "-",
                           orv::tr("templateSet"),
                           "-",
                           orv::tr("dialogMsgBackGoBack")}));
    // The save-as entries join their texts without blanks.
    const QMenu* saveAs = menu->actions().at(3)->menu();
    // Separators count as actions: new is 0, a separator 1, save 2, and save-as 3. An action
    // without a submenu would give null here.
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(visibleTexts(saveAs),
              (QStringList{orv::tr("saveNewTemplate"),
                           "-",
                           QStringLiteral("PNG") + orv::tr("photo") + QStringLiteral("(.png)"),
                           "-",
                           QStringLiteral("JPG") + orv::tr("photo") + QStringLiteral("(.jpg)")}));
    // An open popup holds the mouse and the keyboard, so it is closed before the page is torn
    // down.
    menu->close();
}

// The add bar carries labels only when the window is more than 640 high beside the page's frame.
TEST_F(TemplatePageTest, ShortWindowsShowTheAddBarAsIconsWithTooltips)
{
    // The pair 827 and 828 pins the limit. With "more than 640" as the rule the frame takes 187:
    // 827 leaves 640, which is not enough, and 828 leaves 641. The last row, 800, goes back from
    // tall to short, so the bar is switched in both directions.
    const struct
    {
        int height;
        bool tall;
    } cases[] = {{679, false}, {827, false}, {828, true}, {900, true}, {800, false}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        page->resize(1280, c.height);
        ORV_WAIT(page->height() == c.height);
        // The height alone is not enough to wait for: the bar's form is compared below, and it
        // follows tallWindow().
        ORV_WAIT(page->tallWindow() == c.tall);
        // Looked up again in every round, because switching the form rebuilds the buttons and a
        // pointer from the round before may be dead.
        auto* text = button<TextIcon>("addText");
        auto* excel = button<TextIcon>("addExcel");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(excel, nullptr);
        EXPECT_EQ(text->labelShown(), c.tall);
        EXPECT_EQ(text->iconName(), QStringLiteral("ico_custom_text"));
        // The tooltip stands in for the label: a short window has the tooltip and no label, a tall
        // one the label and no tooltip.
        EXPECT_EQ(text->toolTip(), c.tall ? QString() : orv::tr("text"));
        // "Excel" is the same in every language.
        EXPECT_EQ(excel->toolTip(), c.tall ? QString() : QStringLiteral("Excel"));
        // Exactly one table button shows that a rebuild has taken the former set away instead of
        // adding a second one.
        EXPECT_EQ(page->findChildren<TextIcon*>(QStringLiteral("addTable")).size(), 1);
    }
    // The rebuilt buttons still add their kind.
    waitGuard();
    QTest::mouseClick(button("addLine"), Qt::LeftButton);
    drain();
    EXPECT_EQ(page->session().addType(), ElementType::Line);
}

// A window of 864 × 576 leaves the property column shorter than the barcode's panels: the column scrolls
// vertically, at its own width, until the lowest control is in view.
TEST_F(TemplatePageTest, OnASmallWindowThePropertyColumnScrollsToItsLastControl)
{
    // 576 - 41 leaves a page 535 high.
    page->resize(864, 576 - 41);
    ORV_WAIT(page->height() == 576 - 41);
    EditorSession& session = page->session();
    // Add commands share the guard with other commands and are ignored while it is set, so the
    // press has to wait for it.
    waitGuard();
    QTest::mouseClick(button("addBarcode"), Qt::LeftButton);
    drain();
    // The canvas must be armed before it is clicked; a click without an add type would not place
    // the barcode.
    ORV_WAIT(session.addType() == ElementType::Barcode);
    QTest::mouseClick(page->canvas(),
                      Qt::LeftButton,
                      {},
                      page->canvas()->toScreen(session.origin() + QPointF(5, 5)).toPoint());
    drain();
    auto* column = page->findChild<EditMenuPage*>(QStringLiteral("propertyColumn"));
    ASSERT_NE(column, nullptr);
    // Placing the barcode changes the column's panels. Measuring earlier would look at the
    // controls of another list.
    ORV_WAIT(column->shownList() == PanelList::Barcode);
    drain();
    QWidget* viewport = column->viewport();

    // The lowest control a user operates in the shown panels.
    QWidget* last = nullptr;
    // The loop keeps the largest bottom edge seen so far, together with the control it belongs to.
    int lastBottom = 0;
    for (PropertyPanel* panel : column->shownPanels()) {
        for (QWidget* control : panel->findChildren<QWidget*>()) {
            // Labels and plain containers are left out: only something a user presses, types into,
            // opens or drags has to be reachable.
            const bool operated = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)
                                  || qobject_cast<QComboBox*>(control)
                                  || qobject_cast<QAbstractSlider*>(control);
            // isVisibleTo() still counts a control that is merely scrolled out of sight, which is
            // the very kind looked for here; it drops those hidden in their panel.
            if (!operated || !control->isVisibleTo(column))
                continue;
            // Measured in the column's coordinates while nothing has been scrolled yet, so the
            // value can be compared with the viewport's height below.
            const int bottom = control->mapTo(column, QPoint(0, control->height())).y();
            if (bottom >= lastBottom) {
                last = control;
                lastBottom = bottom;
            }
        }
    }
    ASSERT_NE(last, nullptr);
    // Without this the test could pass on a column that has no need to scroll.
    ASSERT_GT(lastBottom, viewport->height()) << "the panels fit; the window is not small enough";
    // The whole control has to lie in the viewport; one cut off at the lower edge does not count
    // as in view.
    const auto inView = [&] {
        const QRect shown(last->mapTo(viewport, QPoint(0, 0)), last->size());
        return viewport->rect().contains(shown);
    };
    EXPECT_FALSE(inView());

    // The pointer rests in the column's right margin, beside the controls.
    const QPoint spot(viewport->width() - 4, viewport->height() / 2);
    // Stops as soon as the control is in view. The limit of 100 turns a column that does not
    // scroll into a failed check instead of an endless loop.
    for (int step = 0; step < 100 && !inView(); ++step) {
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user, which
        // scrolls down.
        QWheelEvent wheel(spot,
                          viewport->mapToGlobal(spot),
                          QPoint(),
                          QPoint(0, -120),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(inView()) << last->objectName().toStdString();
    EXPECT_TRUE(column->verticalScrollBar()->isVisible());
    // The scroll bar must find its room inside the fixed width, neither widening the column nor
    // forcing a sideways bar.
    EXPECT_EQ(column->width(), EditMenuPage::kWidth);
    EXPECT_FALSE(column->horizontalScrollBar()->isVisible());
}

TEST_F(TemplatePageTest, GuideAndGridSwitchesTellTheCanvas)
{
    std::vector<std::pair<const char*, bool>> heard;
    auto& bus = EventBusExt::getDefault();
    auto guides = bus.on<AuxiliarylineEvent>([&](const AuxiliarylineEvent& e) {
        // The bus is shared by the whole process, so only events that carry this page's set id are
        // recorded.
        if (e.setId == 41)
            heard.emplace_back("guides", e.on);
    });
    auto grid = bus.on<LayoutGridEvent>([&](const LayoutGridEvent& e) {
        if (e.setId == 41)
            heard.emplace_back("grid", e.on);
    });
    auto* guideSwitch = page->findChild<QCheckBox*>(QStringLiteral("guideSwitch"));
    auto* gridSwitch = page->findChild<QCheckBox*>(QStringLiteral("gridSwitch"));
    ASSERT_NE(guideSwitch, nullptr);
    ASSERT_NE(gridSwitch, nullptr);
    EXPECT_EQ(guideSwitch->text(), orv::tr("auxiliary"));
    EXPECT_EQ(gridSwitch->text(), orv::tr("layoutGrids"));
    // The starting state matters to the list compared at the end: guides begin on and grid off, so
    // the first click on each sends false for the guides and true for the grid.
    EXPECT_TRUE(guideSwitch->isChecked());
    EXPECT_FALSE(gridSwitch->isChecked());

    // Six pixels from the left lies on the box itself. The click on the label below is measured
    // from sizeHint() and not from width(), since a layout may give the switch more room than its
    // text fills.
    QTest::mouseClick(guideSwitch, Qt::LeftButton, {}, QPoint(6, guideSwitch->height() / 2));
    // The label reacts as well as the box.
    QTest::mouseClick(gridSwitch,
                      Qt::LeftButton,
                      {},
                      QPoint(gridSwitch->sizeHint().width() - 4, gridSwitch->height() / 2));
    drain();
    // The session and the switch are read separately: a switch could change its look without the
    // session hearing of it.
    EXPECT_FALSE(page->session().guidesOn());
    EXPECT_TRUE(page->session().gridOn());
    EXPECT_FALSE(guideSwitch->isChecked());
    EXPECT_TRUE(gridSwitch->isChecked());
    QTest::mouseClick(gridSwitch, Qt::LeftButton, {}, QPoint(6, gridSwitch->height() / 2));
    drain();
    EXPECT_FALSE(page->session().gridOn());
    // Three clicks give exactly three events in click order, so nothing is sent a second time when
    // the switches are brought up to date.
    EXPECT_EQ(
            heard,
            (std::vector<std::pair<const char*, bool>>{{"guides", false}, {"grid", true}, {"grid", false}}));
}

TEST_F(TemplatePageTest, TheHintIconShowsTheTemplateCardWhileThePointerRestsOnIt)
{
    auto* hint = page->findChild<QWidget*>(QStringLiteral("templateHint"));
    auto* card = page->findChild<QWidget*>(QStringLiteral("templateInfoCard"));
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    // The canvas takes the pointer right below the bars.
    const QPoint corner(TemplatePage::kCanvasLeft + 1, TemplatePage::kCanvasTop + 1);
    // childAt() gives the topmost child at a point, so a bar or a card lying over the canvas's
    // corner would turn up here.
    QWidget* under = page->childAt(corner);
    // The canvas may have children of its own at that point, and they count as canvas.
    EXPECT_TRUE(under == page->canvas() || page->canvas()->isAncestorOf(under));
    const auto line = [card](const char* name) {
        return card->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };

    QTest::mouseMove(hint, hint->rect().center());
    ORV_WAIT(card->isVisible());
    // The card stands 60 from the left with its lower edge 40 above the page's: on a page 679 high
    // it starts at 679 - 140 = 539 and ends at 639.
    EXPECT_EQ(card->geometry(), QRect(60, page->height() - 140, 200, 100));
    EXPECT_EQ(line("infoTitle"), orv::tr("templateMsg"));
    // The set was created 400 x 240, and with 8 units to the millimetre that is 50 x 30.
    EXPECT_EQ(line("infoSize"), orv::tr("labelSize") + QStringLiteral(": 50mm x 30mm"));
    EXPECT_EQ(line("infoName"), orv::tr("templateName") + QStringLiteral(": Shelf"));
    EXPECT_EQ(line("infoColumns"), orv::tr("columnNum") + QStringLiteral(": 1"));
    // The card lets the pointer through to what lies below it.
    EXPECT_NE(page->childAt(card->geometry().center()), card);
    // The labels on the card must let the pointer through too, not just the card's own surface.
    EXPECT_FALSE(card->isAncestorOf(page->childAt(card->geometry().center())));

    // Moving on to the canvas is what takes the pointer off the hint; the card has to go without a
    // click.
    QTest::mouseMove(page->canvas(), page->canvas()->rect().center());
    ORV_WAIT(!card->isVisible());
}

TEST_F(TemplatePageTest, ZoomButtonsLookSpentAtTheLimitsYetStillResetThePan)
{
    // The spent icon belongs to the limits alone: 1.5 and 19.9 lie within a step of a limit and
    // still show the ordinary one.
    const struct
    {
        double zoom;
        const char* out;
        const char* in;
    } faces[] = {{1, "ico_custom_small_un", "ico_custom_big"},
                 {1.5, "ico_custom_small", "ico_custom_big"},
                 {19.9, "ico_custom_small", "ico_custom_big"},
                 {20, "ico_custom_small", "ico_custom_big_un"}};

    for (const auto& f : faces) {
        SCOPED_TRACE(f.zoom);
        page->setZoom(f.zoom);
        EXPECT_EQ(button<TextIcon>("zoomOut")->iconName(), QString::fromLatin1(f.out));
        EXPECT_EQ(button<TextIcon>("zoomIn")->iconName(), QString::fromLatin1(f.in));
    }
    TemplateScrollController& scroll = page->canvas()->scrollController();
    // A press at the limit leaves the zoom and still brings the label back to the middle.
    for (int press = 0; press < 2; ++press) {
        // The first press starts at 19 and steps to 20. The second starts at 20, where there is
        // nothing left to step, and must still clear the pan.
        page->setZoom(19 + press);
        scroll.doHorizontalScroll(30);
        // Makes sure there is a pan to take back; otherwise the check after the press would prove
        // nothing.
        ASSERT_NE(scroll.pan(), QPointF());
        QTest::mouseClick(button("zoomIn"), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(page->zoom(), 20);
        EXPECT_EQ(scroll.pan(), QPointF());
    }
    QTest::mouseClick(button("zoomOut"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(page->zoom(), 19);
}

TEST_F(TemplatePageTest, AlignmentButtonsShowTheirSecondIconWhileTheSelectionIsTooSmall)
{
    EditorSession& session = page->session();
    // Finds the button at every call, so the icon is read as it is at that moment.
    const auto icon = [this](const char* name) { return button<TooltipImage>(name)->imageName(); };
    // With nothing selected both the aligning and the spacing buttons show the second icon.
    EXPECT_EQ(icon("alignLeft"), QStringLiteral("ico_aligning_left_w"));
    EXPECT_EQ(icon("equalV"), QStringLiteral("ico_equally_middle_w"));
    EXPECT_EQ(button("centerV")->toolTip(), orv::tr("centerV"));
    // Three shapes, 9 apart across and 1 apart down, because even spacing only becomes available
    // with a third element.
    std::vector<ElDataPtr> shapes;
    for (int i = 0; i < 3; ++i)
        shapes.push_back(session.addElementAt(
                ElementType::Shape, session.origin().x() + 3 + 9 * i, session.origin().y() + 4 + i));
    // Starts from an empty selection, so that the two calls below leave exactly two shapes
    // selected, whatever adding them had selected.
    session.selectNone();
    session.select(shapes[0]);
    session.select(shapes[1]);
    drain();
    EXPECT_EQ(icon("alignLeft"), QStringLiteral("ico_aligning_left"));
    EXPECT_EQ(icon("centerH"), QStringLiteral("ico_aligning_center"));
    // Two elements are enough to align but not to space evenly, so this one keeps its second icon.
    EXPECT_EQ(icon("equalH"), QStringLiteral("ico_equally_center_w"));
    session.selectAll();
    drain();
    EXPECT_EQ(icon("equalH"), QStringLiteral("ico_equally_center"));
    EXPECT_EQ(icon("equalV"), QStringLiteral("ico_equally_middle"));

    // With nothing selected a press does nothing and records nothing.
    session.selectNone();
    drain();
    // Taken after the shapes were added, so their own steps are not mistaken for one made by the
    // press.
    const int steps = session.actionStack().size();
    QTest::mouseClick(button("alignLeft"), Qt::LeftButton);
    drain();
    EXPECT_EQ(session.actionStack().size(), steps);
}

TEST_F(TemplatePageTest, TheReadoutShowsTheSelectedElementAndFollowsTheArrowKeys)
{
    EditorSession& session = page->session();
    auto* readout = page->findChild<ElSelectIndicatorView*>(QStringLiteral("selectionReadout"));
    ASSERT_NE(readout, nullptr);
    // Without a selection the readout shows zeros instead of going blank.
    EXPECT_EQ(readout->xText(), QStringLiteral("0.0 mm"));
    auto shape = session.addElementAt(ElementType::Shape, session.origin().x(), session.origin().y());
    auto other =
            session.addElementAt(ElementType::Shape, session.origin().x() + 20, session.origin().y() + 9);
    session.selectNone();
    session.select(shape);
    drain();
    const double mm1 = session.mm1();
    // Plain writes to the frame send no event. They set the start at 12.5 mm across and 4 mm down
    // from the label's corner, since mm1 is the length of one millimetre in session units.
    shape->frame->x = session.origin().x() + 12.5 * mm1;
    shape->frame->y = session.origin().y() + 4 * mm1;
    page->canvas()->setFocus();
    QTest::keyClick(page->canvas(), Qt::Key_Right);
    drain();
    // One press of the right arrow adds half a millimetre, 12.5 + 0.5 = 13.0, and leaves the
    // vertical value alone.
    EXPECT_EQ(readout->xText(), QStringLiteral("13.0 mm"));
    EXPECT_EQ(readout->yText(), QStringLiteral("4.0 mm"));
    // Two elements: no position.
    session.selectAll();
    drain();
    EXPECT_EQ(readout->xText(), QStringLiteral("0.0 mm"));
    EXPECT_EQ(readout->yText(), QStringLiteral("0.0 mm"));
}

// The view follows its element on every size event, without being given it again.
TEST(ElSelectIndicatorViewTest, FollowsItsElementOnEverySizeEvent)
{
    ElSelectIndicatorView view;
    auto element = ElData::text(0, 0);
    const double mm1 = 10;
    // With 10 units to the millimetre this is -0.5 / 10 = -0.05 mm, which must read as zero
    // without a minus sign. The vertical offset, -1 / 10 = -0.1 mm, is just large enough to keep
    // its sign.
    element->frame->x = 100 - 0.5;
    element->frame->y = 50 - 1;
    view.setElement(element, 100, 50, mm1);
    EXPECT_EQ(view.xText(), QStringLiteral("0.0 mm"));
    EXPECT_EQ(view.yText(), QStringLiteral("-0.1 mm"));
    element->frame->x = 100 + 7 * mm1;
    // The view is not handed the element again; the event alone makes it read the frame, now 70 /
    // 10 = 7 mm from the origin.
    EventBusExt::getDefault().fire(RefreshElementSizeEvent{});
    EventBusExt::getDefault().drain();
    EXPECT_EQ(view.xText(), QStringLiteral("7.0 mm"));
    // A null element is allowed and puts the readout back to zero.
    view.setElement(nullptr, 100, 50, mm1);
    EXPECT_EQ(view.xText(), QStringLiteral("0.0 mm"));
}

TEST(ToolbarButtonTest, ClicksDoubleClicksAndTheDisabledLook)
{
    QWidget window;
    window.resize(300, 100);
    int texts = 0;
    int images = 0;
    // Two shortcut texts are passed, one with the command sign and one with Ctrl; the tooltip
    // expected further down is the Ctrl one.
    TextIcon* command = TextIcon::editButton(
            QStringLiteral("ico_custom_save"),
            QStringLiteral("Save"),
            Qt::black,
            [&] { ++texts; },
            QStringLiteral("⌘  S"),
            QStringLiteral("Ctrl  S"),
            &window);
    auto* image = new TooltipImage(
            QStringLiteral("ico_custom_next_page"),
            QStringLiteral("next"),
            QStringLiteral("next"),
            [&] { ++images; },
            &window);
    // Moved aside so that the two buttons do not lie on top of each other and take each other's
    // clicks.
    image->move(150, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A double click runs a command button once, an image button twice.
    // The system delivers the second press of a double click as a double-click event.
    for (QWidget* target : {static_cast<QWidget*>(command), static_cast<QWidget*>(image)}) {
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
        // Ends the second press, so that both buttons see a complete double click.
        QTest::mouseRelease(target, Qt::LeftButton);
    }
    // The command button runs on the first click and lets the double-click event pass, while the
    // image button counts both, as suits paging quickly.
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(images, 2);
    EXPECT_EQ(command->toolTip(), QStringLiteral("Ctrl  S"));
    EXPECT_EQ(image->toolTip(), QStringLiteral("next"));
    EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);

    // Disabled: no tooltip, the arrow cursor, and a click still reaches the action.
    image->setEnable(false);
    // setEnable() is the button's own switch. Under QWidget::setEnabled(false) Qt would keep the
    // mouse away from the widget, and the click below could not reach the action.
    EXPECT_TRUE(image->toolTip().isEmpty());
    EXPECT_EQ(image->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_EQ(images, 3);

    // Without its tooltip text, or with an empty one, a command button shows none.
    TextIcon* quiet = TextIcon::editButton3(
            QStringLiteral("ico_custom_adaption"), {}, {26, 26}, QStringLiteral("⌘  F"), {});
    EXPECT_TRUE(quiet->toolTip().isEmpty());
    EXPECT_FALSE(quiet->labelShown());
    // Created without a parent, so no window deletes it and the test has to.
    delete quiet;
    // An icon-only add button takes no minimum width.
    TextIcon* narrow =
            TextIcon::editButton2(QStringLiteral("ico_custom_text"), QStringLiteral("Text"), {}, 0, true);
    // The label is a single letter, so a width of 65 or more must come from the button's minimum
    // and not from its text.
    TextIcon* wide = TextIcon::editButton2(QStringLiteral("ico_custom_text"), QStringLiteral("T"), {});
    EXPECT_LT(narrow->sizeHint().width(), 65);
    EXPECT_GE(wide->sizeHint().width(), 65);
    delete narrow;
    delete wide;
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// On a 1366 × 768 screen (the page below a 41-pixel title bar) everything of the page is in reach: the
// commands without a sideways scroll bar, the whole label at the fitted zoom, and the bottom bar's parts
// side by side inside the bar.
TEST_F(TemplatePageTest, EverythingIsInReachAt1366By768)
{
    // 768 - 41 leaves 727 for the page.
    page->resize(1366, 768 - 41);
    ORV_WAIT(page->width() == 1366);
    drain();
    QCoreApplication::processEvents();

    // Run once for each of three states of the page. An ASSERT in here returns only from the
    // lambda, so a later state is still checked after an earlier one has failed.
    const auto inReach = [&](const char* when) {
        SCOPED_TRACE(when);
        auto* commands = page->findChild<QScrollArea*>(QStringLiteral("topBarScroll"));
        ASSERT_NE(commands, nullptr);
        EXPECT_FALSE(commands->horizontalScrollBar()->isVisible());
        for (QWidget* button : commands->widget()->findChildren<QWidget*>()) {
            // findChildren() also returns widgets nested inside a command. Only the visible direct
            // children are measured, since they hold the nested ones.
            if (!button->isVisibleTo(commands->widget()) || button->parentWidget() != commands->widget())
                continue;
            // Placed in the viewport's coordinates, so a command cut off at either end fails even
            // though it exists in the scrolled content.
            const QRect shown(button->mapTo(commands->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(commands->viewport()->rect().contains(shown)) << button->objectName().toStdString();
        }

        // The label's four edges are on the canvas.
        CanvasWidget* canvas = page->canvas();
        EditorSession& session = page->session();
        const QRectF label(session.origin(), session.labelSize());
        // toAlignedRect() rounds outwards to whole pixels, so a label that reaches past the canvas
        // by a fraction of a pixel is noticed.
        const QRect onScreen =
                QRectF(canvas->toScreen(label.topLeft()), canvas->toScreen(label.bottomRight()))
                        .toAlignedRect();
        EXPECT_TRUE(canvas->rect().contains(onScreen))
                << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x" << onScreen.height()
                << " in " << canvas->width() << "x" << canvas->height();

        // The bottom bar's parts lie inside it and apart from each other.
        auto* bar = page->findChild<QWidget*>(QStringLiteral("bottomBar"));
        ASSERT_NE(bar, nullptr);
        QList<QWidget*> parts;
        for (QWidget* part : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Parts no more than two pixels wide are left out of the comparison.
            if (part->isVisibleTo(bar) && part->width() > 2)
                parts.append(part);
        }
        // Keeps the loops below from passing on an empty or nearly empty list.
        ASSERT_GE(parts.size(), 4);
        for (QWidget* part : std::as_const(parts)) {
            EXPECT_TRUE(bar->rect().contains(part->geometry())) << part->objectName().toStdString();
            for (QWidget* other : std::as_const(parts)) {
                if (other == part)
                    continue;
                // Parts may touch, because rectangles that merely adjoin do not intersect.
                EXPECT_FALSE(part->geometry().intersects(other->geometry()))
                        << part->objectName().toStdString() << " / " << other->objectName().toStdString();
            }
        }
        auto* zoom = page->findChild<QWidget*>(QStringLiteral("zoomBox"));
        ASSERT_NE(zoom, nullptr);
        // Both rectangles are mapped to the page, since geometry() is relative to a widget's own
        // parent and could not be compared across parents.
        const QRect zoomInPage(zoom->mapTo(page.get(), QPoint(0, 0)), zoom->size());
        auto* column = page->findChild<QWidget*>(QStringLiteral("propertyColumn"));
        ASSERT_NE(column, nullptr);
        EXPECT_FALSE(zoomInPage.intersects(QRect(column->mapTo(page.get(), QPoint(0, 0)), column->size())));
        EXPECT_TRUE(page->rect().contains(zoomInPage));
    };
    inReach("a new label");

    // Bound to a sheet, with an element selected: the data pages and the readout take their room.
    EditorSession& bound = page->session();
    // Three rows of data become three pages, which brings up the page switcher and so fills the
    // bottom bar further.
    bound.addExcelData({{{Content(QStringLiteral("4006381333931")),
                          Content(QStringLiteral("4006381333948")),
                          Content(QStringLiteral("4006381333955"))},
                         ElementType::Barcode,
                         99}});
    drain();
    ORV_WAIT(bound.pageCount() == 3);
    // The page count changes before the layout has settled, so the events run once more before
    // anything is measured.
    QCoreApplication::processEvents();
    inReach("three data pages and a selected element");

    // The window the program opens on such a screen, unmaximised below a desktop panel.
    page->resize(1166, 740 - 41);
    ORV_WAIT(page->width() == 1166);
    drain();
    QCoreApplication::processEvents();
    inReach("unmaximised, 1166 wide");
    auto* slider = page->findChild<QWidget*>(QStringLiteral("zoomSlider"));
    ASSERT_NE(slider, nullptr);
    auto* zoom = page->findChild<QWidget*>(QStringLiteral("zoomBox"));
    // Checks that the slider lies wholly inside its box at the narrower width, where the bottom
    // bar has the least room of the three states.
    EXPECT_TRUE(zoom->rect().contains(QRect(slider->mapTo(zoom, QPoint(0, 0)), slider->size())))
            << "the zoom slider keeps its length";
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The picture picker is titled in the interface language, never in the other one.
TEST_F(TemplatePageTest, ThePicturePickerIsTitledInTheInterfaceLanguage)
{
    // As the language setting switches both: the tables and the placeholder of new text.
    const auto switchTo = [](const char* locale) {
        Translations::instance().setLocale(QString::fromLatin1(locale));
        // The two settings name a language differently: the tables take "zh" where this one takes
        // "zh_CN".
        StyleUtils::setLanguage(QLatin1String(locale) == QLatin1String("zh") ? QStringLiteral("zh_CN")
                                                                             : QStringLiteral("en"));
    };
    // Runs on every way out, also when an ASSERT returns early, so later tests in the process
    // start in English. The lambda is captured by copy and needs nothing that has gone by then.
    const auto restore = qScopeGuard([switchTo] { switchTo("en"); });
    for (const char* locale : {"en", "zh"}) {
        SCOPED_TRACE(locale);
        switchTo(locale);
        // Answers the picker with an empty list of files, so the click returns without a dialog
        // waiting for a user.
        FileDialogs::queueAnswer({});
        waitGuard();
        QTest::mouseClick(button("addImage"), Qt::LeftButton);
        drain();
        // Read before the answers are cleared, so the title cannot depend on what clearing does to
        // it.
        const QString title = FileDialogs::lastQueuedTitle();
        FileDialogs::clearQueuedAnswers();
        EXPECT_EQ(title, orv::tr("photo"));
        // Comparing with tr() alone would also pass if both came from the wrong table. The range
        // covers the common Chinese characters, so the title's script is checked as well.
        const bool chinese = title.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
        EXPECT_EQ(chinese, QLatin1String(locale) == QLatin1String("zh")) << title.toStdString();

        // A new text element's placeholder reads as an instruction in the same language.
        EditorSession& session = page->session();
        waitGuard();
        QTest::mouseClick(button("addText"), Qt::LeftButton);
        drain();
        // The add type is what arms the canvas. In the second round this also matters because a
        // text already lies at the clicked spot.
        ORV_WAIT(session.addType() == ElementType::Text);
        QTest::mouseClick(page->canvas(),
                          Qt::LeftButton,
                          {},
                          page->canvas()->toScreen(session.origin() + QPointF(5, 5)).toPoint());
        drain();
        ASSERT_FALSE(session.elements().empty());
        // The element added last is at the back of the list. In the second round the text of the
        // first is still there, in English, and must not be the one read.
        const QString placeholder = *session.elements().back()->content->current->content;
        EXPECT_EQ(placeholder,
                  QLatin1String(locale) == QLatin1String("zh") ? QStringLiteral("双击输入内容")
                                                               : QStringLiteral("Double-click to type"));
    }
}

} // namespace
} // namespace orv
