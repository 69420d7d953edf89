/*
 * Drives the public template library, its edit page and its category chooser with clicks and key
 * presses, and checks both what the user sees and what the fake service receives. Replies come
 * from fixed lists in `answer`, which a test bends through `refusedLists` and `editCode` before
 * the click that sends the request. A list request whose category is in `held` is parked instead,
 * and `releaseHeld` answers it later, so a test can decide which of two replies comes last. Most
 * steps wait for a visible effect before the next one, because replies reach the page
 * asynchronously.
 */
#include "cloud_library_fixture.h"
#include "library/edit_public_template.h"
#include "library/public_template_type_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace orv {
namespace {

using test::account;
using test::click;
using test::CloudLibraryTest;
using test::drainBus;
using test::findVisible;
using test::netTemplate;
using Json = nlohmann::ordered_json;

// The groups cover the shapes the chooser must handle: two types, no `subList` at all, six types
// and five. Ids start at 1 while list rows start at 0, so a mix-up of row and id shows in the
// tests.
Json groupsJson()
{
    // The type ids run from 31 to 36, so the first type of "Many" is 31, the value the edit test
    // expects in the saved record.
    Json many = Json::array();
    for (int i = 1; i <= 6; ++i)
        many.push_back({{"id", 30 + i}, {"name", "T" + std::to_string(i)}});
    Json five = Json::array();
    for (int i = 1; i <= 5; ++i)
        five.push_back({{"id", 40 + i}, {"name", "F" + std::to_string(i)}});
    return Json::array({{{"id", 1},
                         {"name", "Retail"},
                         {"subList", {{{"id", 11}, {"name", "Shelf"}}, {{"id", 12}, {"name", "Price"}}}}},
                        {{"id", 2}, {"name", "Food"}},
                        {{"id", 3}, {"name", "Many"}, {"subList", many}},
                        {{"id", 4}, {"name", "Five"}, {"subList", five}}});
}

/// A stored name longer than the field lets a user type.
constexpr const char* kLongName = "Shelf label for the cold room";

/// The public library with a service whose list replies can be held back.
class PublicEditTest : public CloudLibraryTest
{
protected:
    void SetUp() override
    {
        CloudLibraryTest::SetUp();
        // The lambda reads `held` when a request comes in, so a test can let the first list load
        // normally and add a key afterwards. Going through the virtual `answer` keeps prompt and
        // late replies the same.
        cloud.setAsyncHandler([this](const FakeRequest& request, FakeCloud::Respond respond) {
            // Group and type are joined into one key, such as "1-12". A group without types is
            // asked for with type 0, which gives "2-0".
            const QString key = request.param(QStringLiteral("group")) + QLatin1Char('-')
                                + request.param(QStringLiteral("type"));
            // Just the list requests can be parked; groups, saves and deletes are answered at once
            // even while a category is held.
            if (request.path.endsWith(u"listTemplateByType") && held.contains(key)) {
                // A second request for the same held category replaces the first responder, so a
                // test parks one request per key at a time.
                waiting.insert(key, respond);
                return;
            }
            respond(answer(request));
        });
    }

    // Replies are worked out afresh for each request and nothing is stored: after a successful
    // edit the service would still list the old names.
    FakeReply answer(const FakeRequest& request) override
    {
        if (request.path == u"/label/template/industry/v1/groups")
            return FakeReply::envelope(groupsJson());
        if (request.path == u"/label/template/industry/v1/listTemplateByType") {
            const QString key = request.param(QStringLiteral("group")) + QLatin1Char('-')
                                + request.param(QStringLiteral("type"));
            // Refusals are looked up before the fixed lists, so a category that has templates can
            // be made to fail too, and works again once its entry is removed.
            if (refusedLists.contains(key))
                return FakeReply::envelope(nullptr, refusedLists.value(key));
            if (key == u"1-11") {
                // The edit page shows this height as 30mm, yet a save has to send 243 back. A page
                // that rebuilt the record from what it displays would lose the exact value.
                Json tall = netTemplate("a", "Shelf A", 1, "v1", "https://shop.example/a");
                tall["height"] = 243;
                return FakeReply::envelope(Json::array({tall, netTemplate("b", "Shelf B", 1, "v2")}));
            }
            if (key == u"1-12")
                return FakeReply::envelope(Json::array({netTemplate("c", "Price C")}));
            if (key == u"3-31")
                return FakeReply::envelope(Json::array({netTemplate("d", kLongName)}));
            // Categories without a fixed list get a successful empty one, which the page must
            // treat differently from a refusal.
            return FakeReply::envelope(Json::array());
        }
        if (request.path == u"/label/template/industry/v1/editByManager")
            return FakeReply::envelope(nullptr, editCode);
        if (request.path == u"/label/template/industry/v1/deleteByManager")
            return FakeReply::envelope(nullptr);
        return CloudLibraryTest::answer(request);
    }

