/*
 * Checks what the text property panel writes to text elements, dates and selected table cells, and
 * what it leaves on the undo stack. A test places an element, finds a control of the shown panel
 * by name, uses it and reads the style, then undoes the change. Values that a test writes straight
 * into a style record no step; if the panel is already shown it needs settle() before it reflects
 * them. The last test fills a panel by hand, because there the edited element and the current one
 * differ.
 */
#include "panels/text_attribute_menu.h"

#include "editor/style_actions.h"
#include "fonts/app_fonts.h"
#include "model/el_date_style.h"
#include "model/el_table_style.h"
#include "panel_fixture.h"
#include "panels/number_picker.h"
#include "shell/translations.h"

#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QToolButton>

namespace orv::test {
namespace {

class TextAttributeMenuTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // This is set on the class and not on one button, so it is set again before each test. The
        // check of the preset "30 (10.5 pt)" relies on it.
        CustomFontSizeButton::setChinese(false);
    }

    TextAttributeMenu* menu() const { return shown<TextAttributeMenu>(); }

    QToolButton* toggle(const QString& name) const { return child<QToolButton>(menu(), name); }

    /// A table whose first three cells are selected, as the table view selects them.
    ElDataPtr tableWithCells(std::vector<ElDataPtr>& cells)
    {
        const ElDataPtr table = ElData::table(20, 20);
        auto* grid = table->styleAs<ElTableStyle>();
        cells.assign(grid->cells.begin(), grid->cells.begin() + 3);
        // The cells are selected before the table is placed, so the panel finds them when it first
        // shows the table. The caller's vector holds the same cell objects as the grid.
        grid->selectedCells = cells;
        return place(table);
    }

    // Table cells can be passed as well as text elements, since their style is read as an
    // ElTextStyle too. The result is the live style and may be written to.
    static ElTextStyle& text(const ElDataPtr& element) { return *element->styleAs<ElTextStyle>(); }
};

TEST_F(TextAttributeMenuTest, SizeChangeFitsTheBoxAndOneUndoRestoresBoth)
{
    const ElDataPtr element = place(ElData::text(20, 20));
    const double height = element->frame->height();
    typeInto(child<CustomFontSizeButton>(menu(), "fontSize")->field(), "60");
    EXPECT_DOUBLE_EQ(text(element).fontSize, 60);
    EXPECT_GT(element->frame->height(), height);
    // Each accepted digit is a step: "6" then "60".
    ASSERT_EQ(undoSize(), 2);
    session->undo();
    session->undo();
    // Both steps are taken back before the size and the height are compared with their first
    // values.
    EXPECT_DOUBLE_EQ(text(element).fontSize, 20);
    EXPECT_DOUBLE_EQ(element->frame->height(), height);
}

TEST_F(TextAttributeMenuTest, TogglesFlipTheirFieldAndUndoFlipsBack)
{
    struct Case
    {
        const char* button;
        // A pointer to the member, so that one loop can read a different field of the same style
        // for each button.
        bool ElTextStyle::*field;
    };

    const Case cases[] = {
            {"bold", &ElTextStyle::bold},
            {"italic", &ElTextStyle::italic},
            {"underline", &ElTextStyle::underline},
            {"lineThrough", &ElTextStyle::isLineThrough},
            {"reverse", &ElTextStyle::isAntiWhite},
    };
    // One element serves all cases; the undo at the end of each pass leaves its field off again.
    const ElDataPtr element = place(ElData::text(20, 20));
    for (const Case& c : cases) {
        click(toggle(c.button));
        EXPECT_TRUE(text(element).*c.field) << c.button;
        // The style has changed as soon as the click returns, but the button's checked mark is
        // read after the panel has settled.
        settle();
        EXPECT_TRUE(toggle(c.button)->isChecked()) << c.button;
        session->undo();
        EXPECT_FALSE(text(element).*c.field) << c.button;
    }
}

TEST_F(TextAttributeMenuTest, BoldOnSeveralCellsIsOneStepAndUndoRestoresEachCell)
{
    std::vector<ElDataPtr> cells;
    tableWithCells(cells);
    // Gives the cells a mixed start of off, on, off. Undo has to remember a value for each cell;
    // one shared value would get the second cell wrong.
    text(cells[1]).bold = true;
    settle();
    click(toggle("bold"));
    // The click does not flip each cell by itself: the second was bold already and stays so.
    for (const auto& cell : cells)
        EXPECT_TRUE(text(cell).bold);
    ASSERT_EQ(undoSize(), 1);
    EXPECT_NE(dynamic_cast<const ElementsAttributesAction*>(session->actionStack().at(0)), nullptr);
    session->undo();
    EXPECT_FALSE(text(cells[0]).bold);
    EXPECT_TRUE(text(cells[1]).bold);
    EXPECT_FALSE(text(cells[2]).bold);
}

