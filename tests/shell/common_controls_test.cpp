/*
 * Exercises the shell's small reusable pieces one at a time: item lists for pickers, menus,
 * buttons, badges, placeholder views and web images. Widget tests mostly build a ShellWindow first
 * and parent the widget to it, so that focus, geometry and mouse delivery are real, then drive it
 * and read back its state. Results that may arrive later, such as a loaded picture or a closed
 * menu, are awaited with waitFor. The locale and the font source are shared by the whole process,
 * so a test that relies on one sets it before anything else.
 */
#include "../cloud/fake_cloud.h"
#include "kit/context_menu.h"
#include "kit/context_menu_entry.h"
#include "panels/font_dropdown_items.h"
#include "shell/cache_web_image.h"
#include "shell/check_bocks.h"
#include "shell/common_app_bar.h"
#include "shell/common_context_menu.h"
#include "shell/drop_down_button.h"
#include "shell/page_dialog.h"
#include "shell/page_load_view.h"
#include "shell/serial_number_image.h"
#include "shell/shell_fixture.h"
#include "shell/text_select_all.h"
#include "shell/translations.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace orv {
namespace {

using test::click;
using test::findVisible;
using test::ShellWindow;
using test::waitFor;

// Keeps only the visible texts, so that order and content can be compared in one expectation.
// Values, icons and enabled flags are dropped and need checks of their own.
QStringList texts(const QList<DropDownItem>& items)
{
    QStringList result;
    for (const DropDownItem& item : items)
        result.append(item.text);
    return result;
}

TEST(CodeTypeItemsTest, PickersKeepTheirTableOrder)
{
    const QStringList linear = texts(getBarCodeTypeItems());
    // A fatal check, because the slice taken from index 15 below only means "the last two" while
    // the list has 17 entries.
    ASSERT_EQ(linear.size(), 17);
    EXPECT_LT(linear.indexOf(QStringLiteral("EAN_2")), linear.indexOf(QStringLiteral("EAN_5")));
    EXPECT_EQ(linear.mid(15), (QStringList{QStringLiteral("UPC_A"), QStringLiteral("UPC_E")}));
    // An item's value is not its position in the list: the first entry carries 10, not 0.
    EXPECT_EQ(getBarCodeTypeItems().first().value.toInt(), 10);
    EXPECT_EQ(texts(getQRCodeTypeItems()),
              (QStringList{QStringLiteral("QR"),
                           QStringLiteral("PDF_417"),
                           QStringLiteral("DATA_Matrix"),
                           QStringLiteral("Aztec"),
                           QStringLiteral("Scan(QR)")}));
}

// The list is built in groups, each a disabled heading followed by its fonts. A group appears once
// it has a font and is then kept as it was filled until the reset.
TEST(FontDropdownItemsTest, SystemFontsJoinOnceKnownAndThenStay)
{
    Translations::instance().setLocale(QStringLiteral("en"));
    // Drops groups that an earlier test in the same process may have filled; they would otherwise
    // be kept and hide the fonts given here.
    resetFontDropdownItems();
    // The last field decides the group: true puts a font under "Free Fonts", false under "Local
    // Fonts".
    QList<FontChoice> fonts{{QStringLiteral("0"), QStringLiteral("思源黑体"), QStringLiteral("siyuan"), true},
                            {QStringLiteral("8"), QStringLiteral("Font 8"), QStringLiteral("Font#8"), true}};
    // The list is captured by reference, so each append below is visible to the source without
    // setting it again.
    setFontChoiceSource([&] { return fonts; });
    // The program's own fonts are named in the interface language.
    EXPECT_EQ(texts(getFontDropdownItems()),
              (QStringList{
                      QStringLiteral("Free Fonts"), QStringLiteral("Hei (sans)"), QStringLiteral("Font 8")}));
    // The heading can be seen but not chosen.
    EXPECT_FALSE(getFontDropdownItems().first().enabled);

    fonts.append({QStringLiteral("DejaVu Sans"),
                  QStringLiteral("DejaVu Sans"),
                  QStringLiteral("DejaVu Sans"),
                  false});
    // Skipping three entries passes over the first heading and its two fonts, which leaves the
    // newly added group.
    EXPECT_EQ(texts(getFontDropdownItems()).mid(3),
              (QStringList{QStringLiteral("Local Fonts"), QStringLiteral("DejaVu Sans")}));
    // Fonts that arrive after a group was filled do not appear in it.
    fonts.append({QStringLiteral("Noto Serif"),
                  QStringLiteral("Noto Serif"),
                  QStringLiteral("Noto Serif"),
                  false});
    // Still 5: two headings, two program fonts and DejaVu Sans. Noto Serif came after the local
    // group was filled.
    EXPECT_EQ(getFontDropdownItems().size(), 5);
    // The source refers to a local list, so it has to go before the test returns; a later call
    // would read a destroyed object.
    setFontChoiceSource({});
    resetFontDropdownItems();
}

TEST(CommonContextMenuTest, NearTheBottomEdgeTheMenuOpensAboveThePointer)
{
    ShellWindow shell;
    int chosen = 0;
    // Only 20 pixels remain below this point, too few for two entries, so the menu has to open
    // upwards.
    const QPointF pointer(100, shell.window.height() - 20);
    QList<kit::ContextMenuEntry*> entries{new kit::ContextMenuItem(QStringLiteral("Open"), [&] { ++chosen; }),
                                          new kit::ContextMenuItem(QStringLiteral("Rename"), [] {})};
    QFuture<void> closed = showCommonContextMenu(&shell.window, entries, pointer);
    auto* menu = shell.window.findChild<kit::ContextMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_LE(menu->panelGeometry().bottom(), pointer.y());
    // Only the vertical side flips; the left edge stays at the pointer's x of 100.
    EXPECT_EQ(menu->panelGeometry().left(), static_cast<int>(pointer.x()));
    click(entries.first());
    // The future finishes when the menu has closed, which may be after the click returns, so it is
    // awaited before the count is read.
    ASSERT_TRUE(waitFor([&] { return closed.isFinished(); }));
    EXPECT_EQ(chosen, 1);
}

// Arrow keys change the choice directly, without opening the list, and each real change is
// reported with the item's value rather than its text.
TEST(DropDownButtonTest, ChoosingSkipsDisabledEntriesAndReportsTheValue)
{
    ShellWindow shell;
    QList<QVariant> chosen;
    QList<DropDownItem> items{{QStringLiteral("Free Fonts"), {}, {}, false},
                              {QStringLiteral("siyuan"), 0, {}, true},
                              {QStringLiteral("Font#8"), 8, {}, true}};
    // The 0 after the callback is the starting value; it selects "siyuan" in row 1, not row 0,
    // which is the disabled heading.
    auto* dropDown = new DropDownButton(
            200, items, [&](const QVariant& value) { chosen.append(value); }, 0, &shell.window);
    dropDown->show();
    EXPECT_EQ(dropDown->currentText(), QStringLiteral("siyuan"));
    dropDown->setFocus();
    QTest::keyClick(dropDown, Qt::Key_Down);
    QTest::keyClick(dropDown, Qt::Key_Up);
    QTest::keyClick(dropDown, Qt::Key_Up);
    // Down moves to 8 and the first Up back to 0. The second Up would reach only the disabled
    // heading, so it reports nothing. The starting value is not reported either, or the list would
    // begin with another 0.
    EXPECT_EQ(chosen, (QList<QVariant>{8, 0}));
    EXPECT_EQ(dropDown->currentText(), QStringLiteral("siyuan"));
}

// The open list draws its current row with text that stands out from the row's background.
TEST(DropDownButtonTest, TheCurrentRowOfTheOpenListIsReadable)
{
    ShellWindow shell;
    // The names alone: a code's picture would stand out even with unreadable text.
    QList<DropDownItem> items = getBarCodeTypeItems();
    ASSERT_GT(items.size(), 2);
    for (DropDownItem& item : items)
        item.icon = QIcon();
    // Starting with the value of the second item makes row 1 current when the list opens, so the
    // row to examine is known.
    auto* dropDown = new DropDownButton(300, items, {}, items.at(1).value, &shell.window);
    dropDown->resize(300, 34);
    dropDown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.window));
    dropDown->showPopup();
    QAbstractItemView* list = dropDown->view();
    // The popup may not be on screen when showPopup returns, and the row's rectangle is only
    // useful once the list is laid out.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
    const QModelIndex current = list->currentIndex();
    ASSERT_EQ(current.row(), 1);
    // visualRect is in viewport coordinates, so the grab is made from the viewport and not from
    // the list, whose frame would shift it.
    const QImage row = list->viewport()->grab(list->visualRect(current)).toImage();
    ASSERT_FALSE(row.isNull());
    // The row's background is its corner; some pixel of the text must differ from it clearly.
    const QColor background = row.pixelColor(1, 1);
    // Largest difference in grey level, from 0 to 255, between the background and any pixel. White
    // text (255) on a row of grey 100 gives 155 and passes; text of grey 180 gives 80 and fails.
    int strongest = 0;
    for (int y = 0; y < row.height(); ++y) {
        for (int x = 0; x < row.width(); ++x) {
            const QColor pixel = row.pixelColor(x, y);
            // The maximum is what counts: smoothed glyph edges lie between text and background, so
            // an average would be low even for readable text.
            strongest = std::max(strongest, std::abs(qGray(pixel.rgb()) - qGray(background.rgb())));
        }
    }
    EXPECT_GT(strongest, 120) << "background " << background.name().toStdString();
    dropDown->hidePopup();
}

