/*
 * Tests the page that configures a vendor's app side and desktop side, from loading to the
 * requests it sends. Each side loads its own data and saves its base information with its own
 * request, while each carousel is saved separately by its card through
 * provider/batchEditNavImages. SetUp provides one set of answers that includes entries the page
 * does not know, and single tests replace answers or make the storage fail. A save goes through a
 * confirmation, and new pictures are uploaded before the carousel is sent.
 */
#include "provider/nav_image_card.h"
#include "provider/vendor_widgets.h"
#include "vendor_fixture.h"

#include <QCheckBox>

namespace orv::test {
namespace {

using Json = nlohmann::ordered_json;

// Builds a carousel entry as the server stores it. A null link becomes a JSON null, and the index
// is 0 for each entry, so the rising indexes seen in saved carousels must come from the page.
Json nav(const char* image, int type, bool enabled = true, const char* link = nullptr)
{
    return Json{{"image", image},
                {"link", link ? Json(link) : Json()},
                {"id", nullptr},
                {"type", type},
                {"index", 0},
                {"isEnabled", enabled},
                {"vendorId", "v1"}};
}

// The prefix PX and the extra text are markers: the page shows neither on its tiles, yet both must
// return unchanged when the configuration is saved.
Json printerJson(int ptId, const char* name, int connect)
{
    return Json{{"vendorId", "v1"},
                {"ptId", ptId},
                {"name", name},
                {"nameEn", name},
                {"image", nullptr},
                {"instruction", nullptr},
                {"btNamePrefix", Json::array({"PX"})},
                {"ptType", 1},
                {"connect", connect},
                {"extra", "mtu=512"}};
}

class VendorConfigTest : public VendorTest
{
protected:
    // The base set-up runs first, as the answers are placed on what it prepares. The data is
    // chosen for its mismatches: a stored printer that the catalogue lacks, and menu ids that the
    // page has no button for.
    void SetUp() override
    {
        VendorTest::SetUp();
        // The catalogue is the one source of brands here; the stored printers carry none. Of its
        // two models only 7 is also stored, which leaves 8 free to be added.
        answer(QStringLiteral("printerSerial/listAll"),
               FakeReply::envelope(Json::array(
                       {Json{{"ptId", 7}, {"name", "P7"}, {"brand", "Acme"}, {"connect", 0}, {"ptType", 0}},
                        Json{{"ptId", 8},
                             {"name", "P8"},
                             {"brand", "Beta"},
                             {"connect", 1},
                             {"ptType", 1}}})));
        // Printer 99 is not in the catalogue and menu 9-9 has no button. The banner list mixes
        // types 1 and 3, which the page splits between two cards.
        answer(QStringLiteral("provider/getConfigById"),
               FakeReply::envelope(Json{
                       {"vendorId", "v1"},
                       {"name", "North"},
                       {"homeLogo", "https://cdn.example.com/home.png"},
                       {"mall", "https://mall.example.com"},
                       {"hideMenus", Json::array({"2-4", "9-9"})},
                       {"allPTSupports", Json::array({printerJson(7, "P7", 0), printerJson(99, "Gone", 2)})},
                       {"banner",
                        Json::array({nav("https://cdn/a.png", 1),
                                     nav("https://cdn/b.png", 3),
                                     nav("https://cdn/c.png", 1, false)})},
                       {"splash", Json::array({nav("https://cdn/s1.png", 0), nav("https://cdn/s2.png", 0)})},
                       {"splashHD", Json::array()}}));
        // The desktop side has its own set of hidden menus, again with one entry, x-9, that must
        // not survive a save.
        answer(QStringLiteral("provider/getPConfigById"),
               FakeReply::envelope(
                       Json{{"vendorId", "v1"},
                            {"homeLogo", "https://cdn.example.com/pc.png"},
                            {"homeWebsite", "https://www.example.com"},
                            {"hideMenus", Json::array({"0-1", "x-9"})},
                            {"banner",
                             Json::array({nav("https://cdn/p1.png", 4), nav("https://cdn/p2.png", 4)})}}));
        answer(QStringLiteral("provider/setConfig"), FakeReply::envelope(nullptr));
        answer(QStringLiteral("provider/setPConfig"), FakeReply::envelope(nullptr));
        answer(QStringLiteral("provider/batchEditNavImages"), FakeReply::envelope(nullptr));
    }