TEST_F(TextAttributeMenuTest, BuiltInFontsAreNamedInTheInterfaceLanguage)
{
    // The result is dropped; the call is made for what it sets up before the panel's font box is
    // read.
    AppFonts::instance().getFontsList();
    // The translations are one shared instance, so a locale left at "zh" would reach later tests.
    // The guard also runs when an ASSERT returns early.
    const auto restore = qScopeGuard([] { Translations::instance().setLocale(QStringLiteral("en")); });
    // The range is the main block of Chinese characters in Unicode. A single one of them in a name
    // is enough for a match.
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("zh")}) {
        SCOPED_TRACE(locale.toStdString());
        // The language is set before the element is placed, so the panel fills its font list in
        // that language.
        Translations::instance().setLocale(locale);
        place(ElData::text(10, 10));
        auto* font = child<QComboBox>(menu(), "font");
        ASSERT_NE(font, nullptr);
        QStringList appFonts;
        // The program's own fonts come first, between the two headers.
        for (int i = 1; i < font->count() && font->itemData(i, Qt::UserRole + 1).toInt() >= 0; ++i) {
            // Index 0 is the first header, so the loop starts at 1. The next entry that cannot be
            // chosen is the second header and ends the program's own fonts.
            if (!(font->model()->flags(font->model()->index(i, 0)) & Qt::ItemIsSelectable))
                break;
            appFonts.append(font->itemText(i));
        }
        // Without a least number, an empty list would pass the English check below, which looks
        // for names that must not be there.
        ASSERT_GE(appFonts.size(), 7);
        if (locale == QStringLiteral("en")) {
            EXPECT_EQ(appFonts.filter(chinese), QStringList()) << appFonts.join(u',').toStdString();
            EXPECT_TRUE(appFonts.contains(QStringLiteral("Song (serif)")));
        } else {
            EXPECT_TRUE(appFonts.contains(QStringLiteral("宋体")));
        }
    }
}