// The box does not toggle itself. It emits tapped, and whoever owns the value has to set the new
// state.
TEST(CheckBocksTest, ATapOnlyReportsAndTheRoundKindIgnoresTaps)
{
    ShellWindow shell;
    auto* square = new CheckBocks(false, CheckBocks::Shape::Square, &shell.window);
    auto* round = new CheckBocks(true, CheckBocks::Shape::Round, &shell.window);
    // Moves the second box aside; as the later sibling it is stacked on top and could take the
    // press meant for the first.
    round->move(40, 0);
    square->show();
    round->show();
    QSignalSpy squareTaps(square, &CheckBocks::tapped);
    QSignalSpy roundTaps(round, &CheckBocks::tapped);
    // Through the window, so the press lands on whatever the pointer is over.
    for (QWidget* box : {static_cast<QWidget*>(square), static_cast<QWidget*>(round)}) {
        // Both boxes are direct children of the window, so the centre of their geometry is already
        // a window position.
        QTest::mouseClick(shell.window.windowHandle(), Qt::LeftButton, {}, box->geometry().center());
    }
    EXPECT_EQ(squareTaps.count(), 1);
    EXPECT_FALSE(square->isChecked());
    EXPECT_EQ(roundTaps.count(), 0);
}

TEST(SerialNumberImageTest, ABadgeOnlyForAPositiveCount)
{
    // Covers both sides of the limit: -1 and 0 give no badge, 3 gives one.
    for (const int count : {-1, 0, 3}) {
        SCOPED_TRACE(count);
        const SerialNumberImage image(QStringLiteral("ic_feedback"), count, 40);
        EXPECT_EQ(image.badgeShown(), count > 0);
        // The badge must not enlarge the picture; it stays 40 by 40 with or without one.
        EXPECT_EQ(image.size(), QSize(40, 40));
    }
}

