#pragma once

#include "fake_cloud.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace orv {

/// The label service as a whole, in the test process over HTTPS: accounts with verification codes and
/// sign-in tokens, each account's private templates, share codes, the public library, the desktop
/// configuration and an update feed. It keeps what it receives, so that a second account sees what the
/// first left; paths it does not know answer an empty success, as a service that has nothing to say.
class FakeLabelService : public QObject
{
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    FakeLabelService();

    /// The program's base address: "https://localhost:port/label/".
    [[nodiscard]] QUrl baseUrl() const;
    /// The update feed's address.
    [[nodiscard]] QUrl feedUrl() const;

    struct Account
    {
        QString username;
        QString password;
        QString roleId;
        std::optional<QString> vendorId;
    };

    /// An account that exists before the day starts (an administrator, say).
    void addAccount(const Account& account);
    [[nodiscard]] std::optional<Account> account(const QString& username) const;
    /// The last verification code sent to `username`.
    [[nodiscard]] QString codeSentTo(const QString& username) const;

    /// From now on every token the service gave out is refused with the token-expired answer.
    void expireTokens() { m_tokensExpired = true; }

    /// A public group with one type, holding `file` (a template file's JSON) under `name`.
    void addPublicTemplate(int group,
                           const QString& groupName,
                           int type,
                           const QString& typeName,
                           const QString& name,
                           const Json& file);

    /// The update feed names `version` (downloadable at `link`) as the newest.
    void setFeedVersion(const QString& version, const QString& link);

    /// The templates in the private library of `username`, as the listing answers them.
    [[nodiscard]] QList<Json> privateTemplates(const QString& username) const
    {
        return m_private.value(username);
    }

    /// The templates registered behind share codes, by code.
    [[nodiscard]] const QHash<QString, Json>& shared() const { return m_shared; }

    /// A share code for `netTemplate`, issued as to another installation of the program (a phone, another
    /// computer) of the account that owns the template.
    QString issueShareCode(const Json& netTemplate);

    /// One problem report with its thread: roleType 0 the reporting user, 1 an administrator; type 0 a text,
    /// 1 a picture's address. askCount counts the user's messages no administrator has read, replyCount
    /// the administrators' messages the user has not read.
    struct Feedback
    {
        qint64 id = 0;
        QString username;
        Json report;
        QList<Json> messages;
        int askCount = 0;
        int replyCount = 0;
    };

    [[nodiscard]] const QList<Feedback>& feedback() const { return m_feedback; }

    /// A report of `username` with `content` that arrived at `createTime`; it lists first. Its id.
    qint64 addFeedback(const QString& username, const QString& content, qint64 createTime);

    /// From now on `token` signs requests in as `username`, as if that account had signed in.
    void acceptToken(const QString& token, const QString& username);

    /// The service's answer to `request`, for a test server that hands some paths on to it.
    [[nodiscard]] FakeReply handle(const FakeRequest& request) { return answer(request); }

    // Vendor administration: the vendors, their App and desktop configurations, their carousel and splash
    // pictures and the printer-model catalogue. Only administrators reach them; a vendor administrator
    // asks only for the own vendor's id.

    /// The vendors, in the order the list answers them. The first ("v-1") is the one whose desktop
    /// configuration the service hands out; administrators change it.
    QList<Json> vendors{Json{{"vendorId", "v-1"},
                             {"name", "Velmora Labels"},
                             {"logo", ""},
                             {"region", "DE"},
                             {"featureLabels", Json::array()},
                             {"hotline", "+49 30 000000"},
                             {"isActive", true},
                             {"isLock", false},
                             {"admin", ""}}};
    /// The desktop configuration of "v-1"; its "banner" holds the type-4 pictures.
    Json pConfig = Json{{"vendorId", "v-1"}, {"hideMenus", Json::array()}};
    /// The App configuration of each vendor by id, as it is answered: "banner" holds the pictures of types
    /// 1 and 3, "splash" type 0 and "splashHD" type 2. A vendor without one answers its id, name and region.
    QHash<QString, Json> appConfigs;
    /// The printer-model catalogue.
    Json printerModels = Json::array({Json{{"ptId", 7}, {"name", "P7"}, {"brand", "Velmora"}, {"connect", 0}},
                                      Json{{"ptId", 8}, {"name", "P8"}, {"brand", "Other"}, {"connect", 1}}});

    /// The next request to `apiPath` fails as a service in trouble does (an error answer with code 500).
    void failNext(const QString& apiPath) { m_failNext.append(apiPath); }

    /// Requests to `apiPath` wait for `release`, which answers them in arrival order from the state then.
    void hold(const QString& apiPath) { m_held.insert(apiPath); }

    void release();

    /// The requests to "label/" + `apiPath`, or to `apiPath` itself when it starts with a slash.
    [[nodiscard]] QList<FakeRequest> requestsTo(const QString& apiPath) const;

    void forgetRequests() { m_server.clearRequests(); }

    [[nodiscard]] const FakeCloud& server() const { return m_server; }

private:
    FakeReply answer(const FakeRequest& request);
    /// The account the request's token belongs to; none without a valid one.
    [[nodiscard]] std::optional<QString> signedIn(const FakeRequest& request) const;
    [[nodiscard]] Json userJson(const Account& account, const QString& token) const;
    [[nodiscard]] bool isAdministrator(const QString& username) const;
    [[nodiscard]] Json feedbackJson(const Feedback& entry) const;
    FakeReply answerFeedback(const QString& api, const FakeRequest& request, const QString& user);
    /// One page of a report list: pageIndex from 0 and pageSize, or the whole list without a page size.
    [[nodiscard]] static QList<Json> feedbackPage(const QList<Json>& listed, const FakeRequest& request);
    FakeReply deleteFeedback(qint64 id, const QString& user);
    FakeReply retractFeedbackMessage(const FakeRequest& request, const QString& user);
    [[nodiscard]] Json netTemplate(const FakeRequest& request, const QString& id, int group, int type) const;
    FakeReply answerVendor(const QString& api, const FakeRequest& request, const QString& user);
    FakeReply storeNavImages(const Json& batch);
    [[nodiscard]] int vendorIndex(const QString& vendorId) const;
    [[nodiscard]] Json appConfig(const QString& vendorId) const;

    FakeCloud m_server;
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_codes;
    QHash<QString, QString> m_tokens;
    bool m_tokensExpired = false;
    QHash<QString, QList<Json>> m_private;
    QHash<QString, Json> m_shared;
    QList<Json> m_groups;
    QHash<QString, QList<Json>> m_public;
    QHash<QString, QByteArray> m_files;
    QList<Feedback> m_feedback;
    QByteArray m_feed;
    int m_next = 0;
    QStringList m_failNext;
    QSet<QString> m_held;
    QList<std::pair<FakeRequest, FakeCloud::Respond>> m_waiting;
};

} // namespace orv
