// A day with the cloud service, with the real program, driven only through what a user reaches. The steps
// run in order; each starts from what the one before left in the window, on disk and in the service.

#include "cloud_day.h"

#include "cloud/role.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "model/element_type.h"
#include "model/t_element.h"
#include "platform/file_dialogs.h"
#include "print_fixture.h"
#include "shell/clipboard_util.h"
#include "shell/serial_number_image.h"
#include "shell/translations.h"
#include "store/file_utils.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

namespace orv::e2e::cloud {
namespace {

const QString kUser = QStringLiteral("mara.lind@example.com");
const QString kPassword = QStringLiteral("Shelf2026");
const QString kSecondUser = QStringLiteral("tomas.berg@example.com");
const QString kSecondPassword = QStringLiteral("Crate2026");
const QString kAdmin = QStringLiteral("desk@example.com");
const QString kAdminPassword = QStringLiteral("Desk2026");
const QString kName = QStringLiteral("Jar labels");

// Where the elements go on the 40 x 30 mm label, in millimetres from its top-left corner.
constexpr QPointF kBarcode(2, 1.5);
constexpr QPointF kText(2, 14);
constexpr QPointF kPicture(22, 14);

/// The files under the folder of the catalogue's set `id`, relative to it.
QStringList setFiles(qint64 id)
{
    QStringList files;
    const auto folder = FileUtils::getFile(FileUtils::getTemplateSetDirPath(id));
    if (!folder)
        return files;
    QDirIterator it(*folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(*folder).relativeFilePath(it.next());
    return files;
}

/// The storage's key behind one of its public addresses.
QString keyOf(const QString& address)
{
    const QString base = day().storage->settings().publicBaseUrl;
    return address.startsWith(base) ? QUrl::fromPercentEncoding(address.mid(base.size()).toUtf8())
                                    : QString();
}

/// Whether a tab titled `name` shows.
bool hasTab(const QString& name)
{
    const QList<QLabel*> titles = day().window->findChildren<QLabel*>(QStringLiteral("tabTitle"));
    return std::any_of(titles.cbegin(), titles.cend(), [&](QLabel* title) {
        return title->isVisible() && title->text() == name;
    });
}

/// The text of the visible label or button of `name`; empty when none shows.
QString textOf(const QString& name, QWidget* root = nullptr)
{
    QWidget* widget = waitFor(name, root, 0);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

} // namespace

TEST_F(CloudDay, Step1_RegisterWithACodeThenSignIn)
{
    ASSERT_NO_FATAL_FAILURE(openLogin());
    QWidget* login = waitFor(QStringLiteral("loginPage"));
    click(waitFor(QStringLiteral("loginRegister"), login));
    typeInto(waitFor(QStringLiteral("loginAccount"), login), kUser);
    click(waitFor(QStringLiteral("loginGetCode"), login));
    CLOUD_WAIT(!day().service->codeSentTo(kUser).isEmpty());
    typeInto(waitFor(QStringLiteral("loginCode"), login), day().service->codeSentTo(kUser));
    typeInto(waitFor(QStringLiteral("loginPassword"), login), kPassword);
    click(waitFor(QStringLiteral("loginAgree"), login));
    click(waitFor(QStringLiteral("loginSubmit"), login));
    ASSERT_TRUE(toastShows(orv::tr("titleUserRegisterSucceed")))
            << toasts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(day().service->account(kUser).has_value());
    EXPECT_EQ(day().service->account(kUser)->password, kPassword);

    // The form goes back to signing in with the account and password still in their fields.
    click(waitFor(QStringLiteral("loginSubmit"), login));
    CLOUD_WAIT(waitFor(QStringLiteral("loginPage"), nullptr, 0) == nullptr);
    // The settings column shows the account without its mail domain.
    CLOUD_WAIT(shownAccount() == QStringLiteral("mara.lind"));
    EXPECT_EQ(waitFor(QStringLiteral("homeAccount"), nullptr, 0), nullptr);
}

TEST_F(CloudDay, Step2_TemplateUploadedToThePrivateLibrary)
{
    ASSERT_NO_FATAL_FAILURE(goHome());
    click(waitFor(QStringLiteral("homeNew")));
    QWidget* create = waitFor(QStringLiteral("createPage"));
    ASSERT_NE(create, nullptr);
    typeInto(waitFor(QStringLiteral("createName"), create), kName);
    typeInto(waitFor(QStringLiteral("createWidth"), create)->findChild<QLineEdit*>(QStringLiteral("value")),
             QStringLiteral("40"));
    typeInto(waitFor(QStringLiteral("createHeight"), create)->findChild<QLineEdit*>(QStringLiteral("value")),
             QStringLiteral("30"));
    click(waitFor(QStringLiteral("createConfirm"), create));
    TemplatePage* page = editingPage();
    ASSERT_NE(page, nullptr);
    FileDialogs::queueAnswer({day().picture});
    ASSERT_NO_FATAL_FAILURE(addElement(page, "addBarcode", kBarcode.x(), kBarcode.y()));
    ASSERT_NO_FATAL_FAILURE(addElement(page, "addText", kText.x(), kText.y()));
    ASSERT_NO_FATAL_FAILURE(addElement(page, "addImage", kPicture.x(), kPicture.y()));
    ASSERT_NO_FATAL_FAILURE(save(page));
    CLOUD_WAIT(catalogueEntries().size() == 1);
    day().setId = catalogueEntries().front().id;
    CLOUD_WAIT(waitFor(QStringLiteral("notSelectedMenu"), page, 0) != nullptr);
    day().savedCanvas = canvasPicture(page);
    // An open template is not uploaded: the user closes its tab first.
    click(waitFor(QStringLiteral("tabClose")));
    CLOUD_WAIT(waitFor(QStringLiteral("templateTab"), nullptr, 0) == nullptr);

    ASSERT_NO_FATAL_FAILURE(libraryTab("tabLocal"));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu([] { return cardNamed(kName); }, QStringLiteral("upload")));
    ASSERT_TRUE(toastShows(orv::tr("warnUpSucceed"))) << toasts().join(QLatin1Char('|')).toStdString();

    // The storage holds the template file, its picture and its thumbnail; the service registered the file.
    const QList<FakeLabelService::Json> listed = day().service->privateTemplates(kUser);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front().value("name", ""), kName.toStdString());
    // In printer dots, eight to the millimetre.
    EXPECT_EQ(listed.front().value("width", 0), 40 * 8);
    EXPECT_EQ(listed.front().value("height", 0), 30 * 8);
    const QString url = QString::fromStdString(listed.front().value("url", ""));
    const QString thumbnail = QString::fromStdString(listed.front().value("thumbnail", ""));
    const QString pub = day().storage->settings().publicBaseUrl;
    ASSERT_TRUE(url.startsWith(pub)) << url.toStdString();
    ASSERT_TRUE(thumbnail.startsWith(pub)) << thumbnail.toStdString();
    const QByteArray file = day().storage->objects().value(keyOf(url));
    ASSERT_FALSE(file.isEmpty()) << url.toStdString() << " in "
                                 << day().storage->objects().keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(day().storage->objects().contains(keyOf(thumbnail)));
    // The stored file names its picture by the storage's address, and the storage holds that picture.
    const auto json = nlohmann::ordered_json::parse(file.toStdString(), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    const Result<TemplateSet> read = TemplateSet::fromJson(json);
    ASSERT_TRUE(read.ok());
    const TemplateSet& uploaded = *read;
    ASSERT_FALSE(uploaded.templates.empty());
    int pictures = 0;
    for (const TElement& element : uploaded.templates.front().elements) {
        if (element.type != elementTypeCode(ElementType::Image))
            continue;
        ++pictures;
        const QString address = element.contents.front().content.value_or(QString());
        ASSERT_TRUE(address.startsWith(pub)) << address.toStdString();
        EXPECT_TRUE(day().storage->objects().contains(keyOf(address))) << address.toStdString();
    }
    EXPECT_EQ(pictures, 1);

    // The private tab lists it.
    ASSERT_NO_FATAL_FAILURE(libraryTab("tabPrivate"));
    EXPECT_NE(cardNamed(kName, "netTemplateCard"), nullptr);
}

TEST_F(CloudDay, Step3_SharedTextOnTheClipboardAndFromMeListsIt)
{
    ASSERT_NO_FATAL_FAILURE(libraryTab("tabLocal"));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu([] { return cardNamed(kName); }, QStringLiteral("share")));
    QWidget* alert = waitFor(QStringLiteral("alertMessage"));
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(day().service->shared().size(), 1);
    const QString code = day().service->shared().keys().front();
    const QString clipboard = QApplication::clipboard()->text();
    EXPECT_TRUE(clipboard.contains(code)) << clipboard.toStdString();
    EXPECT_TRUE(clipboard.contains(kName));
    day().shareText = clipboard;
    click(waitFor(QStringLiteral("alertRightButton")));

