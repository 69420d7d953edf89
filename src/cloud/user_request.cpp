/*
 * Sends the account requests: sign-in, registration, password reset and verification codes. Each
 * function packs its arguments into a JSON object, wraps the success callback to suit the reply,
 * and passes both with a path to postQuery, which posts them through HttpManager. The two sign-in
 * calls deliver a UserModel, the others the raw reply. No state is kept here, so storing the
 * signed-in user is up to the caller.
 */
#include "cloud/user_request.h"

#include "cloud/request_callbacks.h"

namespace orv::UserRequest {

namespace {

using JsonRead::toStd;

// The common exit of all requests here. The callbacks are moved on, and the future belongs to the
// same request they report on.
QFuture<HttpResponse>
postQuery(const QString& path, const Json& params, HttpManager::OnData onData, OnError onError)
{
    return HttpManager::getInstance().post(path, params, std::move(onData), std::move(onError));
}

} // namespace

// The record adapter turns the reply into a UserModel before onSuccess sees it.
QFuture<HttpResponse>
loginByUser(const QString& username, const QString& password, OnUser onSuccess, OnError onError)
{
    return postQuery(QStringLiteral("appUser/loginByUser"),
                     Json{{"username", toStd(username)}, {"password", toStd(password)}},
                     RequestCallbacks::record<UserModel>(std::move(onSuccess)),
                     std::move(onError));
}

// Delivers the same record type as loginByUser, so one success handler can serve both; the code
// travels as "verifyCode" in place of a password.
QFuture<HttpResponse>
loginBySms(const QString& username, const QString& verifyCode, OnUser onSuccess, OnError onError)
{
    return postQuery(QStringLiteral("appUser/loginBySms"),
                     Json{{"username", toStd(username)}, {"verifyCode", toStd(verifyCode)}},
                     RequestCallbacks::record<UserModel>(std::move(onSuccess)),
                     std::move(onError));
}

// onSuccess gets the raw reply, not a UserModel as after a sign-in.
QFuture<HttpResponse> registerAccount(const QString& username,
                                      const QString& password,
                                      const QString& verifyCode,
                                      OnRaw onSuccess,
                                      OnError onError)
{
    return postQuery(QStringLiteral("appUser/register"),
                     Json{{"username", toStd(username)},
                          {"password", toStd(password)},
                          {"verifyCode", toStd(verifyCode)}},
                     RequestCallbacks::raw(std::move(onSuccess)),
                     std::move(onError));
}

// Sends the same three keys as registerAccount to another path. All three arguments are QString,
// so the compiler does not notice when password and verifyCode are swapped.
QFuture<HttpResponse> resetPassword(const QString& username,
                                    const QString& password,
                                    const QString& verifyCode,
                                    OnRaw onSuccess,
                                    OnError onError)
{
    return postQuery(QStringLiteral("appUser/resetPassword"),
                     Json{{"username", toStd(username)},
                          {"password", toStd(password)},
                          {"verifyCode", toStd(verifyCode)}},
                     RequestCallbacks::raw(std::move(onSuccess)),
                     std::move(onError));
}

// The phone number travels under "username", the key loginBySms also uses. The type is passed on
// unchecked, so its accepted values are a matter between caller and service.
QFuture<HttpResponse>
sendVerifyCode(const QString& phone, const QString& type, OnRaw onSuccess, OnError onError)
{
    return postQuery(QStringLiteral("appUser/sendVerifyCode"),
                     Json{{"username", toStd(phone)}, {"type", toStd(type)}},
                     RequestCallbacks::raw(std::move(onSuccess)),
                     std::move(onError));
}

// The mail address also goes under "username"; apart from the path, the request has the same shape
// as sendVerifyCode.
QFuture<HttpResponse>
sendMailVerifyCode(const QString& email, const QString& type, OnRaw onSuccess, OnError onError)
{
    // The leading slash is the service's path as published; the address gets two slashes after "label".
    return postQuery(QStringLiteral("/appUser/sendMailVerifyCode"),
                     Json{{"username", toStd(email)}, {"type", toStd(type)}},
                     RequestCallbacks::raw(std::move(onSuccess)),
                     std::move(onError));
}

} // namespace orv::UserRequest
