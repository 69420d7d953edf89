/*
 * Checks the cloud records for templates, groups and materials, and the requests that read and
 * write them. The record tests parse JSON text, write it back and compare the dumps, which covers
 * key order as well as values. The request tests give the fake service a canned reply, make one
 * call, and compare the method, path and parameters the service saw with those expected. The
 * callbacks store what was parsed from the reply, while `outcome` gathers the errors of all calls
 * in a test.
 */
#include "cloud/template_request.h"

#include "cloud/share_request.h"
#include "cloud_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// A complete record with its 18 keys in the order `toJson` writes them. The tests compare dumped
// text, so moving a key here breaks them.
const char* const kFullTemplate =
        R"({"id":"t1","group":2,"type":5,"typeName":"Food","name":"Jar","thumbnail":"https://cdn/t.png",)"
        R"("url":"https://cdn/t.json","fileSize":1234,"description":"d","tags":["a","b"],"createTime":1700000000000,)"
        R"("createTimeDisplay":"2023-11-14","createUserId":"u9","width":400,"height":240,)"
        R"("purchaseLink":"https://shop","vendorId":"v1","colNum":3})";

TEST(NetTemplateTest, RoundTripsInKeyOrderAndRefusesBadRecords)
{
    const Json full = Json::parse(kFullTemplate);
    const auto read = NetTemplate::fromJson(full);
    ASSERT_TRUE(read);
    // `ordered_json` keeps keys in the order they were inserted, so comparing the dumps also
    // compares the order.
    EXPECT_EQ(read->toJson().dump(), full.dump());
    // The size is stored in dots at 8 to the millimetre: 400 / 8 = 50, and 240 / 8 = 30 below.
    EXPECT_EQ(read->widthInMM(), 50);
    EXPECT_EQ(read->heightInMM(), 30);

    struct Case
    {
        const char* name;
        // Alters a fresh copy of the full record, so one case does not affect the next.
        std::function<void(Json&)> change;
        bool readable;
        int colNum;
    };

    // An absent and a null `colNum` both fall back to 1, while a null `vendorId` leaves the 3 from
    // the full record alone. A missing required key or a value of the wrong kind refuses the whole
    // record, and then the `colNum` given in the case is not compared.
    const Case cases[] = {
            {"no colNum", [](Json& j) { j.erase("colNum"); }, true, 1},
            {"null colNum", [](Json& j) { j["colNum"] = nullptr; }, true, 1},
            {"null optional text", [](Json& j) { j["vendorId"] = nullptr; }, true, 3},
            {"no id", [](Json& j) { j.erase("id"); }, false, 0},
            {"no createTimeDisplay", [](Json& j) { j.erase("createTimeDisplay"); }, false, 0},
            {"width as text", [](Json& j) { j["width"] = "400"; }, false, 0},
            {"tag not text", [](Json& j) { j["tags"] = Json::array({1}); }, false, 0},
            {"id as number", [](Json& j) { j["id"] = 7; }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = full;
        c.change(json);
        const auto t = NetTemplate::fromJson(json);
        ASSERT_EQ(t.has_value(), c.readable);
        if (t) {
            EXPECT_EQ(t->colNum, c.colNum);
        }
    }

    // Without tags all eighteen keys are still written, tags as null.
    Json noTags = full;
    // Tags may be missing, unlike `id`. The record is still readable, which the dereference below
    // relies on.
    noTags.erase("tags");
    const Json written = NetTemplate::fromJson(noTags)->toJson();
    EXPECT_EQ(written.size(), 18u);
    EXPECT_TRUE(written.at("tags").is_null());

    struct Size
    {
        int dots;
        int mm;
    };

    // The conversion rounds down: 399 / 8 = 49.875 gives 49, and 7 dots give 0.
    for (const Size s : {Size{7, 0}, Size{399, 49}, Size{400, 50}}) {
        NetTemplate t;
        t.width = s.dots;
        EXPECT_EQ(t.widthInMM(), s.mm) << s.dots;
    }
}

TEST(ListGroupEntityTest, SubGroupsAreReadOnlyWhenPresent)
{
    // A sub-group reads even from an empty object, with defaults for what is missing; the group
    // itself refuses to do without its `id`, as the last check shows.
    const auto sub = SubList::fromJson(Json::object());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->id, 0);
    EXPECT_EQ(sub->name, QString());

    const auto bare = ListGroupEntity::fromJson(Json::parse(R"({"id":1,"name":"Food","subList":null})"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->subList);
    // A null `subList` counts as absent, and the key is then left out rather than written back as
    // null.
    EXPECT_EQ(bare->toJson().dump(), R"({"id":1,"name":"Food"})");

    // The empty name of the second sub-group has to survive the round trip as an empty text.
    const char* const withTypes =
            R"({"id":1,"name":"Food","subList":[{"id":4,"name":"Jars"},{"id":5,"name":""}]})";
    const auto group = ListGroupEntity::fromJson(Json::parse(withTypes));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->toJson().dump(), withTypes);

    // One element that is no object makes the whole group unreadable; it is not skipped.
    EXPECT_FALSE(ListGroupEntity::fromJson(Json::parse(R"({"id":1,"name":"F","subList":[3]})")));
    EXPECT_FALSE(ListGroupEntity::fromJson(Json::parse(R"({"name":"F"})")));
}

