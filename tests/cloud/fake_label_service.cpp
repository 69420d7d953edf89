/*
 * Plays a label-printing back end for tests: it serves an update feed, template files and a JSON
 * API under /label/, all from state held in memory. A request reaches the asynchronous handler set
 * in the constructor, which either parks it, when its API name is held, or passes it to answer();
 * from there feedback and vendor calls go on to their own dispatchers. Accounts, tokens,
 * verification codes, templates, share codes and reports live in members that both the API
 * branches and the test-side setters change, so a test can seed or inspect what a client then
 * sees. A single counter, m_next, numbers the things created on either side.
 */
#include "fake_label_service.h"

#include "cloud/role.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace orv {

namespace {

using Json = nlohmann::ordered_json;

// Starts from Json::array() so that an empty list becomes [] in the reply; a default-constructed
// Json would come out as null.
Json array(const QList<Json>& list)
{
    Json out = Json::array();
    for (const Json& entry : list)
        out.push_back(entry);
    return out;
}

// Json stores strings as UTF-8 in std::string, which is what toStdString() yields, so text outside
// ASCII survives the trip into a reply.
std::string text(const QString& value)
{
    return value.toStdString();
}

// Undoes the Base64 that register and loginByUser expect around user names and passwords; the
// decoded bytes are read as UTF-8.
QString fromBase64(const QString& value)
{
    return QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
}

// Takes the reply settings from envelope() and replaces only the body, so that the message is the
// one given here. The error code travels inside the JSON, and data is null.
FakeReply refused(int code, const char* message)
{
    FakeReply reply = FakeReply::envelope(nullptr, code);
    reply.body =
            QByteArray::fromStdString(Json{{"code", code}, {"message", message}, {"data", nullptr}}.dump());
    return reply;
}

} // namespace

FakeLabelService::FakeLabelService()
{
    // Gives the feed a valid document from the start, so feedUrl() can be fetched before a test
    // picks a version of its own.
    setFeedVersion(QStringLiteral("0.0.1"), QStringLiteral("https://example.com/old"));
    m_server.setAsyncHandler([this](const FakeRequest& request, const FakeCloud::Respond& respond) {
        // "/label/" is 7 characters long, and further slashes are dropped: "/label//vendor/list"
        // is looked up in m_held as "vendor/list". This must normalise the path the same way as
        // answer() does, or a held name would not match the call it is meant to stop.
        QString api = request.path.mid(7);
        while (api.startsWith(QLatin1Char('/')))
            api.remove(0, 1);
        // A parked request has not been evaluated yet: its token, parameters and effects are
        // looked at only in release(). The request and the respond function are stored as copies
        // because the references end with this call.
        if (request.path.startsWith(u"/label/") && m_held.contains(api))
            m_waiting.append(std::make_pair(request, respond));
        else
            respond(answer(request));
    });
}

void FakeLabelService::release()
{
    // The held names go first, so requests that arrive from now on are answered at once. The
    // waiting list is moved out before the loop, which leaves m_waiting empty and keeps the
    // iteration apart from later additions. Parked requests are answered in the order they came,
    // against the state as it is now and not as it was on arrival.
    m_held.clear();
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& [request, respond] : waiting)
        respond(answer(request));
}

QUrl FakeLabelService::baseUrl() const
{
    // The trailing slash matters to callers that resolve relative API paths against this address:
    // without it, QUrl::resolved() would replace "label" instead of appending to it.
    return m_server.url(QStringLiteral("/label/"));
}

QUrl FakeLabelService::feedUrl() const
{
    return m_server.url(QStringLiteral("/feed/appcast.xml"));
}

void FakeLabelService::addAccount(const Account& account)
{
    // Inserting under an existing user name replaces that account. Tokens already issued refer to
    // the name only, so a new role or vendor applies to them from the next request on.
    m_accounts.insert(account.username, account);
}

std::optional<FakeLabelService::Account> FakeLabelService::account(const QString& username) const
{
    const auto it = m_accounts.constFind(username);
    return it == m_accounts.cend() ? std::nullopt : std::optional<Account>(*it);
}

QString FakeLabelService::codeSentTo(const QString& username) const
{
    // Looks up the latest code, or an empty string when none was sent or registration has used it
    // up.
    return m_codes.value(username);
}

