/*
 * Runs the vendor editor against a fake cloud and a fake storage, in create, edit and locked mode.
 * A save checks the fields one after another, uploads a newly picked logo, sends provider/add or
 * provider/edit with the resulting address and closes the page with true. When a step fails, the
 * page stays open with its contents so that the user can try again. The country picker is a page
 * of its own, opened from the area field, and hands its choice back to the editor.
 */
#include "kit/az_list_view.h"
#include "provider/country_list_page.h"
#include "vendor_fixture.h"

namespace orv::test {
namespace {

class ServiceProvidersEditPageTest : public VendorTest
{
protected:
    // Gives null while the button is not on screen, so the tests assert it once after opening the
    // page and before using it.
    QPushButton* save() const { return find<QPushButton>(QStringLiteral("vendorEditSave")); }

    // The old toast is dropped first, because two refusals in a row can carry the same text, as
    // with the empty and the blank name.
    void saveExpecting(const QString& message)
    {
        dropToast();
        click(save());
        EXPECT_EQ(toastText(), message);
    }

    // Returns once the picker is gone, so the caller can read the area text at once. A failed
    // ASSERT here leaves this helper but not the calling test.
    void chooseCountry(const char* shortName)
    {
        clickOn(QStringLiteral("vendorEditArea"));
        QWidget* row = waitFind(QStringLiteral("country_") + QLatin1String(shortName));
        ASSERT_NE(row, nullptr);
        click(row);
        ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("countryListPage")) == nullptr; }));
    }

    QString areaText() const { return find<QLabel>(QStringLiteral("vendorEditAreaName"))->text(); }

    static Json body(const FakeRequest& request) { return Json::parse(request.body.toStdString()); }
};

TEST_F(ServiceProvidersEditPageTest, CreatingChecksInOrderUploadsTheLogoAndSendsThePresetTags)
{
    push(GlobalRouters::kServiceProvidersEdit);
    ASSERT_NE(waitFind(QStringLiteral("vendorTag1")), nullptr);
    ASSERT_NE(save(), nullptr);
    EXPECT_EQ(save()->text(), QStringLiteral("创建"));
    EXPECT_EQ(areaText(), orv::tr("select"));
    // A new vendor starts with tags 1, 2 and 3 chosen and 4 not. The test leaves them alone, so
    // the request must carry exactly [1, 2, 3].
    for (qint64 id : {1, 2, 3})
        EXPECT_TRUE(find<QPushButton>(QStringLiteral("vendorTag%1").arg(id))->isChecked()) << id;
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("vendorTag4"))->isChecked());

    // From here each step fills in one missing value, and the next message shows which check
    // follows: name, logo, area, administrator, phone.
    saveExpecting(QStringLiteral("请填写名称"));
    typeInto(QStringLiteral("vendorField_name"), QStringLiteral("   "));
    saveExpecting(QStringLiteral("请填写名称"));
    // Spaces alone count as no name, but a real name is sent as typed: the request below still has
    // the leading space.
    typeInto(QStringLiteral("vendorField_name"), QStringLiteral(" Acme"));
    saveExpecting(QStringLiteral("请上传Logo"));

    // One byte over the limit is refused with the size toast; the exact limit is taken.
    pickNext(pictureFile(QStringLiteral("big.png"), 102401));
    dropToast();
    clickOn(QStringLiteral("vendorEditLogo"));
    EXPECT_EQ(toastText(), QStringLiteral("logo需小于100KB"));
    EXPECT_TRUE(find<PictureBox>(QStringLiteral("vendorEditLogo"))->shown().isEmpty());
    const QString logo = pictureFile(QStringLiteral("logo.png"), 102400);
    pickNext(logo);
    clickOn(QStringLiteral("vendorEditLogo"));
    EXPECT_EQ(find<PictureBox>(QStringLiteral("vendorEditLogo"))->shown(), logo);

    saveExpecting(QStringLiteral("请选择服务区域"));
    chooseCountry("DE");
    EXPECT_EQ(areaText(), QStringLiteral("Germany"));
    saveExpecting(QStringLiteral("请填写管理员账号"));
    typeInto(QStringLiteral("vendorField_admin"), QStringLiteral("boss@example.com"));
    saveExpecting(QStringLiteral("请填写联系电话"));
    typeInto(QStringLiteral("vendorField_hotline"), QStringLiteral("400-1"));
    // An email of spaces is treated as not filled in, so the request has no email key at all.
    typeInto(QStringLiteral("vendorField_email"), QStringLiteral("   "));
    EXPECT_TRUE(cloud.requests().isEmpty() || requestsTo(QStringLiteral("provider/add")).isEmpty());

    // The answer is set before the click so that it is in place when the request arrives.
    answer(QStringLiteral("provider/add"), FakeReply::envelope(nullptr));
    click(save());
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/add")));
    // One stored file: neither the refused picture nor the earlier refused saves uploaded
    // anything.
    ASSERT_EQ(storage.stored().size(), 1);
    const QString key = storage.stored()[0].key;
    EXPECT_TRUE(key.startsWith(QStringLiteral("velmora_editLogo_")) && key.endsWith(QStringLiteral(".png")));
    const Json sent = body(requestsTo(QStringLiteral("provider/add"))[0]);
    EXPECT_EQ(sent["name"], " Acme");
    EXPECT_EQ(sent["featureLabels"], Json::array({1, 2, 3}));
    EXPECT_EQ(sent["region"], "DE");
    EXPECT_EQ(sent["admin"], "boss@example.com");
    EXPECT_EQ(QString::fromStdString(sent["logo"].get<std::string>()), storage.publicUrl(key));
    // A vendor that is being created has no id to send.
    EXPECT_FALSE(sent.contains("vendorId"));
    EXPECT_FALSE(sent.contains("email"));
    ASSERT_TRUE(test::waitFor([this] { return lastResult.isFinished(); }));
    EXPECT_EQ(lastResult.result(), QVariant(true));
}