    ASSERT_NO_FATAL_FAILURE(goHome());
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeShare")));
    click(waitFor(QStringLiteral("shareTabFromMe")));
    EXPECT_NE(cardNamed(kName, "templateCard", waitFor(QStringLiteral("shareFromMeList"))), nullptr);
}

TEST_F(CloudDay, Step4_SecondAccountFetchesTheSharedTemplate)
{
    day().service->addAccount(
            {kSecondUser, kSecondPassword, QString::fromLatin1(kOrdinaryRoleId), std::nullopt});
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn(kSecondUser, kSecondPassword));
    EXPECT_EQ(shownAccount(), QStringLiteral("tomas.berg"));

    ASSERT_NO_FATAL_FAILURE(goHome());
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeShare")));
    click(waitFor(QStringLiteral("shareTabToMe")));
    QWidget* field = waitFor(QStringLiteral("shareCodeField"));
    ASSERT_NE(field, nullptr);
    auto* edit = qobject_cast<QPlainTextEdit*>(field);
    ASSERT_NE(edit, nullptr);
    const auto paste = [&](const QString& text) {
        // The share text came by mail; the user pastes it.
        QApplication::clipboard()->setText(text);
        click(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        CLOUD_WAIT(edit->toPlainText() == text);
        click(waitFor(QStringLiteral("shareCodeGet")));
    };
    // A code this installation issued is refused here, whoever is signed in, and nothing is asked.
    const qsizetype asked =
            day().service->requestsTo(QStringLiteral("shareCode/getTemplateByShareCode")).size();
    ASSERT_NO_FATAL_FAILURE(paste(day().shareText));
    ASSERT_TRUE(toastShows(orv::tr("shareFromMeToast")));
    EXPECT_EQ(day().service->requestsTo(QStringLiteral("shareCode/getTemplateByShareCode")).size(), asked);

    // The same template shared from the first account's phone: its text names another code.
    const QList<FakeLabelService::Json> uploaded = day().service->privateTemplates(kUser);
    ASSERT_EQ(uploaded.size(), 1);
    const QString ownCode = day().service->shared().keys().front();
    const QString otherCode = day().service->issueShareCode(uploaded.front());
    QString text = day().shareText;
    text.replace(ownCode, otherCode);
    ASSERT_NO_FATAL_FAILURE(paste(text));
    QWidget* card = cardNamed(kName, "templateCard", waitFor(QStringLiteral("shareToMeList")));
    ASSERT_NE(card, nullptr) << toasts().join(QLatin1Char('|')).toStdString();

    // A new local set among those shared to this user, with the picture in its own folder.
    CLOUD_WAIT(catalogueEntries(TemplateSource::ShareToMe).size() == 1);
    const TemplateSet fetched = catalogueEntries(TemplateSource::ShareToMe).front();
    EXPECT_NE(fetched.id, day().setId);
    EXPECT_EQ(fetched.name, kName);
    CLOUD_WAIT(setFiles(fetched.id).filter(QStringLiteral(".png")).size() >= 1);

    doubleClick(card);
    TemplatePage* page = editingPage();
    ASSERT_NE(page, nullptr);
    CLOUD_WAIT(hasTab(kName));
    QImage opened;
    (void)QTest::qWaitFor([&] { return looksAlike(opened = canvasPicture(page), day().savedCanvas); }, 5000);
    EXPECT_TRUE(looksAlike(opened, day().savedCanvas));
}

TEST_F(CloudDay, Step5_PublicTemplateChosenByGroupAndTypeOpens)
{
    // The public library has two groups; the price tag lies in the second group's type.
    const auto jar = test::barcodeSet(30, 20, {QStringLiteral("JAR-0001")});
    const auto tag = test::barcodeSet(50, 30, {QStringLiteral("PUB-0001")});
    day().service->addPublicTemplate(
            1, QStringLiteral("Food"), 11, QStringLiteral("Jars"), QStringLiteral("Jam jar"), jar->toJson());
    day().service->addPublicTemplate(2,
                                     QStringLiteral("Retail"),
                                     21,
                                     QStringLiteral("Shelves"),
                                     QStringLiteral("Price tag"),
                                     tag->toJson());

    ASSERT_NO_FATAL_FAILURE(libraryTab("tabPublic"));
    QWidget* publicPage = waitFor(QStringLiteral("publicTemplatePage"));
    ASSERT_NE(publicPage, nullptr);
    // The first group's type shows first.
    EXPECT_NE(cardNamed(QStringLiteral("Jam jar"), "netTemplateCard", publicPage), nullptr);
    click(waitFor(QStringLiteral("publicGroup_2"), publicPage));
    click(waitFor(QStringLiteral("publicType_21"), publicPage));
    QWidget* card = cardNamed(QStringLiteral("Price tag"), "netTemplateCard", publicPage);
    ASSERT_NE(card, nullptr);
    const QList<FakeRequest> asked =
            day().service->requestsTo(QStringLiteral("template/industry/v1/listTemplateByType"));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.back().param(QStringLiteral("group")), QStringLiteral("2"));
    EXPECT_EQ(asked.back().param(QStringLiteral("type")), QStringLiteral("21"));

