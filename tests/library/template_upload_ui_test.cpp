/*
 * Drives the upload and share actions of a template card through the real local library page, with
 * a fake cloud answering the client and a fake object store taking the files. Every test starts
 * with one saved set, number 21, which holds a logo and a thumbnail, and with its card already on
 * the page. A test signs a user in, picks a menu entry, then waits for a toast, dialog or alert,
 * because the work finishes asynchronously. It then checks the recorded requests, the stored
 * objects and the database. Much of the state involved is static, so set-up and tear-down both
 * reset it.
 */
#include "../cloud/cloud_fixture.h"
#include "../cloud/fake_storage.h"
#include "cloud/cloud_events.h"
#include "cloud/role.h"
#include "cloud/share_code_manager.h"
#include "library/cloud_library_actions.h"
#include "library/library_actions.h"
#include "library/local_template_v1_page.h"
#include "library/public_template_page.h"
#include "library/template_upload_uitls.h"
#include "library_fixture.h"
#include "model/element_type.h"
#include "shell/clipboard_util.h"

#include <QListWidget>

namespace orv {
namespace {

using test::click;
using test::drainBus;
using test::findVisible;
using test::waitFor;
using test::waitResult;
using Json = nlohmann::ordered_json;

// Builds a user that differs between tests only in its role id, which decides whether the upload
// menu entry offers a choice of library or goes straight to the private one.
UserModel account(const char* roleId)
{
    UserModel user;
    user.username = QStringLiteral("someone@example.com");
    user.token = QStringLiteral("token-1");
    Role role;
    role.roleId = QLatin1String(roleId);
    user.role = role;
    return user;
}

/// The local library with the share and upload actions start-up installs, the cloud fake behind the
/// client and object storage behind the uploads.
class UploadUiTest : public test::LibraryFixture
{
protected:
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    // Order matters: the base fixture comes first, then the fakes, the hooks and the canned
    // replies, and the page last. The set has to be in the database before the page is shown, and
    // the hooks in place before a test uses the card's menu.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        useFakeCloud(cloud);
        UploadUtil::setSettings(storage.settings());
        // The upload token, the share code history and the group cache are static and outlive a
        // test. Without these resets a code shared in one test would count as one's own in the
        // next, and cached groups would upset the request counts.
        UploadUtil::resetToken();
        ShareCodeManager::resetForTests();
        PublicTemplatePage::groupCache().reset();
        LibraryActions::setHooks(TemplateUploadUitls::libraryHooks());
        replies[QStringLiteral("/label/personal/uploadTemplate")] = FakeReply::envelope(nullptr);
        replies[QStringLiteral("/label/template/industry/v1/uploadByManager")] = FakeReply::envelope(nullptr);
        replies[QStringLiteral("/label/shareCode/createShareCode")] =
                FakeReply::envelope("0123456789abcdef0123456789abcdef");
        // Retail carries the types 11 and 12, while Food has no subList at all. The administrator
        // test needs both: one group that can take a template and one that can't.
        replies[QStringLiteral("/label/template/industry/v1/groups")] = FakeReply::envelope(Json::array(
                {{{"id", 1},
                  {"name", "Retail"},
                  {"subList", {{{"id", 11}, {"name", "Shelf"}}, {{"id", 12}, {"name", "Price"}}}}},
                 {{"id", 2}, {"name", "Food"}}}));
        // The map is searched when a request arrives, not when the handler is set, so a test may
        // replace an entry at any time and the next request gets the new answer. A path without an
        // entry gets a 404.
        cloud.setHandler([this](const FakeRequest& request) {
            const auto found = replies.find(request.path);
            return found != replies.end() ? found->second : FakeReply::text(404, "Not Found", {});
        });
        saveSetWithPicture(21);
        page = show(new LocalTemplateV1Page);
        // menu() looks the card up without waiting, so set-up must not end before the card is
        // visible.
        ASSERT_TRUE(waitFor([this] { return findVisible(page, QStringLiteral("templateCard")) != nullptr; }));
    }

    // The fakes are members and are destroyed only after this method has run. The static settings,
    // hooks, caches and signed-in user are therefore put back here, so that the next test doesn't
    // meet settings made for a storage that is gone.
    void TearDown() override
    {
        LibraryActions::setHooks({});
        LibraryFixture::TearDown();
        UploadUtil::setSettings(UploadSettings{});
        UploadUtil::resetToken();
        ShareCodeManager::resetForTests();
        PublicTemplatePage::groupCache().reset();
        CloudSession::instance().setUser(std::nullopt);
        CloudEnv::install(nullptr);
    }