TEST_F(ServiceProvidersEditPageTest, EditingShowsTheVendorAndLeavesClearedOptionalFieldsOut)
{
    // This vendor has tag 4 alone, so the presets of create mode would show up here if they were
    // applied to an edit.
    Json json = vendorJson("v1", "North", Json::array({4}));
    json["email"] = "care@example.com";
    json["invitationCode"] = "INV7";
    const VendorModel vendor = *VendorModel::fromJson(json);
    push(GlobalRouters::kServiceProvidersEdit, VendorPages::vendorArguments(vendor));
    ASSERT_NE(waitFind(QStringLiteral("vendorTag1")), nullptr);
    ASSERT_NE(save(), nullptr);
    EXPECT_EQ(save()->text(), QStringLiteral("保存"));
    for (qint64 id : {1, 2, 3})
        EXPECT_FALSE(find<QPushButton>(QStringLiteral("vendorTag%1").arg(id))->isChecked()) << id;
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("vendorTag4"))->isChecked());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("vendorField_email"))->text(),
              QStringLiteral("care@example.com"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("vendorEditInvitation"))->text(), QStringLiteral("邀请码：INV7"));
    EXPECT_EQ(areaText(), QStringLiteral("Germany"));

    // Clearing an optional field leaves its key out of the request, not present with an empty
    // value.
    typeInto(QStringLiteral("vendorField_email"), QString());
    clickOn(QStringLiteral("vendorTag2"));
    ASSERT_TRUE(
            test::waitFor([this] { return find<QPushButton>(QStringLiteral("vendorTag2"))->isChecked(); }));
    // A refused save leaves the page with the vendor's own values.
    answer(QStringLiteral("provider/edit"), FakeReply::envelope(nullptr, 1001));
    click(save());
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/edit")));
    ASSERT_TRUE(test::waitFor([this] { return toastText().startsWith(QStringLiteral("1001")); }));
    // After the refusal the button works again and the page has not closed, which makes the second
    // attempt possible.
    EXPECT_TRUE(save()->isEnabled());
    EXPECT_FALSE(lastResult.isFinished());

    answer(QStringLiteral("provider/edit"), FakeReply::envelope(nullptr));
    click(save());
    // The count covers both attempts, as the refused request stays in the log; index 1 is
    // therefore the retry.
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/edit"), 2));
    const Json sent = body(requestsTo(QStringLiteral("provider/edit"))[1]);
    EXPECT_EQ(sent["vendorId"], "v1");
    EXPECT_EQ(sent["logo"], "https://cdn.example.com/logo.png");
    // Tag 2 was added after 4 but comes first, so the tags are not sent in the order of choosing.
    EXPECT_EQ(sent["featureLabels"], Json::array({2, 4}));
    EXPECT_EQ(sent["invitationCode"], "INV7");
    EXPECT_FALSE(sent.contains("email"));
    // The logo was not replaced, so its existing address is sent and nothing is uploaded.
    EXPECT_TRUE(storage.stored().isEmpty());
    ASSERT_TRUE(test::waitFor([this] { return lastResult.isFinished(); }));
    EXPECT_EQ(lastResult.result(), QVariant(true));
}

