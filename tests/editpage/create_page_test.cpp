/*
 * Checks the template size dialog from its stored text up to its clicks: parsing and writing of
 * recent sizes, the preview geometry, and what confirming or cancelling leaves in a template set.
 * Sizes are typed and shown in whole millimetres but kept in dots, 8 to the millimetre, so many
 * expected values are a typed number times 8. The dialog tests share one window: they open a layer
 * on it, find widgets by object name, act on them and wait for the result. The resize helper
 * counts calls of the dialog's callback, which tells a test that the dialog has finished before it
 * reads the set.
 */
#include "editpage/create_page.h"

#include "editpage/template_dialogs.h"
#include "editpage_fixture.h"
#include "model/el_background_style.h"
#include "shell/app_events.h"
#include "shell/create_template_dialog.h"
#include "shell/custom_hidden_widget.h"
#include "shell/translations.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace orv::test {
namespace {

// Width and height are in millimetres here, unlike the dots a template set holds. The 0 is the
// paperType seen in the stored JSON.
TemplateInfo info(int width, int height, const QString& name = {})
{
    return TemplateInfo{width, height, 0, name};
}

// With nothing stored this gives a text that is not JSON, which RecentSizes reads as an empty
// list, so the waiting lambdas can parse it at any moment.
QString stored()
{
    return SpUtils::getCreateTemplates().value_or(QStringLiteral("<none>"));
}

class CreatePageTest : public EditPageTest
{
protected:
    /// The size dialog over a set of `widthDots` × `heightDots`.
    std::shared_ptr<TemplateSet> openSizeDialog(int widthDots, int heightDots)
    {
        // The set is shared with the dialog, so the test reads the confirmed values from the same
        // object it gets back.
        auto set = std::make_shared<TemplateSet>(
                TemplateSet::create(42, QStringLiteral("Shelf"), widthDots, heightDots, 1, 1));
        // Two columns are needed for the spacing picker to show, since one column hides it. The
        // margin of 24 dots reads as 3 mm there.
        set->templates.front().colNum = 2;
        set->templates.front().colMargin = 24;
        showTemplateSizeDialog(&window, set, [this] { ++doneCalls; });
        // An EXPECT is used because a gtest ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(waitFor([this] { return find(QStringLiteral("createConfirm")) != nullptr; }));
        return set;
    }

    [[nodiscard]] QString pickerText(const char* name) const
    {
        // A missing picker gives an empty text, so the caller's comparison fails instead of
        // dereferencing null.
        auto* picker = find(QString::fromLatin1(name));
        return picker ? picker->findChild<QLineEdit*>(QStringLiteral("value"))->text() : QString();
    }

    [[nodiscard]] qsizetype visibleChips() const
    {
        const auto chips = window.findChildren<QToolButton*>(QStringLiteral("recentSize"));
        // A deleted chip may stay a child of the window while hidden, so visibility is counted and
        // not mere existence.
        return std::ranges::count_if(chips, [](const QToolButton* chip) { return chip->isVisible(); });
    }

    void openAdvancedSection()
    {
        // The background tile does not exist until the section is first opened, so the helper
        // waits for it before a test may click anything inside. A failed ASSERT leaves only this
        // helper, not the test that called it.
        auto* advanced = find<CustomHiddenWidget>(QStringLiteral("advancedSection"));
        ASSERT_NE(advanced, nullptr);
        click(advanced->findChild<QToolButton*>());
        ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("backgroundTile")) != nullptr; }));
    }

    int doneCalls = 0;
};

