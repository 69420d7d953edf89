/*
 * Checks which panels the edit column shows for the current selection and that a column stays tied
 * to its own session. Element kind and style lead through listFor() to a panel list, whose panels
 * appear in a fixed order. With nothing selected the column shows hints; a line, or several
 * elements at once, leave it empty. The column follows a change with a delay, so the tests settle,
 * wait or drain before they read it.
 */
#include "model/el_barcode_style.h"
#include "model/el_text_style.h"
#include "panel_fixture.h"
#include "panels/date_content_menu.h"
#include "panels/text_attribute_menu.h"
#include "panels/text_content_menu.h"
#include "panels/text_entry_edit_menu.h"

#include <QLabel>
#include <QToolButton>

namespace orv::test {
namespace {

class EditMenuPageTest : public PanelFixture
{};

// Keeps the order in which the panels are shown, so a comparison checks the order as well as the
// set.
QStringList panelNames(const EditMenuPage& page)
{
    QStringList names;
    for (PropertyPanel* panel : page.shownPanels())
        names << panel->objectName();
    return names;
}

// Needs no page, because listFor() is static and takes a style that may be null. The style decides
// for a text entry: a text style gives TextEntryText, a barcode style TextEntry. A kind without
// panels gives nullopt.
TEST(EditMenuPageListTest, ListPerKind)
{
    struct Case
    {
        ElementType type;
        std::shared_ptr<ElStyle> style;
        std::optional<PanelList> expected;
    };

    const Case cases[] = {
            {ElementType::Text, std::make_shared<ElTextStyle>(), PanelList::Text},
            {ElementType::Barcode, std::make_shared<ElBarcodeStyle>(), PanelList::Barcode},
            {ElementType::Table, nullptr, PanelList::Table},
            {ElementType::Date, nullptr, PanelList::Date},
            {ElementType::TextEntry, std::make_shared<ElTextStyle>(), PanelList::TextEntryText},
            {ElementType::TextEntry, std::make_shared<ElBarcodeStyle>(), PanelList::TextEntry},
            {ElementType::LineSegment, nullptr, std::nullopt},
            {ElementType::TableCell, nullptr, std::nullopt},
            {ElementType::Background, nullptr, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditMenuPage::listFor(c.type, c.style.get()), c.expected) << static_cast<int>(c.type);
}

TEST_F(EditMenuPageTest, NothingSelectedShowsTheHints)
{
    EXPECT_EQ(page->shown(), EditMenuPage::Shown::Hints);
    auto* hint = child<QLabel>(page, QStringLiteral("unSelectElement"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(child<QLabel>(page, QStringLiteral("setHint"))->isVisible());
}

TEST_F(EditMenuPageTest, ShownPanelsFollowTheSelection)
{
    const ElDataPtr text = place(ElData::text(20, 20));
    EXPECT_EQ(panelNames(*page), QStringList({"textContentMenu", "textAttributeMenu"}));
    EXPECT_TRUE(shown<TextAttributeMenu>()->isVisible());

    const ElDataPtr date = place(ElData::date(20, 80));
    EXPECT_EQ(panelNames(*page), QStringList({"dateContentMenu", "textAttributeMenu"}));
    // Each list keeps panels of its own.
    EXPECT_NE(shown<TextAttributeMenu>(), nullptr);

    place(ElData::table(20, 120));
    EXPECT_EQ(panelNames(*page), QStringList({"tableAttributeMenu", "textContentMenu", "textAttributeMenu"}));
    EXPECT_EQ(page->shownList(), PanelList::Table);

    place(ElData::lineSegment(5, 5));
    EXPECT_EQ(page->shown(), EditMenuPage::Shown::Empty);
    EXPECT_TRUE(panelNames(*page).isEmpty());

    // Two selected: an empty column without hints.
    session->setSingleSelectMode(false);
    session->select(text);
    session->select(date);
    settle();
    ASSERT_GE(session->selection().size(), 2U);
    EXPECT_EQ(page->shown(), EditMenuPage::Shown::Empty);
    EXPECT_FALSE(child<QLabel>(page, QStringLiteral("unSelectElement"))->isVisible());
}

// Waits instead of calling settle() or rebuild(), so the test passes only if the page reacts to
// the selection by itself. select(nullptr) clears the selection.
TEST_F(EditMenuPageTest, SelectionChangeRefreshesWithoutAnExplicitRebuild)
{
    const ElDataPtr text = ElData::text(20, 20);
    session->addNewElements({text}, false);
    session->select(text);
    ORV_WAIT((page->shownList()) == (std::optional<PanelList>(PanelList::Text)));
    session->select(nullptr);
    ORV_WAIT((page->shown()) == (EditMenuPage::Shown::Hints));
}

TEST_F(EditMenuPageTest, OnePanelChangeIsOneUndoStepAndUndoIsOffered)
{
    const ElDataPtr text = place(ElData::text(20, 20));
    const int before = undoSize();
    // Placing the element leaves nothing to undo, so the single step below comes from the click on
    // bold.
    EXPECT_FALSE(session->actionStack().canUndo());
    click(child<QToolButton>(shown<TextAttributeMenu>(), QStringLiteral("bold")));
    EXPECT_EQ(undoSize(), before + 1);
    EXPECT_TRUE(session->actionStack().canUndo());
    EXPECT_TRUE(text->styleAs<ElTextStyle>()->bold);
    // The column shows the change after its refresh.
    ORV_WAIT(child<QToolButton>(shown<TextAttributeMenu>(), QStringLiteral("bold"))->isChecked());
}

// Two sessions on different sets share one host and one window. A text added in the second column
// must count in the second history alone and leave the first element without a longer list.
TEST_F(EditMenuPageTest, TwoTabsKeepTheirColumnsApart)
{
    const ElDataPtr first = place(ElData::text(20, 20));
    auto second = openSession(newSet(8));
    auto* secondPage = new EditMenuPage(*second, host, window.get());
    secondPage->show();
    const ElDataPtr other = ElData::text(20, 20);
    second->addNewElements({other}, false);
    second->select(other);
    drain();
    // The second column is rebuilt by hand, here and after the first session's selection is
    // cleared.
    secondPage->rebuild();
    auto* secondContent = qobject_cast<TextContentMenu*>(secondPage->shownPanels().front());
    ASSERT_NE(secondContent, nullptr);
    click(child<QToolButton>(secondContent, "addText"));
    drain();
    EXPECT_EQ(second->actionStack().size(), 1);
    EXPECT_EQ(undoSize(), 0);
    EXPECT_FALSE(first->content->current->list && first->content->current->list->size() > 1);
    // Each column shows its own tab's selection.
    session->select(nullptr);
    settle();
    secondPage->rebuild();
    EXPECT_EQ(page->shown(), EditMenuPage::Shown::Hints);
    EXPECT_EQ(secondPage->shownList(), PanelList::Text);
    // Deleted before `second` goes out of scope; left to its parent window, the column would
    // outlive the session it refers to.
    delete secondPage;
}

// Without a session the column must report Empty and not Hints, which stand for an open session
// with nothing selected. Neither the two bus events nor a direct rebuild may reach for the
// destroyed session.
TEST_F(EditMenuPageTest, ColumnOutlivingItsSessionShowsNothingAndSurvivesEvents)
{
    place(ElData::text(20, 20));
    session.reset();
    EXPECT_EQ(page->shown(), EditMenuPage::Shown::Empty);
    EventBusExt::getDefault().fire(RefreshPageEvent{});
    EventBusExt::getDefault().fire(SetSnContentLengthEvent{});
    drain();
    page->rebuild();
    EXPECT_EQ(page->shown(), EditMenuPage::Shown::Empty);
}

} // namespace
} // namespace orv::test
