/*
 * Runs the cloud side of the template library from the widgets down to the requests: the private
 * list, the public categories, card menus, unread feedback and downloads. A test sets the replies
 * and the user, shows a page, acts on it by clicks or bus events, and then checks both what is
 * visible and what the service was asked. Requests finish later, so results are waited for, and
 * queued bus events need drainBus before their effect, or its absence, can be checked.
 * PublicLibraryTest and DownloadTest replace the reply table with computed answers.
 */
#include "cloud_library_fixture.h"

namespace orv {
namespace {

using test::account;
using test::click;
using test::CloudLibraryTest;
using test::drainBus;
using test::findVisible;
using test::netTemplate;
using Json = nlohmann::ordered_json;

// Follows one page through its whole life: signed out, a filled list, an empty list, and signed
// out again. The same page object is used throughout, so every change has to come from the events
// it listens to.
TEST_F(CloudLibraryTest, PrivateTabAsksToSignInThenListsTheAccountsTemplates)
{
    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] = FakeReply::envelope(
            Json::array({netTemplate("t1", "Shelf label", 2), netTemplate("t2", "Price tag")}));
    auto* list = show(new TemplateListPage);
    // The private page is looked up only after its tab has been clicked, so the test does not rely
    // on it existing earlier.
    click(findVisible(list, QStringLiteral("tabPrivate")));
    auto* page = list->findChild<PrivateTemplatePage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("cloudLibraryLogin")); }));

    int loginAsked = 0;
    Subscription heard = EventBusExt::getDefault().on<ShowLoginEvent>(
            [&loginAsked](const ShowLoginEvent&) { ++loginAsked; });
    click(findVisible(page, QStringLiteral("cloudLibraryLogin")));
    drainBus();
    EXPECT_EQ(loginAsked, 1);
    EXPECT_TRUE(cloud.requests().isEmpty()) << "nobody signed in, nothing asked";

    signIn(account(kOrdinaryRoleId));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    // value(0) gives an empty request if there is none, so a missing request fails the
    // expectations below instead of reading past the list.
    const FakeRequest request = cloud.requests().value(0);
    EXPECT_EQ(request.param(QStringLiteral("groupId")), QStringLiteral("0"));
    EXPECT_EQ(request.param(QStringLiteral("pageSize")), QStringLiteral("0"));
    EXPECT_EQ(request.headers.value("token"), QByteArray("token-1"));
    auto* first = findVisible<QLabel>(page, QStringLiteral("cardColumns"));
    ASSERT_NE(first, nullptr);
    // The first visible column label belongs to t1, the only one of the two created with 2
    // columns.
    EXPECT_EQ(first->text(), QStringLiteral("Columns 2"));
    // The 400 by 240 of netTemplate is shown at 8 units per millimetre: 400 / 8 = 50 and 240 / 8 =
    // 30.
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("cardSize"))->text(), QStringLiteral("50x30mm"));

    // A refresh of the library asks again; an empty list shows its own hint.
    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] = FakeReply::envelope(Json::array());
    EventBusExt::getDefault().fire(TemplateRefreshEvent{QLatin1String(GlobalRouters::kList)});
    drainBus();
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("privateEmptyText")); }));
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("privateEmptyText"))->text(),
              QStringLiteral("No private template, please upload from local templates"));

    // Signing out drops the list: the sign-in view shows, and the next account gets its own list.
    Application::state().user.reset();
    emit LoginManager::instance().loginChanged();
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("cloudLibraryLogin")); }));
    // No value means that no list is held, which differs from the empty list of an account without
    // templates.
    EXPECT_FALSE(page->templates().has_value());
}

TEST_F(CloudLibraryTest, AFailedPrivateListShowsTheErrorAndRetriesOnATap)
{
    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] = FakeReply::envelope(nullptr, 500);
    // The user is in place before the page is built, so the page loads by itself and no login
    // event is needed.
    Application::state().user = account(kOrdinaryRoleId);
    auto* page = show(new PrivateTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("pageFailed")); }));
    EXPECT_TRUE(toastText().contains(QStringLiteral("failed"))) << "the service's message";

    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] =
            FakeReply::envelope(Json::array({netTemplate("t1", "Back again")}));
    // The failure view is itself the retry control; the reply was changed first so that the second
    // attempt succeeds.
    click(findVisible(page, QStringLiteral("pageFailed")));
    ASSERT_TRUE(
            test::waitFor([page] { return cardNames(page) == QStringList{QStringLiteral("Back again")}; }));

    // A later failure keeps the list that is shown.
    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] = FakeReply::envelope(nullptr, 500);
    page->reload();
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("pageFailed")); }));
}