TEST(RecentSizesTest, StoredTextIsReadOnceBySizeAndWrittenBack)
{
    const struct
    {
        // Both 40 × 30 entries differ only in name, so the names show which one survived. The
        // three malformed texts must each give an empty list without failing.
        const char* name;
        const char* text;
        QList<TemplateInfo> expected;
    } cases[] = {
            {"repeated sizes keep the first",
             R"([{"width":40,"height":30,"paperType":0,"name":"a"},{"width":40,"height":30,"paperType":0,"name":"b"},)"
             R"({"width":50,"height":30,"paperType":0,"name":"c"}])",
             {info(40, 30, "a"), info(50, 30, "c")}},
            {"not JSON", "40x30", {}},
            {"not an array", R"({"width":40,"height":30})", {}},
            {"an entry without a height", R"([{"width":40}])", {}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = RecentSizes::fromText(QString::fromUtf8(c.text));
        // Must be an ASSERT: the loop below indexes both lists by the same position.
        ASSERT_EQ(read.size(), c.expected.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].name, c.expected[i].name);
    }
    const QList<TemplateInfo> list{info(40, 30, QStringLiteral("名"))};
    // Pins the exact stored form: the key order, no spaces, and the Chinese name written as itself
    // and not as an escape.
    EXPECT_EQ(RecentSizes::toText(list),
              QStringLiteral(R"([{"width":40,"height":30,"paperType":0,"name":"名"}])"));
    EXPECT_EQ(RecentSizes::fromText(RecentSizes::toText(list)).front().name, QStringLiteral("名"));

    QList<TemplateInfo> entries{info(40, 30), info(50, 30), info(60, 30)};
    // The size matches the middle entry, so it is replaced and moved to the front with the new
    // name. Adding without removing would give four entries.
    RecentSizes::remember(entries, info(50, 30, QStringLiteral("new name")));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.front().width, 50);
    EXPECT_EQ(entries.front().name, QStringLiteral("new name"));
}

TEST(CreatePreviewGeometryTest, LabelsFillHalfTheDialogWithinTheirBounds)
{
    // The ratio is height over width. The width is half the dialog less 60 and less the gaps
    // between columns, shared among the columns. The height follows from the ratio but stays
    // between 32 and 0.6 of the dialog height. Raising the height leaves the width alone (740 /
    // 300 is about 2.5, drawn as 32), while capping it narrows the width to keep the ratio.
    const struct
    {
        const char* name;
        QSizeF dialog;
        int columns;
        double spacing;
        double ratio;
        double c, d;
        int font;
    } cases[] = {
            // (1200 / 2 − 60) = 540 wide, 540 × 50 / 72 = 375 high.
            {"one column 72 × 50", {1200, 800}, 1, 2, 50.0 / 72, 540, 375, 14},
            // (600 − 3 × 2 − 60) / 4 = 133.5.
            {"four columns", {1200, 800}, 4, 2, 1, 133.5, 133.5, 14},
            {"six columns use the small text", {1200, 800}, 6, 0, 1, 90, 90, 10},
            {"300 × 1 raised to 32 high", {1600, 800}, 1, 2, 1.0 / 300, 740, 32, 14},
            // 0.6 × 800 = 480 high, 480 / 300 = 1.6 wide.
            {"1 × 300 capped and narrowed", {1600, 800}, 1, 2, 300, 1.6, 480, 14},
            {"no ratio draws a square", {1200, 800}, 1, 2, 0, 480, 480, 14},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = createPreviewGeometry(c.dialog, c.columns, c.spacing, c.ratio);
        EXPECT_DOUBLE_EQ(geometry.c, c.c);
        EXPECT_DOUBLE_EQ(geometry.d, c.d);
        EXPECT_EQ(geometry.fontSize, c.font);
    }
}