TEST(MaterialListEntityTest, RoundTripsNestedLists)
{
    // The second entry holds nulls for `size` and `list`, and both come back as null. This differs
    // from `ListGroupEntity`, which drops its null list.
    const char* const text = R"({"size":2,"group":7,"list":[{"id":1,"size":1,"list":[{"name":"star",)"
                             R"("url":"https://cdn/star.png","id":"m1","group":7,"type":1,"createTime":5}]},)"
                             R"({"id":2,"size":null,"list":null}]})";
    const auto entity = MaterialListEntity::fromJson(Json::parse(text));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->toJson().dump(), text);
    // The wrong kind of `url` sits two lists down, and still the outermost record is refused.
    EXPECT_FALSE(MaterialListEntity::fromJson(Json::parse(R"({"list":[{"list":[{"url":3}]}]})")));
}

// The framework builds a new fixture for each test, so `outcome` starts out clean. Within a test
// it is handed to call after call, and one check of `errorCalls` at the end covers them all.
class TemplateRequestTest : public CloudTest
{
protected:
    /// Waits for the call and checks that the service saw one request of this method and path.
    Outcome outcome;
};

TEST_F(TemplateRequestTest, ListsAndRecordsAreReadFromThePayload)
{
    const Json templates = Json::array({Json::parse(kFullTemplate)});
    // Routes take the full path with its "/label/" prefix, while `expectRequest` is given the path
    // relative to the service's base address.
    cloud.route(QStringLiteral("/label/template/industry/v1/listTemplateByType"),
                FakeReply::envelope(templates));
    cloud.route(QStringLiteral("/label/personal/getTemplatesByGroup"), FakeReply::envelope(templates));
    cloud.route(QStringLiteral("/label/shareCode/getTemplateByShareCode"),
                FakeReply::envelope(Json::parse(kFullTemplate)));
    cloud.route(QStringLiteral("/label/material/listByGroup"),
                FakeReply::envelope(Json::parse(R"({"size":0,"group":3,"list":[]})")));
    cloud.route(QStringLiteral("/label/material/groups"),
                FakeReply::envelope(Json::parse(R"([{"id":3,"name":"Shapes"},{"id":4,"name":"Icons"}])")));

    std::vector<NetTemplate> byType;
    auto request = expectRequest(TemplateRequest::getPublicTemplateListByType(
                                         2,
                                         5,
                                         [&](std::vector<NetTemplate> list) { byType = std::move(list); },
                                         outcome.onError()),
                                 "GET",
                                 QStringLiteral("template/industry/v1/listTemplateByType"));
    // The caller passes only group and type; `count=0` is added by the call. Comparing the query
    // as text also fixes the order of the parameters.
    EXPECT_EQ(request.query.toString(), QStringLiteral("group=2&type=5&count=0"));
    ASSERT_EQ(byType.size(), 1u);
    EXPECT_EQ(byType[0].name, QStringLiteral("Jar"));

    std::vector<NetTemplate> mine;
    request = expectRequest(
            TemplateRequest::getPrivateTemplateListByGroup(
                    [&](std::vector<NetTemplate> list) { mine = std::move(list); }, outcome.onError()),
            "GET",
            QStringLiteral("personal/getTemplatesByGroup"));
    // The caller names no group here, so both zeros come from the call itself.
    EXPECT_EQ(request.query.toString(), QStringLiteral("groupId=0&pageSize=0"));
    EXPECT_EQ(mine.size(), 1u);

    std::optional<NetTemplate> shared;
    request = expectRequest(
            ShareRequest::getTemplateByShareCode(
                    QStringLiteral("abc+/="), [&](NetTemplate t) { shared = t; }, outcome.onError()),
            "GET",
            QStringLiteral("shareCode/getTemplateByShareCode"));
    // "+", "/" and "=" have meanings of their own in a query; a "+" sent unescaped may be read as
    // a space. The service must get back exactly the code that was passed in.
    EXPECT_EQ(request.param(QStringLiteral("shareCode")), QStringLiteral("abc+/="));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->url, QStringLiteral("https://cdn/t.json"));

    std::optional<MaterialListEntity> materials;
    request = expectRequest(TemplateRequest::getMaterialListByGroup(
                                    3, [&](MaterialListEntity m) { materials = m; }, outcome.onError()),
                            "GET",
                            QStringLiteral("material/listByGroup"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("group=3&count=0"));
    ASSERT_TRUE(materials);
    EXPECT_EQ(materials->group, 3);

    std::vector<ListGroupEntity> groups;
    (void)expectRequest(
            TemplateRequest::getMaterialGroups(
                    [&](std::vector<ListGroupEntity> list) { groups = std::move(list); }, outcome.onError()),
            "GET",
            QStringLiteral("material/groups"));
    // Has to hold before `groups[1]` is read, so it stops the test instead of just noting a
    // failure.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].name, QStringLiteral("Icons"));
    EXPECT_EQ(outcome.errorCalls, 0);
}