    doubleClick(card);
    TemplatePage* page = editingPage();
    ASSERT_NE(page, nullptr);
    CLOUD_WAIT(hasTab(tag->name));
    auto* size = qobject_cast<QLabel*>(waitFor(QStringLiteral("labelSize"), page));
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->text().contains(QStringLiteral("50")) && size->text().contains(QStringLiteral("30")))
            << size->text().toStdString();
    ASSERT_FALSE(page->session().templateSet()->templates.empty());
    const auto& elements = page->session().templateSet()->templates.front().elements;
    ASSERT_EQ(elements.size(), 1U);
    EXPECT_EQ(elements.front().contents.front().content.value_or(QString()), QStringLiteral("PUB-0001"));
}

TEST_F(CloudDay, Step6_FeedbackWithAPictureAnsweredByAnAdministrator)
{
    // The user, still the second account, reports a problem with a picture.
    ASSERT_NO_FATAL_FAILURE(goHome());
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeFeedback")));
    QWidget* page = waitFor(QStringLiteral("feedbackPage"));
    ASSERT_NE(page, nullptr);
    typeInto(waitFor(QStringLiteral("feedbackText"), page), QStringLiteral("The jar label prints too pale"));
    FileDialogs::queueAnswer({day().picture});
    click(waitFor(QStringLiteral("feedbackAddPicture"), page));
    CLOUD_WAIT(waitFor(QStringLiteral("feedbackPictureTile"), page, 0) != nullptr);
    click(waitFor(QStringLiteral("feedbackSubmit"), page));
    ASSERT_TRUE(toastShows(orv::tr("submitSuccessToast"))) << toasts().join(QLatin1Char('|')).toStdString();
    CLOUD_WAIT(waitFor(QStringLiteral("feedbackPage"), nullptr, 0) == nullptr);
    ASSERT_EQ(day().service->feedback().size(), 1);
    const FakeLabelService::Feedback& report = day().service->feedback().front();
    EXPECT_EQ(report.username, kSecondUser);
    EXPECT_NE(report.report.value("content", "").find("The jar label prints too pale"), std::string::npos);
    const auto pictures = report.report.value("pics", FakeLabelService::Json::array());
    ASSERT_EQ(pictures.size(), 1U);
    EXPECT_TRUE(day().storage->objects().contains(
            keyOf(QString::fromStdString(pictures.front().get<std::string>()))));

    // An administrator answers in the feedback centre: a text and a picture.
    day().service->addAccount({kAdmin, kAdminPassword, QString::fromLatin1(kAdminRoleId), std::nullopt});
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn(kAdmin, kAdminPassword));
    ASSERT_NO_FATAL_FAILURE(goHome());
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeAdminFeedback")));
    QWidget* centre = waitFor(QStringLiteral("adminFeedbackPage"));
    ASSERT_NE(centre, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("feedbackItem"), centre));
    QWidget* input = waitFor(QStringLiteral("feedbackInput"), centre);
    typeInto(input, QStringLiteral("Please raise the print density"));
    click(waitFor(QStringLiteral("feedbackSend"), centre));
    CLOUD_WAIT(day().service->feedback().front().messages.size() == 1);
    // The text sent, the input empties.
    auto* typed = qobject_cast<QTextEdit*>(input);
    ASSERT_NE(typed, nullptr);
    CLOUD_WAIT(typed->toPlainText().isEmpty());
    FileDialogs::queueAnswer({day().picture});
    // The chosen picture goes into the input and is sent with the send button.
    click(waitFor(QStringLiteral("feedbackSendPicture"), centre));
    CLOUD_WAIT(!typed->toPlainText().isEmpty());
    click(waitFor(QStringLiteral("feedbackSend"), centre));
    CLOUD_WAIT(day().service->feedback().front().messages.size() == 2);
    const FakeLabelService::Json answer = day().service->feedback().front().messages.back();
    EXPECT_EQ(answer.value("roleType", -1), 1);
    EXPECT_EQ(answer.value("type", -1), 1);
    const QString answerPicture = QString::fromStdString(answer.value("content", ""));
    EXPECT_TRUE(day().storage->objects().contains(keyOf(answerPicture))) << answerPicture.toStdString();
    click(waitFor(QStringLiteral("pageDialogClose")));
    CLOUD_WAIT(waitFor(QStringLiteral("adminFeedbackPage"), nullptr, 0) == nullptr);

    // Back as the user: two unread replies, which the thread shows, text and picture; reading clears them.
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn(kSecondUser, kSecondPassword));
    ASSERT_NO_FATAL_FAILURE(goHome());
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeFeedback")));
    page = waitFor(QStringLiteral("feedbackPage"));
    ASSERT_NE(page, nullptr);
    auto* badge = qobject_cast<SerialNumberImage*>(waitFor(QStringLiteral("feedbackHistoryBadge"), page));
    ASSERT_NE(badge, nullptr);
    CLOUD_WAIT(badge->count() == 2);
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("feedbackHistory"), page));
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("feedbackItem"), page));
    CLOUD_WAIT(textOf(QStringLiteral("feedbackMessageText"), page)
               == QStringLiteral("Please raise the print density"));
    QWidget* shown = waitFor(QStringLiteral("feedbackMessagePicture"), page);
    ASSERT_NE(shown, nullptr);
    CLOUD_WAIT(badge->count() == 0);
    EXPECT_EQ(day().service->feedback().front().replyCount, 0);
    click(waitFor(QStringLiteral("pageDialogClose")));
    CLOUD_WAIT(waitFor(QStringLiteral("feedbackPage"), nullptr, 0) == nullptr);
    auto* homeBadge = qobject_cast<SerialNumberImage*>(waitFor(QStringLiteral("homeFeedbackBadge")));
    ASSERT_NE(homeBadge, nullptr);
    EXPECT_EQ(homeBadge->count(), 0);
}

