/*
 * Checks JSON reading that does not fail on unexpected shapes: a getter returns the caller's
 * default, or a null value, when a member is missing or of another kind. Lookups can therefore be
 * chained, because reading through a null value gives defaults again. Parsing is the step that
 * reports errors, and it does so through its result and a line on standard output. The tests also
 * cover cut-off texts and the limit on nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "BWJsonUtil.h"

using namespace ember::brightwork;

TEST(BWJsonUtil, GettersGiveDefaultsForMissingNullAndOtherKinds)
{
    rapidjson::Document doc;
    ASSERT_TRUE(BWJsonUtil::Parse(&doc, R"({"i":7,"f":0.5,"s":"txt","n":null,"a":[1,"x",3],"o":{"k":1,"l":2},
        "big":5000000000,"neg":-2})"));
    struct IntCase {
        const char* name;
        int expect;
    } ints[] = {{"i", 7}, {"neg", -2}, {"f", -1}, {"s", -1}, {"n", -1}, {"a", -1}, {"missing", -1}, {"big", -1}};
    // The value 5000000000 is above the int maximum of 2147483647 and gives the default instead of
    // a truncated number. The fraction 0.5 is not rounded either.
    for (const IntCase& c : ints) {
        EXPECT_EQ(BWJsonUtil::GetInt(doc, c.name, -1), c.expect) << c.name;
    }
    EXPECT_FLOAT_EQ(BWJsonUtil::GetFloat(doc, "f", 9), 0.5f);
    // Whole numbers are accepted as floats, though fractions are not accepted as ints.
    EXPECT_FLOAT_EQ(BWJsonUtil::GetFloat(doc, "i", 9), 7.0f);
    EXPECT_FLOAT_EQ(BWJsonUtil::GetFloat(doc, "s", 9), 9.0f);
    EXPECT_STREQ(BWJsonUtil::GetString(doc, "s", "d"), "txt");
    EXPECT_STREQ(BWJsonUtil::GetString(doc, "i", "d"), "d");
    EXPECT_EQ(BWJsonUtil::GetString(doc, "missing", nullptr), nullptr);
    EXPECT_EQ(BWJsonUtil::GetSize(doc, "a", 0), 3u);
    EXPECT_EQ(BWJsonUtil::GetSize(doc, "o", 0), 2u);
    // The size depends on the kind: elements of an array, members of an object, characters of a
    // string. A number has no size and gives the default.
    EXPECT_EQ(BWJsonUtil::GetSize(doc, "s", 0), 3u);
    EXPECT_EQ(BWJsonUtil::GetSize(doc, "i", 99), 99u);
    EXPECT_EQ(BWJsonUtil::GetArrayInt(doc, "a", 0, -1), 1);
    EXPECT_EQ(BWJsonUtil::GetArrayInt(doc, "a", 1, -1), -1);
    // Index 3 is one past the last of the three elements.
    EXPECT_EQ(BWJsonUtil::GetArrayInt(doc, "a", 3, -1), -1);
    EXPECT_EQ(BWJsonUtil::GetArrayInt(doc, "o", 0, -1), -1);
    EXPECT_TRUE(BWJsonUtil::GetArrayElement(doc, "a", 1).IsString());
    EXPECT_TRUE(BWJsonUtil::GetArrayElement(doc, "a", 5).IsNull());
    EXPECT_TRUE(BWJsonUtil::GetElement(BWJsonUtil::GetObject(doc, "a"), 2).IsInt());
    // The document itself is an object, so asking for an element by index gives a null value.
    EXPECT_TRUE(BWJsonUtil::GetElement(doc, 0).IsNull());
    const rapidjson::Value& o = BWJsonUtil::GetObject(doc, "o");
    EXPECT_EQ(BWJsonUtil::GetInt(o, "l", 0), 2);
    // Reading through a value that is not an object, or a missing one, gives defaults.
    const rapidjson::Value& none = BWJsonUtil::GetObject(doc, "missing");
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(BWJsonUtil::GetInt(none, "k", 4), 4);
    EXPECT_EQ(BWJsonUtil::GetInt(BWJsonUtil::GetObject(doc, "a"), "k", 4), 4);
}

TEST(BWJsonUtil, ParseErrorsAreLogged)
{
    struct Case {
        const char* text;
        const char* description;
    } cases[] = {
        {"\xEF\xBB\xBF{\"a\":1}", "Invalid value."},
        {"{\"a\":[1,2", "Missing a comma or ']' after an array element."},
        {"", "The document is empty."},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BWJsonUtil::Parse(&doc, c.text));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[ERROR] "), std::string::npos);
        EXPECT_NE(out.find(std::string(" -- Json Buffer Parse Error. Description : ") + c.description + ". "),
                  std::string::npos)
            << out;
    }
    rapidjson::Document doc;
    testing::internal::CaptureStdout();
    // A null text is refused without a log line, while an empty one is logged as an empty
    // document.
    EXPECT_FALSE(BWJsonUtil::Parse(&doc, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BWJsonUtil, TruncatedDocumentsFailCleanly)
{
    const std::string full = R"({"app":{"status":1,"update_url":"http://x/\u00e9"},"res":[1,2.5,true,null]})";
    // Each proper prefix lacks at least the closing brace, so none may parse. The cuts also fall
    // inside the escape sequence, the number and the literals.
    for (size_t len = 0; len < full.size(); ++len) {
        rapidjson::Document doc;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BWJsonUtil::Parse(&doc, full.substr(0, len).c_str()));
        // The output is thrown away, but the capture must be ended before the next round can start
        // one.
        testing::internal::GetCapturedStdout();
    }
    rapidjson::Document doc;
    ASSERT_TRUE(BWJsonUtil::Parse(&doc, full.c_str()));
    EXPECT_EQ(BWJsonUtil::GetInt(BWJsonUtil::GetObject(doc, "app"), "status", 0), 1);
}

TEST(BWJsonUtil, DeeplyNestedDocumentsAreRefused)
{
    // The limit is inclusive: 256 open brackets pass and 257 fail. The last case puts 100000
    // arrays inside an object and must be refused with the same message.
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {std::string(256, '[') + std::string(256, ']'), true},
        {std::string(257, '[') + std::string(257, ']'), false},
        {"{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        testing::internal::CaptureStdout();
        EXPECT_EQ(BWJsonUtil::Parse(&doc, c.text.c_str()), c.ok) << c.text.size();
        std::string out = testing::internal::GetCapturedStdout();
        if (!c.ok) {
            // There are two full stops because the description ends with one and the log format
            // adds another.
            EXPECT_NE(out.find(" -- Json Buffer Parse Error. Description : The document is nested deeper than 256 "
                               "levels.."),
                      std::string::npos)
                << out;
        }
    }
}