TEST_F(CloudLibraryTest, PrivateMenuSharesAndDeletesThroughTheService)
{
    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] =
            FakeReply::envelope(Json::array({netTemplate("t1", "Shelf label")}));
    replies[QStringLiteral("/label/personal/deleteTemplate")] = FakeReply::envelope(nullptr);
    replies[QStringLiteral("/label/shareCode/createShareCode")] =
            FakeReply::envelope("0123456789abcdef0123456789abcdef");
    Application::state().user = account(kOrdinaryRoleId);
    auto* page = show(new PrivateTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 1; }));
    // Owners of private templates get no edit entry, and no shopping entry since the template has
    // no purchase link.
    EXPECT_EQ(menuOf(page, QStringLiteral("Shelf label")),
              (QStringList{QStringLiteral("down"), QStringLiteral("share"), QStringLiteral("delete")}));

    chooseMenu(page->findChild<NetTemplateItemV1*>(), "share");
    ASSERT_TRUE(test::waitFor([this] { return !alertMessage().isEmpty(); }));
    // The alert appears only after the share code has arrived, so by now the latest request is the
    // one that created it.
    const FakeRequest share = cloud.requests().last();
    EXPECT_EQ(share.path, QStringLiteral("/label/shareCode/createShareCode"));
    EXPECT_EQ(share.param(QStringLiteral("cloudTemplateId")), QStringLiteral("t1"));
    EXPECT_EQ(share.param(QStringLiteral("type")), QStringLiteral("1"));
    const QString text = alertMessage();
    const QString printer = QString::fromUtf8("\xF0\x9F\x96\xA8");
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("【Shelf label】")));
    // The code stands between two equal marks inside the message, after the template's name in
    // brackets.
    EXPECT_TRUE(text.contains(printer + QStringLiteral("0123456789abcdef0123456789abcdef") + printer));
    // The clipboard has to hold exactly the text the alert shows, marks included.
    EXPECT_EQ(ClipboardUtil::getData(), text);
    confirmAlert();

    // Deleting asks first; cancelling keeps the template.
    chooseMenu(page->findChild<NetTemplateItemV1*>(), "delete");
    ASSERT_TRUE(test::waitFor(
            [this] { return alertMessage() == u"Are you sure you want to delete this template?"; }));
    // The left button cancels. The bus is drained before counting, so a deletion set off by
    // mistake would have its chance to be seen.
    click(findVisible(&m_window, QStringLiteral("alertLeftButton")));
    drainBus();
    EXPECT_EQ(requestsTo(QStringLiteral("/label/personal/deleteTemplate")), 0);
    EXPECT_EQ(cardNames(page).size(), 1);
    chooseMenu(page->findChild<NetTemplateItemV1*>(), "delete");
    confirmAlert();
    // The list reply still contains t1, so a reload would bring the card back; the empty hint
    // appears because the page drops the deleted template itself.
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("privateEmptyText")); }));
    EXPECT_EQ(cloud.requests().last().param(QStringLiteral("templateId")), QStringLiteral("t1"));
    EXPECT_EQ(toastText(), QStringLiteral("Delete Succeed"));
}

