/*
 * Exercises the page for shared templates: pasting a share text to fetch somebody else's template,
 * and listing what the user has shared. A fetch takes two requests, one that resolves the code to
 * a template record and one that downloads the file named by its `url`; `answer` serves both, and
 * a test can break either through `codeRefusal` or `fileAddress`. Results are checked on the page
 * and in the database, where both kinds of shared set are kept apart by their `TemplateSource`.
 * Share code state is static, so it is reset before and after each test.
 */
#include "cloud/cloud_events.h"
#include "cloud/share_code_manager.h"
#include "cloud_library_fixture.h"
#include "library/cloud_library_actions.h"
#include "library/home_page.h"
#include "library/local_template_item_v1.h"
#include "library/share_template_page.h"

#include <QPlainTextEdit>

namespace orv {
namespace {

using test::account;
using test::click;
using test::CloudLibraryTest;
using test::drainBus;
using test::findVisible;
using test::netTemplate;
using Json = nlohmann::ordered_json;

// The code is 32 characters long, the length the page accepts; the first test tries one character
// more and one less.
const QString kCode = QStringLiteral("0123456789abcdef0123456789abcdef");

/// The shared page against the fake service: a share code resolves to a cloud template whose file the
/// service also serves.
class ShareTemplateTest : public CloudLibraryTest
{
protected:
    void SetUp() override
    {
        CloudLibraryTest::SetUp();
        // The own code and the history would otherwise carry over from another test, and a code
        // remembered as the user's own is refused.
        ShareCodeManager::resetForTests();
        // The file carries id 1, so a stored set with another id shows that the page gave it a
        // local one.
        templateFile = TemplateSet::create(1, QStringLiteral("Shared shelf"), 400, 240, 5, 5).toJson();
    }

    void TearDown() override
    {
        ShareCodeManager::resetForTests();
        // The factory is static too; an empty one makes sure that a home page installed by a test
        // does not reach the next test.
        MainPage::setHomePageFactory({});
        CloudLibraryTest::TearDown();
    }

    FakeReply answer(const FakeRequest& request) override
    {
        if (request.path == u"/label/shareCode/getTemplateByShareCode") {
            // Any code other than `kCode` is unknown to the service. This is checked before
            // `codeRefusal`, which therefore affects the known code alone.
            if (request.param(QStringLiteral("shareCode")) != kCode)
                return FakeReply::envelope(nullptr, 500);
            if (codeRefusal != 0)
                return FakeReply::envelope(nullptr, codeRefusal);
            Json shared = netTemplate("c1", "Shared shelf");
            // The address is read when the request arrives, so a test can change `fileAddress`
            // after the page has been shown and make just the download fail.
            shared["url"] = cloud.url(fileAddress).toString().toStdString();
            return FakeReply::envelope(shared);
        }
        // Other file addresses fall through to the base fixture, which is how a missing file is
        // played.
        if (request.path == u"/files/shared.json")
            return FakeReply::json(templateFile);
        return CloudLibraryTest::answer(request);
    }

