/*
 * Checks the vendor list page: loading, empty and failed states, deletion, the way into the editor
 * and the refusal of other roles. The page first asks for the vendors and then, if there are some,
 * sends one request for their open review counts, whose reply decides the badges and the toast.
 * The tests set the answers before the action that triggers a request and tell a reload by the
 * number of list requests. Where something must not happen, they wait a little before looking.
 */
#include "shell/page_load_view.h"
#include "vendor_fixture.h"

namespace orv::test {
namespace {

class ServiceProvidersListTest : public VendorTest
{
protected:
    // Sets both answers together because a loaded list asks for the counts next. Calling it again
    // before an action decides what the following reload receives.
    void listReplies(const Json& vendors, const Json& counts)
    {
        answer(QStringLiteral("provider/list"), FakeReply::envelope(vendors));
        answer(QStringLiteral("provider/listUncheckedModifyRequestCount"), FakeReply::envelope(counts));
    }

    // Either the first card or the empty view marks the end of loading. A failed list shows
    // neither, so the failure test opens the page directly.
    QWidget* openList()
    {
        QWidget* page = open(GlobalRouters::kServiceProvidersList);
        EXPECT_TRUE(test::waitFor(
                [this] {
                    return find(QStringLiteral("vendorCard0")) != nullptr
                           || find(QStringLiteral("vendorListEmpty")) != nullptr;
                },
                8000));
        return page;
    }

    // Gives null past the last card, which is how the tests notice that a card has gone.
    QWidget* card(int index) const { return find(QStringLiteral("vendorCard%1").arg(index)); }

    // Gives null for a null card as well as for a missing child, so an expected absence means
    // something just when the card is known to exist.
    static QWidget* in(const QWidget* card, const char* name)
    {
        return card != nullptr ? findVisible(card, QLatin1String(name)) : nullptr;
    }
};

TEST_F(ServiceProvidersListTest, CardsShowTagsInListOrderTheBadgeAndDeleteOnlyForUnlockedVendors)
{
    // The data covers the badge cases: 3 for v1, 0 for v2 and no entry for v3. The tags of v1 are
    // given as 4, 1 to show that the page orders them itself.
    listReplies(Json::array({vendorJson("v1", "North", Json::array({4, 1})),
                             vendorJson("v2", "South", Json::array({9}), true),
                             vendorJson("v3", "East", Json::array({2}))}),
                Json{{"v1", 3}, {"v2", 0}});
    openList();
    // One count above zero is enough for this toast; with none the page says that nothing is
    // waiting.
    ASSERT_TRUE(waitForToast(QStringLiteral("有待审核项目！")));
    QWidget* first = card(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(in(first, "vendorName"))->text(), QStringLiteral("North"));
    QWidget* strip = in(first, "vendorTags");
    ASSERT_NE(strip, nullptr);
    QWidget* store = findVisible(strip, QStringLiteral("vendorTag1"));
    QWidget* maker = findVisible(strip, QStringLiteral("vendorTag4"));
    ASSERT_TRUE(store && maker);
    // Compares positions on screen, so tag 1 must really stand left of tag 4.
    EXPECT_LT(store->x(), maker->x());
    EXPECT_EQ(qobject_cast<QPushButton*>(store)->text(), orv::tr("vendor.store"));
    EXPECT_EQ(qobject_cast<QLabel*>(in(first, "vendorBadge"))->text(), QStringLiteral("3"));
    EXPECT_NE(in(first, "vendorDelete"), nullptr);

    // Locked, with no known tag and a count of 0: no delete, no tag row, no badge; the buttons stay.
    QWidget* locked = card(1);
    EXPECT_EQ(in(locked, "vendorDelete"), nullptr);
    EXPECT_EQ(in(locked, "vendorTags"), nullptr);
    EXPECT_EQ(in(locked, "vendorBadge"), nullptr);
    // Also proves that the locked card exists, without which the null checks above would pass for
    // the wrong reason.
    EXPECT_NE(in(locked, "vendorEditRights"), nullptr);
    // A vendor missing from the counts is treated like one with a count of 0.
    EXPECT_EQ(in(card(2), "vendorBadge"), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(in(first, "vendorInvitation"))->text(),
              QStringLiteral("服务商邀请码: 未设定"));

    const QList<FakeRequest> counts = requestsTo(QStringLiteral("provider/listUncheckedModifyRequestCount"));
    // One request covers the whole list, with the ids joined by commas in list order, not one
    // request per card.
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0].param(QStringLiteral("vendorIds")), QStringLiteral("v1,v2,v3"));
}

