/*
 * Drives the printer page, the printer model picker and the link dialog through their real
 * widgets, found by object name, and checks what each leaves behind. The page and the picker work
 * on objects that the test shares with them by pointer, so the outcome is read from the printer or
 * the model list afterwards. The link dialog instead delivers its choice through the result of its
 * handle. In each case the test opens the widget, types and clicks, waits for the close and then
 * reads the outcome.
 */
#include "provider/add_link_dialog.h"
#include "provider/edit_printer_models.h"
#include "vendor_fixture.h"

namespace orv::test {
namespace {

class PrinterDialogsTest : public VendorTest
{
protected:
    // The page receives the shared pointer itself, so a save shows up in the caller's printer.
    // Waiting until the name field is enabled keeps later typing from hitting a form that is not
    // ready. The check is an EXPECT because ASSERT macros need a function that returns void.
    QWidget* openPrinter(const std::shared_ptr<VendorPrinter>& printer)
    {
        QVariantMap arguments;
        arguments.insert(QLatin1String(VendorPages::kPrinterArgument),
                         QVariant::fromValue(EditPrinterInfoArguments{printer}));
        QWidget* page = push(GlobalRouters::kPageEditPrinterInfo, arguments);
        EXPECT_TRUE(test::waitFor([this] {
            auto* name = find<QLineEdit>(QStringLiteral("printerName"));
            return name != nullptr && name->isEnabled();
        }));
        return page;
    }

    // A finished result of the last pushed page counts as closed, so the printer may be read after
    // this returns true.
    bool closed()
    {
        return test::waitFor([this] { return lastResult.isFinished(); });
    }

    // The named field must be on screen, as the lookup result is dereferenced directly.
    QString field(const char* name) const { return find<QLineEdit>(QLatin1String(name))->text(); }

    // Fills in just the link of the entry; nullopt stands for an entry that has none yet.
    DialogHandle showLink(const std::optional<QString>& link)
    {
        NavImageEntity entry;
        entry.link = link;
        const DialogHandle handle = AddLinkDialog::show(&window, entry);
        EXPECT_NE(waitFind(QStringLiteral("addLinkDialog")), nullptr);
        return handle;
    }