    // Waits in three steps: the request has gone out, the second stored printer has its tile, and
    // no loading is left. The last step matters because the loading overlay covers the window, and
    // clicks made too early could miss their target.
    void openConfig()
    {
        const VendorModel vendor = *VendorModel::fromJson(vendorJson("v1", "North"));
        push(GlobalRouters::kServiceProvidersConfig, VendorPages::vendorArguments(vendor));
        ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/getConfigById")));
        ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("appPrinter1")) != nullptr; }, 8000));
        ASSERT_TRUE(test::waitFor([] { return OverlayService::loadingDepth() == 0; }));
    }

    // Counts up until an index has no tile, so the list follows the order on screen. The first
    // line of the tile's text is the name: "P7\n(Acme)" gives "P7".
    QStringList printerNames() const
    {
        QStringList names;
        for (int i = 0; find(QStringLiteral("appPrinter%1").arg(i)) != nullptr; ++i)
            names << find<QPushButton>(QStringLiteral("appPrinter%1").arg(i))
                             ->text()
                             .section(QLatin1Char('\n'), 0, 0);
        return names;
    }

    /// Drags the widget's centre onto the other widget's centre with the mouse, as a user does.
    static void drag(QWidget* from, QWidget* onto)
    {
        // Both widgets must exist, as their geometry is read next. A failed ASSERT returns from
        // this helper but does not stop the test that called it.
        ASSERT_TRUE(from && onto);
        const QPoint start = from->rect().center();
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        // A short first move of 8 pixels each way gets the drag going before the jump to the
        // target.
        QTest::mouseMove(from, start + QPoint(8, 8));
        // All mouse events go to the dragged widget, so the target's centre is converted by way of
        // global coordinates into that widget's own.
        const QPoint target = from->mapFromGlobal(onto->mapToGlobal(onto->rect().center()));
        QTest::mouseMove(from, target);
        QTest::mouseRelease(from, Qt::LeftButton, {}, target);
    }

    // A submit button just raises a question; the request goes out after its right button is
    // clicked. Returns without waiting for that request, which the caller has to do.
    void confirmWith(const char* submit)
    {
        clickOn(QLatin1String(submit));
        QWidget* yes = waitFind(QStringLiteral("alertRightButton"));
        ASSERT_NE(yes, nullptr);
        click(yes);
    }

    static Json body(const FakeRequest& request) { return Json::parse(request.body.toStdString()); }

    // Rows are addressed by carousel type and by their position in the card, counted from 0. A
    // missing row gives null.
    QWidget* row(int type, int position) const
    {
        return find(QStringLiteral("navRow%1_%2").arg(type).arg(position));
    }

    // Collects what is on view: under a status filter the positions count the shown rows, so this
    // is not always the full carousel.
    QStringList rowImages(int type) const
    {
        QStringList images;
        for (int i = 0; row(type, i) != nullptr; ++i)
            images << findVisible<PictureBox>(row(type, i), QStringLiteral("navPicture"))->shown();
        return images;
    }
};