TEST_F(TextAttributeMenuTest, FontGoesToTheFirstSelectedCellOnly)
{
    AppFonts::instance().getFontsList();
    std::vector<ElDataPtr> cells;
    tableWithCells(cells);
    auto* font = child<QComboBox>(menu(), "font");
    // A header, the current font and one more to step to: the arrow key below needs all three.
    ASSERT_GT(font->count(), 2);
    // The list opens with a header that cannot be chosen; each font is drawn in its own family.
    const auto* fonts = qobject_cast<QStandardItemModel*>(font->model());
    ASSERT_NE(fonts, nullptr);
    EXPECT_FALSE(fonts->item(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(fonts->item(1)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(fonts->item(1)->data(Qt::FontRole).isValid());
    // The header is skipped as the current entry too, so the box starts on the first real font.
    EXPECT_EQ(font->currentText(), fonts->item(1)->text());
    font->setFocus();
    QTest::keyClick(font, Qt::Key_Down);
    // Unlike bold, which goes to all the selected cells, the font changes in the first one alone.
    EXPECT_NE(text(cells[0]).fontFamily, text(cells[1]).fontFamily);
    EXPECT_EQ(text(cells[1]).fontFamily, text(cells[2]).fontFamily);
    EXPECT_EQ(undoSize(), 1);
    session->undo();
    EXPECT_EQ(text(cells[0]).fontFamily, text(cells[1]).fontFamily);
}

TEST_F(TextAttributeMenuTest, ChangesThatChangeNothingRecordNothing)
{
    std::vector<ElDataPtr> cells;
    tableWithCells(cells);
    // The first cell has the size already: the others keep theirs too.
    text(cells[0]).fontSize = 30;
    settle();
    click(child<CustomFontSizeButton>(menu(), "fontSize")->findChild<QToolButton*>("presets"));
    QMenu* presets = nullptr;
    // The menu may appear some time after the click, so the lookup is repeated inside the wait.
    // The pointer is tested before isVisible() is called on it.
    ORV_WAIT((presets = menu()->findChild<QMenu*>("fontSizeMenu")) && presets->isVisible());
    // Confirms that entry 5 is the size the first cell already has; with another entry the test
    // would no longer check an unchanged value.
    ASSERT_EQ(presets->actions().at(5)->text(), "30 (10.5 pt)");
    presets->actions().at(5)->trigger();
    presets->close();
    EXPECT_EQ(text(cells[1]).fontSize, 20);
    EXPECT_EQ(undoSize(), 0);
    // Letter spacing typed as it stands, then for real.
    auto* spacing = child<DesktopNumberPicker>(menu(), "letterSpacing");
    const int before = undoSize();
    typeInto(spacing->field(), "0");
    EXPECT_EQ(undoSize(), before);
    // The first cell's 0 becomes 1. All three cells receive it, in one step.
    click(spacing->findChild<QToolButton*>("up"));
    EXPECT_EQ(undoSize(), before + 1);
    for (const auto& cell : cells)
        EXPECT_DOUBLE_EQ(text(cell).letterSpacing, 1);
}

TEST_F(TextAttributeMenuTest, FractionalSpacingShowsWholeAndStepsFromIt)
{
    const ElDataPtr element = ElData::text(20, 20);
    text(element).lineSpacing = 1.5;
    place(element);
    auto* spacing = child<DesktopNumberPicker>(menu(), "lineSpacing");
    // The fraction is cut off, not rounded, which would give 2.
    EXPECT_EQ(spacing->field()->text(), "1");
    click(spacing->findChild<QToolButton*>("up"));
    // The step counts from the shown 1, so the result is 2 and not 2.5.
    EXPECT_DOUBLE_EQ(text(element).lineSpacing, 2);
    // Line spacing stops at 10.
    settle();
    // Eight presses lead from 2 to 10, and the other four must leave it there.
    for (int i = 0; i < 12; ++i)
        click(spacing->findChild<QToolButton*>("up"));
    EXPECT_DOUBLE_EQ(text(element).lineSpacing, 10);
}

// A stored spacing with more digits than the field takes showed cut ("15" for 150), and one step down
// stored 14.
TEST_F(TextAttributeMenuTest, SpacingBeyondTheFieldShowsAsStoredAndStepsFromIt)
{
    const ElDataPtr element = ElData::text(20, 20);
    text(element).letterSpacing = 150;
    place(element);
    auto* spacing = child<DesktopNumberPicker>(menu(), "letterSpacing");
    EXPECT_EQ(spacing->field()->text(), "150");
    // Passing through the field changes nothing; a step up stays refused above the field's most.
    click(spacing->field());
    // Leaving a field can correct a value that is out of range. Here nothing was typed, so the
    // stored 150 must survive.
    leaveField();
    click(spacing->findChild<QToolButton*>("up"));
    EXPECT_DOUBLE_EQ(text(element).letterSpacing, 150);
    // A step back towards the range is taken, and it counts from the stored value: 150 gives 149
    // and does not jump to the field's most.
    click(spacing->findChild<QToolButton*>("down"));
    EXPECT_DOUBLE_EQ(text(element).letterSpacing, 149);
    EXPECT_EQ(spacing->field()->text(), "149");
}

TEST_F(TextAttributeMenuTest, DateSizeUndoKeepsTheDateFields)
{
    const ElDataPtr date = place(ElData::date(20, 20));
    auto* style = date->styleAs<ElDateStyle>();
    // Set after the date was placed and without a step. If undo put back a whole older style
    // instead of the size, this format would be lost.
    style->dateFormat = QStringLiteral("yyyy/MM/dd");
    const double height = date->frame->height();
    click(child<CustomFontSizeButton>(menu(), "fontSize")->findChild<QToolButton*>("presets"));
    QMenu* presets = nullptr;
    ORV_WAIT((presets = menu()->findChild<QMenu*>("fontSizeMenu")) && presets->isVisible());
    presets->actions().back()->trigger();
    presets->close();
    // The last preset is the largest size checked here, 203 against the 20 at the start, so the
    // box has to grow.
    EXPECT_DOUBLE_EQ(style->fontSize, 203);
    EXPECT_GT(date->frame->height(), height);
    session->undo();
    EXPECT_DOUBLE_EQ(style->fontSize, 20);
    EXPECT_EQ(style->dateFormat, "yyyy/MM/dd");
    EXPECT_DOUBLE_EQ(date->frame->height(), height);
}

TEST_F(TextAttributeMenuTest, TextEntryChangeReachesTheEditedElementAndUndo)
{
    const ElDataPtr source = place(ElData::text(20, 20));
    const ElDataPtr entry = ElData::createElTextData(*source, 1.0);
    // This panel is separate from the one in the window. Its context names the entry as the
    // selection and the source as the current element, which placing an element would not give.
    TextAttributeMenu panel;
    PanelContext context;
    context.session = session.get();
    context.host = &host;
    context.selection = std::make_shared<std::vector<ElDataPtr>>(std::vector<ElDataPtr>{entry});
    context.currentElement = source;
    panel.refresh(context);
    // Declared before the subscription, so it is destroyed after it; the handler holds a reference
    // to this counter.
    int refreshes = 0;
    Subscription heard = EventBusExt::getDefault().on<RefreshElementContentEvent>(
            [&refreshes](const RefreshElementContentEvent&) { ++refreshes; });
    panel.applyToggle(TextAttributeMenu::Toggle::Italic);
    drain();
    EXPECT_TRUE(text(entry).italic);
    // The number of refreshes is not fixed, so one or more is accepted.
    EXPECT_GE(refreshes, 1);
    ASSERT_EQ(undoSize(), 1);
    EXPECT_NE(dynamic_cast<const TextEntryAttributesAction*>(session->actionStack().at(0)), nullptr);
    // Nothing has been undone yet, so this redo has nothing to repeat. The undo after it must
    // still find the one recorded step.
    session->redo();
    session->undo();
    EXPECT_FALSE(text(entry).italic);
    session->redo();
    // The step covers the source element as well as the entry, so redo brings italic back on both.
    EXPECT_TRUE(text(source).italic);
}

} // namespace
} // namespace orv::test