TEST_F(TemplateRequestTest, ListReplyThatIsNoArrayIsAnEmptyListButABadElementIsAnError)
{
    // Valid JSON that is no array: null, an object and a plain text. Each must end in the success
    // callback with an empty list.
    for (const char* data : {"null", R"({"id":1})", R"("groups")"}) {
        SCOPED_TRACE(data);
        cloud.route(QStringLiteral("/label/template/industry/v1/groups"),
                    FakeReply::envelope(Json::parse(data)));
        int calls = 0;
        // Starts with one element, so that an empty list afterwards proves the callback replaced
        // it.
        std::vector<ListGroupEntity> groups{ListGroupEntity{}};
        ASSERT_TRUE(waitFor(TemplateRequest::getPublicTemplateGroups(
                [&](std::vector<ListGroupEntity> list) {
                    ++calls;
                    groups = std::move(list);
                },
                outcome.onError())));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(groups.empty());
    }
    // Takes the place of the reply set in the loop for the same path. The first element is good
    // and the second has its `id` as text, so the call must not hand over a partial list.
    cloud.route(QStringLiteral("/label/template/industry/v1/groups"),
                FakeReply::envelope(Json::parse(R"([{"id":1,"name":"A"},{"id":"2","name":"B"}])")));
    bool called = false;
    ASSERT_TRUE(waitFor(TemplateRequest::getPublicTemplateGroups(
            [&](std::vector<ListGroupEntity>) { called = true; }, outcome.onError())));
    EXPECT_FALSE(called);
    // The reply itself arrived; it is the reading of it that failed, and this is the code reported
    // for that.
    EXPECT_EQ(outcome.code, -3);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("error，")));
}