TEST_F(VendorConfigTest, TheAppSideKeepsPrintersTheCatalogueLacksAndSavesTheBaseInformation)
{
    openConfig();
    EXPECT_EQ(find<QLabel>(QStringLiteral("vendorConfigTitle"))->text(),
              QStringLiteral("【North】编辑APP端配置"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("vendorConfigSwitch"))->text(), QStringLiteral("切PC端"));
    EXPECT_EQ(printerNames(), (QStringList{"P7", "Gone"}));
    // The name is the stored one, while the brand in brackets comes from the catalogue entry with
    // the same ptId.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("appPrinter0"))->text(), QStringLiteral("P7\n(Acme)"));
    // For a printer that the catalogue lacks, the kind label is built from its stored ptType 1 and
    // connect 2.
    EXPECT_EQ(findVisible<QLabel>(find(QStringLiteral("appPrinter1")), QStringLiteral("appPrinterKind"))
                      ->text(),
              QStringLiteral("三方\n4G"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("appConfigMenu_2-4"))->isChecked());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("appConfigMall"))->text(),
              QStringLiteral("https://mall.example.com"));

    confirmWith("appConfigSubmit");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/setConfig")));
    ASSERT_TRUE(waitForToast(QStringLiteral("操作成功")));
    const Json sent = body(requestsTo(QStringLiteral("provider/setConfig"))[0]);
    ASSERT_EQ(sent["allPTSupports"].size(), 2u);
    // Saving must not lose a printer because the catalogue no longer lists it. It goes back with
    // its stored prefix and extra text.
    EXPECT_EQ(sent["allPTSupports"][1]["ptId"], 99);
    EXPECT_EQ(sent["allPTSupports"][1]["btNamePrefix"], Json::array({"PX"}));
    EXPECT_EQ(sent["allPTSupports"][1]["extra"], "mtu=512");
    // Two menus were loaded, but 9-9 belongs to no button and is dropped, while 2-4 stays.
    EXPECT_EQ(sent["hideMenus"], Json::array({"2-4"}));
    EXPECT_EQ(sent["mall"], "https://mall.example.com");
    EXPECT_EQ(sent["version"], 1);
    // The carousels go back as loaded; their cards save them.
    EXPECT_EQ(sent["banners"].size(), 3u);
}

TEST_F(VendorConfigTest, PrintersAreAddedTwiceRemovedAndReorderedByDragging)
{
    openConfig();
    // Adds the same model in two separate rounds, which must give two tiles and not a single
    // merged one.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(
                test::waitFor([this] { return find(QStringLiteral("appConfigAddPrinter"))->isEnabled(); }));
        clickOn(QStringLiteral("appConfigAddPrinter"));
        ASSERT_NE(waitFind(QStringLiteral("editPrinterModels")), nullptr);
        // The picker starts with type 0, and model 8 has connect 1, so its type has to be chosen
        // before the button exists.
        clickOn(QStringLiteral("printerType1"));
        QWidget* model = waitFind(QStringLiteral("printerModel8"));
        ASSERT_NE(model, nullptr);
        // In the second round this shows that the choice of the first was not carried over.
        EXPECT_FALSE(qobject_cast<QPushButton*>(model)->isChecked());
        click(model);
        clickOn(QStringLiteral("printerModelsSave"));
        ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("editPrinterModels")) == nullptr; }));
    }
    ASSERT_TRUE(test::waitFor([this] { return printerNames() == QStringList{"P7", "Gone", "P8", "P8"}; }));

    // A plain click opens the printer's page. Leaving it by the back button must keep the list as
    // it was.
    clickOn(QStringLiteral("appPrinter1"));
    QWidget* removeGone = nullptr;
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("editPrinterInfo")) != nullptr; }));
    click(findVisible(find(QStringLiteral("editPrinterInfo")), QStringLiteral("commonBack")));
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("editPrinterInfo")) == nullptr; }));
    // The button is searched inside the second tile, because each tile may have one of the same
    // name.
    removeGone = findVisible(find(QStringLiteral("appPrinter1")), QStringLiteral("appPrinterRemove"));
    click(removeGone);
    ASSERT_TRUE(test::waitFor([this] { return printerNames() == QStringList{"P7", "P8", "P8"}; }));

    // P7 dropped on the third tile takes its place.
    auto* grid = find<ReorderGrid>(QStringLiteral("appConfigPrinters"));
    // The drag is spelled out here instead of calling drag(), since the marker has to be checked
    // before the mouse button is released.
    QWidget* first = find(QStringLiteral("appPrinter0"));
    const QPoint start = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, start);
    QTest::mouseMove(first, start + QPoint(8, 8));
    const QPoint target =
            first->mapFromGlobal(find(QStringLiteral("appPrinter2"))
                                         ->mapToGlobal(find(QStringLiteral("appPrinter2"))->rect().center()));
    QTest::mouseMove(first, target);
    // While dragging, the drop place is marked.
    ASSERT_NE(grid->dropMarker(), nullptr);
    EXPECT_TRUE(grid->dropMarker()->isVisible());
    QTest::mouseRelease(first, Qt::LeftButton, {}, target);
    // Moving index 0 onto index 2 shifts the others forward: P7, P8, P8 becomes P8, P8, P7.
    ASSERT_TRUE(test::waitFor([this] { return printerNames() == QStringList{"P8", "P8", "P7"}; }));
    // The release that ends a drag must not also count as a click, which would open the printer's
    // page.
    EXPECT_EQ(find(QStringLiteral("editPrinterInfo")), nullptr);

    confirmWith("appConfigSubmit");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/setConfig")));
    const Json sent = body(requestsTo(QStringLiteral("provider/setConfig"))[0]);
    ASSERT_EQ(sent["allPTSupports"].size(), 3u);
    EXPECT_EQ(sent["allPTSupports"][0]["ptId"], 8);
    // The catalogue entry has no English name, so the added printer carries its plain name in both
    // fields.
    EXPECT_EQ(sent["allPTSupports"][0]["nameEn"], "P8");
    EXPECT_EQ(sent["allPTSupports"][2]["ptId"], 7);
}