    // Finds a card by the name in its template and skips hidden cards, so a match means that the
    // user can see it. Returns null when no shown card has the name.
    NetTemplateItemV1* card(QWidget* page, const QString& name)
    {
        for (auto* shown : page->findChildren<NetTemplateItemV1*>()) {
            if (shown->isVisible() && shown->netTemplate().name == name)
                return shown;
        }
        return nullptr;
    }

    // Opens the edit page through the card's own menu, as a user would. The card has to be on show
    // already, since the result of `card` is passed on unchecked.
    EditPublicTemplate* openEdit(PublicTemplatePage* page, const QString& name)
    {
        chooseMenu(card(page, name), "edit");
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. On a
        // timeout the caller gets null, which is why each caller asserts on the result.
        EXPECT_TRUE(test::waitFor(
                [this] { return findVisible(&m_window, QStringLiteral("editPublicTemplate")); }));
        return findVisible<EditPublicTemplate>(&m_window, QStringLiteral("editPublicTemplate"));
    }

    // Walks all recorded requests and lets later matches overwrite earlier ones. Null means that
    // the path was not asked for, which the permission test relies on. The result is a pointer and
    // not a copy, so read it before the record is cleared.
    [[nodiscard]] const FakeRequest* lastTo(const QString& path) const
    {
        const FakeRequest* found = nullptr;
        for (const FakeRequest& request : cloud.requests())
            found = request.path == path ? &request : found;
        return found;
    }

    // An item view takes its mouse events on the viewport, and `visualItemRect` uses viewport
    // coordinates, so the click goes there. The row must exist and be scrolled into view, or the
    // point misses it.
    static void clickRow(QListWidget* list, int row)
    {
        QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    /// Sends the answer held back for the category `key`.
    void releaseHeld(const QString& key)
    {
        // Only the path and the two query items are rebuilt, because `answer` reads nothing else
        // from a list request.
        FakeRequest late;
        late.path = QStringLiteral("/label/template/industry/v1/listTemplateByType");
        // The key is split at the dash again: "1-12" gives group "1" and type "12".
        late.query.addQueryItem(QStringLiteral("group"), key.section(QLatin1Char('-'), 0, 0));
        late.query.addQueryItem(QStringLiteral("type"), key.section(QLatin1Char('-'), 1, 1));
        // `take` removes the responder and yields a default one for an unknown key, so tests first
        // wait until `waiting` contains the key. The answer is made now, with the refusals in
        // force at release. The key stays in `held`, so another request for the category would be
        // parked again.
        waiting.take(key)(answer(late));
    }

    // Keys of the categories to park, in the "group-type" form. Adding one affects requests that
    // arrive later, not one already answered.
    QSet<QString> held;
    // Responders of the parked requests by category key; an entry here proves that the page has
    // really sent its request.
    QHash<QString, FakeCloud::Respond> waiting;
    /// Categories whose list is answered with this code.
    QHash<QString, int> refusedLists;
    // The code that answers a save; 0 lets it succeed.
    int editCode = 0;
};

TEST_F(PublicEditTest, ALateReplyLandsUnderItsOwnCategoryAndNeverReplacesTheShownList)
{
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    // Added after the first list has loaded, so that just the coming click on type 12 is held
    // back.
    held.insert(QStringLiteral("1-12"));
    click(findVisible(page, QStringLiteral("publicType_12")));
    // Moving away before the request has arrived would leave nothing to release, so the test waits
    // for it here.
    ASSERT_TRUE(test::waitFor([this] { return waiting.contains(QStringLiteral("1-12")); }));
    EXPECT_NE(findVisible(page, QStringLiteral("publicEmptyText")), nullptr) << "nothing yet for this type";
    // The user moves back before the answer comes.
    click(findVisible(page, QStringLiteral("publicType_11")));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));

