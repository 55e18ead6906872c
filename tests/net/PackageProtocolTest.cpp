/*
 * Checks the text form of single protocol lines in both directions, without a socket. Tables of
 * cases run Encode on a head plus a JSON array, and Decode on a received line, and compare exact
 * text, id, command and data. A round trip then ties the two together, ParseCommand is tried on
 * its own to show how a head is classified, and the log text of a decoded package is pinned last.
 * The tests share no state, so their order does not matter.
 */
#include "net/PackageProtocol.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace {

// One row for Encode: head and params go in, and line is the exact output with its closing LF. No
// array (nullptr) and an empty array ("[]") are separate inputs, though both must give the head
// alone.
struct EncodeCase {
    const char* name;
    std::string head;
    const char* params;  // JSON array text, or nullptr for no array
    std::string line;
};

// One row for Decode. A nullptr in command or data means that part must be absent, which is not
// the same as empty: the line "\t1" has a command that is present and has no characters.
struct DecodeCase {
    const char* name;
    std::string line;
    int id;
    const char* command;  // nullptr when absent
    const char* data;     // compact JSON of the array, nullptr when absent
};

}  // namespace

TEST(PackageProtocol, EncodesOneLinePerCall) {
    const EncodeCase cases[] = {
        {"request", "CR.17", "[12345]", "CR.17\t12345\n"},
        {"ping", ".18", nullptr, ".18\n"},
        {"one-way command without array", "E", nullptr, "E\n"},
        {"empty array is head only", "E", "[]", "E\n"},
        {"one field per element", "A.1", R"([9007199254740993,"k",true,null])",
         "A.1\t9007199254740993\t\"k\"\ttrue\tnull\n"},
        {"nested values", "C.2", R"([{"b":[1,-2],"a":false}])",
         "C.2\t{\"b\":[1,-2],\"a\":false}\n"},
        {"TAB and LF are escaped", "CM.3", R"(["a\tb\nc"])", "CM.3\t\"a\\tb\\nc\"\n"},
        {"other control characters", "CM.4", R"(["\r\b\f\u0001\u001f"])",
         "CM.4\t\"\\r\\b\\f\\u0001\\u001F\"\n"},
        {"quote and backslash, solidus kept", "CM.5", R"(["\"\\/"])", "CM.5\t\"\\\"\\\\/\"\n"},
        {"non-ASCII leaves as UTF-8", "N.6", R"(["Ёж 😀"])", "N.6\t\"Ёж 😀\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer must not reach Json::Parse, so rows without an array pass a
        // default-constructed Json instead.
        Json params = c.params ? Json::Parse(c.params) : Json();
        EXPECT_EQ(PackageProtocol::Encode(c.head, params), c.line);
    }
}

TEST(PackageProtocol, EncodesAnIntegerHeadInDecimal) {
    // An integer head is written as decimal text with its sign. The second call leaves the array
    // out, so nothing but the head and the LF is written.
    EXPECT_EQ(PackageProtocol::Encode(42, Json::Array({1})), "42\t1\n");
    EXPECT_EQ(PackageProtocol::Encode(-3), "-3\n");
}

// TAB separates fields and LF ends a line, so a head holding either would be read back
// differently: "A\tB" would look like head A with a field B. Params must be an array, as each
// element becomes one field; an object raises JsonError, a bad head std::invalid_argument.
TEST(PackageProtocol, EncodeRefusesWhatWouldBreakTheFraming) {
    EXPECT_THROW(PackageProtocol::Encode("A\tB"), std::invalid_argument);
    EXPECT_THROW(PackageProtocol::Encode("A\n"), std::invalid_argument);
    EXPECT_THROW(PackageProtocol::Encode("A", Json::Object({{"a", 1}})), JsonError);
}

