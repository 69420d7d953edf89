/*
 * Keeps the current user in CloudSession in step with the remembered login in SpUtils through
 * sign-in, sign-out and start-up. Sign-in and sign-out raise m_generation before they touch the
 * session; asynchronous answers compare the number they captured with the current one, so an
 * answer for an earlier login changes no user. The start-up path only captures the number, which
 * lets a sign-in made while it waits win over the stored login. Signals go out after the session
 * has changed, so a listener that reads the user or role sees the new state.
 */
#include "cloud/login_manager.h"

#include "base/async.h"
#include "base/json_read.h"
#include "base/log.h"
#include "cloud/cloud_session.h"
#include "cloud/role.h"
#include "cloud/sp_utils_user.h"
#include "cloud/vendor_request.h"
#include "store/sp_utils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>

namespace orv {

namespace {

/// The vendor id of an answer: text, or none for null; absent when the payload is neither.
std::optional<std::optional<QString>> vendorIdOf(const nlohmann::ordered_json& data)
{
    // The type is spelled out because a bare nullopt would empty the outer optional and turn "no
    // vendor" into an unusable answer.
    if (data.is_null())
        return std::optional<QString>();
    if (data.is_string())
        return std::optional<QString>(JsonRead::toQString(data.get<std::string>()));
    return std::nullopt;
}

} // namespace

// The application object is the parent and deletes the manager; the QPointer in instance() then
// reads as null instead of dangling.
LoginManager::LoginManager()
    : QObject(QCoreApplication::instance())
{}

LoginManager& LoginManager::instance()
{
    static QPointer<LoginManager> manager;
    if (!manager)
        manager = new LoginManager;
    return *manager;
}

const std::optional<UserModel>& LoginManager::userInfo() const
{
    return CloudSession::instance().user();
}

QString LoginManager::roleId() const
{
    return CloudSession::instance().roleId();
}

QFuture<void> LoginManager::login(UserModel user)
{
    // Raised first, so answers still under way for the previous login no longer match. If it was
    // 4, this login captures 5; a logout makes it 6, and the vendor answer for 5 is ignored.
    const quint64 generation = ++m_generation;
    CloudSession::instance().setUser(user);
    QFuture<void> remembered;
    // The role is asked of the session, so setUser has to come before this test.
    if (CloudSession::instance().roleId() == QLatin1String(kVendorAdminRoleId)) {
        remembered = VendorRequest::getAdminVendorId(
                             [this, generation, user](const nlohmann::ordered_json& data) mutable {
                                 const auto vendorId = vendorIdOf(data);
                                 // Without a usable vendor id nothing is saved: the administrator
                                 // is current for this run, but this login is not stored.
                                 if (!vendorId)
                                     return false;
                                 // A sign-out or another sign-in since: this answer belongs to a login that
                                 // is gone.
                                 if (generation != m_generation)
                                     return true;
                                 // Two copies need the id: the captured user is the one saved, the
                                 // session's record is the one userInfo() shows.
                                 user.vendorId = *vendorId;
                                 CloudSession::instance().setVendorId(*vendorId);
                                 (void)SpUtils::saveUserInfo(user);
                                 emit userChanged();
                                 return true;
                             },
                             {})
                             .then(Async::reported([](const HttpResponse&) {}));
    } else {
        remembered = SpUtils::saveUserInfo(user).then(Async::reported([](const Status&) {}));
    }
    // Does not wait for the save or the vendor id; a vendor id that arrives is announced by
    // userChanged.
    emit loginChanged();
    return remembered;
}

void LoginManager::logout()
{
    // Makes a pending vendor answer or a running restore stale, so neither can bring the user
    // back.
    ++m_generation;
    CloudSession::instance().setUser(std::nullopt);
    SpUtils::logoutUserInfo();
    emit loginChanged();
}

QFuture<void> LoginManager::restore(VendorCheck check)
{
    if (!check) {
        check = [](std::function<void(std::optional<QString>)> answered, std::function<void()> done) {
            (void)VendorRequest::getAdminVendorId(
                    [answered = std::move(answered)](const nlohmann::ordered_json& data) {
                        const auto vendorId = vendorIdOf(data);
                        if (!vendorId)
                            return false;
                        answered(*vendorId);
                        return true;
                    },
                    {})
                    .then(QCoreApplication::instance(),
                          Async::reported([done = std::move(done)](const HttpResponse&) { done(); }));
        };
    }
    // Only read here: raising it would make the vendor answer of a login already under way look
    // stale.
    const quint64 generation = m_generation;
    // Shared because std::function needs captures that can be copied, and a QPromise can only be
    // moved.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    (void)SpUtils::getUserInfo().then(
            this,
            Async::reported([this, generation, done, check = std::move(check)](
                                    const std::optional<UserModel>& stored) {
                // Set ahead of the generation check, so the flag is restored even when the stored
                // login is passed over.
                CloudSession::instance().setHaveFeedbackMsg(SpUtils::getHaveFeedbackMsg());
                // Someone signed in or out while the keyring answered: that state wins.
                if (generation != m_generation) {
                    done->finish();
                    return;
                }
                // With nothing stored this leaves the session without a user; userRestored is
                // still sent, loginChanged is not.
                CloudSession::instance().setUser(stored);
                emit userRestored();
                // Every page that follows sign-ins hears of the restored login as of one.
                if (stored)
                    emit loginChanged();
                // Only a vendor administrator's login depends on its vendor; the service answers this
                // question for administrators only.
                if (!stored || CloudSession::instance().roleId() != QLatin1String(kVendorAdminRoleId)) {
                    done->finish();
                    return;
                }
                // The check may answer after the manager is gone, so its callback holds a guarded
                // pointer.
                const QPointer<LoginManager> self(this);
                check(
                        [self, generation, storedVendor = stored->vendorId](
                                const std::optional<QString>& vendorId) {
                            // Two absent ids count as equal and keep the login; a stored "A"
                            // against an answer of none differs and drops it.
                            if (!self || generation != self->m_generation || vendorId == storedVendor)
                                return;
                            jLog("restored login dropped: its vendor changed");
                            CloudSession::instance().setUser(std::nullopt);
                            SpUtils::logoutUserInfo();
                            emit self->userRestored();
                            emit self->loginChanged();
                        },
                        [done] { done->finish(); });
            }));
    return done->future();
}

} // namespace orv