    // Saves a set that refers to two local files in different ways: logo.png is the content of an
    // element, thumb.png is the thumbnail of the whole set. An upload has to find both.
    void saveSetWithPicture(qint64 id)
    {
        TemplateFile set = TemplateFile::createTemplateSet(
                id, QStringLiteral("Set %1").arg(id), QStringLiteral("0"), 400, 240, id, id);
        const QString folder = *FileUtils::createTemplateSetDir(id);
        for (const char* name : {"logo.png", "thumb.png"}) {
            QFile file(*FileUtils::getFile(folder + QLatin1Char('/') + QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file holds its own name after the word picture, for example "picture logo.png".
            // The tests use these bytes to recognise a file in the storage or to refuse just one
            // of them.
            file.write(QByteArray("picture ") + name);
        }
        TElement logo;
        logo.type = elementTypeCode(ElementType::Logo);
        logo.contents.emplace_back(folder + QStringLiteral("/logo.png"));
        set.templates.front().elements.push_back(logo);
        set.thumbnail = folder + QStringLiteral("/thumb.png");
        ASSERT_TRUE(waitResult(m_db->save(set)).ok());
    }

    // The user is kept in two places, the application state and the cloud session, and both are
    // set so that they agree.
    void signIn(const char* roleId)
    {
        const UserModel user = account(roleId);
        Application::state().user = user;
        CloudSession::instance().setUser(user);
    }

    void menu(const char* entry)
    {
        chooseFromMenu(findVisible(page, QStringLiteral("templateCard")), QLatin1String(entry));
    }

    // Counts exact path matches among all requests since the start of the test, so a later check
    // in the same test includes the earlier uploads.
    [[nodiscard]] int requestsTo(const QString& path) const
    {
        int count = 0;
        for (const FakeRequest& request : cloud.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // A later match replaces an earlier one, so the newest request wins. With no match the result
    // is a default-made request, and the caller's checks on its parameters fail instead of this
    // helper.
    [[nodiscard]] FakeRequest lastTo(const QString& path) const
    {
        FakeRequest found;
        for (const FakeRequest& request : cloud.requests())
            found = request.path == path ? request : found;
        return found;
    }

    /// Clicks the row of `text` in the visible list named `listName`.
    void chooseRow(const char* listName, const QString& text)
    {
        auto* list = findVisible<QListWidget>(&m_window, QLatin1String(listName));
        // A fatal assertion leaves only this helper, not the test that called it. The test runs on
        // and fails again at its next wait.
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    }

    FakeCloud cloud;
    FakeStorage storage;
    // Cloud answers by request path. SetUp fills in the successful ones, and a test overwrites an
    // entry to provoke a failure.
    std::map<QString, FakeReply> replies;
    QWidget* page = nullptr;
};

// Picks the same entry twice, first signed out and then signed in, to show that the login check
// comes before any cloud traffic.
TEST_F(UploadUiTest, AnOrdinaryUserUploadsTheCardsSetToThePrivateLibrary)
{
    int loginAsked = 0;
    Subscription logins = EventBusExt::getDefault().on<ShowLoginEvent>(
            [&loginAsked](const ShowLoginEvent&) { ++loginAsked; });
    menu("upload");
    // Delivers the events still waiting on the bus, so that the counter is up to date before it is
    // checked.
    drainBus();
    EXPECT_EQ(loginAsked, 1) << "uploading needs a signed-in user";
    EXPECT_TRUE(cloud.requests().isEmpty());

    signIn(kOrdinaryRoleId);
    menu("upload");
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Upload succeeded"); }, 20000));
    EXPECT_EQ(OverlayService::loadingDepth(), 0);
    EXPECT_EQ(findVisible(&m_window, QStringLiteral("uploadPublic")), nullptr)
            << "no choice for ordinary users";
    const FakeRequest registered = lastTo(QStringLiteral("/label/personal/uploadTemplate"));
    EXPECT_EQ(registered.param(QStringLiteral("name")), QStringLiteral("Set 21"));
    // The registered thumbnail must be the address in the object storage, since the local path
    // from saveSetWithPicture means nothing on another machine.
    EXPECT_TRUE(registered.param(QStringLiteral("thumbnail")).startsWith(storage.settings().publicBaseUrl));
    QStringList stored;
    // Fourteen bytes are enough to tell the pictures apart: "picture " takes eight, which leaves
    // "logo.p" or "thumb.".
    for (const QByteArray& bytes : storage.objects())
        stored << QString::fromLatin1(bytes.left(14));
    stored.sort();
    // The two pictures and one further object, whose content isn't checked here.
    EXPECT_EQ(stored.size(), 3);
    EXPECT_TRUE(stored.contains(QStringLiteral("picture logo.p")));
    EXPECT_TRUE(stored.contains(QStringLiteral("picture thumb.")));
}

// Goes through the upload menu three times on one page: a public upload that succeeds, a public
// one stopped for lack of a type, and a private one. The request counts are totals over all three
// rounds.
TEST_F(UploadUiTest, AnAdministratorChoosesTheLibraryAndThePublicCategory)
{
    signIn(kAdminRoleId);
    menu("upload");
    ASSERT_TRUE(
            waitFor([this] { return findVisible(&m_window, QStringLiteral("uploadPublic")) != nullptr; }));
    EXPECT_NE(findVisible(&m_window, QStringLiteral("uploadPrivate")), nullptr);
    click(findVisible(&m_window, QStringLiteral("uploadPublic")));
    ASSERT_TRUE(
            waitFor([this] { return findVisible(&m_window, QStringLiteral("categoryTypes")) != nullptr; }));
    EXPECT_EQ(PublicTemplatePage::groupCache()->size(), 2u) << "the groups fill the shared cache";
    // No group is clicked first, so the types of Retail are already listed when the dialog opens.
    // Price is type 12 of group 1, and these are the two numbers expected in the request body.
    chooseRow("categoryTypes", QStringLiteral("Price"));
    confirmAlert();
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Upload succeeded"); }, 20000));
    const Json body = lastTo(QStringLiteral("/label/template/industry/v1/uploadByManager")).json();
    EXPECT_EQ(body["group"], 1);
    EXPECT_EQ(body["type"], 12);
    EXPECT_EQ(body["template"]["name"], "Set 21");

    // The second time the cached groups serve; a group without types cannot take the template.
    menu("upload");
    ASSERT_TRUE(
            waitFor([this] { return findVisible(&m_window, QStringLiteral("uploadPublic")) != nullptr; }));
    click(findVisible(&m_window, QStringLiteral("uploadPublic")));
    ASSERT_TRUE(
            waitFor([this] { return findVisible(&m_window, QStringLiteral("categoryGroups")) != nullptr; }));
    chooseRow("categoryGroups", QStringLiteral("Food"));
    confirmAlert();
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Select category"); }));
    // Still one request after two openings of the dialog, so the second list came from the cache.
    // The upload count also stays at one, so the refused choice sent nothing.
    EXPECT_EQ(requestsTo(QStringLiteral("/label/template/industry/v1/groups")), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/label/template/industry/v1/uploadByManager")), 1);

    // The private tile uploads there at once.
    menu("upload");
    ASSERT_TRUE(
            waitFor([this] { return findVisible(&m_window, QStringLiteral("uploadPrivate")) != nullptr; }));
    click(findVisible(&m_window, QStringLiteral("uploadPrivate")));
    ASSERT_TRUE(waitFor([this] { return toastText() == QStringLiteral("Upload succeeded"); }, 20000));
    EXPECT_EQ(requestsTo(QStringLiteral("/label/personal/uploadTemplate")), 1);
}

// Follows one share from the alert through the clipboard, the history and the stored copy, then
// feeds the resulting code back into the function that reads pasted text.
TEST_F(UploadUiTest, SharingACardShowsTheCodeRemembersItAndKeepsASharedCopy)
{
    int shared = 0;
    Subscription heard = EventBusExt::getDefault().on<ShareTemplateEvent>(
            [&shared](const ShareTemplateEvent&) { ++shared; });
    signIn(kOrdinaryRoleId);
    menu("share");
    ASSERT_TRUE(waitFor([this] { return !alertMessage().isEmpty(); }, 20000));
    const QString code = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString printer = ShareCodeManager::printerSign();
    const QString text = alertMessage();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("【Set 21】,Copied, send it to your friends\n")));
    EXPECT_TRUE(text.contains(printer + code + printer));
    // The clipboard gets the whole message and not just the code, so a friend can paste it as it
    // is. The code is found again by the printer sign on either side of it.
    EXPECT_EQ(ClipboardUtil::getData(), text);
    EXPECT_EQ(ShareCodeManager::history(), QStringList{code});
    EXPECT_EQ(SpUtils::getShareList(), QStringList{code});
    const FakeRequest request = lastTo(QStringLiteral("/label/shareCode/createShareCode"));
    EXPECT_EQ(request.param(QStringLiteral("type")), QStringLiteral("0"));
    confirmAlert();

    // The alert appears before the shared copy can be relied on, so the test waits for the share
    // event before it reads the database. The bus is drained on each poll, or the event might
    // never reach the counter.
    ASSERT_TRUE(waitFor(
            [&shared] {
                drainBus();
                return shared == 1;
            },
            5000));
    const auto kept = waitResult(m_db->getAllSetsByOffset(TemplateSource::ShareFromMe));
    ASSERT_TRUE(kept.ok());
    ASSERT_EQ(kept->size(), 1);
    EXPECT_EQ(kept->first().name, QStringLiteral("Set 21"));
    EXPECT_NE(kept->first().id, 21) << "never the local set's id";
    EXPECT_TRUE(kept->first().thumbnail->startsWith(storage.settings().publicBaseUrl));

    // Pasting that code back is refused as one's own; a malformed text says how it should look.
    EXPECT_FALSE(CloudLibraryActions::getSharedTemplateCode(page, printer + code + printer));
    EXPECT_TRUE(waitFor(
            [this] { return toastText() == QStringLiteral("Can't get the template shared by yourself"); }));
    // The closing sign is missing, so this counts as malformed although the code itself is the one
    // in the history.
    EXPECT_FALSE(CloudLibraryActions::getSharedTemplateCode(page, printer + code));
    EXPECT_TRUE(waitFor(
            [this] { return toastText() == QStringLiteral("Please enter the correct shared password"); }));
    // A code that isn't in the history is accepted, and the x in front of the first sign is
    // skipped.
    const QString other = QStringLiteral("abcdefabcdefabcdefabcdefabcdefab");
    EXPECT_EQ(
            CloudLibraryActions::getSharedTemplateCode(page, QStringLiteral("x") + printer + other + printer),
            other);
}

// Runs five failures in a row on one fixture. Each must end with its own toast, no loading overlay
// left open, no alert and no code in the history.
TEST_F(UploadUiTest, EachFailureShowsItsToastAndClosesTheOverlay)
{
    signIn(kOrdinaryRoleId);
    // Makes a storage hook that answers 403 only to an upload whose body contains the given bytes.
    // For other requests it returns nothing, which leaves them to the storage's normal handling,
    // so the other files of the same set still go through.
    const auto refuse = [](const char* part) {
        return [part](const FakeRequest& request) -> std::optional<FakeReply> {
            if (request.path == u"/" && request.body.contains(part))
                return FakeReply::text(403, "Forbidden", "{}");
            return std::nullopt;
        };
    };

    const struct
    {
        const char* name;
        const char* entry;
        // Left empty in the cases where the storage works and the cloud's reply is the failure.
        std::function<std::optional<FakeReply>(const FakeRequest&)> interfere;
        const char* path;
        FakeReply registration;
        const char* toast;
    } cases[] = {
            {"a picture",
             "upload",
             refuse("picture logo"),
             "/label/personal/uploadTemplate",
             FakeReply::envelope(nullptr),
             "The picture could not be uploaded"},
            {"the template file",
             "share",
             refuse(".vtemplate"),
             "/label/shareCode/createShareCode",
             FakeReply::envelope("c"),
             "Upload failed，error=上传失败"},
            {"registration refused",
             "upload",
             {},
             "/label/personal/uploadTemplate",
             FakeReply::envelope(nullptr, 500),
             "Upload failed，error:failed"},
            {"share refused",
             "share",
             {},
             "/label/shareCode/createShareCode",
             FakeReply::envelope(nullptr, 500),
             "error:failed"},
            {"a share without a code",
             "share",
             {},
             "/label/shareCode/createShareCode",
             FakeReply::envelope(nullptr),
             "No share code came back, please try again"},
    };

    // All five toasts differ, so the wait in one round can't be satisfied by the toast of the
    // round before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in every round, because an empty function is what lifts the refusal set by an
        // earlier case.
        storage.interfere = c.interfere;
        replies[QLatin1String(c.path)] = c.registration;
        menu(c.entry);
        ASSERT_TRUE(waitFor([this, &c] { return toastText() == QString::fromUtf8(c.toast); }, 20000))
                << toastText().toStdString();
        EXPECT_EQ(OverlayService::loadingDepth(), 0);
        EXPECT_TRUE(alertMessage().isEmpty()) << "no share code shown";
    }
    // The second case has a code ready in its reply, but the template file is refused first, so
    // even that code must not be remembered.
    EXPECT_TRUE(ShareCodeManager::history().isEmpty());
}

TEST_F(UploadUiTest, SharingACloudTemplateShowsItsCodeAndKeepsItsDownloadAsSharedFromMe)
{
    // The fake cloud serves this set as a file, and the record below points to it by URL. The kept
    // copy can thus only come from a real download, not from the local database.
    const TemplateSet cloudSet = TemplateSet::create(5, QStringLiteral("Cloud shelf"), 400, 240, 5, 5);
    replies[QStringLiteral("/files/shelf.json")] = FakeReply::json(cloudSet.toJson());
    const Json record = {{"id", "t1"},
                         {"group", 1},
                         {"type", 11},
                         {"name", "Cloud shelf"},
                         {"thumbnail", "https://localhost:1/none.png"},
                         {"url", cloud.url(QStringLiteral("/files/shelf.json")).toString().toStdString()},
                         {"fileSize", 10},
                         {"createTime", 0},
                         {"createTimeDisplay", ""},
                         {"width", 400},
                         {"height", 240}};
    const NetTemplate netTemplate = *NetTemplate::fromJson(record);
    int shared = 0;
    Subscription heard = EventBusExt::getDefault().on<ShareTemplateEvent>(
            [&shared](const ShareTemplateEvent&) { ++shared; });
    signIn(kOrdinaryRoleId);
    CloudLibraryActions::netTemplateShare(page, netTemplate, CloudLibraryActions::kPrivateKind);
    ASSERT_TRUE(waitFor([this] { return !alertMessage().isEmpty(); }));
    EXPECT_TRUE(alertMessage().startsWith(QString::fromUtf8("【Cloud shelf】")));
    EXPECT_EQ(ShareCodeManager::history(), QStringList{QStringLiteral("0123456789abcdef0123456789abcdef")});
    const FakeRequest request = lastTo(QStringLiteral("/label/shareCode/createShareCode"));
    EXPECT_EQ(request.param(QStringLiteral("cloudTemplateId")), QStringLiteral("t1"));
    // Sharing the local card sends type 0 and no cloud id is checked there; here the type is 1 and
    // the cloud template is named by its id.
    EXPECT_EQ(request.param(QStringLiteral("type")), QStringLiteral("1"));
    confirmAlert();
    ASSERT_TRUE(waitFor(
            [&shared] {
                drainBus();
                return shared == 1;
            },
            8000));
    const auto kept = waitResult(m_db->getAllSetsByOffset(TemplateSource::ShareFromMe));
    ASSERT_TRUE(kept.ok());
    ASSERT_EQ(kept->size(), 1);
    EXPECT_EQ(kept->first().name, QStringLiteral("Cloud shelf"));
    // The downloaded set arrives with id 5 but is stored under another one, just as a shared local
    // set doesn't keep its own id.
    EXPECT_NE(kept->first().id, 5);

    // A reply without a code says so, and nothing is kept.
    replies[QStringLiteral("/label/shareCode/createShareCode")] = FakeReply::envelope(nullptr);
    CloudLibraryActions::netTemplateShare(page, netTemplate, CloudLibraryActions::kPublicKind);
    ASSERT_TRUE(waitFor(
            [this] { return toastText() == QStringLiteral("No share code came back, please try again"); }));
    // The one code is from the first share; the failed second share added nothing.
    EXPECT_EQ(ShareCodeManager::history().size(), 1);
}

// Both entries must stop at the alert while the set is open in a tab. The empty request lists at
// the end show that the check runs before either the cloud or the storage is contacted.
TEST_F(UploadUiTest, ASetOpenInATabIsNeitherUploadedNorShared)
{
    signIn(kOrdinaryRoleId);
    m_main->openTemplate(*row(21));
    for (const char* entry : {"upload", "share"}) {
        menu(entry);
        ASSERT_TRUE(waitFor([this] {
            return alertMessage()
                   == QStringLiteral(
                           "The current template is already open, please save it before proceeding");
        }));
        // Closes the alert, so that the next round waits for a new one and doesn't see this one
        // again.
        confirmAlert();
    }
    EXPECT_TRUE(cloud.requests().isEmpty());
    EXPECT_TRUE(storage.server().requests().isEmpty());
}

} // namespace
} // namespace orv