// Publishes a template in three places that have to agree: the file itself in m_files, a group
// entry in m_groups, and a listing in m_public whose url leads back to the file. A client can thus
// walk from groups to list to download.
void FakeLabelService::addPublicTemplate(int group,
                                         const QString& groupName,
                                         int type,
                                         const QString& typeName,
                                         const QString& name,
                                         const Json& file)
{
    // The key has the form "group/type", for example "3/12", and listTemplateByType builds the
    // same string from its parameters. Change both together.
    const QString key = QStringLiteral("%1/%2").arg(group).arg(type);
    const QString id = QStringLiteral("pub-%1").arg(++m_next);
    const QString path = QStringLiteral("/files/") + id + QStringLiteral(".json");
    m_files.insert(path, QByteArray::fromStdString(file.dump()));
    m_groups.append(Json{{"id", group},
                         {"name", text(groupName)},
                         {"subList", Json::array({Json{{"id", type}, {"name", text(typeName)}}})}});
    // The size comes from the template file; one that names no width or height is listed as 40 by
    // 30.
    const int width = file.value("width", 40);
    const int height = file.value("height", 30);
    m_public[key].append(Json{{"id", text(id)},
                              {"group", group},
                              {"type", type},
                              {"typeName", text(typeName)},
                              {"name", text(name)},
                              {"thumbnail", ""},
                              {"url", text(m_server.url(path).toString())},
                              {"fileSize", m_files.value(path).size()},
                              {"description", nullptr},
                              {"tags", nullptr},
                              {"createTime", 1700000000000},
                              {"createTimeDisplay", "2023-11-14"},
                              {"width", width},
                              {"height", height},
                              {"colNum", 1}});
}

void FakeLabelService::setFeedVersion(const QString& version, const QString& link)
{
    // The two-argument arg() fills both places of %1 and the one of %2 in a single pass, so a
    // percent sequence inside the version is not taken for a placeholder.
    m_feed = QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\" "
                            "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                            "<item><title>Orvelle %1</title><sparkle:version>%1</sparkle:version>"
                            "<link>%2</link></item></channel></rss>")
                     .arg(version, link)
                     .toUtf8();
}

// Plants a share code without a signed-in user or a request, and getTemplateByShareCode then finds
// it like any other. The counter in the hashed text makes a new code for each call, even for the
// same template.
QString FakeLabelService::issueShareCode(const Json& netTemplate)
{
    const QString code = QString::fromLatin1(
            QCryptographicHash::hash("elsewhere" + QByteArray::number(++m_next), QCryptographicHash::Md5)
                    .toHex());
    m_shared.insert(code, netTemplate);
    return code;
}

QList<FakeRequest> FakeLabelService::requestsTo(const QString& apiPath) const
{
    // The match is on the exact path. "vendor/list" is compared as "/label/vendor/list", while an
    // argument with a leading slash is taken as the full path, so a call that arrived with a
    // doubled slash has to be asked for as "/label//...".
    QList<FakeRequest> found;
    for (const FakeRequest& request : m_server.requests()) {
        if (request.path
            == (apiPath.startsWith(QLatin1Char('/')) ? apiPath : QStringLiteral("/label/") + apiPath))
            found << request;
    }
    return found;
}

std::optional<QString> FakeLabelService::signedIn(const FakeRequest& request) const
{
    // Header names are stored in lower case, hence the lower-case key. With m_tokensExpired set no
    // token counts, yet m_tokens keeps its entries, so clearing the flag makes them valid again.
    const QString token = QString::fromUtf8(request.headers.value("token"));
    if (token.isEmpty() || m_tokensExpired || !m_tokens.contains(token))
        return std::nullopt;
    return m_tokens.value(token);
}

// Builds the login answer. An account without a vendor sends an explicit null for vendorId, so the
// key is present either way.
Json FakeLabelService::userJson(const Account& account, const QString& token) const
{
    return Json{{"username", text(account.username)},
                {"nickname", nullptr},
                {"headimgurl", nullptr},
                {"openId", nullptr},
                {"token", text(token)},
                {"vendorId", account.vendorId ? Json(text(*account.vendorId)) : Json(nullptr)},
                {"role", Json{{"roleId", text(account.roleId)}, {"roleName", "user"}, {"display", true}}}};
}

