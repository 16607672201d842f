// The bounded parse every reader of outside JSON goes through: depth at and past the bound,
// brackets inside strings, syntax errors in the parser's own words.
#include "JsonDocumentParser.h"

#include <gtest/gtest.h>

#include <string>

using ember::extension::JsonDocumentParser;

namespace {

// `depth` nested arrays (or objects under the key "k") around a number.
std::string nested(int depth, bool objects)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += objects ? "{\"k\":" : "[";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}

} // namespace

// Runs texts on both sides of the bound and compares the error as well as the result.
TEST(JsonDocumentParserTest, DocumentsDeeperThanTheBoundAreRefused)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool ok;
        const char* error;
    };
    // A thousand brackets are far beyond the bound, but as string content they open no levels, so
    // a plain count of brackets would refuse this text wrongly.
    const std::string deepInString = "[\"" + std::string(1000, '[') + "\"]";
    // The messages spell out 256, so changing kMaxDepth means changing them too. The unclosed row
    // shows that depth is reported before the missing brackets are, and the last row that a
    // byte-order mark has to be removed before the call.
    const Case cases[] = {
        { "arrays at the bound", nested(JsonDocumentParser::kMaxDepth, false), true, "" },
        { "objects at the bound", nested(JsonDocumentParser::kMaxDepth, true), true, "" },
        { "one array past it", nested(JsonDocumentParser::kMaxDepth + 1, false), false,
          "The document is nested deeper than 256 levels." },
        { "one object past it", nested(JsonDocumentParser::kMaxDepth + 1, true), false,
          "The document is nested deeper than 256 levels." },
        { "a hundred thousand", nested(100000, false), false, "The document is nested deeper than 256 levels." },
        { "unclosed a hundred thousand", std::string(100000, '['), false,
          "The document is nested deeper than 256 levels." },
        { "brackets inside a string", deepInString, true, "" },
        { "a syntax error", "{\"a\":[1,2", false, "Missing a comma or ']' after an array element." },
        { "empty", "", false, "The document is empty." },
        { "a byte-order mark is the caller's", "\xEF\xBB\xBF[1]", false, "Invalid value." },
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        std::string error;
        EXPECT_EQ(JsonDocumentParser::parse(&document, c.text.data(), c.text.size(), &error), c.ok) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // A failed parse must leave a null document, not the part read so far.
        if (!c.ok)
            EXPECT_TRUE(document.IsNull()) << c.what;
    }
    rapidjson::Document document;
    const std::string top = nested(3, true);
    // The error argument may be left out.
    ASSERT_TRUE(JsonDocumentParser::parse(&document, top.data(), top.size()));
    EXPECT_EQ(document["k"]["k"]["k"].GetInt(), 1);
    // Null text and a null document are both refused with false, not dereferenced.
    EXPECT_FALSE(JsonDocumentParser::parse(&document, nullptr, 0));
    EXPECT_FALSE(JsonDocumentParser::parse(nullptr, top.data(), top.size()));
}