TEST_F(VendorConfigTest, ACarouselIsSentOnlyWhenEveryPictureWentUpWithIndexesRenumbered)
{
    openConfig();
    // The banner entry of type 3 is missing here because it belongs to the other card.
    EXPECT_EQ(rowImages(1), (QStringList{"https://cdn/a.png", "https://cdn/c.png"}));
    // 1048576 is 1024 * 1024, the largest size that is still accepted.
    const QString added = pictureFile(QStringLiteral("new.png"), 1048576);
    pickNext(added);
    clickOn(QStringLiteral("navAdd1"));
    // value(2) gives an empty string while the list is shorter, so the check can be repeated until
    // the third row appears.
    ASSERT_TRUE(test::waitFor([this, added] { return rowImages(1).value(2) == added; }));
    // Delete the first entry.
    click(findVisible(row(1, 0), QStringLiteral("navDelete")));
    clickOn(QStringLiteral("commonDialogSure"));
    // After the deletion, c.png and the new picture are left, in that order.
    ASSERT_TRUE(test::waitFor([this] { return rowImages(1).size() == 2; }));

    // Makes requests for the root path fail with a 500, which here stops the upload of the new
    // picture.
    storage.interfere = [](const FakeRequest& request) -> std::optional<FakeReply> {
        if (request.path == QLatin1String("/"))
            return FakeReply::text(500, "Internal Server Error", "{}");
        return std::nullopt;
    };
    confirmWith("navSubmit1");
    ASSERT_TRUE(waitForToast(QStringLiteral("操作失败，请重试")));
    QTest::qWait(150);
    // A carousel that lacks one of its pictures must not be sent at all, as the server would then
    // hold an incomplete list. The button stays usable for another attempt.
    EXPECT_TRUE(requestsTo(QStringLiteral("provider/batchEditNavImages")).isEmpty());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("navSubmit1"))->isEnabled());

    // The storage works again, and the same rows are submitted without picking the picture a
    // second time.
    storage.interfere = {};
    dropToast();
    confirmWith("navSubmit1");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/batchEditNavImages")));
    ASSERT_TRUE(waitForToast(QStringLiteral("操作成功")));
    // Just the new picture is uploaded; c.png already has an address and is sent with it.
    ASSERT_EQ(storage.stored().size(), 1);
    EXPECT_TRUE(storage.stored()[0].key.startsWith(QStringLiteral("velmora_banner_")));
    // The key ends in 0 although the picture is at index 1 of the list, so that digit is not the
    // list position.
    EXPECT_TRUE(storage.stored()[0].key.endsWith(QStringLiteral("0.png")));
    const Json sent = body(requestsTo(QStringLiteral("provider/batchEditNavImages"))[0]);
    EXPECT_EQ(sent["vendorId"], "v1");
    EXPECT_EQ(sent["type"], 1);
    ASSERT_EQ(sent["items"].size(), 2u);
    EXPECT_EQ(sent["items"][0]["image"], "https://cdn/c.png");
    // All entries were loaded with index 0 and c.png was the second of its card. The page numbers
    // the remaining rows from 0 in their present order.
    EXPECT_EQ(sent["items"][0]["index"], 0);
    EXPECT_EQ(QString::fromStdString(sent["items"][1]["image"].get<std::string>()),
              storage.publicUrl(storage.stored()[0].key));
    EXPECT_EQ(sent["items"][1]["index"], 1);
    EXPECT_EQ(sent["items"][1]["type"], 1);
    // A new entry starts enabled when no other status is chosen in the filter.
    EXPECT_EQ(sent["items"][1]["isEnabled"], true);
}