TEST(SelectAllTest, SelectsAWholeValueAndLeavesAnEmptyFieldAlone)
{
    ShellWindow shell;
    auto* field = new QLineEdit(&shell.window);
    field->show();
    // Called while the field is still empty: there is nothing to select, and the call must simply
    // return.
    selectAll(field);
    EXPECT_FALSE(field->hasSelectedText());
    field->setText(QStringLiteral("12.5"));
    selectAllOnClick(field);
    click(field);
    // A click in a line edit normally places the cursor and clears the selection, so the full
    // selection is awaited rather than read straight after the click.
    ASSERT_TRUE(waitFor([&] { return field->selectedText() == QStringLiteral("12.5"); }));
}

// Walks one view through its states. The content is visible only in the starting state; each other
// state shows its own placeholder instead.
TEST(PageLoadViewTest, PlaceholdersStandInForTheContent)
{
    Translations::instance().setLocale(QStringLiteral("en"));
    ShellWindow shell;
    auto* content = new QLabel(QStringLiteral("list"));
    auto* view = new PageLoadView(content, nullptr, &shell.window);
    view->resize(400, 300);
    view->show();
    EXPECT_TRUE(content->isVisible());

    view->setState(PageLoadState::Loading);
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(findVisible<QLabel>(view, QStringLiteral("pageLoadingText"))->text(),
              QStringLiteral("Loading..."));
    view->setState(PageLoadState::Empty);
    EXPECT_EQ(findVisible<QLabel>(view, QStringLiteral("pageEmptyText"))->text(),
              QStringLiteral("There is no content under the classification"));
    // The property names the picture in use, so the choice can be checked without comparing
    // pixels.
    EXPECT_EQ(findVisible(view, QStringLiteral("pageEmptyImage"))->property("imageName").toString(),
              QStringLiteral("ic_load_no_data"));
    // Both pictures are drawn, not left blank.
    for (const char* name : {"pageEmptyImage", "pageFailedImage"}) {
        // The view is in the empty state here, so the failed picture is hidden. findChild also
        // returns hidden children, where findVisible would not.
        auto* picture = view->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture->pixmap().isNull()) << name;
    }

    // Failed: a tap without a retry handler does nothing; with one it retries.
    view->setState(PageLoadState::Fail);
    auto* failed = findVisible(view, QStringLiteral("pageFailed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(findVisible<QLabel>(view, QStringLiteral("pageFailedText"))->text(),
              QStringLiteral("Failed to load data, click to reload"));
    click(failed);
    int retries = 0;
    view->setOnRetry([&] { ++retries; });
    click(failed);
    // Exactly one: the tap made before the handler was set is not kept and replayed.
    EXPECT_EQ(retries, 1);

    // A caller's own empty widget replaces the standard one, which is then not built at all, not
    // even hidden.
    auto* ownEmpty = new QLabel(QStringLiteral("No shared templates"));
    auto* withOwn = new PageLoadView(new QLabel, ownEmpty, &shell.window);
    withOwn->show();
    withOwn->setState(PageLoadState::Empty);
    EXPECT_TRUE(ownEmpty->isVisible());
    EXPECT_EQ(withOwn->findChild<QWidget*>(QStringLiteral("pageEmpty")), nullptr);
}

