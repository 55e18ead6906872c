/*
 * Checks the Json value type through parsing, editing, conversion and writing. A Json acts as a
 * handle to a node: plain copies see one another's edits, while Clone gives an independent tree.
 * Most tests build a value or parse a text, change it, then compare its written text or its keys,
 * because member order is part of the contract. Failed access and bad text are expected to throw,
 * while Find and TryParse report the same conditions as an absent value.
 */
#include "foundation/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(Json, HandlesShareOneNodeAndCloneCopiesDeeply) {
    Json profile = Json::Object({{"id", 7}, {"items", Json::Array({1, 2})}});
    Json alias = profile;
    // The write goes through one handle and is read through the other, so this fails if copying a
    // Json ever starts to copy the node.
    alias.Set("name", "Ann");
    EXPECT_EQ(profile["name"].AsString(), "Ann");

    Json copy = profile.Clone();
    // Editing the nested array matters more than editing the top level: a shallow clone would pass
    // the "id" check and still grow the original's items to 3.
    copy["items"].Add(3);
    copy.Set("id", 8);
    EXPECT_EQ(profile["items"].Size(), 2u);
    EXPECT_EQ(profile["id"].AsInt(), 7);
    EXPECT_TRUE(profile.Clone().Equals(profile));
}

TEST(Json, ObjectsKeepInsertionOrderAndReplaceInPlace) {
    Json o = Json::Object();
    // The second "b" overwrites the value 1 with 3 but keeps the first slot, so "b" is still
    // written before "a".
    o.Set("b", 1).Set("a", 2).Set("b", 3);
    EXPECT_EQ(o.ToString(), R"({"b":3,"a":2})");
    EXPECT_TRUE(o.Remove("b"));
    EXPECT_EQ(o.ToString(), R"({"a":2})");
}

TEST(Json, MissingKeysAndIndexesThrowAndFindReturnsAbsent) {
    Json o = Json::Parse(R"({"a":[1]})");
    EXPECT_THROW(o["b"], JsonError);
    EXPECT_THROW(o["a"][1], JsonError);
    EXPECT_FALSE(o.Has("b"));
    EXPECT_TRUE(o.Find("b").IsAbsent());
    // A number has no members, and Has answers false for it instead of throwing.
    EXPECT_FALSE(Json(5).Has("a"));
}

TEST(Json, SixtyFourBitIntegersSurviveARoundTrip) {
    // The first number is 2^53 + 1, which a double would round to 9007199254740992. The second is
    // the lowest signed 64-bit value. The third is 2^64 - 1, too large for AsInt64, so it is only
    // checked to be a number.
    Json v = Json::Parse("[9007199254740993,-9223372036854775808,18446744073709551615]");
    EXPECT_EQ(v[0].AsInt64(), 9007199254740993LL);
    EXPECT_EQ(v[1].AsInt64(), INT64_MIN);
    EXPECT_TRUE(v[2].IsNumber());
    EXPECT_EQ(v[0].ToString(), "9007199254740993");
    // The value does not fit an int, and narrowing must throw rather than cut off the high bits.
    EXPECT_THROW(v[0].AsInt(), JsonError);
}

TEST(Json, ScalarConversions) {
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
        const char* asString;
    };
    // Conversions cross types: quoted digits read as numbers, true reads as 1, the string "0" is
    // false like the number, and 2.0 is written without its fraction.
    const Case cases[] = {
        {"5", 5, true, "5"},  {"\"12\"", 12, true, "12"}, {"true", 1, true, "true"},
        {"0", 0, false, "0"}, {"2.0", 2, true, "2"},      {"\"0\"", 0, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json v = Json::Parse(c.text);
        EXPECT_EQ(v.AsInt(), c.asInt);
        EXPECT_EQ(v.AsBool(), c.asBool);
        EXPECT_EQ(v.AsString(), c.asString);
    }
    EXPECT_THROW(Json("abc").AsInt(), JsonError);
    // Common C number parsers accept "nan" and "inf", so these two cases make sure that such words
    // are not taken as numeric text.
    EXPECT_THROW(Json("nan").AsDouble(), JsonError);
    EXPECT_THROW(Json("inf").AsInt64(), JsonError);
    EXPECT_THROW(Json::Array().AsString(), JsonError);
    EXPECT_THROW(Json().AsInt(), JsonError);
}

TEST(Json, WritesTheWireEscapes) {
    // The escape \x01 ends at the g because g is not a hex digit. The slash and the two UTF-8
    // bytes at the end must come out unescaped.
    Json s(std::string("a\tb\nc\rd\be\ff\x01g\"h\\i/j\xC3\xA9"));
    EXPECT_EQ(s.ToString(), "\"a\\tb\\nc\\rd\\be\\ff\\u0001g\\\"h\\\\i/j\xC3\xA9\"");
    EXPECT_EQ(Json::Array({true, false, nullptr, -12, "x"}).ToString(),
              R"([true,false,null,-12,"x"])");
    EXPECT_EQ(Json().ToString(), "null");
}