// Turns the parameters of an upload or share request into the record that later listings return.
// Missing or non-numeric sizes become 0, as toInt() answers on failure, and the url is passed on
// as the client gave it.
Json FakeLabelService::netTemplate(const FakeRequest& request, const QString& id, int group, int type) const
{
    return Json{{"id", text(id)},
                {"group", group},
                {"type", type},
                {"typeName", nullptr},
                {"name", text(request.param(QStringLiteral("name")))},
                {"thumbnail", text(request.param(QStringLiteral("thumbnail")))},
                {"url", text(request.param(QStringLiteral("templateUrl")))},
                {"fileSize", 0},
                {"description", nullptr},
                {"tags", nullptr},
                {"createTime", QDateTime::currentMSecsSinceEpoch()},
                {"createTimeDisplay", "today"},
                {"width", request.param(QStringLiteral("width")).toInt()},
                {"height", request.param(QStringLiteral("height")).toInt()},
                {"colNum", request.param(QStringLiteral("colNum")).toInt()}};
}

bool FakeLabelService::isAdministrator(const QString& username) const
{
    // The role is read from the account on each call and is not tied to the token.
    return m_accounts.value(username).roleId == QLatin1String(kAdminRoleId);
}

Json FakeLabelService::feedbackJson(const Feedback& entry) const
{
    // Works on a copy of the report, so the ids and counters added for the listing never enter the
    // stored one. The messages are left out; listAllMessage delivers those.
    Json json = entry.report;
    json["feedbackId"] = entry.id;
    json["userId"] = text(entry.username);
    json["askCount"] = entry.askCount;
    json["replyCount"] = entry.replyCount;
    return json;
}

FakeReply
FakeLabelService::answerFeedback(const QString& api, const FakeRequest& request, const QString& user)
{
    // A missing or unreadable feedbackId becomes 0. The pointer found below aims into m_feedback,
    // so it must not be used after an entry is added to or removed from that list.
    const qint64 id = request.param(QStringLiteral("feedbackId")).toLongLong();
    Feedback* found = nullptr;
    for (Feedback& entry : m_feedback) {
        if (entry.id == id)
            found = &entry;
    }
    // A report is the business of the user who sent it and of the administrators.
    if (found != nullptr && found->username != user && !isAdministrator(user))
        return refused(1030, "not your report");
    // Comes before the check for a missing report because this call searches by messageId through
    // all reports. The add, list and unread-count calls also stand above that check, since they
    // need no feedbackId.
    if (api == u"feedback/retractMessage")
        return retractFeedbackMessage(request, user);
    if (api == u"feedback/add") {
        const Json body = request.json();
        if (!body.is_object())
            return refused(1031, "unreadable report");
        // The Json defaults let content and contact be of any type or absent without an exception,
        // where a string default would throw on null. The report itself counts as the first unread
        // question, hence askCount 1.
        Feedback entry;
        entry.id = ++m_next;
        entry.username = user;
        entry.report = Json{{"content", body.value("content", Json(nullptr))},
                            {"pics", body.value("pics", Json::array())},
                            {"contact", body.value("contact", Json(nullptr))},
                            {"platform", "desktop"},
                            {"createTime", QDateTime::currentMSecsSinceEpoch()},
                            {"updateTime", QDateTime::currentMSecsSinceEpoch()}};
        entry.askCount = 1;
        m_feedback.prepend(entry);
        return FakeReply::envelope(nullptr);
    }
    if (api == u"feedback/listHistory" || api == u"feedback/listAll") {
        const bool all = api == u"feedback/listAll";
        if (all && !isAdministrator(user))
            return refused(1032, "administrators only");
        QList<Json> listed;
        // m_feedback is kept newest first by prepending, so the listing needs no sorting, and
        // paging is applied only after the entries of other users have been filtered out.
        for (const Feedback& entry : m_feedback) {
            if (all || entry.username == user)
                listed << feedbackJson(entry);
        }
        return FakeReply::envelope(array(feedbackPage(listed, request)));
    }
    if (api == u"feedback/getUnreadMessageCount") {
        Json list = Json::array();
        for (const Feedback& entry : m_feedback) {
            if (entry.username == user && entry.replyCount > 0)
                list.push_back(Json{{"feedbackId", entry.id},
                                    {"replyCount", entry.replyCount},
                                    {"updateTime", entry.report.value("updateTime", 0)}});
        }
        return FakeReply::envelope(list);
    }
    if (found == nullptr)
        return refused(1033, "no such report");
    if (api == u"feedback/listAllMessage")
        return FakeReply::envelope(array(found->messages));
    if (api == u"feedback/replyMessage") {
        // An administrator who does not ask for roleType 1 writes as an ordinary user, and a user
        // who asks for it gets role 0. Role 1 raises replyCount, the answers waiting for the user;
        // role 0 raises askCount, the questions waiting for the administrators.
        const int role = isAdministrator(user) && request.param(QStringLiteral("roleType")) == u"1" ? 1 : 0;
        found->messages.append(Json{{"feedbackId", found->id},
                                    {"roleType", role},
                                    {"content", text(request.param(QStringLiteral("content")))},
                                    {"type", request.param(QStringLiteral("type")).toInt()},
                                    {"createTime", QDateTime::currentMSecsSinceEpoch()},
                                    {"id", ++m_next}});
        ++(role == 1 ? found->replyCount : found->askCount);
        return FakeReply::envelope(nullptr);
    }
    if (api == u"feedback/setMessageRead") {
        // Each side clears the counter of what the other side wrote. An administrator who reads
        // another user's report without roleType 1 clears neither, and the call still succeeds.
        if (request.param(QStringLiteral("roleType")) == u"1" && isAdministrator(user))
            found->askCount = 0;
        else if (found->username == user)
            found->replyCount = 0;
        return FakeReply::envelope(nullptr);
    }
    if (api == u"feedback/delete")
        return deleteFeedback(found->id, user);
    return refused(1039, "unknown feedback request");
}