TEST_F(CloudDay, Step7a_AdministratorHidesAHomeEntryOfTheDesktopConfiguration)
{
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn(kAdmin, kAdminPassword));
    ASSERT_NO_FATAL_FAILURE(goHome());
    EXPECT_NE(waitFor(QStringLiteral("homeContactUs")), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeEditVendor")));
    QWidget* vendors = waitFor(QStringLiteral("serviceProvidersList"));
    ASSERT_NE(vendors, nullptr);
    QWidget* card = waitFor(QStringLiteral("vendorCard0"), vendors);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("vendorName"), card), QStringLiteral("Velmora Labels"));
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("vendorEditRights"), card));
    // The page opens on the phone app's side; the switch leads to the desktop's, which loads its hidden
    // entries as the service has them (none yet).
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("vendorConfigSwitch")));
    QWidget* desktop = waitFor(QStringLiteral("vendorPConfigPage"));
    ASSERT_NE(desktop, nullptr);
    CLOUD_WAIT(!day().service->requestsTo(QStringLiteral("vendor/getPConfigById")).isEmpty());
    // The page waits for its record under a loading veil; the user waits with it.
    CLOUD_WAIT(waitFor(QStringLiteral("loadingOverlay"), nullptr, 0) == nullptr);
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("pConfigMenu_0-3"), desktop));
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("pConfigSubmit"), desktop));
    // It asks first.
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("alertRightButton")));
    EXPECT_TRUE(toastShows(QStringLiteral("操作成功"))) << toasts().join(QLatin1Char('|')).toStdString();
    CLOUD_WAIT(day().service->pConfig.value("hideMenus", FakeLabelService::Json::array())
               == FakeLabelService::Json::array({"0-3"}));

    // The day goes on as the user.
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn(kSecondUser, kSecondPassword));
}