    /// Pastes `text` over whatever the code field holds and presses "Get".
    void pasteAndGet(ShareTemplatePage* page, const QString& text)
    {
        auto* field = findVisible<QPlainTextEdit>(page, QStringLiteral("shareCodeField"));
        // In a helper, ASSERT ends just the helper and not the test, so a caller carries on and
        // fails at its own next check.
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Without text there is nothing to paste over the selection, so it is deleted instead.
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Delete);
        } else {
            ClipboardUtil::setData(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        // Checked before the click, so that a failed paste is not mistaken for the page's answer
        // to a wrong code.
        ASSERT_EQ(field->toPlainText(), text);
        click(findVisible(page, QStringLiteral("shareCodeGet")));
    }

    [[nodiscard]] static QString codeField(ShareTemplatePage* page)
    {
        return page->findChild<QPlainTextEdit*>(QStringLiteral("shareCodeField"))->toPlainText();
    }

    // Reads the database and not the page, to tell what was kept from what is merely shown. A
    // failed read gives an empty list, but it has already marked the test as failed by then.
    [[nodiscard]] QList<TemplateSet> stored(TemplateSource source) const
    {
        auto listed = test::waitResult(m_db->getAllSetsByOffset(source));
        EXPECT_TRUE(listed.ok());
        return listed.ok() ? *listed : QList<TemplateSet>{};
    }

    // Names the visible cards below the grid with this object name. The grid must exist, as it is
    // used without a check.
    [[nodiscard]] static QStringList shownCards(QWidget* root, const QString& grid)
    {
        QStringList names;
        for (auto* card : root->findChild<QWidget*>(grid)->findChildren<LocalTemplateItemV1*>()) {
            if (card->isVisible())
                names << card->file().name;
        }
        return names;
    }

    // Where the resolved template says its file is; only the default address is served by this
    // class.
    QString fileAddress = QStringLiteral("/files/shared.json");
    Json templateFile;
    /// The code that answers a known share code instead of its template, when not 0.
    int codeRefusal = 0;
};

TEST_F(ShareTemplateTest, OnlyAWellFormedCodeOfSomebodyElseIsAskedFor)
{
    // A code counts when it stands between two printer signs, which is why the cases below leave
    // out one or both of them.
    const QString printer = ShareCodeManager::printerSign();
    // This becomes the user's own code, so the last case is refused for its owner and not for its
    // form.
    ShareCodeManager::setShareCode(QStringLiteral("ffffffffffffffffffffffffffffffff"));

    // The 33 case adds one character to the 32 of `kCode`, the 31 case cuts one off, and both have
    // their signs in place. That leaves the length as the sole reason for the refusal.
    const struct
    {
        const char* name;
        QString text;
        QString toast;
    } cases[] = {
            {"empty field", QString(), QStringLiteral("Please enter the correct shared password")},
            {"no printer sign", kCode, QStringLiteral("Please enter the correct shared password")},
            {"one printer sign", printer + kCode, QStringLiteral("Please enter the correct shared password")},
            {"33 apart",
             printer + kCode + QLatin1Char('x') + printer,
             QStringLiteral("Please enter the correct shared password")},
            {"31 apart",
             printer + kCode.left(31) + printer,
             QStringLiteral("Please enter the correct shared password")},
            {"own code",
             CloudLibraryActions::shareText(QStringLiteral("Mine"),
                                            QStringLiteral("ffffffffffffffffffffffffffffffff")),
             QStringLiteral("Can't get the template shared by yourself")},
    };

    auto* page = show(new ShareTemplatePage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A different toast in between, so each case waits for its own.
        toast(&m_window, QStringLiteral("-"), kToastInfo);
        pasteAndGet(page, c.text);
        ASSERT_TRUE(test::waitFor([this, &c] { return toastText() == c.toast; }));
        EXPECT_EQ(codeField(page), c.text) << "the field keeps its text";
    }
    drainBus();
    // No case reached the service: the form of the text and the owner of the code are both checked
    // locally, before a request is made.
    EXPECT_TRUE(cloud.requests().isEmpty());
    EXPECT_TRUE(page->shareToMeList().isEmpty());
}

TEST_F(ShareTemplateTest, APastedShareTextFetchesTheTemplateOnceIntoToMeSignedOut)
{
    auto* page = show(new ShareTemplatePage);
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("pageEmpty")) != nullptr; }));

    // The message exactly as a sharer's program copies it, name and invitation around the code.
    const QString message = CloudLibraryActions::shareText(QStringLiteral("Shared shelf"), kCode);
    pasteAndGet(page, message);
    // The longer limit allows for two requests in a row and the storing of the set.
    ASSERT_TRUE(test::waitFor([page] { return page->shareToMeList().size() == 1; }, 8000));
    // Exactly the code arrives, without the name and invitation that surround it in the pasted
    // text.
    EXPECT_EQ(cloud.requests().first().param(QStringLiteral("shareCode")), kCode);
    // The field is emptied after a success, whereas a refused or failed text stays there for
    // another try.
    ASSERT_TRUE(test::waitFor([page] { return codeField(page).isEmpty(); }));
    // The list behind the page is filled first in this test; the card in the grid is waited for
    // separately, as it may appear later.
    ASSERT_TRUE(test::waitFor([page] {
        return shownCards(page, QStringLiteral("shareToMeGrid"))
               == QStringList{QStringLiteral("Shared shelf")};
    }));
    auto* badge = findVisible<QLabel>(page, QStringLiteral("cardNew"));
    ASSERT_NE(badge, nullptr) << "not opened yet";
    EXPECT_EQ(badge->text(), QStringLiteral("NEW "));

    const QList<TemplateSet> kept = stored(TemplateSource::ShareToMe);
    ASSERT_EQ(kept.size(), 1);
    // The downloaded file says id 1. Keeping that id could clash with a set already stored under
    // it.
    EXPECT_NE(kept.front().id, 1) << "a new local id";
    EXPECT_EQ(kept.front().tm_share_type, 1);
    EXPECT_TRUE(stored(TemplateSource::ShareFromMe).isEmpty());

    // Opened once, the card loses its mark, also in the catalogue.
    doubleClick(badge->parentWidget());
    // Opening and marking the set as opened take several steps, so pending events are run in each
    // round of the wait.
    ASSERT_TRUE(test::waitFor([page] {
        drainBus();
        return findVisible(page, QStringLiteral("cardNew")) == nullptr;
    }));
    EXPECT_TRUE(MainPage::isOpen(kept.front().id));
    // The mark is gone from the stored set too, so the card will not be shown as new when the list
    // is next read.
    EXPECT_EQ(stored(TemplateSource::ShareToMe).front().tm_is_opened, true);
    // The tab is closed so that the second half of the test starts with nothing open.
    closeSavedTab(kept.front().id);

    // The same code again while its template is listed: no second entry, no request.
    const int asked = int(cloud.requests().size());
    pasteAndGet(page, message);
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"This template is already in your list"; }));
    drainBus();
    // The repeat is recognised from the code and the list alone, so not even the first of the two
    // requests is sent again.
    EXPECT_EQ(int(cloud.requests().size()), asked);
    EXPECT_EQ(stored(TemplateSource::ShareToMe).size(), 1);
}