    releaseHeld(QStringLiteral("1-12"));
    // The cached list shows that the late reply has been handled. Without this wait, the check for
    // an unchanged list could pass simply because it ran too early.
    ASSERT_TRUE(test::waitFor([page] { return page->cachedList(1, 12).has_value(); }));
    drainBus();
    EXPECT_EQ(cardNames(page), (QStringList{QStringLiteral("Shelf A"), QStringLiteral("Shelf B")}))
            << "the shown list stays";
    EXPECT_EQ(page->currentTypeId(), 11);

    // The count is taken before the click, and "1-12" is still in `held`. If the page asked again,
    // the reply would be parked and "Price C" would not appear from it.
    const int listed = requestsTo(QStringLiteral("/label/template/industry/v1/listTemplateByType"));
    click(findVisible(page, QStringLiteral("publicType_12")));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page) == QStringList{QStringLiteral("Price C")}; }));
    EXPECT_EQ(requestsTo(QStringLiteral("/label/template/industry/v1/listTemplateByType")), listed)
            << "the late reply was kept under its own category";
}

TEST_F(PublicEditTest, ALateAnswerForAnotherCategoryLeavesTheShownFailureAndItsRetry)
{
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    held.insert(QStringLiteral("1-12"));
    click(findVisible(page, QStringLiteral("publicType_12")));
    ASSERT_TRUE(test::waitFor([this] { return waiting.contains(QStringLiteral("1-12")); }));
    // Group 2 has no types, so its list is requested as "2-0" and refused, while the request for
    // "1-12" is still open.
    refusedLists.insert(QStringLiteral("2-0"), 500);
    click(findVisible(page, QStringLiteral("publicGroup_2")));
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("pageFailed")) != nullptr; }));

    releaseHeld(QStringLiteral("1-12"));
    // The late list is stored for its own category although another one is on show, and that is
    // the moment at which it could wrongly replace the failure view.
    ASSERT_TRUE(test::waitFor([page] { return page->cachedList(1, 12).has_value(); }));
    drainBus();
    EXPECT_NE(findVisible(page, QStringLiteral("pageFailed")), nullptr) << "the shown category failed";
    EXPECT_EQ(findVisible(page, QStringLiteral("publicEmptyText")), nullptr);

    // Its tap still fetches the groups and the first group's list again.
    refusedLists.clear();
    click(findVisible(page, QStringLiteral("pageFailed")));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    // The retry starts over at the first group and does not stay on group 2, whose list had
    // failed.
    EXPECT_EQ(page->currentGroupId(), 1);
}

// An expired login ends the request as a failure for the page: nothing it holds for the answer stays held.
TEST_F(PublicEditTest, AnExpiredLoginReleasesTheLibraryAndTheEditPage)
{
    // The main window signs the user out; the user signs in again.
    const auto signedOutAndBack = [this] {
        // The sign-out reaches the main window separately from the page's failure, so pending work
        // is run before the user is checked.
        drainBus();
        EXPECT_FALSE(Application::state().user) << "the main window heard of the expired login";
        signIn(account(kAdminRoleId));
    };
    // Set before the page exists, so its very first list request meets the expired login. Code 999
    // is what the tests answer for that case.
    refusedLists.insert(QStringLiteral("1-11"), 999);
    signIn(account(kAdminRoleId));
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("pageFailed")) != nullptr; }))
            << "the library shows its failure view, not its loading view for good";
    signedOutAndBack();
    refusedLists.clear();
    click(findVisible(page, QStringLiteral("pageFailed")));
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));

    EditPublicTemplate* edit = openEdit(page, QStringLiteral("Shelf B"));
    ASSERT_NE(edit, nullptr);
    // The same button is used to the end of the test: the edit page has to survive the expired
    // login with its Save intact.
    auto* save = findVisible<QPushButton>(edit, QStringLiteral("editPublicSave"));
    editCode = 999;
    click(save);
    // An enabled button proves nothing until the save has been sent, as it is enabled before the
    // click as well. The request count makes sure that the later check looks at the state after
    // the attempt.
    ASSERT_TRUE(test::waitFor(
            [this] { return requestsTo(QStringLiteral("/label/template/industry/v1/editByManager")) == 1; }));
    EXPECT_TRUE(test::waitFor([save] { return save->isEnabled(); })) << "Save is usable again";
    signedOutAndBack();
    ASSERT_NE(findVisible(&m_window, QStringLiteral("editPublicTemplate")), nullptr);
    editCode = 0;
    // The second attempt comes from the page that was already open, so the user need not enter the
    // changes again after signing in.
    click(save);
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Edit success"; }));
}