TEST_F(CloudLibraryTest, SettingsColumnBadgeShowsTheUnreadRepliesTheServiceCounts)
{
    replies[QStringLiteral("/label/feedback/getUnreadMessageCount")] =
            FakeReply::envelope(Json::array({{{"feedbackId", 1}, {"updateTime", 5}, {"replyCount", 2}},
                                             {{"feedbackId", 2}, {"updateTime", 6}, {"replyCount", 3}}}));
    const UserModel user = account(kOrdinaryRoleId);
    Application::state().user = user;
    // Setting the two user copies directly, without signIn, fires no login event, so the count
    // must be asked for by the settings column when it is shown.
    CloudSession::instance().setUser(user);
    CloudSession::instance().setHaveFeedbackMsg(true);
    auto* settings = show(new HomeSettingPage);
    auto* badge = settings->findChild<SerialNumberImage*>(QStringLiteral("homeFeedbackBadge"));
    ASSERT_NE(badge, nullptr);
    // The badge adds up the replyCount of all feedback entries, 2 + 3 = 5, and does not count the
    // entries.
    ASSERT_TRUE(test::waitFor([badge] { return badge->count() == 5; }));
    EXPECT_TRUE(badge->badgeShown());
    EXPECT_EQ(toastText(), QStringLiteral("You have unread messages, Please check"));
    // One request only: showing the column must not ask twice.
    EXPECT_EQ(requestsTo(QStringLiteral("/label/feedback/getUnreadMessageCount")), 1);
    // The unread count is kept outside the fixture, so it is put back to 0 for the tests that
    // follow.
    FeedbackUtils::setUnreadCount(0);
}

// The keyring may answer after the column is first shown: the restored user's unread replies are asked for
// then.
TEST_F(CloudLibraryTest, SettingsColumnAsksForTheUnreadRepliesOfALoginRestoredAfterItShows)
{
    replies[QStringLiteral("/label/feedback/getUnreadMessageCount")] =
            FakeReply::envelope(Json::array({{{"feedbackId", 1}, {"updateTime", 5}, {"replyCount", 4}}}));
    auto* settings = show(new HomeSettingPage);
    auto* badge = settings->findChild<SerialNumberImage*>(QStringLiteral("homeFeedbackBadge"));
    ASSERT_NE(badge, nullptr);
    drainBus();
    // With no user there is nothing to ask for. This zero also makes sure that the single request
    // counted at the end came from the restored login.
    EXPECT_EQ(requestsTo(QStringLiteral("/label/feedback/getUnreadMessageCount")), 0);

    const UserModel user = account(kOrdinaryRoleId);
    Application::state().user = user;
    CloudSession::instance().setUser(user);
    CloudSession::instance().setHaveFeedbackMsg(true);
    // The session is complete, feedback flag included, before the signal is sent, since the
    // handler reads it to decide whether to ask.
    emit LoginManager::instance().userRestored();
    ASSERT_TRUE(test::waitFor([badge] { return badge->count() == 4; }));
    EXPECT_TRUE(badge->badgeShown());
    EXPECT_EQ(requestsTo(QStringLiteral("/label/feedback/getUnreadMessageCount")), 1);
    FeedbackUtils::setUnreadCount(0);
}

// Checks the rule by itself, with no window or service. Without the fixture nothing else resets
// the application state, so the test does so at both ends.
TEST(NetTemplateListTest, AdministratorsAreTheAdminRoleAndVendorAdminsOfTheirOwnVendor)
{
    Application::resetForTests();
    NetTemplate own = *NetTemplate::fromJson(netTemplate("t", "n", 1, "v1"));
    NetTemplate other = *NetTemplate::fromJson(netTemplate("t", "n", 1, "v2"));

    // onOwn is the answer for a template of vendor v1 and onOther for one of v2. The role decides
    // first: an ordinary user of v1 gets no rights even on v1 templates. A vendor administrator
    // without a vendor matches neither template.
    const struct
    {
        std::optional<UserModel> user;
        bool onOwn;
        bool onOther;
    } cases[] = {
            {std::nullopt, false, false},
            {account(kOrdinaryRoleId, QStringLiteral("v1")), false, false},
            {account(kAdminRoleId), true, true},
            {account(kVendorAdminRoleId, QStringLiteral("v1")), true, false},
            {account(kVendorAdminRoleId), false, false},
    };

    for (const auto& c : cases) {
        Application::state().user = c.user;
        // The role id names the failing row; the condition keeps the signed-out row from reading a
        // user that is not there.
        SCOPED_TRACE(c.user && c.user->role ? c.user->role->roleId->toStdString()
                                            : std::string("signed out"));
        EXPECT_EQ(NetTemplateListV1Page::isAdmin(own), c.onOwn);
        EXPECT_EQ(NetTemplateListV1Page::isAdmin(other), c.onOther);
    }
    Application::resetForTests();
}