TEST_F(CloudDayAfterRestart, Step7b_TheHiddenEntryStaysHiddenAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(goHome());
    // The desktop configuration arrives with the start: "Contact us" goes, the other entries stay.
    CLOUD_WAIT(!day().service->requestsTo(QStringLiteral("vendor/getPConfig")).isEmpty());
    EXPECT_NE(waitFor(QStringLiteral("homeTutorial")), nullptr);
    CLOUD_WAIT(waitFor(QStringLiteral("homeContactUs"), nullptr, 0) == nullptr);
}

TEST_F(CloudDayAfterRestart, Step8_LanguageSwitchedAndTheUpdateFeedChecked)
{
    // The sign-in outlived the restart.
    ASSERT_NO_FATAL_FAILURE(goHome());
    CLOUD_WAIT(shownAccount() == QStringLiteral("tomas.berg"));
    // The start-up's own checks read the feed as it was, naming an old version.
    CLOUD_WAIT(!day().service->requestsTo(QStringLiteral("/feed/appcast.xml")).isEmpty());
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("homeSetting")));
    QWidget* settings = waitFor(QStringLiteral("settingPage"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("settingLanguageTitle"), settings), QStringLiteral("Language"));

    // A feed with a newer version: the notice names it and its link.
    const QString link = QStringLiteral("https://example.com/orvelle-9.9.0");
    day().service->setFeedVersion(QStringLiteral("9.9.0"), link);
    click(waitFor(QStringLiteral("settingVersion"), settings));
    CLOUD_WAIT(textOf(QStringLiteral("upgradeMessage")).contains(QStringLiteral("9.9.0")));
    EXPECT_EQ(textOf(QStringLiteral("upgradeLink")), link);
    click(waitFor(QStringLiteral("upgradeCancel")));
    CLOUD_WAIT(waitFor(QStringLiteral("upgradeMessage"), nullptr, 0) == nullptr);

    // A feed whose newest version is older than the program's: it is current.
    day().service->setFeedVersion(QStringLiteral("1.0.0"),
                                  QStringLiteral("https://example.com/orvelle-1.0.0"));
    click(waitFor(QStringLiteral("settingVersion"), settings));
    EXPECT_TRUE(toastShows(orv::tr("upgrade.currentIsLatestVersion")));
    EXPECT_EQ(waitFor(QStringLiteral("upgradeMessage"), nullptr, 0), nullptr);

    // Chinese: the settings and the home page behind them speak it at once.
    click(waitFor(QStringLiteral("settingLanguage"), settings));
    click(waitFor(QStringLiteral("language_zh_CN")));
    CLOUD_WAIT(textOf(QStringLiteral("settingLanguageTitle"), settings) == QStringLiteral("语言切换"));
    CLOUD_WAIT(textOf(QStringLiteral("homeTemplates")) == QStringLiteral("我的模板"));
    // And back.
    click(waitFor(QStringLiteral("settingLanguage"), settings));
    click(waitFor(QStringLiteral("language_en")));
    CLOUD_WAIT(textOf(QStringLiteral("settingLanguageTitle"), settings) == QStringLiteral("Language"));
    CLOUD_WAIT(textOf(QStringLiteral("homeTemplates")) == QStringLiteral("Templates"));
    click(waitFor(QStringLiteral("pageDialogClose")));
    CLOUD_WAIT(waitFor(QStringLiteral("settingPage"), nullptr, 0) == nullptr);
}