QList<FakeLabelService::Json> FakeLabelService::feedbackPage(const QList<Json>& listed,
                                                             const FakeRequest& request)
{
    // Without a page size the whole list is one page, as the user's first request asks for it.
    const QString size = request.param(QStringLiteral("pageSize"));
    // Any page after the first is empty here, so a client that keeps asking for the next page
    // comes to an end.
    if (size.isEmpty())
        return request.param(QStringLiteral("pageIndex")).toInt() == 0 ? listed : QList<Json>{};
    // A size below 1 is raised to 1 and a negative index to 0. With pageSize 10 and pageIndex 2
    // the page starts at entry 20; past the end mid() returns an empty list. The product is formed
    // as qsizetype so that large values do not overflow int.
    const int pageSize = qMax(1, size.toInt());
    const int pageIndex = qMax(0, request.param(QStringLiteral("pageIndex")).toInt());
    return listed.mid(qsizetype(pageIndex) * pageSize, pageSize);
}

FakeReply FakeLabelService::deleteFeedback(qint64 id, const QString& user)
{
    if (!isAdministrator(user))
        return refused(1032, "administrators only");
    // Takes an id instead of a reference to the entry, as removing it would leave such a reference
    // dangling.
    m_feedback.removeIf([id](const Feedback& entry) { return entry.id == id; });
    return FakeReply::envelope(nullptr);
}