TEST(CacheWebImageTest, ShowsAPictureOrTheErrorPicture)
{
    // Declared before the images, so the folder is removed only after they are destroyed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    CacheWebImage good(path);
    CacheWebImage missing(dir.filePath(QStringLiteral("missing.png")));
    // Each image ends in one of two states, loaded or failed; the checks below make sure that
    // neither reports both.
    ASSERT_TRUE(waitFor([&] { return good.loaded() && missing.failed(); }));
    EXPECT_FALSE(good.failed());
    EXPECT_FALSE(missing.loaded());
}

// A picture over 8 MiB is refused as soon as its size shows, also when its body never ends; a small one
// from the same server shows.
TEST(CacheWebImageTest, APictureOverTheCapIsRefusedWhileItArrives)
{
    FakeCloud server(FakeCloud::Kind::Plain);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    FakeReply small = FakeReply::text(200, "OK", png);
    // The reply is made by the text helper, so its content type has to be changed to that of a
    // picture.
    small.contentType = "image/png";
    server.route(QStringLiteral("/small.png"), small);
    // 9 MiB is 9,437,184 bytes, above the cap of 8,388,608. As the body stalls, the failure has to
    // come from the size and cannot come from decoding a finished download.
    FakeReply huge = FakeReply::text(200, "OK", QByteArray(9 * 1024 * 1024, 'x'));
    huge.contentType = "image/png";
    huge.mode = FakeReply::Mode::StallMidBody;
    server.route(QStringLiteral("/huge.png"), huge);

    CacheWebImage shown(server.url(QStringLiteral("/small.png")).toString());
    CacheWebImage refused(server.url(QStringLiteral("/huge.png")).toString());
    ASSERT_TRUE(waitFor([&] { return shown.loaded() && refused.failed(); }, 10000));
    EXPECT_FALSE(refused.loaded());
}

TEST(CommonAppBarTest, TheBackButtonClosesItsPageDialog)
{
    ShellWindow shell;
    auto* page = new QWidget;
    // The bar is created before its page is put into a dialog, so it cannot know the dialog at
    // construction and has to find it later.
    auto* bar = new CommonAppBar(QStringLiteral("Service providers"), {}, nullptr, page);
    DialogHandle handle = showPageDialog(&shell.window, QStringLiteral("Vendors"), page);
    EXPECT_EQ(findVisible<QLabel>(bar, QStringLiteral("commonAppBarTitle"))->text(),
              QStringLiteral("Service providers"));
    click(findVisible(bar, QStringLiteral("commonBack")));
    // Read without waiting: closing finishes the result within the click.
    EXPECT_TRUE(handle.result.isFinished());
    // On a page that is in no dialog the button does nothing.
    auto* standalone = new CommonAppBar(QStringLiteral("x"), {}, nullptr, &shell.window);
    standalone->show();
    click(findVisible(standalone, QStringLiteral("commonBack")));
    // Without an enclosing dialog, the back button must not close or hide anything else, such as
    // the bar itself.
    EXPECT_TRUE(standalone->isVisible());
}

} // namespace
} // namespace orv
