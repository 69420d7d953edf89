#pragma once

#include "cloud/http_manager.h"
#include "cloud/user_model.h"

#include <functional>

/// Account requests: sign-in by password or code, registration, password reset, verification codes. Every
/// request is a POST with query parameters, as the service expects; the client keeps queries out of its log.
namespace orv::UserRequest {

using Json = nlohmann::ordered_json;
using OnError = HttpManager::OnError;
using OnUser = std::function<void(UserModel)>;
using OnRaw = std::function<void(const Json& data)>;

/// Code types of the verification-code requests.
inline constexpr auto kCodeForLogin = "0";
inline constexpr auto kCodeForRegister = "1";
inline constexpr auto kCodeForReset = "2";

/// The values go out as given (the sign-in page sends them Base64-encoded).
QFuture<HttpResponse>
loginByUser(const QString& username, const QString& password, OnUser onSuccess, OnError onError);
QFuture<HttpResponse>
loginBySms(const QString& username, const QString& verifyCode, OnUser onSuccess, OnError onError);
/// Registration ("register" is a C++ keyword).
QFuture<HttpResponse> registerAccount(const QString& username,
                                      const QString& password,
                                      const QString& verifyCode,
                                      OnRaw onSuccess,
                                      OnError onError);
QFuture<HttpResponse> resetPassword(const QString& username,
                                    const QString& password,
                                    const QString& verifyCode,
                                    OnRaw onSuccess,
                                    OnError onError);
QFuture<HttpResponse>
sendVerifyCode(const QString& phone, const QString& type, OnRaw onSuccess, OnError onError);
QFuture<HttpResponse>
sendMailVerifyCode(const QString& email, const QString& type, OnRaw onSuccess, OnError onError);

} // namespace orv::UserRequest