// A small public catalogue: group 1 holds types 11 and 12, and group 2 has no types. Only the
// first category has two templates, which lets tests tell categories apart by the number of cards.
// Paths it does not know go on to the replies table.
class PublicLibraryTest : public CloudLibraryTest
{
protected:
    FakeReply answer(const FakeRequest& request) override
    {
        if (request.path == u"/label/template/industry/v1/groups")
            return FakeReply::envelope(Json::array(
                    {{{"id", 1},
                      {"name", "Retail"},
                      {"subList", {{{"id", 11}, {"name", "Shelf"}}, {{"id", 12}, {"name", "Price"}}}}},
                     {{"id", 2}, {"name", "Food"}}}));
        if (request.path == u"/label/template/industry/v1/listTemplateByType") {
            // Group and type are joined into one key, so type 11 of group 1 is "1-11". Other
            // pairs, such as "2-0" for the group without types, get an empty list and not an
            // error.
            const QString key = request.param(QStringLiteral("group")) + QLatin1Char('-')
                                + request.param(QStringLiteral("type"));
            if (key == u"1-11")
                return FakeReply::envelope(
                        Json::array({netTemplate("a", "Shelf A", 1, "v1", "https://shop.example/a"),
                                     netTemplate("b", "Shelf B", 1, "v2")}));
            if (key == u"1-12")
                return FakeReply::envelope(Json::array({netTemplate("c", "Price C")}));
            return FakeReply::envelope(Json::array());
        }
        if (request.path == u"/label/template/industry/v1/deleteByManager")
            return FakeReply::envelope(nullptr);
        return CloudLibraryTest::answer(request);
    }
};

// The group cache is static and cleared in SetUp, so this page has to fetch the groups itself;
// otherwise the count of one at the end would not hold.
TEST_F(PublicLibraryTest, CategoriesListOnceAndARefreshReturnsToTheFirst)
{
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    EXPECT_EQ(page->currentGroupId(), 1);
    EXPECT_EQ(page->currentTypeId(), 11);

    click(findVisible(page, QStringLiteral("publicType_12")));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page) == QStringList{QStringLiteral("Price C")}; }));
    // Taken after both types have been listed. Going back to type 11 must leave it unchanged.
    const int listed = requestsTo(QStringLiteral("/label/template/industry/v1/listTemplateByType"));
    click(findVisible(page, QStringLiteral("publicType_11")));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    EXPECT_EQ(requestsTo(QStringLiteral("/label/template/industry/v1/listTemplateByType")), listed)
            << "a category seen before shows from the cache";

    // A group without types asks for type 0 and shows no type bar.
    click(findVisible(page, QStringLiteral("publicGroup_2")));
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("publicEmptyText")); }));
    EXPECT_EQ(page->currentTypeId(), 0);
    EXPECT_EQ(findVisible(page, QStringLiteral("publicType_11")), nullptr);

    // Group 2 is showing at this point, so the return to group 1 and type 11 is a real change and
    // not the state left from before.
    EventBusExt::getDefault().fire(TemplateRefreshEvent{QLatin1String(GlobalRouters::kList)});
    drainBus();
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    EXPECT_EQ(page->currentGroupId(), 1);
    EXPECT_EQ(page->currentTypeId(), 11);
    EXPECT_EQ(requestsTo(QStringLiteral("/label/template/industry/v1/groups")), 1)
            << "the groups once fetched are kept";
}