TEST(Json, BadTextGivesAParseErrorNeverACrash) {
    // In order: no text, blanks, an unclosed object, a trailing comma, a missing colon, a cut
    // literal, text after the value, a byte that is not valid UTF-8, and a leading zero.
    const char* bad[] = {"", "   ", "{", "[1,]", "{\"a\" 1}", "nul", "[1] x", "\"\xFF\"", "01"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Json::Parse(text), JsonParseError);
        EXPECT_TRUE(Json::TryParse(text).IsAbsent());
    }
}

TEST(Json, DepthAndSizeLimitsAreEnforced) {
    // 200 nested arrays exceed the default depth limit, and the same text passes once the limit is
    // raised to 256.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    EXPECT_THROW(Json::Parse(deep), JsonParseError);
    EXPECT_NO_THROW(Json::Parse(deep, {.MaxDepth = 256}));
    // The text has seven characters against a size limit of 4, while its depth of 1 is well within
    // 8, so the size limit is what refuses it.
    EXPECT_THROW(Json::Parse("[1,2,3]", {.MaxDepth = 8, .MaxSize = 4}), JsonParseError);
}

TEST(Json, LargeObjectsKeepInsertionOrderThroughRemovalAndReinsertion) {
    // Past a few dozen members objects are indexed; order and lookups must not change.
    for (int count : {10, 40, 2000}) {
        SCOPED_TRACE(count);
        Json o = Json::Object();
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i) {
            o.Set("k" + std::to_string(i), i);
            expected.push_back("k" + std::to_string(i));
        }
        o.Set("k0", -1);  // replaced in place
        EXPECT_EQ(o["k0"].AsInt(), -1);
        EXPECT_TRUE(o.Remove("k1"));
        EXPECT_FALSE(o.Remove("k1"));
        EXPECT_TRUE(o.Remove("k" + std::to_string(count - 1)));
        o.Set("k1", 1);  // back at the end
        // Index 1 holds "k1". For a count of 10 the expected order becomes k0, k2 to k8, then k1.
        expected.erase(expected.begin() + 1);
        expected.pop_back();
        expected.push_back("k1");
        EXPECT_EQ(o.Keys(), expected);
        // Starts at 2 and stops before count - 1 because k0 was changed, k1 was moved and the last
        // key was removed.
        for (int i = 2; i < count - 1; ++i)
            ASSERT_EQ(o["k" + std::to_string(i)].AsInt(), i) << i;
        EXPECT_EQ(o["k1"].AsInt(), 1);
        EXPECT_FALSE(o.Has("k" + std::to_string(count - 1)));
        EXPECT_TRUE(o.Find("missing").IsAbsent());
        EXPECT_THROW(o["missing"], JsonError);

        Json copy = o.Clone();
        EXPECT_TRUE(copy.Equals(o));
        // Adding to and removing from the clone must leave the original's lookups alone, and k3
        // must still be found in the clone after its neighbour k2 is gone.
        copy.Set("extra", 1);
        copy.Remove("k2");
        EXPECT_FALSE(o.Has("extra"));
        EXPECT_TRUE(o.Has("k2"));
        EXPECT_TRUE(copy.Has("k3"));

        Json reparsed = Json::Parse(o.ToString());
        EXPECT_EQ(reparsed.Keys(), expected);
        EXPECT_TRUE(reparsed.Equals(o));

        // Lookups have to be emptied along with the members, or Has("k2") would still find the old
        // entry.
        o.Clear();
        EXPECT_TRUE(o.Empty());
        EXPECT_FALSE(o.Has("k2"));
        o.Set("k2", 2);
        EXPECT_EQ(o.Keys(), std::vector<std::string>{"k2"});
    }
}

TEST(Json, ARepeatedKeyInALargeTextKeepsItsFirstPlace) {
    std::string text = "{";
    for (int i = 0; i < 100; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // k5 was already written with the number 5. The repeat replaces that value, so the size stays
    // 100 and the key stays at position 5.
    text += "\"k5\":\"last\"}";
    Json o = Json::Parse(text);
    EXPECT_EQ(o.Size(), 100u);
    EXPECT_EQ(o.Keys()[5], "k5");
    EXPECT_EQ(o["k5"].AsString(), "last");
}

TEST(Json, ErrorTextsCarryOnlyAnExcerptOfTheValue) {
    const std::string body(100 * 1024, 'z');
    // Covers an unclosed string, a stray character after a long string, two failed number
    // conversions and a missing key. The handler takes JsonError, so parse errors must derive from
    // it.
    std::vector<std::function<void()>> failures = {
        [&] { Json::Parse("\"" + body); }, [&] { Json::Parse("[\"" + body + "\" x]"); },
        [&] { Json(body).AsInt64(); },     [&] { Json(body).AsDouble(); },
        [&] { Json::Object()[body]; },
    };
    for (std::size_t i = 0; i < failures.size(); ++i) {
        try {
            failures[i]();
            ADD_FAILURE() << "no error from case " << i;
        } catch (const JsonError& e) {
            EXPECT_LT(std::string(e.what()).size(), 2048u) << "case " << i;
        }
    }
}
