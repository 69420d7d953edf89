#include "cloud/reply_envelope.h"

#include "base/event_bus.h"
#include "cloud/cloud_events.h"

namespace orv::ReplyEnvelope {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kNoReply = -3;
// A login the service no longer honours.
constexpr int kTokenInvalidCode = 999;

} // namespace

void unpack(const HttpResponse& response,
            const HttpManager::OnData& onSuccess,
            const HttpManager::OnError& onError)
{
    const auto error = [&onError](int code, const QString& message) {
        if (onError)
            onError(code, message);
    };
    if (response.statusCode != 200) {
        error(response.statusCode, response.statusMessage);
        return;
    }
    const Json& body = response.data;
    const auto unreadable = [&] {
        error(kNoReply, QStringLiteral("error，") + HttpManager::replyText(body));
    };
    if (!body.is_object()) {
        unreadable();
        return;
    }
    const auto code = body.find("code");
    if (code == body.end() || code->is_null()) {
        error(kNoReply, QStringLiteral("没有返回数据，") + HttpManager::replyText(body));
        return;
    }
    if (!code->is_number_integer()) {
        unreadable();
        return;
    }
    const qint64 value = code->get<qint64>();
    if (value == 0 || value == 921 || value == 923) {
        const auto data = body.find("data");
        const Json payload = data == body.end() ? Json(nullptr) : *data;
        bool read = true;
        try {
            read = !onSuccess || onSuccess(payload);
        } catch (const std::exception&) {
            read = false;
        }
        if (!read)
            unreadable();
        return;
    }
    if (value == kTokenInvalidCode) {
        EventBusExt::getDefault().fire(TokenInvalidEvent{});
        // The main window signs the user out and says why; the page that asked still hears that its request
        // ended, so whatever it holds for the answer (a busy button, a loading view) is released. The message
        // is empty so that a page's toast does not repeat the main window's alert.
        error(kTokenInvalidCode, QString());
        return;
    }
    const auto message = body.find("message");
    const QString text = message == body.end() || message->is_null() ? QStringLiteral("null")
                                                                     : HttpManager::replyText(*message);
    error(int(value), QStringLiteral("error:") + text);
}

} // namespace orv::ReplyEnvelope