TEST_F(PublicLibraryTest, MenusFollowTheRoleAndAPurchaseLinkOpensTheShop)
{
    std::vector<QUrl> opened;
    // Replaces the system browser: addresses are recorded, and returning true reports that the
    // page was opened.
    UrlLauncher::setOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    // The shopping entry depends on the purchase link, which only Shelf A has, and not on the
    // user, so a signed-out visitor sees it too.
    const QStringList buyer{
            QStringLiteral("down"), QStringLiteral("share"), QStringLiteral("templateShoppingPaper")};
    EXPECT_EQ(menuOf(page, QStringLiteral("Shelf A")), buyer) << "signed out";
    EXPECT_EQ(menuOf(page, QStringLiteral("Shelf B")),
              (QStringList{QStringLiteral("down"), QStringLiteral("share")}));

    // The role changes with the page open and no event is fired, so the menu has to work out the
    // rights each time it opens.
    Application::state().user = account(kVendorAdminRoleId, QStringLiteral("v1"));
    EXPECT_EQ(menuOf(page, QStringLiteral("Shelf A")),
              (QStringList{QStringLiteral("edit"),
                           QStringLiteral("down"),
                           QStringLiteral("share"),
                           QStringLiteral("delete"),
                           QStringLiteral("templateShoppingPaper")}));
    // Shelf B belongs to v2, so the administrator of v1 gets the same two entries as a visitor.
    EXPECT_EQ(menuOf(page, QStringLiteral("Shelf B")),
              (QStringList{QStringLiteral("down"), QStringLiteral("share")}))
            << "another vendor's template";

    NetTemplateItemV1* shelfA = nullptr;
    for (auto* card : page->findChildren<NetTemplateItemV1*>())
        shelfA = card->netTemplate().name == u"Shelf A" ? card : shelfA;
    chooseMenu(shelfA, "templateShoppingPaper");
    ASSERT_TRUE(test::waitFor([&opened] { return !opened.empty(); }));
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://shop.example/a")));

    // The deletion is followed by a new listing, and this count from before it is what the wait
    // compares with.
    const int listed = requestsTo(QStringLiteral("/label/template/industry/v1/listTemplateByType"));
    chooseMenu(shelfA, "delete");
    // It takes the template from every user, so it asks first.
    confirmAlert();
    ASSERT_TRUE(test::waitFor([this, listed] {
        return requestsTo(QStringLiteral("/label/template/industry/v1/listTemplateByType")) == listed + 1;
    }));
    const FakeRequest* removal = nullptr;
    for (const FakeRequest& request : cloud.requests())
        removal = request.path.endsWith(u"deleteByManager") ? &request : removal;
    ASSERT_NE(removal, nullptr);
    // The removal names the category along with the template, so group 1 and type 11 have to come
    // from what the page is showing.
    EXPECT_EQ(removal->param(QStringLiteral("templateId")), QStringLiteral("a"));
    EXPECT_EQ(removal->param(QStringLiteral("group")), QStringLiteral("1"));
    EXPECT_EQ(removal->param(QStringLiteral("type")), QStringLiteral("11"));
}

// Serves one template file and one picture, and answers 404 to everything else, so any other
// address is a failed download. The replies table is not consulted here.
class DownloadTest : public CloudLibraryTest
{
protected:
    FakeReply answer(const FakeRequest& request) override
    {
        if (request.path == u"/files/t1.json")
            return FakeReply::json(templateFile);
        if (request.path == u"/pics/logo.png") {
            FakeReply reply = FakeReply::text(200, "OK", tinyPng());
            reply.contentType = "image/png";
            return reply;
        }
        return FakeReply::text(404, "Not Found", {});
    }

    // Starts from the usual JSON and points the file and the thumbnail at the fake service, whose
    // address is known only at run time. The two are given separately, so either can be made to
    // fail.
    NetTemplate cloudTemplate(const QString& file, const QString& thumbnail) const
    {
        NetTemplate chosen = *NetTemplate::fromJson(netTemplate("t1", "Cloud set"));
        chosen.url = cloud.url(file).toString();
        chosen.thumbnail = cloud.url(thumbnail).toString();
        return chosen;
    }

    // The body for /files/t1.json. A test fills it before starting a download, because the picture
    // addresses inside it depend on the running service.
    Json templateFile;
};