TEST_F(ShareTemplateTest, AFailedFetchOrDownloadTellsTheUserAndKeepsNothing)
{
    auto* page = show(new ShareTemplatePage);
    const QString printer = ShareCodeManager::printerSign();
    // The service does not know this code.
    const QString unknown = printer + QStringLiteral("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz") + printer;
    // 32 letters between two signs pass the local check, so this text does reach the service,
    // which answers with code 500.
    pasteAndGet(page, unknown);
    ASSERT_TRUE(test::waitFor([this] { return toastText().startsWith(QLatin1Char(' ')); }));
    EXPECT_GT(toastText().trimmed().size(), 0) << "the service's message after a blank";
    EXPECT_EQ(codeField(page), unknown);

    // The code is known but its file is gone.
    fileAddress = QStringLiteral("/files/gone.json");
    // Now the first request succeeds and the second fails, so a template record is known but there
    // is no file to store.
    pasteAndGet(page, printer + kCode + printer);
    ASSERT_TRUE(test::waitFor([this] { return toastText() == u"Download Failed,Please try again！"; }, 8000));
    EXPECT_EQ(codeField(page), printer + kCode + printer);
    EXPECT_TRUE(stored(TemplateSource::ShareToMe).isEmpty());
    // A button left disabled after the failed download would force the user to reopen the page.
    EXPECT_TRUE(findVisible(page, QStringLiteral("shareCodeGet"))->isEnabled()) << "ready for another try";
}

TEST_F(ShareTemplateTest, AnExpiredLoginLeavesGetUsable)
{
    auto* page = show(new ShareTemplatePage);
    const QString printer = ShareCodeManager::printerSign();
    codeRefusal = 999;
    pasteAndGet(page, printer + kCode + printer);
    // The button is enabled before the click as well, so the check below means something only once
    // the request has been made.
    ASSERT_TRUE(test::waitFor(
            [this] { return requestsTo(QStringLiteral("/label/shareCode/getTemplateByShareCode")) == 1; }));
    auto* get = findVisible(page, QStringLiteral("shareCodeGet"));
    EXPECT_TRUE(test::waitFor([get] { return get->isEnabled(); }));
    EXPECT_EQ(codeField(page), printer + kCode + printer);

    codeRefusal = 0;
    // The field still holds the text, so pressing "Get" again is all the user has to do.
    click(get);
    ASSERT_TRUE(test::waitFor([page] { return page->shareToMeList().size() == 1; }, 8000));
}