TEST_F(VendorConfigTest, AnEmptiedListSendsAnEmptyItemListAndOversizedPicturesAreRefused)
{
    openConfig();
    // One byte more than 1024 * 1024, so the picture is refused and no row is added.
    pickNext(pictureFile(QStringLiteral("big.png"), 1048577));
    dropToast();
    clickOn(QStringLiteral("navAdd3"));
    EXPECT_EQ(toastText(), QStringLiteral("需小于1M"));
    EXPECT_EQ(rowImages(3), QStringList{"https://cdn/b.png"});
    click(findVisible(row(3, 0), QStringLiteral("navDelete")));
    clickOn(QStringLiteral("commonDialogSure"));
    ASSERT_TRUE(test::waitFor([this] { return row(3, 0) == nullptr; }));
    confirmWith("navSubmit3");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/batchEditNavImages")));
    const Json sent = body(requestsTo(QStringLiteral("provider/batchEditNavImages"))[0]);
    EXPECT_EQ(sent["type"], 3);
    // An emptied carousel is still submitted, with an empty array and not without the key. That is
    // how the request says that all its entries are gone.
    EXPECT_EQ(sent["items"], Json::array());
}

TEST_F(VendorConfigTest, TheStatusFilterIsSharedAndSplashListsStopAtTwo)
{
    openConfig();
    // The filter is clicked on the card of type 1, and the button of type 3 must follow, because
    // the cards share one status.
    clickOn(QStringLiteral("navStatus1_2"));
    ASSERT_TRUE(
            test::waitFor([this] { return find<QPushButton>(QStringLiteral("navStatus3_2"))->isChecked(); }));
    // Of the type 1 entries just c.png is disabled. Type 3 has a single, enabled entry, so its
    // card shows no rows.
    EXPECT_EQ(rowImages(1), QStringList{"https://cdn/c.png"});
    EXPECT_TRUE(rowImages(3).isEmpty());
    // Added while "sold out" is chosen: a disabled entry that stays in view.
    const QString added = pictureFile(QStringLiteral("n.png"), 100);
    pickNext(added);
    clickOn(QStringLiteral("navAdd1"));
    ASSERT_TRUE(test::waitFor([this, added] {
        return rowImages(1) == QStringList{"https://cdn/c.png", added};
    }));

    // Both splash entries are enabled and still on view, so the chosen status does not filter this
    // list.
    EXPECT_EQ(rowImages(0).size(), 2);
    // With two entries the splash list is full and its add button is gone; deleting one brings the
    // button back.
    EXPECT_EQ(find(QStringLiteral("navAdd0")), nullptr);
    click(findVisible(row(0, 1), QStringLiteral("navDelete")));
    clickOn(QStringLiteral("commonDialogSure"));
    EXPECT_NE(waitFind(QStringLiteral("navAdd0")), nullptr);
    // Type 2 has no entries in the loaded data, so there is room to add one.
    EXPECT_NE(find(QStringLiteral("navAdd2")), nullptr);
}