TEST_F(CreatePageTest, ConfirmingANewTemplatePostsTheDefaultSetAndRemembersItsSize)
{
    std::optional<TemplateSet> posted;
    // Subscribed before the dialog opens and held by name, since the subscription has to last
    // until the event has been delivered.
    const Subscription subscription = EventBusExt::getDefault().on<CreateTemplatePageEvent>(
            [&posted](const CreateTemplatePageEvent& event) { posted = event.set; });
    std::optional<TemplateSet> handed;
    showNewTemplateDialog(&window, [&handed](const TemplateSet& set) { handed = set; });
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("createConfirm")) != nullptr; }));
    // The name field is left empty, so the title shown as its placeholder becomes the name of the
    // new set.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("createName"))->placeholderText(), orv::tr("titleNewModule"));
    EXPECT_EQ(pickerText("createWidth"), QStringLiteral("72"));
    EXPECT_EQ(pickerText("createHeight"), QStringLiteral("50"));
    EXPECT_EQ(find(QStringLiteral("createSpacing")), nullptr) << "one column hides the spacing";

    click(find(QStringLiteral("createConfirm")));
    // The posted set is read only after the bus has delivered its events; the two ASSERTs then
    // guard the dereferences below.
    drainBus();
    ASSERT_TRUE(posted);
    ASSERT_TRUE(handed);
    EXPECT_EQ(posted->name, orv::tr("titleNewModule"));
    // 72 × 8 = 576 and 50 × 8 = 400. The set and its first template each hold the size, so both
    // are checked.
    EXPECT_EQ(posted->width, 576);
    EXPECT_EQ(posted->height, 400);
    const Template& page = posted->templates.front();
    EXPECT_EQ(page.width, 576);
    EXPECT_EQ(page.colNum, 1);
    EXPECT_EQ(page.colMargin, 16) << "the hidden spacing of 2 mm is still written";
    EXPECT_EQ(page.shapeType, 0);
    // The event and the callback must report the same template, not two separately created ones.
    EXPECT_EQ(handed->id, posted->id);
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); }));
    // The size is waited for, as it may reach the store after the dialog has closed.
    ASSERT_TRUE(waitFor([] { return SpUtils::getCreateTemplates().has_value(); }));
    EXPECT_EQ(RecentSizes::fromText(stored()), QList<TemplateInfo>{info(72, 50)});
}

TEST_F(CreatePageTest, TheShellsNewTemplateCommandOpensTheSizeDialog)
{
    // Has to come first: it registers the page that the shell's command then builds.
    installTemplateDialogs();
    showCreateTemplateDialog(&window);
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("createConfirm")) != nullptr; }));
    EXPECT_NE(qobject_cast<CreatePage*>(find(QStringLiteral("createPage"))), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("createConfirm"))->text(), orv::tr("buttonTemplateNew"));
    // The factory outlives this test, so it is cleared for the tests that follow.
    setCreatePageFactory({});
}

TEST_F(CreatePageTest, ResizingKeepsAnExactSizeUntilItsMillimetresChange)
{
    // 580 dots is 72.5 mm: the picker shows 72, and saving without touching it keeps 580.
    auto set = openSizeDialog(580, 403);
    EXPECT_EQ(pickerText("createWidth"), QStringLiteral("72"));
    EXPECT_EQ(pickerText("createColumns"), QStringLiteral("2"));
    EXPECT_EQ(pickerText("createSpacing"), QStringLiteral("3"));
    // Only the height is touched. It becomes 60 × 8 = 480, while the width must not be rebuilt
    // from its picker: 72 × 8 = 576 would lose 4 dots.
    type(QStringLiteral("createHeight"), QStringLiteral("60"));
    openAdvancedSection();
    click(find(QStringLiteral("shapeTile2")));
    click(find(QStringLiteral("createConfirm")));
    ASSERT_TRUE(waitFor([this] { return doneCalls == 1; }));
    EXPECT_EQ(set->width, 580);
    EXPECT_EQ(set->height, 480);
    const Template& page = set->templates.front();
    EXPECT_EQ(page.width, 580);
    EXPECT_EQ(page.height, 480);
    EXPECT_EQ(page.shapeType, 2);
    EXPECT_EQ(page.colNum, 2);
    EXPECT_EQ(page.colMargin, 24);
    EXPECT_EQ(set->name, QStringLiteral("Shelf"));
}