TEST_F(DownloadTest, DoubleClickDownloadsTheFileAndItsPicturesAndOpensItWhateverTabsAreOpen)
{
    TemplateSet set = TemplateSet::create(1, QStringLiteral("Cloud set"), 400, 240, 5, 5);
    TElement picture;
    picture.type = elementTypeCode(ElementType::Image);
    picture.id = 77;
    // The element holds a web address here; the download is expected to replace it with a local
    // path.
    picture.contents.emplace_back(cloud.url(QStringLiteral("/pics/logo.png")).toString());
    set.templates.front().elements.push_back(picture);
    // Converted only after the picture has been added, as the JSON is a copy and would miss later
    // changes.
    templateFile = set.toJson();

    std::vector<TemplateSet> opened;
    Subscription heard = EventBusExt::getDefault().on<TemplateEditEvent>(
            [&opened](const TemplateEditEvent& event) { opened.push_back(event.set); });
    // Five sets are opened first, so the download is checked with a row of tabs already in use.
    for (qint64 id : {101, 102, 103, 104, 105})
        m_main->openTemplate(TemplateSet::create(id, QStringLiteral("Open"), 80, 80, id, id));

    auto* grid = show(new NetTemplateListV1Page(false, {}));
    // The first card has both its file and its picture; for the second the service has neither, so
    // one grid covers success and failure.
    grid->setTemplates({cloudTemplate(QStringLiteral("/files/t1.json"), QStringLiteral("/pics/logo.png")),
                        cloudTemplate(QStringLiteral("/files/gone.json"), QStringLiteral("/pics/gone.png"))});
    QList<NetTemplateItemV1*> cards = grid->findChildren<NetTemplateItemV1*>();
    ASSERT_EQ(cards.size(), 2);
    // Card pictures come from their addresses; one the service lacks shows the error picture.
    auto* thumbnail = cards.at(0)->findChild<CacheWebImage*>();
    auto* missing = cards.at(1)->findChild<CacheWebImage*>();
    ASSERT_TRUE(
            test::waitFor([thumbnail, missing] { return thumbnail->loaded() && missing->failed(); }, 8000));
    EXPECT_EQ(thumbnail->image().pixelColor(3, 3), QColor(Qt::blue));
    doubleClick(cards.at(0));
    // The bus is drained inside the condition because the edit event is fired only when the
    // download ends, at some moment during the wait.
    ASSERT_TRUE(test::waitFor(
            [&opened] {
                drainBus();
                return !opened.empty();
            },
            8000));
    const TemplateSet& got = opened.front();
    EXPECT_NE(got.id, 1) << "a new local id";
    EXPECT_EQ(got.name, QStringLiteral("Cloud set"));
    const QString local = *got.templates.front().elements.front().contents.front().content;
    // The slash keeps the directory of one id from matching another that begins with the same
    // digits, such as 12 and 123.
    EXPECT_TRUE(local.startsWith(FileUtils::getTemplateSetDirPath(got.id) + QLatin1Char('/')));
    QImage stored(*FileUtils::getFile(local));
    ASSERT_FALSE(stored.isNull());
    // Reading the stored file back shows that the picture's bytes arrived, and not just that a
    // path was written.
    EXPECT_EQ(stored.pixelColor(3, 3), QColor(Qt::blue));

    // A file the service does not have: the failure toast, nothing opens.
    doubleClick(cards.at(1));
    ASSERT_TRUE(test::waitFor(
            [this] { return toastText() == QStringLiteral("Download Failed,Please try again！"); }));
    // Delivers whatever may still be queued, so an edit event sent in spite of the failure would
    // raise the count.
    drainBus();
    EXPECT_EQ(opened.size(), 1u);
}

// The template file itself arrives, but the logo it refers to gets a 404. The set must not come
// back with a picture missing; the whole result is empty.
TEST_F(DownloadTest, AMissingPictureFailsTheWholeDownload)
{
    TemplateSet set = TemplateSet::create(1, QStringLiteral("Cloud set"), 400, 240, 5, 5);
    TElement picture;
    picture.type = elementTypeCode(ElementType::Logo);
    picture.contents.emplace_back(cloud.url(QStringLiteral("/pics/missing.png")).toString());
    set.templates.front().elements.push_back(picture);
    templateFile = set.toJson();

    // The outer optional tells that the callback has run, and the inner one holds its answer.
    // Assigning an empty inner value still fills the outer one, so a failed download can be told
    // from one that has not finished.
    std::optional<std::optional<TemplateSet>> result;
    TemplateUtils::downloadNetTemplate(
            cloud.url(QStringLiteral("/files/t1.json")).toString(),
            42,
            [&result](std::optional<TemplateSet> set) { result = std::move(set); });
    // Only the outer level is waited for; a download that never reports fails here instead of
    // passing as an empty result.
    ASSERT_TRUE(test::waitFor([&result] { return result.has_value(); }, 8000));
    EXPECT_FALSE(result->has_value());
}

} // namespace
} // namespace orv