FakeReply FakeLabelService::retractFeedbackMessage(const FakeRequest& request, const QString& user)
{
    if (!isAdministrator(user))
        return refused(1032, "administrators only");
    const qint64 messageId = request.param(QStringLiteral("messageId")).toLongLong();
    for (Feedback& entry : m_feedback) {
        for (qsizetype i = 0; i < entry.messages.size(); ++i) {
            const Json& message = entry.messages.at(i);
            if (message.value("id", qint64(0)) != messageId)
                continue;
            if (message.value("roleType", 0) != 1)
                return refused(1035, "only an administrator's answer can be retracted");
            // Answers the user has read, or older than five minutes, stay.
            const qsizetype unreadFrom = entry.messages.size() - entry.replyCount;
            if (i < unreadFrom
                || QDateTime::currentMSecsSinceEpoch() - message.value("createTime", qint64(0)) >= 300'000)
                return refused(1036, "too late to retract");
            entry.messages.removeAt(i);
            --entry.replyCount;
            return FakeReply::envelope(nullptr);
        }
    }
    return refused(1034, "no such message");
}

// Seeds a report directly, with no token or account needed. The caller sets the creation time,
// which the API call takes from the clock, and gets the id to use as feedbackId.
qint64 FakeLabelService::addFeedback(const QString& username, const QString& content, qint64 createTime)
{
    Feedback entry;
    entry.id = ++m_next;
    entry.username = username;
    entry.report = Json{{"content", text(content)},
                        {"pics", Json::array()},
                        {"contact", text(username)},
                        {"platform", "desktop"},
                        {"createTime", createTime},
                        {"updateTime", createTime}};
    entry.askCount = 1;
    // Newest first, as the service lists them.
    m_feedback.prepend(entry);
    return entry.id;
}

void FakeLabelService::acceptToken(const QString& token, const QString& username)
{
    // Makes a token valid without a login, for instance one that a client already has stored. The
    // account is not checked here, so one has to be added for calls that read its role or vendor.
    m_tokens.insert(token, username);
}

FakeReply FakeLabelService::answer(const FakeRequest& request)
{
    // The feed and the template files are served before any look at the token, so they answer the
    // same whether or not the client is signed in.
    if (request.path == u"/feed/appcast.xml") {
        FakeReply reply = FakeReply::text(200, "OK", m_feed);
        reply.contentType = "application/xml";
        return reply;
    }
    if (m_files.contains(request.path))
        return FakeReply::text(200, "OK", m_files.value(request.path));
    if (!request.path.startsWith(u"/label/"))
        return FakeReply::text(404, "Not Found", "no such path");
    // The one path published with a leading slash arrives with two.
    QString api = request.path.mid(7);
    while (api.startsWith(QLatin1Char('/')))
        api.remove(0, 1);
    const auto param = [&request](const char* name) { return request.param(QString::fromLatin1(name)); };
    const std::optional<QString> user = signedIn(request);
    // A request that carries a token the service no longer honours.
    if (request.hasHeader("token") && !user)
        return refused(999, "token invalid");

    if (api == u"appUser/sendVerifyCode" || api == u"appUser/sendMailVerifyCode") {
        // Yields six digits from 246800 to 246899: with m_next going from 6 to 7 the code is
        // "246807". It is stored under the user name exactly as sent, without Base64 decoding,
        // whereas register decodes its user name before looking the code up.
        const QString code = QStringLiteral("%1").arg(246800 + (++m_next % 100), 6, 10, QLatin1Char('0'));
        m_codes.insert(param("username"), code);
        return FakeReply::envelope(nullptr);
    }
    if (api == u"appUser/register") {
        const QString username = fromBase64(param("username"));
        if (m_accounts.contains(username))
            return refused(1001, "account exists");
        // The test for an empty code keeps a request without verifyCode from matching an account
        // that was never sent one. A wrong attempt leaves the code in place; a successful
        // registration uses it up.
        if (m_codes.value(username).isEmpty() || m_codes.value(username) != param("verifyCode"))
            return refused(1002, "wrong verification code");
        m_codes.remove(username);
        addAccount({username, fromBase64(param("password")), QString::fromLatin1(kOrdinaryRoleId), {}});
        return FakeReply::envelope(nullptr);
    }
    if (api == u"appUser/loginByUser") {
        const QString username = fromBase64(param("username"));
        const auto found = m_accounts.constFind(username);
        if (found == m_accounts.cend() || found->password != fromBase64(param("password")))
            return refused(1003, "wrong account or password");
        // The counter makes a fresh token for each login, and earlier tokens of the same user stay
        // valid beside it.
        const QString token =
                QStringLiteral("tok-%1-%2")
                        .arg(++m_next)
                        .arg(QString::fromLatin1(
                                QCryptographicHash::hash(username.toUtf8(), QCryptographicHash::Md5)
                                        .toHex()));
        m_tokens.insert(token, username);
        return FakeReply::envelope(userJson(*found, token));
    }

    if (api == u"personal/uploadTemplate") {
        if (!user)
            return refused(1010, "sign in first");
        m_private[*user].prepend(netTemplate(request, QStringLiteral("p-%1").arg(++m_next), 0, 0));
        return FakeReply::envelope(nullptr);
    }
    if (api == u"personal/getTemplatesByGroup") {
        if (!user)
            return refused(1010, "sign in first");
        return FakeReply::envelope(array(m_private.value(*user)));
    }
    if (api == u"shareCode/createShareCode") {
        if (!user)
            return refused(1010, "sign in first");
        // The counter is raised once and used twice: at 12 the code is the hash of "12" followed
        // by the user name, and the stored template gets the id "s-12".
        QString code =
                QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(++m_next) + user->toUtf8(),
                                                             QCryptographicHash::Md5)
                                            .toHex());
        m_shared.insert(code, netTemplate(request, QStringLiteral("s-%1").arg(m_next), 0, 0));
        return FakeReply::envelope(text(code));
    }
    if (api == u"shareCode/getTemplateByShareCode") {
        const auto found = m_shared.constFind(param("shareCode"));
        if (found == m_shared.cend())
            return refused(1020, "no such share code");
        return FakeReply::envelope(*found);
    }
    if (api.startsWith(u"feedback/")) {
        if (!user)
            return refused(1010, "sign in first");
        return answerFeedback(api, request, *user);
    }
    if (api == u"template/industry/v1/groups")
        return FakeReply::envelope(array(m_groups));
    if (api == u"template/industry/v1/listTemplateByType") {
        return FakeReply::envelope(array(m_public.value(param("group") + QLatin1Char('/') + param("type"))));
    }
    if (api.startsWith(u"vendor/") || api == u"printerSerial/listAll")
        return answerVendor(api, request, user.value_or(QString()));
    // API names that no branch knows get a success with null data, not an error.
    return FakeReply::envelope(nullptr);
}