TEST_F(TemplateRequestTest, WriteOperationsSendTheirParameters)
{
    // Any request gets the same text as its data. The calls with `onDone` pass no data on, and
    // those with `onCode` hand over exactly this value.
    cloud.setHandler([](const FakeRequest&) { return FakeReply::envelope("CODE32"); });
    int done = 0;
    const auto onDone = [&done] { ++done; };
    Json code;
    const auto onCode = [&code](const Json& value) { code = value; };

    auto request = expectRequest(TemplateRequest::upload2PrivateTemplate(QStringLiteral("https://cdn/f.json"),
                                                                         400,
                                                                         240,
                                                                         QStringLiteral("Jar"),
                                                                         QStringLiteral("https://cdn/t.png"),
                                                                         2,
                                                                         onDone,
                                                                         outcome.onError()),
                                 "POST",
                                 QStringLiteral("personal/uploadTemplate"));
    // The key order is part of the check. `desc` is sent although the caller cannot give one, and
    // it is empty.
    EXPECT_EQ(request.paramKeys(),
              QStringList({"templateUrl", "width", "height", "thumbnail", "name", "colNum", "desc"}));
    EXPECT_EQ(request.param(QStringLiteral("desc")), QString());
    // The values travel as parameters although this is a POST; the public upload below does the
    // reverse and leaves the query empty.
    EXPECT_TRUE(request.body.isEmpty());

    request = expectRequest(TemplateRequest::uploadPublicTemplate(4,
                                                                  9,
                                                                  QStringLiteral("https://cdn/f.json"),
                                                                  400,
                                                                  240,
                                                                  QStringLiteral("Jar"),
                                                                  QStringLiteral("https://cdn/t.png"),
                                                                  1,
                                                                  onDone,
                                                                  outcome.onError()),
                            "POST",
                            QStringLiteral("template/industry/v1/uploadByManager"));
    // The same fields as in the private upload, but nested under `template`, with group and type
    // beside them. The numbers have to stay numbers in the JSON.
    EXPECT_EQ(
            request.json().dump(),
            R"({"group":4,"type":9,"template":{"templateUrl":"https://cdn/f.json","width":400,"height":240,)"
            R"("thumbnail":"https://cdn/t.png","name":"Jar","colNum":1,"desc":""}})");
    EXPECT_TRUE(request.query.isEmpty());

    const NetTemplate edited = *NetTemplate::fromJson(Json::parse(kFullTemplate));
    request = expectRequest(TemplateRequest::editPublicTemplate(edited, onDone, outcome.onError()),
                            "POST",
                            QStringLiteral("template/industry/v1/editByManager"));
    // Editing sends the whole record back, including the fields that were not changed.
    EXPECT_EQ(request.json().dump(), Json::parse(kFullTemplate).dump());

    request = expectRequest(
            TemplateRequest::deletePublicTemplate(QStringLiteral("t1"), 4, 9, onDone, outcome.onError()),
            "POST",
            QStringLiteral("template/industry/v1/deleteByManager"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("templateId=t1&group=4&type=9"));

    // Deleting a private template is a GET with only the id, whereas the public one is a POST that
    // also names group and type.
    request = expectRequest(
            TemplateRequest::deletePrivateTemplate(QStringLiteral("t1"), onDone, outcome.onError()),
            "GET",
            QStringLiteral("personal/deleteTemplate"));
    EXPECT_EQ(request.query.toString(), QStringLiteral("templateId=t1"));
    // One for each of the five calls given `onDone` so far: two uploads, one edit and two
    // deletions. A callback run twice or left out shows here.
    EXPECT_EQ(done, 5);

    // The thumbnail comes before the name in this call, but after it in `upload2PrivateTemplate`.
    // Both are `QString`, so the compiler accepts them swapped.
    request = expectRequest(ShareRequest::createLocalShareCode(QStringLiteral("https://cdn/f.json"),
                                                               400,
                                                               240,
                                                               QStringLiteral("https://cdn/t.png"),
                                                               QStringLiteral("Jar"),
                                                               onCode,
                                                               outcome.onError()),
                            "POST",
                            QStringLiteral("shareCode/createShareCode"));
    EXPECT_EQ(request.paramKeys(),
              QStringList({"templateUrl", "width", "height", "thumbnail", "name", "expires", "type"}));
    EXPECT_EQ(request.param(QStringLiteral("type")), QStringLiteral("0"));
    EXPECT_EQ(request.param(QStringLiteral("expires")), QStringLiteral("0"));
    EXPECT_EQ(code, Json("CODE32"));

    // Sharing a template that is already in the cloud uses the same path as the local share above
    // but sends its id instead of address and size. The two kinds of share differ only in `type`.
    for (const int type : {ShareRequest::kPrivateShare, ShareRequest::kPublicShare}) {
        request = expectRequest(
                ShareRequest::createShareCode(QStringLiteral("t1"), type, onCode, outcome.onError()),
                "POST",
                QStringLiteral("shareCode/createShareCode"));
        EXPECT_EQ(request.query.toString(), QStringLiteral("cloudTemplateId=t1&expires=0&type=%1").arg(type));
    }
    EXPECT_EQ(outcome.errorCalls, 0);
}

} // namespace
} // namespace orv