TEST_F(ServiceProvidersListTest, AnEmptyListShowsItsOwnEmptyViewAndAsksForNoCounts)
{
    listReplies(Json::array(), Json::object());
    openList();
    ASSERT_NE(find(QStringLiteral("vendorListEmpty")), nullptr);
    // Leaves time for a request for counts to go out, so its absence below means something.
    QTest::qWait(200);
    EXPECT_TRUE(requestsTo(QStringLiteral("provider/listUncheckedModifyRequestCount")).isEmpty());
    EXPECT_TRUE(toastText().isEmpty());
    // Its button opens the editor in create mode.
    clickOn(QStringLiteral("vendorListAddFirst"));
    auto* save = waitFind<QPushButton>(QStringLiteral("vendorEditSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("创建"));
}

TEST_F(ServiceProvidersListTest, DeletingAfterConfirmationRemovesAndReloads)
{
    listReplies(Json::array({vendorJson("v1", "North"), vendorJson("v2", "South")}), Json::object());
    openList();
    ASSERT_TRUE(waitForToast(QStringLiteral("无待审核项目！")));
    answer(QStringLiteral("provider/remove"), FakeReply::envelope(nullptr));
    // Deletes the second card, so the id sent shows that the button acts for its own vendor: v2,
    // not v1.
    click(in(card(1), "vendorDelete"));
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("commonDialogSure")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("commonDialogMessage"))->text(), QStringLiteral("确定要删除吗？"));
    // The shorter list must be in place before the confirmation, since the successful deletion
    // loads the list again.
    listReplies(Json::array({vendorJson("v1", "North")}), Json::object());
    clickOn(QStringLiteral("commonDialogSure"));
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/remove")));
    EXPECT_EQ(requestsTo(QStringLiteral("provider/remove"))[0].param(QStringLiteral("vendorId")),
              QStringLiteral("v2"));
    // The log still holds the first load, so the reload is request number 2.
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/list"), 2));
    EXPECT_TRUE(test::waitFor([this] { return card(0) != nullptr && card(1) == nullptr; }, 8000));
    EXPECT_EQ(find(QStringLiteral("commonDialogSure")), nullptr);
}

TEST_F(ServiceProvidersListTest, AFailedDeletionKeepsTheVendorAndShowsNothing)
{
    listReplies(Json::array({vendorJson("v1", "North")}), Json::object());
    openList();
    ASSERT_TRUE(waitForToast(QStringLiteral("无待审核项目！")));
    dropToast();
    answer(QStringLiteral("provider/remove"), FakeReply::envelope(nullptr, 500));
    click(in(card(0), "vendorDelete"));
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("commonDialogSure")) != nullptr; }));
    clickOn(QStringLiteral("commonDialogSure"));
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/remove")));
    // Waits until the load view shows its content, so that the checks below see the settled page
    // and not a passing state.
    ASSERT_TRUE(test::waitFor([this] {
        auto* view = find<PageLoadView>(QStringLiteral("pageLoadView"));
        return view != nullptr && view->state() == PageLoadState::Content;
    }));
    EXPECT_NE(card(0), nullptr);
    EXPECT_TRUE(toastText().isEmpty());
    // Just the first load: a refused deletion must not reload the list.
    EXPECT_EQ(requestsTo(QStringLiteral("provider/list")).size(), 1);
}

TEST_F(ServiceProvidersListTest, AFailedListShowsTheRetryPlaceholderAndAFailedCountAToast)
{
    answer(QStringLiteral("provider/list"), FakeReply::envelope(nullptr, 500));
    open(GlobalRouters::kServiceProvidersList);
    ASSERT_TRUE(test::waitFor([this] { return find(QStringLiteral("pageFailed")) != nullptr; }, 8000))
            << "failed placeholder";
    listReplies(Json::array({vendorJson("v1", "North")}), Json::object());
    // Has to follow listReplies, which sets a successful answer for the same request.
    answer(QStringLiteral("provider/listUncheckedModifyRequestCount"), FakeReply::envelope(nullptr, 7));
    // The placeholder itself is the retry button; clicking it asks for the list again.
    clickOn(QStringLiteral("pageFailed"));
    ASSERT_TRUE(test::waitFor([this] { return card(0) != nullptr; }, 8000));
    ASSERT_TRUE(test::waitFor(
            [this] { return toastText().startsWith(QStringLiteral("获取审核项目状态失败，error=")); }, 8000));
}