// Returns -1 for an unknown vendor, which callers test before using the index. Entries of vendors
// must be objects whose vendorId, if present, is a string, because value() throws on other types.
int FakeLabelService::vendorIndex(const QString& vendorId) const
{
    for (int i = 0; i < vendors.size(); ++i) {
        if (vendors.at(i).value("vendorId", "") == text(vendorId))
            return i;
    }
    return -1;
}

// Returns a copy of the stored configuration, or a minimal one made from the vendor's own record.
// Changes must be put back into appConfigs. An id without a stored configuration has to exist in
// vendors, since the index is used unchecked.
Json FakeLabelService::appConfig(const QString& vendorId) const
{
    if (appConfigs.contains(vendorId))
        return appConfigs.value(vendorId);
    const Json& owner = vendors.at(vendorIndex(vendorId));
    return Json{{"vendorId", text(vendorId)},
                {"name", owner.value("name", Json(nullptr))},
                {"region", owner.value("region", Json(nullptr))}};
}

FakeReply FakeLabelService::storeNavImages(const Json& batch)
{
    if (!batch.is_object())
        return refused(1043, "unreadable picture list");
    const QString vendorId = QString::fromStdString(batch.value("vendorId", ""));
    const int type = batch.value("type", -1);
    const Json items = batch.value("items", Json(nullptr));
    if (vendorIndex(vendorId) < 0 || type < 0 || type > 4 || !items.is_array())
        return refused(1043, "unreadable picture list");
    // The whole batch is checked before anything is written, so a refused one leaves the stored
    // pictures as they were.
    for (const Json& item : items) {
        if (!item.is_object() || item.value("type", -1) != type)
            return refused(1043, "unreadable picture list");
    }
    // The list replaces the vendor's pictures of its type and no other.
    const auto replace = [&](Json& record, const char* key) {
        Json kept = Json::array();
        for (const Json& entry : record.value(key, Json::array())) {
            if (!entry.is_object() || entry.value("type", -1) != type)
                kept.push_back(entry);
        }
        for (const Json& item : items)
            kept.push_back(item);
        record[key] = kept;
    };
    // Type 4 belongs to the desktop configuration, of which there is just one, so the batch has to
    // name the vendor that pConfig belongs to.
    if (type == 4) {
        if (pConfig.value("vendorId", "") != text(vendorId))
            return refused(1043, "no desktop configuration");
        replace(pConfig, "banner");
        return FakeReply::envelope(nullptr);
    }
    Json record = appConfig(vendorId);
    replace(record, type == 0 ? "splash" : type == 2 ? "splashHD" : "banner");
    appConfigs.insert(vendorId, record);
    return FakeReply::envelope(nullptr);
}