TEST_F(VendorConfigTest, TheDesktopSideSavesHiddenMenusAddressesAndItsCarousel)
{
    openConfig();
    clickOn(QStringLiteral("vendorConfigSwitch"));
    // The desktop configuration is requested when that side is opened.
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/getPConfigById")));
    // Checks the state as well as the presence of the button, since it may exist before the loaded
    // data has been applied to it.
    ASSERT_TRUE(test::waitFor(
            [this] {
                return find<QPushButton>(QStringLiteral("pConfigMenu_0-1")) != nullptr
                       && find<QPushButton>(QStringLiteral("pConfigMenu_0-1"))->isChecked();
            },
            8000));
    EXPECT_EQ(find<QLabel>(QStringLiteral("vendorConfigTitle"))->text(),
              QStringLiteral("【North】编辑PC端配置"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("vendorConfigSwitch"))->text(), QStringLiteral("切APP端"));
    EXPECT_EQ(find(QStringLiteral("appConfigSubmit")), nullptr);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("pConfigWebsite"))->text(),
              QStringLiteral("https://www.example.com"));
    EXPECT_EQ(rowImages(4), (QStringList{"https://cdn/p1.png", "https://cdn/p2.png"}));

    // "浏览" with an empty field does nothing; the website opens.
    clickOn(QStringLiteral("pConfigDriverBrowse"));
    clickOn(QStringLiteral("pConfigWebsiteBrowse"));
    // Two browse buttons were clicked but one address was opened, because the driver field is
    // empty.
    EXPECT_EQ(opened, QStringList{"https://www.example.com"});

    clickOn(QStringLiteral("pConfigMenu_0-3"));
    clickOn(QStringLiteral("pConfigMenu_1-5"));
    pickNext(pictureFile(QStringLiteral("big.png"), 102401));
    dropToast();
    clickOn(QStringLiteral("pConfigLogo"));
    EXPECT_EQ(toastText(), QStringLiteral("logo需小于100KB"));
    confirmWith("pConfigSubmit");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/setPConfig")));
    ASSERT_TRUE(waitForToast(QStringLiteral("操作成功")));
    const Json sent = body(requestsTo(QStringLiteral("provider/setPConfig"))[0]);
    // The loaded 0-1 and the two chosen menus are sent; x-9 belongs to no button and is dropped.
    EXPECT_EQ(sent["hideMenus"], Json::array({"0-1", "0-3", "1-5"}));
    EXPECT_EQ(sent["homeWebsite"], "https://www.example.com");
    // The loaded data has no driver address, and the key is sent with an empty string, not left
    // out.
    EXPECT_EQ(sent["driverUrl"], "");
    // The oversized picture was refused, so the logo keeps its loaded address.
    EXPECT_EQ(sent["homeLogo"], "https://cdn.example.com/pc.png");

    // The carousel's rows are reordered by dragging: the second onto the first.
    drag(findVisible(row(4, 1), QStringLiteral("navPicture")), row(4, 0));
    // The card redraws its rows after the drop, so the new order is awaited before a row is
    // clicked.
    ASSERT_TRUE(test::waitFor([this] {
        return rowImages(4) == QStringList{"https://cdn/p2.png", "https://cdn/p1.png"};
    }));
    // The first row is now p2.png, so that is the entry switched off. The request below shows that
    // the status moves with its picture and not with the position.
    click(findVisible(row(4, 0), QStringLiteral("navEnable")));
    confirmWith("navSubmit4");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/batchEditNavImages")));
    const Json batch = body(requestsTo(QStringLiteral("provider/batchEditNavImages"))[0]);
    EXPECT_EQ(batch["type"], 4);
    ASSERT_EQ(batch["items"].size(), 2u);
    EXPECT_EQ(batch["items"][0]["image"], "https://cdn/p2.png");
    EXPECT_EQ(batch["items"][0]["isEnabled"], false);
    EXPECT_EQ(batch["items"][0]["index"], 0);
    EXPECT_EQ(batch["items"][1]["index"], 1);
    // Reordering and switching entries off needs no upload, and the refused logo did not reach the
    // storage either.
    EXPECT_TRUE(storage.stored().isEmpty());
}