TEST_F(ShareTemplateTest, FromMeNeedsASignInAndShowsWhatThePrivateLibraryShared)
{
    // The private library offers one template whose `url` leads to the file served by `answer`, so
    // sharing it can download a real copy.
    replies[QStringLiteral("/label/personal/getTemplatesByGroup")] = FakeReply::envelope(Json::array({[this] {
        Json own = netTemplate("t1", "Shelf label");
        own["url"] = cloud.url(QStringLiteral("/files/shared.json")).toString().toStdString();
        return own;
    }()}));
    // Sharing asks for a new code and gets `kCode`, which must then turn up in the history.
    replies[QStringLiteral("/label/shareCode/createShareCode")] = FakeReply::envelope(kCode.toStdString());
    // A local template of the same look, which a "From me" entry must never be mistaken for.
    const TemplateFile local = saveTemplate(1);

    auto* page = show(new ShareTemplatePage);
    click(findVisible(page, QStringLiteral("shareTabFromMe")));
    EXPECT_EQ(page->tabIndex(), 1);
    ASSERT_NE(findVisible(page, QStringLiteral("shareLogin")), nullptr);
    int loginAsked = 0;
    // The button merely announces that a login is wanted. Counting the events shows that one click
    // asks exactly once.
    Subscription heard = EventBusExt::getDefault().on<ShowLoginEvent>(
            [&loginAsked](const ShowLoginEvent&) { ++loginAsked; });
    click(findVisible(page, QStringLiteral("shareLogin")));
    drainBus();
    EXPECT_EQ(loginAsked, 1);

    signIn(account(kOrdinaryRoleId));
    // Sent by hand so that the page notices the new user and replaces its login view with the
    // still empty list.
    emit LoginManager::instance().loginChanged();
    ASSERT_TRUE(test::waitFor([page] { return findVisible(page, QStringLiteral("pageEmpty")) != nullptr; }));

    // Sharing from the private library keeps a copy as shared from me, and the tab shows it.
    auto* privatePage = new PrivateTemplatePage;
    privatePage->setParent(&m_window);
    privatePage->setGeometry(0, 0, 600, 400);
    privatePage->show();
    ASSERT_TRUE(test::waitFor([privatePage] { return cardNames(privatePage).size() == 1; }));
    // Sharing first asks a question; nothing is copied until the alert below has been confirmed.
    chooseMenu(privatePage->findChild<NetTemplateItemV1*>(), "share");
    ASSERT_TRUE(test::waitFor([this] { return !alertMessage().isEmpty(); }));
    confirmAlert();
    delete privatePage;
    // The private page has been deleted by now, so whatever is left of the copying has to finish
    // without it, and this page has to learn of the new set by itself.
    ASSERT_TRUE(test::waitFor([page] { return page->shareFromMeList().size() == 1; }, 8000));
    const TemplateSet shared = page->shareFromMeList().front();
    // The copy has its own id, so deleting it later cannot hit the local template.
    EXPECT_NE(shared.id, local.id);
    EXPECT_EQ(ShareCodeManager::history(), QStringList{kCode});

    // Open in a tab, it is not deleted; the question comes first, then the edit hint.
    m_main->openTemplate(TemplateSet::create(shared.id, shared.name, 80, 80, shared.id, shared.id));
    ASSERT_TRUE(test::waitFor(
            [page] { return findVisible(page, QStringLiteral("shareFromMeGrid")) != nullptr; }));
    auto* card =
            page->findChild<QWidget*>(QStringLiteral("shareFromMeGrid"))->findChild<LocalTemplateItemV1*>();
    ASSERT_NE(card, nullptr);
    chooseFromMenu(card, QStringLiteral("delete"), false);
    confirmAlert();
    // The open tab is noticed after the delete has been confirmed, so a second alert takes the
    // place of the deletion.
    ASSERT_TRUE(test::waitFor([this] {
        return alertMessage() == u"The current template is already open, please save it before proceeding";
    }));
    confirmAlert();
    // Confirming the hint closes it and nothing more: the set is still stored.
    EXPECT_EQ(stored(TemplateSource::ShareFromMe).size(), 1);

    // With the tab closed, the same menu entry on the same card goes through.
    closeSavedTab(shared.id);
    chooseFromMenu(card, QStringLiteral("delete"), false);
    confirmAlert();
    ASSERT_TRUE(test::waitFor([page] { return page->shareFromMeList().isEmpty(); }));
    EXPECT_TRUE(stored(TemplateSource::ShareFromMe).isEmpty());
    EXPECT_TRUE(row(local.id).has_value()) << "the local template stays";
}