    // Returns all checked buttons among indexes 0 to 7, so a comparison with a one-element list
    // also proves that no second link is checked, and an empty list means that none is.
    QList<int> checkedLinks() const
    {
        QList<int> checked;
        for (int i = 0; i < 8; ++i) {
            if (find<QPushButton>(QStringLiteral("addLinkInternal%1").arg(i))->isChecked())
                checked << i;
        }
        return checked;
    }
};

TEST_F(PrinterDialogsTest, PrinterInfoShowsTheEntryAndStoresPrefixesAndParametersAsTyped)
{
    auto printer = std::make_shared<VendorPrinter>();
    printer->ptId = 3;
    printer->name = QStringLiteral("P3");
    printer->nameEn = QStringLiteral("P3 en");
    printer->btNamePrefix = {"AB", "CD"};
    printer->image = QStringLiteral("https://cdn.example.com/p3.png");
    openPrinter(printer);
    EXPECT_EQ(field("printerPrefix"), QStringLiteral("AB;CD"));
    EXPECT_EQ(find<PictureBox>(QStringLiteral("printerPicture"))->shown(), *printer->image);
    EXPECT_NE(find(QStringLiteral("printerPictureRemove")), nullptr);

    // The text is split at the semicolon and expected in capitals: "ab;Cd" gives AB and CD. The
    // extra parameters below must come back exactly as typed.
    typeInto(QStringLiteral("printerPrefix"), QStringLiteral("ab;Cd"));
    typeInto(QStringLiteral("printerExtra"), QStringLiteral("mtu=512;imageLimit=1024;compress=1"));
    // An emptied field has to leave the optional unset, not holding an empty string.
    typeInto(QStringLiteral("printerInstruction"), QString());
    clickOn(QStringLiteral("printerSave"));
    ASSERT_TRUE(closed());
    EXPECT_EQ(printer->btNamePrefix, (QStringList{"AB", "CD"}));
    EXPECT_EQ(printer->extra, QStringLiteral("mtu=512;imageLimit=1024;compress=1"));
    EXPECT_FALSE(printer->instruction);
    EXPECT_EQ(printer->image, QStringLiteral("https://cdn.example.com/p3.png"));
    // The picture was not touched, so its address stays and saving uploads nothing.
    EXPECT_TRUE(storage.stored().isEmpty());
}

TEST_F(PrinterDialogsTest, PrinterNamesMustBeSetTogetherAndEmptyPrefixesGiveOneEmptyPrefix)
{
    auto printer = std::make_shared<VendorPrinter>();
    printer->name = QStringLiteral("P3");
    printer->nameEn = QStringLiteral("P3 en");
    openPrinter(printer);
    // With one of the two names empty the save is refused. The printer still has its English name
    // afterwards, which shows that nothing is written before the check passes.
    typeInto(QStringLiteral("printerNameEn"), QString());
    dropToast();
    clickOn(QStringLiteral("printerSave"));
    EXPECT_EQ(toastText(), QStringLiteral("请填写打印机名称或英文名称"));
    EXPECT_EQ(printer->nameEn, QStringLiteral("P3 en"));
    // Now both names are empty, which is allowed, and both optionals end up unset.
    typeInto(QStringLiteral("printerName"), QString());
    clickOn(QStringLiteral("printerSave"));
    ASSERT_TRUE(closed());
    EXPECT_FALSE(printer->name);
    EXPECT_FALSE(printer->nameEn);
    // This printer has no prefixes, and splitting the empty field gives a list with one empty
    // string, not an empty list.
    EXPECT_EQ(printer->btNamePrefix, QStringList{QString()});
}

TEST_F(PrinterDialogsTest, RemovingThenPickingUploadsTheNewPictureAndOversizedOnesAreRefusedWithAToast)
{
    auto printer = std::make_shared<VendorPrinter>();
    printer->image = QStringLiteral("https://cdn.example.com/old.png");
    openPrinter(printer);
    clickOn(QStringLiteral("printerPictureRemove"));
    EXPECT_TRUE(find<PictureBox>(QStringLiteral("printerPicture"))->shown().isEmpty());
    EXPECT_EQ(find(QStringLiteral("printerPictureRemove")), nullptr);
    // 102401 is 100 * 1024 + 1, one byte above the accepted size.
    pickNext(pictureFile(QStringLiteral("big.png"), 102401));
    dropToast();
    clickOn(QStringLiteral("printerPicture"));
    EXPECT_EQ(toastText(), QStringLiteral("logo需小于100KB"));
    const QString picture = pictureFile(QStringLiteral("p.png"), 5000);
    pickNext(picture);
    clickOn(QStringLiteral("printerPicture"));
    EXPECT_EQ(find<PictureBox>(QStringLiteral("printerPicture"))->shown(), picture);
    clickOn(QStringLiteral("printerSave"));
    ASSERT_TRUE(closed());
    // A single stored file shows that the refused picture was not uploaded and that the accepted
    // one went up once, at saving.
    ASSERT_EQ(storage.stored().size(), 1);
    EXPECT_TRUE(storage.stored()[0].key.startsWith(QStringLiteral("velmora_printer_")));
    EXPECT_EQ(printer->image, storage.publicUrl(storage.stored()[0].key));
}

TEST_F(PrinterDialogsTest, RemovingAndSavingStoresNoPicture)
{
    auto printer = std::make_shared<VendorPrinter>();
    printer->image = QStringLiteral("https://cdn.example.com/old.png");
    openPrinter(printer);
    // Removing without picking a replacement must clear the stored address on save, not keep the
    // old one.
    clickOn(QStringLiteral("printerPictureRemove"));
    clickOn(QStringLiteral("printerSave"));
    ASSERT_TRUE(closed());
    EXPECT_FALSE(printer->image);
}

TEST_F(PrinterDialogsTest, ModelsAreShownByConnectionTypeAndSelectionsStay)
{
    auto models = std::make_shared<std::vector<MachineModel>>();
    // Model i gets id 10 + i, so type 0 holds ids 10 and 14, type 1 holds 11 and 13, and type 2
    // holds 12.
    const int connects[] = {0, 1, 2, 1, 0};
    for (int i = 0; i < 5; ++i) {
        MachineModel model;
        model.ptId = 10 + i;
        model.name = QStringLiteral("M%1").arg(i);
        model.brand = QStringLiteral("Acme");
        model.connect = connects[i];
        models->push_back(model);
    }
    const DialogHandle handle = showEditPrinterDialog(&window, models);
    ASSERT_NE(waitFind(QStringLiteral("editPrinterModels")), nullptr);
    // Probes the ids in ascending order, so the result tells which models are shown but not how
    // they are arranged.
    auto shownIds = [this] {
        QList<int> ids;
        for (int id = 10; id < 15; ++id) {
            if (find(QStringLiteral("printerModel%1").arg(id)) != nullptr)
                ids << id;
        }
        return ids;
    };
    EXPECT_EQ(shownIds(), (QList<int>{10, 14}));
    clickOn(QStringLiteral("printerModel14"));
    EXPECT_EQ(toastText(), QStringLiteral("选中Acme-M4"));
    clickOn(QStringLiteral("printerType1"));
    ASSERT_TRUE(test::waitFor([&] { return shownIds() == QList<int>{11, 13}; }));
    // Chosen under type 1 and then hidden by the switch to another type; it must still be selected
    // at the end.
    clickOn(QStringLiteral("printerModel13"));
    clickOn(QStringLiteral("printerType2"));
    ASSERT_TRUE(test::waitFor([&] { return shownIds() == QList<int>{12}; }));
    clickOn(QStringLiteral("printerType0"));
    ASSERT_TRUE(test::waitFor([&] { return shownIds() == QList<int>{10, 14}; }));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("printerModel14"))->isChecked());
    dropToast();
    // A second click on the same model takes the selection back, with a toast of its own.
    clickOn(QStringLiteral("printerModel14"));
    EXPECT_EQ(toastText(), QStringLiteral("取消选中Acme-M4"));
    clickOn(QStringLiteral("printerModelsSave"));
    ASSERT_TRUE(test::waitFor([&] { return handle.result.isFinished(); }));
    QList<int> selected;
    for (const MachineModel& model : *models) {
        if (model.selected)
            selected << model.ptId;
    }
    // Model 14 was chosen and unchosen, and 13 was chosen once. It is saved although type 0 is on
    // view, so saving does not depend on the type shown.
    EXPECT_EQ(selected, QList<int>{13});
}