TEST_F(VendorConfigTest, ACarouselRowsLinkComesFromTheLinkDialog)
{
    openConfig();
    click(findVisible(row(1, 0), QStringLiteral("navLink")));
    ASSERT_NE(waitFind(QStringLiteral("addLinkDialog")), nullptr);
    clickOn(QStringLiteral("addLinkInternal7"));
    clickOn(QStringLiteral("addLinkFinish"));
    // The dialog must be gone before the card is submitted, so that its choice has reached the
    // row.
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("addLinkDialog")) == nullptr; }));
    confirmWith("navSubmit1");
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/batchEditNavImages")));
    const Json sent = body(requestsTo(QStringLiteral("provider/batchEditNavImages"))[0]);
    // Button 7 stands for this link, and it is stored in the row that opened the dialog.
    EXPECT_EQ(sent["items"][0]["link"], "label://app/mall");
    // The other row had no link and still sends null, not an empty string.
    EXPECT_EQ(sent["items"][1]["link"], nullptr);
}

// An expired sign-in answers no callback of the request; the veil over the window lifts all the same.
TEST_F(VendorConfigTest, TheLoadingVeilLiftsWhenTheSignInExpiredOnEitherSide)
{
    // The desktop side first: it opens from the app side, which still loads then.
    int opened = 0;
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop side" : "app side");
        answer(desktop ? QStringLiteral("provider/getPConfigById") : QStringLiteral("provider/getConfigById"),
               FakeReply::envelope(nullptr, 999));
        const VendorModel vendor = *VendorModel::fromJson(vendorJson("v1", "North"));
        push(GlobalRouters::kServiceProvidersConfig, VendorPages::vendorArguments(vendor));
        // The request log is kept between the rounds, so the expected number of requests grows by
        // one each time.
        ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/getConfigById"), ++opened));
        if (desktop) {
            // Lets the app side finish loading first, so that the veil checked afterwards belongs
            // to the desktop request.
            ASSERT_TRUE(test::waitFor([] { return OverlayService::loadingDepth() == 0; }));
            clickOn(QStringLiteral("vendorConfigSwitch"));
            ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/getPConfigById")));
        }
        // Checks the counter as well as the widget: the depth has to return to 0 and the overlay
        // has to leave the window.
        EXPECT_TRUE(test::waitFor([this] {
            return OverlayService::loadingDepth() == 0 && find(QStringLiteral("loadingOverlay")) == nullptr;
        }));
    }
}

TEST_F(VendorConfigTest, AFailedCatalogueStillListsTheStoredPrinters)
{
    // Replaces the catalogue answer from SetUp, so it has to be set before the page is opened.
    answer(QStringLiteral("printerSerial/listAll"), FakeReply::envelope(nullptr, 500));
    const VendorModel vendor = *VendorModel::fromJson(vendorJson("v1", "North"));
    push(GlobalRouters::kServiceProvidersConfig, VendorPages::vendorArguments(vendor));
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("appPrinter1")) != nullptr; }, 8000));
    EXPECT_EQ(printerNames(), (QStringList{"P7", "Gone"}));
    // Without the catalogue there is no brand, so the second line of the tile stays empty, but the
    // name and the order come from the stored configuration.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("appPrinter0"))->text(), QStringLiteral("P7\n"));
}

} // namespace
} // namespace orv::test
