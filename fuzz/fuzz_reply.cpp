// Replies of the label service and the upload-token service: the first byte picks what the program asked
// for, the rest is the reply body. It goes through the envelope into the record readers as the pages'
// requests take it, and each record read is written back and read again.
#include "cloud/country.h"
#include "cloud/feedback_entity.h"
#include "cloud/list_group_entity.h"
#include "cloud/machine_model.h"
#include "cloud/material_list_entity.h"
#include "cloud/net_template.h"
#include "cloud/qiniu_token.h"
#include "cloud/reply_envelope.h"
#include "cloud/request_callbacks.h"
#include "cloud/share_code_manager.h"
#include "cloud/user_model.h"
#include "cloud/vendor_config.h"
#include "cloud/vendor_model.h"
#include "cloud/vendor_p_config.h"
#include "feedback/feedback_image_span_builder.h"
#include "fuzz_support.h"
#include "model/template_set.h"
#include "provider/vendor_rules.h"

#include <string_view>

using namespace orv;

namespace {

using Json = nlohmann::ordered_json;

// Runs reply bodies through parsing, envelope and record readers without a network. The body is
// wrapped as a reply with status 200, and the first byte chooses the branch that names the record
// type. Most branches put a callback behind ReplyEnvelope::unpack, whose errors end in noError and
// are ignored, because a refused reply is an ordinary outcome. The upload-token branch reads the
// reply data directly.
void noError(int, const QString&) {}

// What the client hands on: JSON as JSON, any other body as a text.
HttpResponse response(std::string_view body)
{
    HttpResponse result;
    result.statusCode = 200;
    // An empty body leaves data as HttpResponse sets it up, so it differs from a body that failed
    // to parse, which arrives as a JSON string.
    if (!body.empty()) {
        auto parsed = JsonRead::parse(body);
        result.data = parsed.ok() ? std::move(parsed).value() : Json(std::string(body));
    }
    return result;
}

// Feeds what toJson wrote back to the reader of the same type. The result is dropped, so a value
// that changes on the way is not noticed; the point is that both steps survive.
template <typename T>
void again(const T& record)
{
    (void)CloudJson::readRecord<T>(record.toJson());
}

// The callback holds more by reference, so it has to run before this function returns. An empty
// more, the default, is skipped after the round trip.
template <typename T>
void readRecord(const HttpResponse& reply, const std::function<void(const T&)>& more = {})
{
    ReplyEnvelope::unpack(reply,
                          RequestCallbacks::record<T>([&more](T record) {
                              again(record);
                              if (more)
                                  more(record);
                          }),
                          noError);
}

// The list form of readRecord: every record makes its own round trip before more sees it, and an
// empty list does nothing.
template <typename T>
void readList(const HttpResponse& reply, const std::function<void(const T&)>& more = {})
{
    ReplyEnvelope::unpack(reply,
                          RequestCallbacks::list<T>([&more](std::vector<T> records) {
                              for (const T& record : records) {
                                  again(record);
                                  if (more)
                                      more(record);
                              }
                          }),
                          noError);
}

// A feedback text as its thread shows it: picture tags become inline pictures.
void showText(const std::optional<QString>& text, std::optional<qint64> time)
{
    // A missing text skips the builder, but the time is formatted even when it is absent.
    if (text)
        (void)FeedbackImageSpanBuilder::build(*text);
    (void)FeedbackEntity::getTimeString(time);
}

// For payloads that have their own parser instead of a record reader; there is no round trip on
// this path.
void raw(const HttpResponse& reply, const std::function<void(const Json&)>& take)
{
    ReplyEnvelope::unpack(reply, RequestCallbacks::raw(take), noError);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // A one-byte input gives an empty view, which response accepts.
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const HttpResponse reply = response(body);
    (void)HttpManager::replyText(reply.data);
    // Remainders 0 to 15 have their own case and 16 falls to default, so a first byte of 33 also
    // reaches the upload token.
    switch (data[0] % 17) {
    case 0:
        readRecord<UserModel>(reply);
        break;
    case 1:
        readList<NetTemplate>(reply);
        break;
    case 2:
        readRecord<NetTemplate>(reply);
        break;
    case 3:
        readList<ListGroupEntity>(reply);
        break;
    case 4:
        readRecord<MaterialListEntity>(reply);
        break;
    case 5:
        raw(reply, [](const Json& payload) { (void)ShareCodeManager::codeFromReply(payload); });
        break;
    case 6:
        readList<FeedbackEntity>(
                reply, [](const FeedbackEntity& report) { showText(report.content, report.createTime); });
        break;
    case 7:
        readList<FeedbackReplyEntity>(reply, [](const FeedbackReplyEntity& message) {
            showText(message.content, message.createTime);
        });
        break;
    case 8:
        readList<UnreadMessageEntity>(reply);
        break;
    case 9:
        readList<VendorModel>(reply);
        break;
    case 10:
        readRecord<VendorModel>(reply);
        break;
    case 11:
        readRecord<VendorConfig>(reply, [](const VendorConfig& config) {
            if (config.allPTSupports)
                (void)VendorRules::matchPrinters(*config.allPTSupports, {});
        });
        break;
    case 12:
        // The record may be absent here, so the round trip depends on a config being present.
        ReplyEnvelope::unpack(
                reply,
                RequestCallbacks::optionalRecord<VendorPConfig>([](std::optional<VendorPConfig> config) {
                    if (config)
                        again(*config);
                }),
                noError);
        break;
    case 13:
        readList<MachineModel>(reply);
        break;
    case 14:
        raw(reply, [](const Json& payload) {
            // readCountries takes bytes, so the parsed payload is serialised again first.
            std::vector<Country> countries =
                    VendorRules::readCountries(QByteArray::fromStdString(payload.dump()));
            VendorRules::sortCountries(countries);
        });
        break;
    case 15:
        raw(reply, [](const Json& payload) { (void)TemplateSet::fromNet(1, payload); });
        break;
    default: {
        // The upload-token service answers without the envelope: {"LIST":[{"TOKEN":…,"EXPIRES":…}]}.
        const Json& object = reply.data;
        // The order matters: indexing a const object by a missing key, or calling front on an
        // empty array, is undefined in nlohmann's library, so each test guards the next.
        if (!object.is_object() || !object.contains("LIST") || !object["LIST"].is_array()
            || object["LIST"].empty())
            break;
        std::optional<QiNiuToken> token = QiNiuToken::fromJson(object["LIST"].front());
        if (!token)
            break;
        // A constant, so the arrival does not depend on when an input is run. It is set before
        // isValid is asked.
        token->setArrival(1700000000000);
        (void)token->isValid();
        if (token->TOKEN)
            (void)PutPolicy::fromToken(*token->TOKEN);
        break;
    }
    }
    return 0;
}