// Both tabs read one table: each lists all of its own kind, however many newer rows the other holds.
TEST_F(ShareTemplateTest, EachTabListsAllItsOwnSetsHoweverManyTheOtherHolds)
{
    // Five more than a page of rows, so that one read of a page cannot be enough for either tab.
    const int many = TemplateDbHelper::kPageRows + 5;
    qint64 id = 0;
    // Counts `id` up before saving, so the first set gets id 1 and `id` ends as that of the last
    // one saved. `tm_update` is set by hand, because it decides the order of the lists.
    const auto save = [this, &id](TemplateSource source, qint64 updated) {
        ++id;
        TemplateSet set = TemplateSet::create(id, QStringLiteral("Shared"), 400, 240, id, id);
        set.tm_update = updated;
        ASSERT_TRUE(test::waitResult(m_db->save(set, source)).ok());
    };
    // Oldest first: one fetched set, then a page and more shared by the user, then as many fetched ones.
    save(TemplateSource::ShareToMe, 1);
    // These sets get the ids 2 to many + 1, and times between those of the first fetched set and
    // the later ones.
    for (int i = 0; i < many; ++i)
        save(TemplateSource::ShareFromMe, 1000 + i);
    // The newest rows all belong to "To me" and fill more than a page. If a page were read first
    // and sorted by kind afterwards, "From me" would find none of its sets in it.
    for (int i = 0; i < many; ++i)
        save(TemplateSource::ShareToMe, 5000 + i);

    auto* page = show(new ShareTemplatePage);
    // "To me" holds one more than `many`: the old set with time 1, which lies behind all the
    // others.
    ASSERT_TRUE(test::waitFor([page, many] {
        return page->shareToMeList().size() == many + 1 && page->shareFromMeList().size() == many;
    })) << page->shareToMeList().size()
        << " to me, " << page->shareFromMeList().size() << " from me";
    EXPECT_EQ(page->shareToMeList().front().id, id) << "newest first";
    EXPECT_EQ(page->shareToMeList().back().id, 1);
    // Id 2 was the first set saved as shared by the user, so it is the oldest of its kind and
    // comes last.
    EXPECT_EQ(page->shareFromMeList().back().id, 2);
}

TEST_F(ShareTemplateTest, TheHomePagesShareEntryOpensThePageAndARefreshRereadsIt)
{
    // Puts the home page in place for the main page; `TearDown` takes it out again.
    HomePage::install();
    auto* home = show(new HomePage);
    ASSERT_TRUE(test::waitFor([home] { return findVisible(home, QStringLiteral("homeShare")) != nullptr; }));
    click(findVisible(home, QStringLiteral("homeShare")));
    ASSERT_TRUE(test::waitFor(
            [home] { return findVisible(home, QStringLiteral("shareTemplatePage")) != nullptr; }));
    auto* page = findVisible<ShareTemplatePage>(home, QStringLiteral("shareTemplatePage"));
    EXPECT_EQ(findVisible<QPushButton>(page, QStringLiteral("shareTabToMe"))->text(),
              QStringLiteral("To me"));
    EXPECT_EQ(findVisible<QPushButton>(page, QStringLiteral("shareTabFromMe"))->text(),
              QStringLiteral("From me"));
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("shareCodeHistory"))->text(),
              QStringLiteral("History"));
    // Four lines of text fit the field, and no more are shown at once.
    auto* field = findVisible<QPlainTextEdit>(page, QStringLiteral("shareCodeField"));
    // The limits follow the font in use. With a line spacing of 15, the field must be at least 60
    // and less than 87 high.
    const int line = QFontMetrics(field->font()).lineSpacing();
    EXPECT_GE(field->height(), 4 * line);
    EXPECT_LT(field->height(), 5 * line + 12);

    // A set stored behind the page's back shows after the home page's refresh.
    TemplateSet set = TemplateSet::create(77, QStringLiteral("Stored later"), 400, 240, 77, 77);
    // Written straight to the database, so the page hears nothing of it and has to read the table
    // again to show the set.
    ASSERT_TRUE(test::waitResult(m_db->save(set, TemplateSource::ShareToMe)).ok());
    // The refresh is pressed on the home page, while the list that must change belongs to the
    // share page inside it.
    click(findVisible(home, QStringLiteral("homeRefresh")));
    ASSERT_TRUE(test::waitFor([page] { return page->shareToMeList().size() == 1; }));
}

} // namespace
} // namespace orv