TEST_F(CloudDayAfterRestart, Step9_ExpiredTokenSignsOutAndKeepsTheLocalLibrary)
{
    const QList<TemplateSet> before = catalogueEntries();
    const QList<TemplateSet> fetchedBefore = catalogueEntries(TemplateSource::ShareToMe);
    ASSERT_EQ(before.size(), 1);

    // The service no longer honours the token; the next request that carries it is answered 999.
    day().service->expireTokens();
    ASSERT_NO_FATAL_FAILURE(libraryTab("tabPrivate"));
    CLOUD_WAIT(textOf(QStringLiteral("alertTitle")) == QStringLiteral("Login expired"));
    EXPECT_EQ(textOf(QStringLiteral("alertMessage")), QStringLiteral("Login expired. Please login again"));
    // Signed out: the settings column offers to sign in again, and the keyring no longer holds the login.
    CLOUD_WAIT(waitFor(QStringLiteral("homeAccount"), nullptr, 0) != nullptr);
    EXPECT_EQ(waitFor(QStringLiteral("minePopMenu"), nullptr, 0), nullptr);
    for (const QString& secret : day().keyring)
        EXPECT_FALSE(secret.contains(QStringLiteral("tok-"))) << secret.toStdString();
    // The dialog's button leads to the sign-in page.
    click(waitFor(QStringLiteral("alertRightButton")));
    ASSERT_NE(waitFor(QStringLiteral("loginPage")), nullptr);
    click(waitFor(QStringLiteral("pageDialogClose")));
    CLOUD_WAIT(waitFor(QStringLiteral("loginPage"), nullptr, 0) == nullptr);

    // The local library is as it was: its entries, their files and their cards.
    const QList<TemplateSet> after = catalogueEntries();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.front().id, before.front().id);
    EXPECT_EQ(catalogueEntries(TemplateSource::ShareToMe).size(), fetchedBefore.size());
    EXPECT_FALSE(setFiles(day().setId).isEmpty());
    ASSERT_NO_FATAL_FAILURE(libraryTab("tabLocal"));
    EXPECT_NE(cardNamed(kName), nullptr);
}

} // namespace orv::e2e::cloud