TEST_F(CreatePageTest, SizesOutsideTheRangeToastWhileTypingAndClampWhenLeft)
{
    // The rows run in order on one open dialog, so each starts from what the last one left. An
    // empty toast means that no toast is checked for that row.
    const struct
    {
        const char* name;
        const char* picker;
        const char* typed;
        QString toast;
        const char* left;
    } cases[] = {
            {"width 0", "createWidth", "0", orv::tr("toastTemplateWidth") + QStringLiteral("1~300"), "1"},
            {"height 0", "createHeight", "0", orv::tr("toastTemplateHeight") + QStringLiteral("1~300"), "1"},
            // The field refuses the fourth digit, so 3001 stays 300.
            {"width 3001", "createWidth", "3001", QString(), "300"},
            {"columns 0", "createColumns", "0", QString(), "1"},
    };

    auto set = openSizeDialog(400, 240);
    auto* preview = find<CreatePreview>(QStringLiteral("createPreview"));
    ASSERT_NE(preview, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each row, because leaving the field in the previous row may have changed
        // the preview.
        const auto before = preview->labelRects();
        type(QString::fromLatin1(c.picker), QString::fromLatin1(c.typed), false);
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(preview->labelRects(), before) << "the preview keeps the last accepted size";
        }
        // Clicking into the name field takes the focus from the picker, and that is when the value
        // is clamped: 0 becomes 1.
        click(find(QStringLiteral("createName")));
        EXPECT_EQ(pickerText(c.picker), QString::fromLatin1(c.left));
    }
    click(find(QStringLiteral("createConfirm")));
    ASSERT_TRUE(waitFor([this] { return doneCalls == 1; }));
    // The sum of all rows: width 300 from the third, height 1 from the second and one column from
    // the last.
    EXPECT_EQ(set->width, 300 * 8);
    EXPECT_EQ(set->height, 8);
    EXPECT_EQ(set->templates.front().colNum, 1);
}

// A width above the range shows the largest size at once, and the preview follows it; the section of
// advanced settings opens from its title as well as from its arrow.
TEST_F(CreatePageTest, AWidthAboveTheRangeShowsTheLargestAndTitlesOpenTheirSections)
{
    auto set = openSizeDialog(400, 240);
    auto* preview = find<CreatePreview>(QStringLiteral("createPreview"));
    ASSERT_NE(preview, nullptr);
    // Drawn for 50 × 30 mm. Unlike a typed 0, which leaves the preview as it was, a width of 400
    // is replaced by 300 at once and must redraw it.
    const auto before = preview->labelRects();
    type(QStringLiteral("createWidth"), QStringLiteral("400"), false);
    EXPECT_EQ(toastText(), orv::tr("toastTemplateWidth") + QStringLiteral("1~300"));
    // The range reads apart from the sentence before it.
    EXPECT_EQ(toastText(), QStringLiteral("Please enter a valid width: 1~300"));
    EXPECT_EQ(pickerText("createWidth"), QStringLiteral("300"));
    EXPECT_NE(preview->labelRects(), before);

    auto* advanced = find<CustomHiddenWidget>(QStringLiteral("advancedSection"));
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(find(QStringLiteral("backgroundTile")), nullptr);
    click(advanced->titleLabel());
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("backgroundTile")) != nullptr; }));
    // A second click on the title closes the section. The state is read without waiting, so it has
    // to change within the click.
    click(advanced->titleLabel());
    EXPECT_FALSE(advanced->isExpanded());

    click(find(QStringLiteral("createConfirm")));
    ASSERT_TRUE(waitFor([this] { return doneCalls == 1; }));
    EXPECT_EQ(set->width, 300 * 8);
}