TEST_F(PublicEditTest, AnAdministratorEditsNameLinkAndCategory)
{
    std::vector<QUrl> opened;
    // This opener stands in for the browser: it records each address and reports success, so the
    // test can compare what would have been opened.
    UrlLauncher::setOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    signIn(account(kAdminRoleId));
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    EditPublicTemplate* edit = openEdit(page, QStringLiteral("Shelf A"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(findVisible<QLabel>(&m_window, QStringLiteral("pageDialogTitle"))->text(),
              QStringLiteral("Edit Public"));
    EXPECT_EQ(findVisible<QLabel>(edit, QStringLiteral("editPublicSize"))->text(),
              QString::fromUtf8("Size：50mm x 30mm"));
    auto* name = findVisible<QLineEdit>(edit, QStringLiteral("editPublicName"));
    EXPECT_EQ(name->text(), QStringLiteral("Shelf A"));
    EXPECT_EQ(findVisible<QLabel>(edit, QStringLiteral("editPublicNameCount"))->text(),
              QStringLiteral("7/20"));
    auto* category = findVisible<QPushButton>(edit, QStringLiteral("editPublicCategory"));
    // Just the beginning is compared, so whatever the button shows after the category path does
    // not matter here.
    EXPECT_TRUE(category->text().startsWith(QStringLiteral("Retail / Shelf")));

    // The name takes twenty characters at most.
    name->setFocus();
    // Select all first, so that the typing replaces "Shelf A". Of the 28 characters typed one by
    // one, the first 20 stay and the rest are dropped.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("A very long shelf label name"));
    EXPECT_EQ(name->text(), QStringLiteral("A very long shelf la"));
    EXPECT_EQ(findVisible<QLabel>(edit, QStringLiteral("editPublicNameCount"))->text(),
              QStringLiteral("20/20"));

    // The first choice in the chooser is taken and closes it.
    click(category);
    ASSERT_TRUE(test::waitFor(
            [this] { return findVisible(&m_window, QStringLiteral("publicTemplateTypeDialog")); }));
    auto* groups = findVisible<QListWidget>(&m_window, QStringLiteral("categoryGroups"));
    // Row 2 is "Many" with id 3. Choosing a group also takes its first type, T1 with id 31, so
    // this single click gives the 3 and 31 checked in the saved record.
    clickRow(groups, 2);
    ASSERT_TRUE(test::waitFor(
            [this] { return !findVisible(&m_window, QStringLiteral("publicTemplateTypeDialog")); }));
    EXPECT_TRUE(category->text().startsWith(QStringLiteral("Many / T1")));

    // The link: empty, unusable, then one the browser opens.
    auto* link = findVisible<QPlainTextEdit>(edit, QStringLiteral("editPublicLink"));
    link->setFocus();
    QTest::keyClick(link, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(link, Qt::Key_Delete);
    click(findVisible(edit, QStringLiteral("editPublicLinkTest")));
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Please enter the link"; }));
    // The field is empty at this point, so the typed address is its whole content. An ftp address
    // is refused with a message even though it is a well-formed URL.
    QTest::keyClicks(link, QStringLiteral("ftp://shop.example/new"));
    click(findVisible(edit, QStringLiteral("editPublicLinkTest")));
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Link cannot be opened"; }));
    // No delete is needed this time, because typing replaces the selected text.
    QTest::keyClick(link, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(link, QStringLiteral("https://shop.example/new"));
    click(findVisible(edit, QStringLiteral("editPublicLinkTest")));
    ASSERT_TRUE(test::waitFor([&opened] { return !opened.empty(); }));
    EXPECT_EQ(opened.back(), QUrl(QStringLiteral("https://shop.example/new")));

    click(findVisible(edit, QStringLiteral("editPublicSave")));
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Edit success"; }));
    // The page closes by itself after a successful save; the next test but one shows that it stays
    // open after a failed one.
    ASSERT_TRUE(
            test::waitFor([this] { return !findVisible(&m_window, QStringLiteral("editPublicTemplate")); }));
    const FakeRequest* sent = lastTo(QStringLiteral("/label/template/industry/v1/editByManager"));
    ASSERT_NE(sent, nullptr);
    const Json body = sent->json();
    EXPECT_EQ(body.value("id", ""), "a");
    EXPECT_EQ(body.value("name", ""), "A very long shelf la");
    EXPECT_EQ(body.value("purchaseLink", ""), "https://shop.example/new");
    EXPECT_EQ(body.value("group", 0), 3);
    EXPECT_EQ(body.value("type", 0), 31);
    EXPECT_EQ(body.value("height", 0), 243) << "the rest of the record goes unchanged";
    // The whole record is posted and not just the edited fields, so a field that gets lost or
    // added on the way changes this count.
    EXPECT_EQ(body.size(), 18u);
    // The service still lists "Shelf A", so the new name on the card has to come from the page
    // taking over the saved values itself.
    ASSERT_TRUE(test::waitFor(
            [page] { return cardNames(page).contains(QStringLiteral("A very long shelf la")); }));
}

// The stored name has 29 characters, above the usual 20. The field's limit behaves like the larger
// of 20 and the current length: 29 at first, 28 after one deletion, and 20 once the text has been
// replaced.
TEST_F(PublicEditTest, ALongerStoredNameStaysWholeAndOnlyShrinks)
{
    const QString stored = QLatin1String(kLongName);
    signIn(account(kAdminRoleId));
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    click(findVisible(page, QStringLiteral("publicGroup_3")));
    ASSERT_TRUE(test::waitFor([page, &stored] { return cardNames(page) == QStringList{stored}; }));
    EditPublicTemplate* edit = openEdit(page, stored);
    ASSERT_NE(edit, nullptr);
    auto* name = findVisible<QLineEdit>(edit, QStringLiteral("editPublicName"));
    EXPECT_EQ(name->text(), stored);

    // Typing cannot make it longer.
    name->setFocus();
    // With the cursor at the end, an accepted "s" would lengthen the name. Nothing is selected, so
    // it cannot replace text either.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("s"));
    EXPECT_EQ(name->text(), stored);
    click(findVisible(edit, QStringLiteral("editPublicSave")));
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Edit success"; }));
    const FakeRequest* sent = lastTo(QStringLiteral("/label/template/industry/v1/editByManager"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(QString::fromStdString(sent->json().value("name", "")), stored) << "saving does not rename";

    // Shortened, it does not grow back; cleared, it takes twenty characters.
    ASSERT_TRUE(
            test::waitFor([this] { return !findVisible(&m_window, QStringLiteral("editPublicTemplate")); }));
    // The first edit page has closed, so the page and its name field are looked up again; the old
    // pointers must not be used.
    edit = openEdit(page, stored);
    ASSERT_NE(edit, nullptr);
    name = findVisible<QLineEdit>(edit, QStringLiteral("editPublicName"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Backspace);
    // This is the very letter just deleted, so a limit still at 29 would bring the full name back.
    QTest::keyClicks(name, QStringLiteral("m"));
    EXPECT_EQ(name->text(), stored.chopped(1));
    // Typing over the selection starts from nothing, so the 20-character limit applies even to the
    // stored name itself. What is left is "Shelf label for the " with its trailing blank.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, stored);
    EXPECT_EQ(name->text(), stored.left(20));
}

TEST_F(PublicEditTest, AFailedSaveChangesNothingAndOtherRolesAreRefusedInThePage)
{
    signIn(account(kAdminRoleId));
    auto* page = show(new PublicTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return cardNames(page).size() == 2; }));
    EditPublicTemplate* edit = openEdit(page, QStringLiteral("Shelf B"));
    ASSERT_NE(edit, nullptr);
    auto* name = findVisible<QLineEdit>(edit, QStringLiteral("editPublicName"));
    name->setFocus();
    // Nothing is selected, so the mark is added to the name and gives "Shelf B!", an edit that can
    // be told apart from the stored name.
    QTest::keyClicks(name, QStringLiteral("!"));

    editCode = 500;
    click(findVisible(edit, QStringLiteral("editPublicSave")));
    ASSERT_TRUE(test::waitFor([this] { return toastText().contains(QStringLiteral("failed")); }));
    const FakeRequest* sent = lastTo(QStringLiteral("/label/template/industry/v1/editByManager"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->json().value("group", 0), 1) << "the category untouched goes as it was";
    EXPECT_EQ(sent->json().value("type", 0), 11);
    EXPECT_NE(findVisible(&m_window, QStringLiteral("editPublicTemplate")), nullptr) << "the page stays open";
    // After the failure the field keeps the user's text while the card keeps the old name, so the
    // save can be tried again without typing.
    EXPECT_EQ(name->text(), QStringLiteral("Shelf B!"));
    EXPECT_TRUE(cardNames(page).contains(QStringLiteral("Shelf B")));

    // Signed out while the page is open: the page itself refuses.
    Application::state().user.reset();
    // The failed save above is removed from the record, so that at the end of the test any edit or
    // delete request must stem from an action that should have been refused.
    cloud.clearRequests();
    click(findVisible(edit, QStringLiteral("editPublicSave")));
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Permission denied"; }));
    click(findVisible(&m_window, QStringLiteral("pageDialogClose")));
    ASSERT_TRUE(
            test::waitFor([this] { return !findVisible(&m_window, QStringLiteral("editPublicTemplate")); }));

    // The same for a delete whose question was answered after the role changed.
    signIn(account(kAdminRoleId));
    chooseMenu(card(page, QStringLiteral("Shelf B")), "delete");
    ASSERT_TRUE(test::waitFor(
            [this] { return alertMessage() == u"Are you sure you want to delete this template?"; }));
    // The role changes while the question is open. The menu was offered to an administrator, so
    // the permission has to be checked again when the answer comes.
    signIn(account(kOrdinaryRoleId));
    confirmAlert();
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Permission denied"; }));
    drainBus();
    // Both the save without a user and the delete by an ordinary user were stopped before anything
    // was sent.
    EXPECT_EQ(lastTo(QStringLiteral("/label/template/industry/v1/deleteByManager")), nullptr);
    EXPECT_EQ(lastTo(QStringLiteral("/label/template/industry/v1/editByManager")), nullptr);
}

TEST_F(PublicEditTest, TheCategoryChooserReportsEachChoice)
{
    const auto parsed = groupsJson();
    std::vector<ListGroupEntity> groups;
    for (const Json& group : parsed)
        groups.push_back(*ListGroupEntity::fromJson(group));
    std::vector<std::pair<int, int>> chosen;
    // The callback receives positions in `groups` and in the group's type list, not ids; the
    // caller has to look the ids up.
    auto* chooser = new PublicTemplateTypeDialog(
            groups, [&chosen](int group, int type) { chosen.emplace_back(group, type); });
    // The window owns the chooser from here on, so the test does not delete it. Setting a parent
    // hides a widget, hence the explicit `show` below.
    chooser->setParent(&m_window);
    chooser->move(20, 20);
    chooser->show();
    EXPECT_EQ(chooser->size(), QSize(600, 205));
    auto* groupList = chooser->findChild<QListWidget*>(QStringLiteral("categoryGroups"));
    auto* typeList = chooser->findChild<QListWidget*>(QStringLiteral("categoryTypes"));
    EXPECT_EQ(groupList->width(), typeList->width());
    // The first group is highlighted from the start, so its two types are listed before any click.
    EXPECT_EQ(typeList->count(), 2);

    clickRow(groupList, 0);
    EXPECT_TRUE(chosen.empty()) << "the highlighted group is already chosen";
    clickRow(typeList, 1);
    // A group without types still counts as a choice and is reported with type 0, here as {1, 0}.
    clickRow(groupList, 1);
    EXPECT_EQ(typeList->count(), 0) << "a group without types";

    // The boundary of the type list: five entries fit without a scroll bar, the sixth brings it
    // up.
    const struct
    {
        int group;
        int types;
        bool scrolls;
    } sizes[] = {{2, 6, true}, {3, 5, false}};

    for (const auto& c : sizes) {
        SCOPED_TRACE(c.types);
        // Each of these clicks also reports the group's first type, which adds {2, 0} and {3, 0}
        // to `chosen`.
        clickRow(groupList, c.group);
        EXPECT_EQ(typeList->count(), c.types);
        // The scroll bar may follow only after the list has been laid out again, so its state is
        // waited for and not read at once.
        EXPECT_TRUE(test::waitFor(
                [typeList, &c] { return typeList->verticalScrollBar()->isVisible() == c.scrolls; }));
    }
    clickRow(typeList, 4);
    // In order: type row 1 in the first group, the empty group, the two groups from the loop, then
    // type row 4. The first click, on the group already highlighted, has left no entry.
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 4}}));
    EXPECT_EQ(chooser->groupIndex(), 3);
    EXPECT_EQ(chooser->typeIndex(), 4);
}

} // namespace
} // namespace orv
