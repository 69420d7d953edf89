#include "base/json_read.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

std::string nested(int depth)
{
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

std::string objectOf(int members)
{
    std::string text = "{";
    for (int i = 0; i < members; ++i)
        text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":[1,2]";
    return text + "}";
}

std::string listOf(int count, const std::string& item)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + item;
    return text + "]";
}

// Text from outside may nest or widen without end; what the program writes and reads stays far inside.
TEST(JsonReadTest, RefusesTextNestedTooDeeplyOrObjectsTooWide)
{
    const struct
    {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
            {"256 levels", nested(256), true},
            {"257 levels", nested(257), false},
            {"300,000 levels", nested(300000), false},
            {"brackets inside a text", "[\"" + std::string(1000, '[') + "\\\"[\"]", true},
            {"4,096 members", objectOf(4096), true},
            {"4,097 members", objectOf(4097), false},
            // Commas of arrays and of inner objects count for those, not for the object around them.
            {"a long array in an object", "{\"a\":" + listOf(10000, "1") + "}", true},
            {"many small objects", listOf(5000, objectOf(3)), true},
            {"an object of wide objects",
             "{\"a\":" + objectOf(3000) + ",\"b\":" + objectOf(3000) + "}",
             true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonRead::parse(c.text).ok(), c.ok);
    }
}

} // namespace
} // namespace orv