TEST_F(ServiceProvidersEditPageTest, ALockedVendorIsReadOnlyAndItsButtonOnlyCloses)
{
    // The last argument makes the vendor locked.
    const VendorModel vendor = *VendorModel::fromJson(vendorJson("v2", "South", Json::array({1}), true));
    push(GlobalRouters::kServiceProvidersEdit, VendorPages::vendorArguments(vendor));
    ASSERT_NE(waitFind(QStringLiteral("vendorTag1")), nullptr);
    ASSERT_NE(save(), nullptr);
    EXPECT_FALSE(find(QStringLiteral("vendorField_name"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("vendorField_skypeId"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("vendorEditLogo"))->isEnabled());
    clickOn(QStringLiteral("vendorTag2"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("vendorTag2"))->isChecked());
    clickOn(QStringLiteral("vendorEditArea"));
    // Gives a picker that opens with a delay the time to appear before its absence is checked.
    QTest::qWait(100);
    EXPECT_EQ(find(QStringLiteral("countryListPage")), nullptr);
    click(save());
    ASSERT_TRUE(test::waitFor([this] { return lastResult.isFinished(); }));
    // An invalid result instead of true: the button closed the page without saving.
    EXPECT_FALSE(lastResult.result().isValid());
    QTest::qWait(100);
    EXPECT_TRUE(cloud.requests().isEmpty());
}

TEST_F(ServiceProvidersEditPageTest, AFailedLogoUploadSendsNothingAndKeepsThePicture)
{
    const VendorModel vendor = *VendorModel::fromJson(vendorJson("v1", "North"));
    push(GlobalRouters::kServiceProvidersEdit, VendorPages::vendorArguments(vendor));
    ASSERT_NE(waitFind(QStringLiteral("vendorTag1")), nullptr);
    const QString logo = pictureFile(QStringLiteral("logo.png"), 2000);
    pickNext(logo);
    clickOn(QStringLiteral("vendorEditLogo"));
    // Requests for the root path get a 500 reply; nullopt supplies none for the others.
    storage.interfere = [](const FakeRequest& request) -> std::optional<FakeReply> {
        if (request.path == QLatin1String("/"))
            return FakeReply::text(500, "Internal Server Error", "{}");
        return std::nullopt;
    };
    click(save());
    // The button is disabled as soon as the save starts and comes back after the failure, so a
    // second click cannot start another save meanwhile.
    EXPECT_FALSE(save()->isEnabled());
    ASSERT_TRUE(waitForToast(QStringLiteral("logo上传失败, 请重试")));
    EXPECT_TRUE(save()->isEnabled());
    EXPECT_TRUE(requestsTo(QStringLiteral("provider/edit")).isEmpty());
    // The picked picture is still shown, so the user can save again without picking it anew.
    EXPECT_EQ(find<PictureBox>(QStringLiteral("vendorEditLogo"))->shown(), logo);
}

TEST_F(ServiceProvidersEditPageTest, TheCountryPickerListsByLetterAndItsBackButtonKeepsTheChoice)
{
    const VendorModel vendor = *VendorModel::fromJson(vendorJson("v1", "North"));
    push(GlobalRouters::kServiceProvidersEdit, VendorPages::vendorArguments(vendor));
    ASSERT_NE(waitFind(QStringLiteral("vendorTag1")), nullptr);
    clickOn(QStringLiteral("vendorEditArea"));
    auto* page = waitFind<CountryListPage>(QStringLiteral("countryListPage"));
    ASSERT_NE(page, nullptr);
    const std::vector<Country>& countries = page->countries();
    ASSERT_FALSE(countries.empty());
    // Compares neighbours, which is enough to prove the whole list sorted; equal letters may
    // follow each other.
    for (size_t i = 1; i < countries.size(); ++i)
        EXPECT_LE(countries[i - 1].getSuspensionTag(), countries[i].getSuspensionTag()) << i;
    const QStringList tags = page->listView()->indexBar()->tags();
    EXPECT_EQ(tags.first(), QStringLiteral("A"));
    // A set drops duplicates, so equal sizes mean that each letter stands in the index bar once.
    EXPECT_EQ(tags.size(), QSet<QString>(tags.begin(), tags.end()).size());
    // The search stays inside the picker because other pages have a back button with the same
    // name.
    click(findVisible(page, QStringLiteral("commonBack")));
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("countryListPage")) == nullptr; }));
    EXPECT_EQ(areaText(), QStringLiteral("Germany"));
}

} // namespace
} // namespace orv::test