// The head decides the kind of line. A non-zero integer that fits 32 bits is an id, a head with a
// point is neither id nor command, and the other heads are commands. So "007" gives id 7,
// "2147483648" is one too large and stays a command, and "1.5" sets neither. Zero has to be a
// command because an Id of 0 is what a package without an id carries.
TEST(PackageProtocol, DecodesHeadsAndFields) {
    const DecodeCase cases[] = {
        // Replies.
        {"reply without fields", "17", 17, nullptr, nullptr},
        {"reply with fields", "5\t[1,2]\t\"a\\tb\"\tnull", 5, nullptr, R"([[1,2],"a\tb",null])"},
        {"plus sign", "+5\t1", 5, nullptr, "[1]"},
        {"blanks around the id", " 17 \t1", 17, nullptr, "[1]"},
        {"leading zeros", "007", 7, nullptr, nullptr},
        {"largest id", "2147483647", INT_MAX, nullptr, nullptr},
        {"64-bit user id in a field", "9\t9007199254740993", 9, nullptr, "[9007199254740993]"},
        // Error replies: the first field is raw text, later fields are JSON.
        {"error code", "-17\tUN", -17, nullptr, R"(["UN"])"},
        {"error code then JSON", "-17\tGN\t\"x\"", -17, nullptr, R"(["GN","x"])"},
        {"error code then a cookie and an object", "-4\tGA\t\"c\"\t{\"host\":\"h\",\"port\":1}", -4,
         nullptr, R"(["GA","c",{"host":"h","port":1}])"},
        {"quoted error code stays raw", "-17\t\"UN\"", -17, nullptr, R"(["\"UN\""])"},
        {"empty error code", "-17\t", -17, nullptr, R"([""])"},
        {"error without fields", "-17", -17, nullptr, nullptr},
        {"bad JSON after the error code", "-17\tGN\tx", -17, nullptr, nullptr},
        {"smallest id", "-2147483648", INT_MIN, nullptr, nullptr},
        // Pushes.
        {"push with an object", "I\t{\"id\":5,\"name\":\"Ann\"}", 0, "I",
         R"([{"id":5,"name":"Ann"}])"},
        {"push without fields", "E", 0, "E", nullptr},
        {"zero is a code", "0\t1", 0, "0", "[1]"},
        {"minus zero is a code", "-0\t1", 0, "-0", "[1]"},
        {"empty head is a code", "\t1", 0, "", "[1]"},
        {"empty line", "", 0, "", nullptr},
        {"too large for 32 bits", "2147483648\t1", 0, "2147483648", "[1]"},
        {"too small for 32 bits", "-2147483649", 0, "-2147483649", nullptr},
        {"sign alone", "+\t1", 0, "+", "[1]"},
        {"digits with letters", "17a\t1", 0, "17a", "[1]"},
        {"inner blank", "1 7", 0, "1 7", nullptr},
        {"hex is not a number", "0x11", 0, "0x11", nullptr},
        {"case kept", "Lp\t1", 0, "Lp", "[1]"},
        // Heads with a point are neither code nor id.
        {"request head coming in", "CR.17\t1", 0, nullptr, "[1]"},
        {"ping head coming in", ".18", 0, nullptr, nullptr},
        {"decimal point", "1.5", 0, nullptr, nullptr},
        // A field that does not parse drops the whole array, the head stays.
        {"empty field between fields", "I\t\t1", 0, "I", nullptr},
        {"empty last field", "I\t", 0, "I", nullptr},
        {"blank field", "I\t  ", 0, "I", nullptr},
        {"two values in one field", "I\t1 2", 0, "I", nullptr},
        {"unquoted text", "AL\thello", 0, "AL", nullptr},
        {"truncated object", "I\t{\"id\":5", 0, "I", nullptr},
        {"one bad field of three", "5\t1\t[\t2", 5, nullptr, nullptr},
        {"nesting beyond the limit", "I\t" + std::string(200, '[') + std::string(200, ']'), 0, "I",
         nullptr},
        // Text.
        {"non-ASCII text", "AL\t\"Привет, 😀\"", 0, "AL", R"(["Привет, 😀"])"},
        {"invalid UTF-8 reads as U+FFFD", "AL\t\"a\xFF\xC3\"", 0, "AL",
         "[\"a\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"surrogate bytes read as U+FFFD", "-3\tX\xED\xA0\x80", -3, nullptr,
         "[\"X\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"truncated sequence at the end", "-3\tX\xE2\x82", -3, nullptr, "[\"X\xEF\xBF\xBD\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows hold no closing LF, since Decode gets a line already cut from the stream.
        Package package = PackageProtocol::Decode(c.line);
        EXPECT_EQ(package.Id, c.id);
        if (c.command) {
            // This must be an ASSERT: the next line dereferences the optional, which is undefined
            // when it is empty. A failure here ends the whole test, so later rows do not run.
            ASSERT_TRUE(package.Command.has_value());
            EXPECT_EQ(*package.Command, c.command);
        } else {
            EXPECT_FALSE(package.Command.has_value());
        }
        if (c.data) {
            // Data is compared through its compact JSON text, so a single string covers element
            // order, types and escapes.
            ASSERT_TRUE(package.Data.IsArray());
            EXPECT_EQ(package.Data.ToString(), c.data);
        } else {
            // Absent covers two situations that Data alone does not tell apart: a line with no
            // fields ("E") and a line with a field that failed to parse ("I\t").
            EXPECT_TRUE(package.Data.IsAbsent());
        }
        EXPECT_EQ(package.Body, c.line);  // the bytes as received, repaired or not
        // Length counts bytes of the received line, not characters or repaired text:
        // "-3\tX\xE2\x82" has length 6, although the cut sequence shows up in Data as one U+FFFD.
        EXPECT_EQ(package.Length, static_cast<int>(c.line.size()));
    }
}

TEST(PackageProtocol, EncodedPushDecodesToTheSameValues) {
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. If a number
    // passed through a double on the way, it would come back as 9007199254740992 and the checks
    // below would fail.
    Json params = Json::Parse(R"([{"id":9007199254740993,"t":"a\tb\nc"},[1,2],"Ёж",-1,false])");
    std::string line = PackageProtocol::Encode("I", params);
    // The first LF found must be the last byte. The one inside "a\tb\nc" has to leave as an
    // escape, or the receiver would cut the line in two.
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    // Takes off the closing LF before decoding. The view points into line, which lives until the
    // end of the test.
    Package package = PackageProtocol::Decode(std::string_view(line).substr(0, line.size() - 1));
    // An empty optional never equals "I", so this also checks that the command is present.
    ASSERT_EQ(package.Command, "I");
    EXPECT_TRUE(package.Data.Equals(params));
    EXPECT_EQ(package.Data[0]["id"].AsInt64(), 9007199254740993LL);
}

// Shows the three outcomes: a non-zero number sets Id and no Name, a plain code sets Name and
// leaves Id at 0, and a head with a point sets neither. Id 0 alone therefore does not mean a push;
// the caller has to look at Name too.
TEST(PackageProtocol, ParseCommandSetsExactlyOneOrNeither) {
    auto reply = PackageProtocol::ParseCommand("-12");
    EXPECT_EQ(reply.Id, -12);
    EXPECT_FALSE(reply.Name.has_value());
    auto push = PackageProtocol::ParseCommand("Uf");
    EXPECT_EQ(push.Id, 0);
    EXPECT_EQ(push.Name, "Uf");
    auto neither = PackageProtocol::ParseCommand("A.1");
    EXPECT_EQ(neither.Id, 0);
    EXPECT_FALSE(neither.Name.has_value());
}

// An absent command prints as nothing between "command = " and the comma. Absent data prints as
// "data is null" after the "data = " label, which is why the last expected text has the word
// twice.
TEST(Package, LogTextShowsTheHeadAndTheData) {
    EXPECT_EQ(PackageProtocol::Decode("I\t{\"id\":5}").ToString(),
              R"(command = I, id = 0, data = [{"id":5}])");
    EXPECT_EQ(PackageProtocol::Decode("-17\tUN").ToString(),
              R"(command = , id = -17, data = ["UN"])");
    EXPECT_EQ(PackageProtocol::Decode("17").ToString(), "command = , id = 17, data = data is null");
}
