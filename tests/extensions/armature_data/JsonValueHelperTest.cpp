/*
 * Checks the tolerant accessors over parsed JSON, which answer with a default or a null value
 * where the parser library's own getters would fail a type check. The tests go through keyed
 * getters, indexed getters and sub-values, then through roots that are null or scalar. The helper
 * is a single shared instance that purge() discards, so each test fetches it anew.
 */
#include "JsonValueHelper.h"

#include <gtest/gtest.h>

#include <string>

using ember::extension::JsonValueHelper;

namespace {

// Parses text that is expected to be valid. The document is returned by move, since rapidjson
// documents can't be copied.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

} // namespace

TEST(JsonValueHelper, KeyedGettersTakeDefaultsForMissingNullAndWrongTypes)
{
    rapidjson::Document d = parse(R"({"n":null,"i":7,"big":4294967295,"neg64":-5000000000,"d":2.5,
        "t":true,"f":false,"one":1,"st":"true","s":"text","arr":[1,2.5,"x",null],"empty":[],"obj":{},
        "dup":1,"dup":2})");
    JsonValueHelper* h = JsonValueHelper::getInstance();

    struct IntCase { const char* key; int expected; };
    // An int is taken only if the value fits exactly: 4294967295 doesn't wrap and 2.5 isn't cut to
    // 2; both give the default. Of two equal keys the first one counts.
    const IntCase ints[] = {
        { "i", 7 }, { "n", -1 }, { "missing", -1 }, { "big", -1 }, { "neg64", -1 }, { "d", -1 },
        { "s", -1 }, { "dup", 1 },
    };
    for (const auto& c : ints)
        EXPECT_EQ(h->getInt(d, c.key, -1), c.expected) << c.key;

    struct FloatCase { const char* key; float expected; };
    // Floats accept whole numbers of any width, but with rounding: 4294967295 has no exact float
    // and becomes 4294967296.
    const FloatCase floats[] = {
        { "i", 7.0f }, { "big", 4294967296.0f }, { "neg64", -5000000000.0f }, { "d", 2.5f },
        { "n", -1.0f }, { "missing", -1.0f }, { "s", -1.0f }, { "t", -1.0f },
    };
    for (const auto& c : floats)
        EXPECT_EQ(h->getFloat(d, c.key, -1.0f), c.expected) << c.key;

    struct BoolCase { const char* key; bool def; bool expected; };
    // The default applies to a missing or null value. A value of another type, such as 1 or
    // "true", reads as false even when the default is true.
    const BoolCase bools[] = {
        { "t", false, true }, { "f", true, false }, { "one", true, false }, { "st", true, false },
        { "missing", true, true }, { "n", true, true }, { "missing", false, false },
    };
    for (const auto& c : bools)
        EXPECT_EQ(h->getBool(d, c.key, c.def), c.expected) << c.key;

    EXPECT_STREQ(h->getString(d, "s", "def"), "text");
    EXPECT_STREQ(h->getString(d, "i", "def"), "def");
    // A null value gives the default as well, and without an explicit one that is nullptr, so
    // callers must be ready for it.
    EXPECT_EQ(h->getString(d, "n"), nullptr);

    EXPECT_EQ(h->getArrayCount(d, "arr", -1), 4);
    EXPECT_EQ(h->getArrayCount(d, "empty", -1), 0);
    EXPECT_EQ(h->getArrayCount(d, "missing", -1), -1);
    EXPECT_EQ(h->getArrayCount(d, "obj", -1), -1);

    // An index past the end, a negative one and an element of the wrong type all lead to the
    // default.
    EXPECT_EQ(h->getFloatAt(d, "arr", 0, -1.0f), 1.0f);
    EXPECT_EQ(h->getFloatAt(d, "arr", 1, -1.0f), 2.5f);
    EXPECT_EQ(h->getFloatAt(d, "arr", 2, -1.0f), -1.0f);
    EXPECT_EQ(h->getFloatAt(d, "arr", 3, -1.0f), -1.0f);
    EXPECT_EQ(h->getFloatAt(d, "arr", 4, -1.0f), -1.0f);
    EXPECT_EQ(h->getFloatAt(d, "arr", -1, -1.0f), -1.0f);
    EXPECT_STREQ(h->getStringAt(d, "arr", 2, "def"), "x");
    EXPECT_STREQ(h->getStringAt(d, "arr", 0, "def"), "def");

    // A key whose value is null still counts as present, though the getters treat it like a
    // missing one.
    EXPECT_TRUE(h->hasMember(d, "n"));
    EXPECT_FALSE(h->hasMember(d, "missing"));
}

TEST(JsonValueHelper, IndexesLookupsAndNullRoot)
{
    rapidjson::Document d = parse(R"({"a":[10,20,30],"o":{"k":1}})");
    JsonValueHelper* h = JsonValueHelper::getInstance();
    // These references point into the document, so it has to outlive them.
    const rapidjson::Value& array = h->getSubValue(d, "a");
    const rapidjson::Value& object = h->getSubValue(d, "o");

    for (int index : { 0, 1, 2 })
        EXPECT_TRUE(h->hasIndex(array, index)) << index;
    for (int index : { -1, 3 })
        EXPECT_FALSE(h->hasIndex(array, index)) << index;
    EXPECT_FALSE(h->hasIndex(object, 0));

    EXPECT_EQ(h->getItem(array, 1).GetInt(), 20);
    EXPECT_TRUE(h->getItem(array, 3).IsNull());
    EXPECT_EQ(h->getSubValueAt(d, "a", 2).GetInt(), 30);
    EXPECT_TRUE(h->getSubValueAt(d, "o", 0).IsNull());
    EXPECT_TRUE(h->getSubValue(array, "k").IsNull());

    // A failed lookup yields a null value that can be passed on, so calls can be chained and the
    // default comes out at the end.
    const rapidjson::Value& missing = h->getSubValue(d, "nothing");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_FALSE(h->hasValue(missing));
    EXPECT_TRUE(h->hasValue(object));
    EXPECT_EQ(h->getInt(missing, "k", 5), 5);
    EXPECT_EQ(h->getFloat(missing, "k", 1.5f), 1.5f);
    EXPECT_TRUE(h->getBool(missing, "k", true));
    EXPECT_STREQ(h->getString(missing, "k", "d"), "d");
    EXPECT_EQ(h->getArrayCount(missing, "k", 9), 9);
    EXPECT_FALSE(h->hasMember(missing, "k"));
    EXPECT_TRUE(h->getSubValue(missing, "k").IsNull());

    // A scalar root reads like a missing one instead of tripping the parser library's type checks.
    rapidjson::Document scalar = parse("3");
    EXPECT_EQ(h->getInt(scalar, "k", 4), 4);
    EXPECT_TRUE(h->getItem(scalar, 0).IsNull());
}

TEST(JsonValueHelper, PurgeForgetsTheInstance)
{
    JsonValueHelper* first = JsonValueHelper::getInstance();
    EXPECT_EQ(first, JsonValueHelper::getInstance());
    JsonValueHelper::purge();
    // A second purge with no instance left has to be harmless.
    JsonValueHelper::purge();
    // The new pointer isn't compared with the old one, because the allocator may hand out the same
    // address again.
    EXPECT_NE(JsonValueHelper::getInstance(), nullptr);
    JsonValueHelper::purge();
}
