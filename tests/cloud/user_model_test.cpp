/*
 * Checks how a user record is read from JSON and written back, with no request involved. One table
 * feeds small documents to the reader and looks at whether a record came out and whether it holds
 * a role. The other test compares the written text exactly, so the order of the keys counts as
 * well.
 */
#include "cloud/user_model.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

TEST(UserModelTest, ReadsKeysAndRefusesWrongTypes)
{
    struct Case
    {
        const char* name;
        const char* json;
        bool readable;
        bool hasRole;
    };

    // Missing keys and null leave fields empty; another type fails the whole record.
    const Case cases[] = {
            {"full",
             R"({"username":"u","token":"t","role":{"roleId":"r","roleName":"n","display":true}})",
             true,
             true},
            {"no role", R"({"username":"u"})", true, false},
            {"null role", R"({"username":"u","role":null})", true, false},
            {"null token", R"({"token":null})", true, false},
            {"numeric token", R"({"token":12})", false, false},
            {"role of wrong shape", R"({"role":"admin"})", false, false},
            {"role id number", R"({"role":{"roleId":5}})", false, false},
            {"display as text", R"({"role":{"display":"yes"}})", false, false},
            {"not an object", R"([1,2])", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = UserModel::fromJson(Json::parse(c.json));
        // A failed ASSERT leaves the whole test, so the rows after it do not run; the trace names
        // the row that stopped it.
        ASSERT_EQ(user.has_value(), c.readable);
        if (user) {
            EXPECT_EQ(user->role.has_value(), c.hasRole);
        }
    }
}

TEST(UserModelTest, WritesSixTextKeysAlwaysAndRoleOnlyWhenPresent)
{
    const auto onlyName = UserModel::fromJson(Json::parse(R"({"username":"13800000000"})"));
    ASSERT_TRUE(onlyName);
    EXPECT_EQ(onlyName->toJson().dump(),
              R"({"username":"13800000000","nickname":null,"headimgurl":null,"openId":null,"token":null,)"
              R"("vendorId":null})");

    UserModel user = *onlyName;
    user.token = QStringLiteral("tok");
    user.role = Role{QStringLiteral("r1"), std::nullopt, false};
    const Json json = user.toJson();
    EXPECT_EQ(json["role"].dump(), R"({"roleId":"r1","roleName":null,"display":false})");
    // Unset text goes out as null, and null reads back as empty, so the round trip must give an
    // equal record.
    EXPECT_EQ(UserModel::fromJson(json), user);
}

} // namespace
} // namespace orv
