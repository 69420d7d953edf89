#pragma once

#include "cloud/http_manager.h"

/// The label service's reply envelope {code, message, data}.
namespace orv::ReplyEnvelope {

/// Hands a reply to exactly one callback: the payload of codes 0, 921 and 923 to `onSuccess` (a payload it
/// cannot read to `onError` with −3 and the reply text), any other code or HTTP status to `onError`.
/// The expired-login code 999 calls neither and fires `TokenInvalidEvent`.
void unpack(const HttpResponse& response,
            const HttpManager::OnData& onSuccess,
            const HttpManager::OnError& onError);

} // namespace orv::ReplyEnvelope