FakeReply FakeLabelService::answerVendor(const QString& api, const FakeRequest& request, const QString& user)
{
    // Each entry in m_failNext makes one call fail and is then used up; a name listed twice fails
    // twice. It is checked first, so the failure comes before any sign-in or role check.
    if (m_failNext.removeOne(api))
        return refused(500, "internal error");
    const QString vendorId = request.param(QStringLiteral("vendorId"));
    // The order of the checks sets the rights: the desktop configuration is open to anyone,
    // getAdminVendorId needs a vendor administrator, and what follows needs an administrator. A
    // new call gets its protection from where it is placed.
    if (api == u"vendor/getPConfig")
        return FakeReply::envelope(pConfig);
    if (user.isEmpty())
        return refused(1010, "sign in first");
    if (api == u"vendor/getAdminVendorId") {
        const Account owner = m_accounts.value(user);
        if (owner.roleId != QLatin1String(kVendorAdminRoleId))
            return refused(1040, "vendor administrators only");
        return FakeReply::envelope(owner.vendorId ? Json(text(*owner.vendorId)) : Json(nullptr));
    }
    if (!isAdministrator(user))
        return refused(1040, "administrators only");
    if (api == u"printerSerial/listAll")
        return FakeReply::envelope(printerModels);
    if (api == u"vendor/list")
        return FakeReply::envelope(array(vendors));
    if (api == u"vendor/listUncheckedModifyRequestCount")
        return FakeReply::envelope(Json::object());
    if (api == u"vendor/getPConfigById") {
        if (vendorIndex(vendorId) < 0)
            return refused(1041, "no such vendor");
        // A vendor without a desktop configuration answers none.
        return FakeReply::envelope(pConfig.value("vendorId", "") == text(vendorId) ? pConfig : Json(nullptr));
    }
    if (api == u"vendor/getConfigById") {
        if (vendorIndex(vendorId) < 0)
            return refused(1041, "no such vendor");
        return FakeReply::envelope(appConfig(vendorId));
    }
    const Json body = request.json();
    // The type is tested before the string is read, because value() with a string default throws
    // when the key holds null. A body that is no object, or has no string vendorId, gives an empty
    // bodyVendor.
    const QString bodyVendor = body.is_object() && body.value("vendorId", Json(nullptr)).is_string()
                                       ? QString::fromStdString(body.value("vendorId", ""))
                                       : QString();
    if (api == u"vendor/setPConfig") {
        if (bodyVendor.isEmpty() || pConfig.value("vendorId", "") != text(bodyVendor))
            return refused(1041, "no such vendor");
        // The body replaces the configuration as a whole, so fields it leaves out are gone. Its
        // vendorId must match the current one, which means this call cannot move the configuration
        // to another vendor.
        pConfig = body;
        return FakeReply::envelope(nullptr);
    }
    if (api == u"vendor/setConfig") {
        if (vendorIndex(bodyVendor) < 0)
            return refused(1041, "no such vendor");
        // The picture lists are kept by their own request; the record brings the rest.
        Json record = appConfig(bodyVendor);
        for (const auto& [key, value] : body.items()) {
            if (key != "banners" && key != "splash" && key != "splashHD" && key != "version")
                record[key] = value;
        }
        appConfigs.insert(bodyVendor, record);
        return FakeReply::envelope(nullptr);
    }
    if (api == u"vendor/batchEditNavImages")
        return storeNavImages(body);
    if (api == u"vendor/add") {
        if (!body.is_object() || body.value("name", "").empty())
            return refused(1042, "a vendor needs a name");
        if (!bodyVendor.isEmpty())
            return refused(1042, "a new vendor has no id yet");
        Json added = body;
        added["vendorId"] = text(QStringLiteral("v-%1").arg(++m_next + 1));
        added["isActive"] = true;
        added["isLock"] = false;
        vendors.append(added);
        return FakeReply::envelope(nullptr);
    }
    if (api == u"vendor/edit") {
        const int index = vendorIndex(bodyVendor);
        if (index < 0)
            return refused(1041, "no such vendor");
        if (body.value("name", "").empty())
            return refused(1042, "a vendor needs a name");
        // Replaces the record instead of merging, so a client has to send back the fields it wants
        // to keep, including isActive and isLock.
        vendors[index] = body;
        return FakeReply::envelope(nullptr);
    }
    if (api == u"vendor/remove") {
        const int index = vendorIndex(vendorId);
        if (index < 0)
            return refused(1041, "no such vendor");
        vendors.removeAt(index);
        // Drops the stored configuration along with the vendor, so getConfigById has nothing left
        // over for that id.
        appConfigs.remove(vendorId);
        return FakeReply::envelope(nullptr);
    }
    return refused(1049, "unknown vendor request");
}

} // namespace orv