TEST_F(CreatePageTest, ALabelUnderOneMillimetreOpensAndIsRefusedUntilResized)
{
    // A downloaded template of 4 × 4 dots shows 0 mm: the preview draws, and confirming asks for a size.
    auto set = openSizeDialog(4, 4);
    // 4 / 8 = 0.5 mm, shown as 0.
    EXPECT_EQ(pickerText("createWidth"), QStringLiteral("0"));
    auto* preview = find<CreatePreview>(QStringLiteral("createPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->grab().isNull());
    // A ratio taken from 0 × 0 mm would be 0 / 0, and the resulting NaN would spread into the
    // label rectangles.
    for (const QRectF& label : preview->labelRects())
        EXPECT_TRUE(std::isfinite(label.width()) && std::isfinite(label.height()));
    click(find(QStringLiteral("createConfirm")));
    // Both sizes are out of range, but the width is the one reported.
    EXPECT_EQ(toastText(), orv::tr("toastTemplateWidth") + QStringLiteral("1~300"));
    EXPECT_EQ(layers().size(), 1) << "the dialog stays open";
    EXPECT_EQ(set->width, 4);
    type(QStringLiteral("createWidth"), QStringLiteral("30"));
    type(QStringLiteral("createHeight"), QStringLiteral("20"));
    click(find(QStringLiteral("createConfirm")));
    ASSERT_TRUE(waitFor([this] { return doneCalls == 1; }));
    EXPECT_EQ(set->width, 240);
    EXPECT_EQ(set->height, 160);
}

TEST_F(CreatePageTest, CancellingCommitsNothingEvenAfterTheBackgroundPage)
{
    auto set = openSizeDialog(580, 400);
    // Would be 800 dots if it were written to the set.
    type(QStringLiteral("createWidth"), QStringLiteral("100"));
    openAdvancedSection();
    click(find(QStringLiteral("backgroundTile")));
    ASSERT_TRUE(waitFor([this] { return layers().size() == 2; }));
    EXPECT_NE(find(QStringLiteral("backgroundPage")), nullptr);
    // Each Escape closes one layer. The wait between them makes sure the background page is gone
    // before the second one goes to the size dialog.
    pressEscape();
    ASSERT_TRUE(waitFor([this] { return layers().size() == 1; }));
    pressEscape();
    // The callback runs on cancelling too, so a count of 1 says only that the dialog ended; the
    // unchanged 580 shows that nothing was written.
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty() && doneCalls == 1; }));
    EXPECT_EQ(set->width, 580);
    EXPECT_EQ(set->templates.front().width, 580);
}

TEST_F(CreatePageTest, RecentSizeChipsFillTheSizeAndDeletionsAreKept)
{
    // One more than the four chips the dialog shows, to reveal what happens to the entry without a
    // chip.
    QList<TemplateInfo> five{info(10, 10), info(20, 10), info(30, 10), info(40, 10), info(50, 10)};
    SpUtils::saveCreateTemplates(RecentSizes::toText(five));
    auto set = openSizeDialog(400, 240);
    auto chips = window.findChildren<QToolButton*>(QStringLiteral("recentSize"));
    ASSERT_EQ(chips.size(), 4);
    EXPECT_EQ(chips[1]->text(), QStringLiteral(" 20 x 10 "));
    click(chips[1]);
    EXPECT_EQ(pickerText("createWidth"), QStringLiteral("20"));
    EXPECT_EQ(pickerText("createHeight"), QStringLiteral("10"));

    // A right click offers "delete"; the deletion is kept although nothing is confirmed.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, 3000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), orv::tr("delete"));
        menu->actions().front()->trigger();
        menu->close();
    });
    QTest::mouseClick(chips[2], Qt::RightButton, {}, chips[2]->rect().center());
    ASSERT_TRUE(waitFor([this] { return visibleChips() == 3; }));
    layers().front()->close();
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty() && doneCalls == 1; }));
    ASSERT_TRUE(waitFor([] { return RecentSizes::fromText(stored()).size() == 3; }));
    // What is kept is the list of chips still shown: 30 × 10 was deleted, and 50 × 10 drops out
    // because it had no chip.
    EXPECT_EQ(RecentSizes::fromText(stored()),
              (QList<TemplateInfo>{info(10, 10), info(20, 10), info(40, 10)}));
    EXPECT_EQ(set->width, 400) << "a chip alone changes nothing";

    // Four shown and a new size confirmed: five stored, the new one first.
    SpUtils::saveCreateTemplates(RecentSizes::toText(five));
    set = openSizeDialog(400, 240);
    // The height stays at 240 / 8 = 30 mm, which makes the new entry 77 × 30.
    type(QStringLiteral("createWidth"), QStringLiteral("77"));
    click(find(QStringLiteral("createConfirm")));
    ASSERT_TRUE(waitFor([this] { return doneCalls == 2; }));
    ASSERT_TRUE(waitFor([] { return RecentSizes::fromText(stored()).front() == info(77, 30); }));
    // The new size goes before the four shown ones, so 50 × 10 is lost again although it was
    // stored.
    EXPECT_EQ(RecentSizes::fromText(stored()),
              (QList<TemplateInfo>{info(77, 30), info(10, 10), info(20, 10), info(30, 10), info(40, 10)}));
    EXPECT_EQ(set->width, 616);
}

} // namespace
} // namespace orv::test