TEST_F(PrinterDialogsTest, TheLinkDialogStartsFromTheEntrysLinkAndReturnsTheChoice)
{
    {
        const DialogHandle handle = showLink(QStringLiteral("label://app/mall"));
        // A link that belongs to a button checks that button and leaves the text field empty.
        EXPECT_EQ(checkedLinks(), QList<int>{7});
        EXPECT_EQ(find<QPushButton>(QStringLiteral("addLinkInternal7"))->text(), orv::tr("mineInfoShop"));
        EXPECT_TRUE(find<QLineEdit>(QStringLiteral("addLinkField"))->text().isEmpty());
        clickOn(QStringLiteral("addLinkInternal6"));
        clickOn(QStringLiteral("addLinkFinish"));
        ASSERT_TRUE(test::waitFor([&] { return handle.result.isFinished(); }));
        EXPECT_EQ(handle.result.result(), QVariant(QStringLiteral("label:///template/create")));
    }
    {
        const DialogHandle handle = showLink(QStringLiteral("https://shop.example.com"));
        // An address that matches no button goes into the text field instead.
        EXPECT_TRUE(checkedLinks().isEmpty());
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("addLinkField"))->text(),
                  QStringLiteral("https://shop.example.com"));
        // Choosing an internal link, then going back into the field: the field's text wins.
        clickOn(QStringLiteral("addLinkInternal0"));
        EXPECT_EQ(checkedLinks(), QList<int>{0});
        clickOn(QStringLiteral("addLinkField"));
        EXPECT_TRUE(checkedLinks().isEmpty());
        clickOn(QStringLiteral("addLinkFinish"));
        ASSERT_TRUE(test::waitFor([&] { return handle.result.isFinished(); }));
        EXPECT_EQ(handle.result.result(), QVariant(QStringLiteral("https://shop.example.com")));
    }
    {
        const DialogHandle handle = showLink(std::nullopt);
        EXPECT_TRUE(checkedLinks().isEmpty());
        clickOn(QStringLiteral("addLinkCancel"));
        ASSERT_TRUE(test::waitFor([&] { return handle.result.isFinished(); }));
        // Cancelling gives an invalid QVariant, while finishing with nothing chosen, as in the
        // next block, gives a valid one with an empty string. That lets a caller tell "leave it
        // alone" from "no link".
        EXPECT_FALSE(handle.result.result().isValid());
    }
    {
        const DialogHandle handle = showLink(std::nullopt);
        clickOn(QStringLiteral("addLinkFinish"));
        ASSERT_TRUE(test::waitFor([&] { return handle.result.isFinished(); }));
        EXPECT_EQ(handle.result.result(), QVariant(QString()));
    }
}

} // namespace
} // namespace orv::test
