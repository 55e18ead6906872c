/*
 * Pins how a ServerData record turns into JSON and back, and which inputs are refused on the way.
 * Server replies enter through FromTableRecord, which picks the cookie and the address out of one
 * array, or through FromAddress, which gets the cookie as a separate argument. Accepted inputs are
 * compared as whole records, and malformed ones must end in a JsonError instead of a half-filled
 * record.
 */
#include "foundation/ServerData.h"

#include <gtest/gtest.h>

TEST(ServerData, JsonFormKeepsItsKeyOrder) {
    ServerData server("h", 7000, false, "k");
    // The text is compared literally, so adding, renaming or reordering a key breaks this line
    // even when the JSON means the same.
    EXPECT_EQ(server.ToJsonString(), R"({"host":"h","port":7000,"secure":false,"cookie":"k"})");
    EXPECT_EQ(server.ToJson().ToString(), server.MakeJson().ToString());
    EXPECT_TRUE(ServerData("h", 1, true, "").MakeJson()["secure"].AsBool());
}

TEST(ServerData, ClearGivesTheEmptyRecord) {
    ServerData server("h", 7000, true, "k");
    server.Clear();
    // An empty record has port -1, not 0, and loses its secure flag too.
    EXPECT_EQ(server.ToJsonString(), R"({"host":"","port":-1,"secure":false,"cookie":""})");
}

TEST(ServerData, BuildsFromATableHandOff) {
    struct Case {
        const char* name;
        const char* record;
        // Position of the cookie in the array; the address object is read from the next place.
        // With index 1, ["GA","c4",{...}] gives cookie "c4" and the address at index 2.
        std::size_t cookieIndex;
        ServerData expected;
    };
    const Case cases[] = {
        {"join reply",
         R"(["c1",{"host":"10.0.0.1","port":7001,"secure":true}])",
         0,
         {"10.0.0.1", 7001, true, "c1"}},
        {"secure absent", R"(["c2",{"host":"h","port":7002}])", 0, {"h", 7002, false, "c2"}},
        {"secure false",
         R"(["c3",{"host":"h","port":7003,"secure":false}])",
         0,
         {"h", 7003, false, "c3"}},
        {"GA error one place later",
         R"(["GA","c4",{"host":"h","port":7004}])",
         1,
         {"h", 7004, false, "c4"}},
        {"numeric cookie as text", R"([12345,{"host":"h","port":1}])", 0, {"h", 1, false, "12345"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerData::FromTableRecord(Json::Parse(c.record), c.cookieIndex), c.expected);
    }
}

TEST(ServerData, MalformedHandOffIsAClearError) {
    const char* records[] = {
        R"(["c"])",                           // no address
        R"(["c",{"port":1}])",                // no host
        R"(["c",{"host":"h"}])",              // no port
        R"(["c",{"host":"h","port":"x"}])",   // port not a number
        R"(["c",{"host":"h","port":1e12}])",  // port beyond 32 bits
        R"(["c",["h",1]])",                   // address not an object
        R"({"host":"h","port":1})",           // not an array
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        EXPECT_THROW(ServerData::FromTableRecord(Json::Parse(record)), JsonError);
    }
}

TEST(ServerData, AServerMayLowerItsOwnTlsMinimum) {
    struct Case {
        const char* address;
        const char* expected;  // nullptr: refused
    };
    const Case cases[] = {
        {R"({"host":"h","port":1,"secure":true})", ""},
        {R"({"host":"h","port":1,"secure":true,"tls_min":"1.0"})", "1.0"},
        {R"({"host":"h","port":1,"secure":true,"tls_min":"1.1"})", "1.1"},
        {R"({"host":"h","port":1,"secure":true,"tls_min":"1.3"})", "1.3"},
        {R"({"host":"h","port":1,"tls_min":"0.9"})", nullptr},
        {R"({"host":"h","port":1,"tls_min":"1.0 "})", nullptr},
        {R"({"host":"h","port":1,"tls_min":1.0})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The version text has to match exactly: "0.9" is not accepted, "1.0 " fails on its
        // trailing space, and 1.0 fails because it is a number and not a string.
        if (!c.expected) {
            EXPECT_THROW(ServerData::FromAddress(Json::Parse(c.address), ""), JsonError);
            continue;
        }
        ServerData server = ServerData::FromAddress(Json::Parse(c.address), "k");
        EXPECT_EQ(server.MinTlsVersion, c.expected);
        // The stored form ("last_server") carries it back.
        EXPECT_EQ(ServerData::FromAddress(server.MakeJson(), "k"), server);
    }
    // Without a minimum the key is left out entirely, which reads back as the empty string in the
    // first case above.
    EXPECT_FALSE(ServerData("h", 1, true, "").MakeJson().Has("tls_min"));
}