TEST_F(ServiceProvidersListTest, ATappedCardOpensTheEditorAndOnlyASaveReloadsTheList)
{
    listReplies(Json::array({vendorJson("v1", "North")}), Json{{"v1", 0}});
    openList();
    ASSERT_TRUE(waitForToast(QStringLiteral("无待审核项目！")));
    dropToast();
    // Closing the editor by its back arrow changes nothing.
    QTest::mouseClick(card(0), Qt::LeftButton, {}, QPoint(card(0)->width() / 2, 4));
    QWidget* editor = waitFind(QStringLiteral("serviceProvidersEditPage"));
    ASSERT_NE(editor, nullptr);
    // The editor is ready once the form shows the vendor's name.
    ASSERT_TRUE(test::waitFor([this] {
        auto* name = find<QLineEdit>(QStringLiteral("vendorField_name"));
        return name != nullptr && name->text() == QStringLiteral("North");
    }));
    click(findVisible(editor, QStringLiteral("commonBack")));
    ASSERT_TRUE(
            test::waitFor([this] { return find(QStringLiteral("serviceProvidersEditPage")) == nullptr; }));
    // A reload that starts late would show up within this pause.
    QTest::qWait(150);
    EXPECT_EQ(requestsTo(QStringLiteral("provider/list")).size(), 1);

    // The click lands 4 pixels below the top edge at half the width, aimed at the card itself and
    // not at a button inside it.
    QTest::mouseClick(card(0), Qt::LeftButton, {}, QPoint(card(0)->width() / 2, 4));
    ASSERT_NE(waitFind(QStringLiteral("serviceProvidersEditPage")), nullptr);
    // Typing waits for the loaded name, as a form filled later could overwrite the new one.
    ASSERT_TRUE(test::waitFor(
            [this] { return find<QLineEdit>(QStringLiteral("vendorField_name"))->text() == "North"; }));
    typeInto(QStringLiteral("vendorField_name"), QStringLiteral("North Two"));
    answer(QStringLiteral("provider/edit"), FakeReply::envelope(nullptr));
    // The reload receives a new name, so the last check can tell fresh cards from the old ones.
    listReplies(Json::array({vendorJson("v1", "North Two")}), Json{{"v1", 0}});
    clickOn(QStringLiteral("vendorEditSave"));
    ASSERT_TRUE(waitForRequestTo(QStringLiteral("provider/list"), 2));
    ASSERT_TRUE(waitForToast(QStringLiteral("无待审核项目！")));
    // The card is looked up on each try, because the reload may replace the widgets and leave an
    // earlier pointer dangling.
    ASSERT_TRUE(test::waitFor([this] {
        auto* name =
                card(0) != nullptr ? findVisible<QLabel>(card(0), QStringLiteral("vendorName")) : nullptr;
        return name != nullptr && name->text() == QStringLiteral("North Two");
    }));
}

TEST_F(ServiceProvidersListTest, TheReviewLinkOpensTheConsoleWithoutTheLoginToken)
{
    qputenv("ORV_WEB_CONSOLE_URL", "https://console.example.com");
    listReplies(Json::array({vendorJson("v1", "North")}), Json::object());
    openList();
    click(in(card(0), "vendorReview"));
    // Unset right after the click and before the ASSERT, which would leave the test early on
    // failure and let the variable reach later tests.
    qunsetenv("ORV_WEB_CONSOLE_URL");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0],
              QStringLiteral("https://console.example.com/console/?action=vendorReview&vendorId=v1"));
    EXPECT_FALSE(opened[0].contains(QStringLiteral("token")));
}

TEST_F(ServiceProvidersListTest, OtherRolesAreRefusedByThePageItself)
{
    for (const char* role : {kOrdinaryRoleId, kVendorAdminRoleId}) {
        // Ends the current sign-in, so that each round runs with the role under test.
        LoginManager::instance().logout();
        answer(QStringLiteral("provider/getAdminVendorId"), FakeReply::envelope("v9"));
        signIn("user@example.com", role);
        // Removes what the sign-in itself requested, so that the checks below concern just the
        // pages.
        cloud.clearRequests();
        // All four pages are opened directly by route, without arguments and without the list in
        // between, so each has to refuse on its own.
        for (const char* route : {GlobalRouters::kServiceProvidersList,
                                  GlobalRouters::kServiceProvidersEdit,
                                  GlobalRouters::kServiceProvidersConfig,
                                  GlobalRouters::kPageEditPrinterInfo}) {
            open(route);
            EXPECT_NE(find(QStringLiteral("vendorRefused")), nullptr) << route;
        }
        QTest::qWait(150);
        // The refusal must also come before any loading: neither the list nor a configuration may
        // be requested.
        EXPECT_TRUE(requestsTo(QStringLiteral("provider/list")).isEmpty());
        EXPECT_TRUE(requestsTo(QStringLiteral("provider/getConfigById")).isEmpty());
    }
}

} // namespace
} // namespace orv::test
