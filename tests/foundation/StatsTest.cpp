/*
 * Checks the analytics front end: the shape of each record, the masking of secrets, the shortening
 * of long texts, and where errors go when the service cannot take them. Most tests swap in a
 * recorder, call Stats and read back the records it would have sent. Masking works on raw text as
 * well as on parsed JSON, because outside text may be cut off or not be JSON at all. The last
 * fixture leaves the recorder out and reads the file that the default sink writes.
 */
#include "foundation/Stats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "foundation/Settings.h"
#include "tests/foundation/FoundationFixture.h"
#include "tests/support/RecordingAnalytics.h"

namespace {

class StatsTest : public foundationtest::EngineTest {
protected:
    // The base set-up goes first, since it brings up the engine that the service lookup and the
    // recorder depend on.
    void SetUp() override {
        EngineTest::SetUp();
        stats = engine::Services::Get<Stats>();
        analytics = RecordingAnalytics::Install();
    }
    Stats* stats = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(StatsTest, EventShapes) {
    struct Case {
        const char* what;
        std::function<void(Stats&)> log;
        const char* name;
        const char* parameters;
    };
    // Param and Value appear together or not at all: a null or empty label drops even the value 5,
    // while a real label keeps a value of 0. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through floating point would turn the last digit into 2.
    const std::vector<Case> cases = {
        {"no label", [](Stats& s) { s.LogEvent("Client", "Auth begin", nullptr, 0); }, "Auth begin",
         R"({"Category":"Client"})"},
        {"empty label hides the value",
         [](Stats& s) { s.LogEvent("Games", "Join", std::string(), 5); }, "Join",
         R"({"Category":"Games"})"},
        {"label with value 0", [](Stats& s) { s.LogEvent("Shop", "Buy", "x", 0); }, "Buy",
         R"({"Category":"Shop","Param":"x","Value":0})"},
        {"64-bit value", [](Stats& s) { s.LogEvent("Shop", "Gift", "to", 9007199254740993LL); },
         "Gift", R"({"Category":"Shop","Param":"to","Value":9007199254740993})"},
        {"no label, short form", [](Stats& s) { s.LogEvent("Client", "Start"); }, "Start",
         R"({"Category":"Client"})"},
        {"screen", [](Stats& s) { s.LogScreen("Main"); }, "Screen", R"({"Name":"Main"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases would otherwise remain in the list and break both the count and the index
        // 0 below.
        analytics->records.clear();
        c.log(*stats);
        ASSERT_EQ(analytics->records.size(), 1u);
        EXPECT_EQ(analytics->records[0].kind, "event");
        EXPECT_EQ(analytics->records[0].name, c.name);
        EXPECT_EQ(analytics->records[0].parameters.ToString(), c.parameters);
    }
}

TEST_F(StatsTest, ExceptionsAndSessionCalls) {
    stats->LogException("User service parse crash: {}", std::runtime_error("bad json"));
    stats->SetUserId("1234");
    stats->PauseSession();
    stats->ResumeSession();
    ASSERT_EQ(analytics->records.size(), 4u);
    EXPECT_EQ(analytics->records[0].kind, "error");
    // The context text is kept as given, braces included; type and message travel as separate
    // parameters instead of being formatted in.
    EXPECT_EQ(analytics->records[0].name, "User service parse crash: {}");
    EXPECT_EQ(analytics->records[0].parameters["type"].AsString(), "std::runtime_error");
    EXPECT_EQ(analytics->records[0].parameters["message"].AsString(), "bad json");
    EXPECT_EQ(analytics->records[1].name, "1234");
    EXPECT_EQ(analytics->records[2].kind, "pause");
    EXPECT_EQ(analytics->records[3].kind, "resume");

    // The SDK's failures reach the caller.
    analytics->failNext = true;
    // An event lets the failure through to its caller, in contrast to LogTransaction, which
    // swallows the same one.
    EXPECT_THROW(stats->LogEvent("a", "b"), std::runtime_error);
}

TEST_F(StatsTest, TransactionsCarryNoReceiptAndNeverThrow) {
    Json data = Json::Object({{"orderId", "GPA.1"}, {"purchaseToken", "tok-secret"}});
    stats->LogTransaction("tr-1", "gems_100", 1.99, "USD", data, "sig-secret");
    auto revenue = analytics->Of("revenue");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].name, "gems_100");
    EXPECT_EQ(revenue[0].parameters["price"].AsDouble(), 1.99);
    EXPECT_EQ(revenue[0].parameters["currency"].AsString(), "USD");
    EXPECT_EQ(revenue[0].parameters["quantity"].AsInt(), 1);
    EXPECT_EQ(revenue[0].parameters["transaction"].AsString(), "tr-1");
    // Searching the whole serialized record catches a leak under any key, not just the ones
    // checked above.
    std::string all = revenue[0].parameters.ToString();
    EXPECT_EQ(all.find("tok-secret"), std::string::npos);
    EXPECT_EQ(all.find("sig-secret"), std::string::npos);

    analytics->failNext = true;
    // A purchase flow must not break because analytics failed, so this failure stays inside the
    // call.
    EXPECT_NO_THROW(stats->LogTransaction("tr-2", "gems_100", 1.99, "USD", data, "sig"));
}

TEST_F(StatsTest, SecretsAreMaskedInEveryText) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A masked value always becomes a quoted string, even where it was the number 123456. The
    // escaped quote in a\"b does not end the value, and a word such as tokens inside an ordinary
    // value is left alone because it is not a key.
    const Case cases[] = {
        {R"(parse crash: {"id":5,"pwd":"s3cr3t","n":"Ann"})",
         R"(parse crash: {"id":5,"pwd":"***","n":"Ann"})"},
        {R"({"cookie": 123456, "token":"a\"b"})", R"({"cookie": "***", "token":"***"})"},
        {"GET https://x/y?id=3&token=abc&lang=en", "GET https://x/y?id=3&token=***&lang=en"},
        {"password=hunter2", "password=***"},
        {R"({"name":"tokens are fine as values"})", R"({"name":"tokens are fine as values"})"},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stats::MaskSecrets(c.in), c.out) << c.in;

    Json masked =
        Stats::MaskJson(Json::Parse(R"({"user":{"pwd":"x","id":1},"list":[{"Token":2}]})"));
    // Key names match regardless of case, so Token is masked at depth inside a list, and its
    // neighbours stay as they were.
    EXPECT_EQ(masked.ToString(), R"({"user":{"pwd":"***","id":1},"list":[{"Token":"***"}]})");

    // The secrets enter by three routes: an event label, the context text and the exception's own
    // message. The loop below searches names and parameters alike.
    stats->LogEvent("Client", "Login", R"({"pwd":"s3cr3t"})", 1);
    stats->LogException(R"(User parse: {"pwd":"s3cr3t"})",
                        std::runtime_error(R"(at {"cookie":"c00kie"})"));
    for (const auto& r : analytics->records) {
        std::string text = r.name + r.parameters.ToString();
        EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
        EXPECT_EQ(text.find("c00kie"), std::string::npos) << text;
    }
}

TEST_F(StatsTest, LongOutsideTextIsMaskedInOnePass) {
    // Server texts of many kilobytes reach the masking from many places.
    const std::string body(200 * 1024, 'x');
    // A scan that started over at each of these 102400 quotes would take on the order of ten
    // billion steps.
    const std::string quotes(100 * 1024, '"');
    const std::string escapes(100 * 1024, '\\');
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // A secret that is cut off before its closing quote is masked to the end of the text and gets
    // a closing quote of its own. The plain cases must come back byte for byte, however long they
    // are.
    const std::vector<Case> cases = {
        {"a long secret string", R"({"pwd":")" + body + R"("})", R"({"pwd":"***"})"},
        {"a long plain string", R"({"n":")" + body + R"("})", R"({"n":")" + body + R"("})"},
        {"a long unterminated secret", R"({"token":")" + body, R"({"token":"***")"},
        {"a run of quotes", quotes, quotes},
        {"a run of escapes", R"({"pwd":")" + escapes, R"({"pwd":"***")"},
        {"a long query value", "token=" + body + "&id=1", "token=***&id=1"},
        {"a long query name", body + "=1", body + "=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Stats::MaskSecrets(c.in), c.out);
    }
}

TEST_F(StatsTest, SecretsInsideNestedTextsAreMasked) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An object or list under a secret key is replaced as a whole. In the third case the brace and
    // bracket inside the string "}" must not count as nesting, or the mask would end too early and
    // spill the rest. A list that never closes is masked to the end.
    const Case cases[] = {
        {R"({"user":{"pwd":"x","id":1}})", R"({"user":{"pwd":"***","id":1}})"},
        {R"({"list":[{"Token":"t"}]})", R"({"list":[{"Token":"***"}]})"},
        {R"({"token":{"a":"b","c":[1,"}"]},"n":2})", R"({"token":"***","n":2})"},
        {R"({"cookie":[1,2)", R"({"cookie":"***")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stats::MaskSecrets(c.in), c.out) << c.in;
}

TEST_F(StatsTest, ReportsCarryOnlyAnExcerptOfOutsideText) {
    const std::string body(100 * 1024, 'b');
    stats->LogException("parse error: " + body, std::runtime_error("at " + body));
    stats->LogEvent("Client", "Auth fail", body, 0);
    ASSERT_EQ(analytics->records.size(), 2u);
    for (const auto& r : analytics->records) {
        std::string text = r.name + r.parameters.ToString();
        // Each input text is 102400 bytes, so staying under 12288 for name and parameters together
        // shows that every long part was cut.
        EXPECT_LT(text.size(), 12u * 1024) << r.kind;
        EXPECT_NE(text.find(" bytes)"), std::string::npos) << r.kind;
    }

    // An excerpt is cut at a character boundary and names the whole length.
    std::string wide;
    // Each character takes two bytes in UTF-8, so 400 of them make the 800 bytes named in the
    // excerpt.
    for (int i = 0; i < 400; ++i)
        wide += "\xC3\xA9";
    std::string excerpt = Excerpt(wide);
    // The 512-byte limit falls between two characters here, so all 512 bytes, or 256 characters,
    // are kept.
    EXPECT_EQ(excerpt.find("..."), 512u);
    EXPECT_NE(excerpt.find("(800 bytes)"), std::string::npos) << excerpt;
    EXPECT_EQ(Excerpt("short"), "short");
    std::string odd = "a" + wide;
    // The leading letter shifts the characters to odd offsets. One of them covers bytes 511 and
    // 512, so cutting at 512 would split it and the cut moves back to 511.
    EXPECT_EQ(Excerpt(odd).find("..."), 511u);
}

TEST_F(StatsTest, AskTrackingStoresTheFlagAndLogsOnce) {
    testing::internal::CaptureStdout();
    stats->AskTracking();
    stats->AskTracking();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  Request tracking not required\n"), std::string::npos);
    // The first and the last match are the same position, which means the line was printed once
    // for two calls.
    EXPECT_EQ(out.find("Request tracking"), out.rfind("Request tracking"));
    // The default is false, so true can only come from the stored flag.
    EXPECT_TRUE(Settings::Load("tracking_ask", false));
}

TEST_F(StatsTest, ReportGoesToTheServiceOrTheErrorLog) {
    Stats::Report("Dispatch crash", std::make_exception_ptr(std::logic_error("oops")));
    ASSERT_EQ(analytics->Of("error").size(), 1u);
    EXPECT_EQ(analytics->Of("error")[0].parameters["type"].AsString(), "std::logic_error");

    // With the service's object gone, Report has no instance to hand the error to and must write
    // to the error log instead.
    engine::DestroyImmediate(stats->gameObject());
    testing::internal::CaptureStderr();
    Stats::Report(R"(Dispatch crash {"pwd":"pw"})",
                  std::make_exception_ptr(std::runtime_error("gone")));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Dispatch crash"), std::string::npos);
    EXPECT_NE(err.find("gone"), std::string::npos);
    // The quotes belong to the search text: the key pwd also contains pw and is allowed to appear.
    EXPECT_EQ(err.find("\"pw\""), std::string::npos);
}

TEST_F(StatsTest, ReportFromAnotherThreadWritesTheErrorLog) {
    testing::internal::CaptureStderr();
    std::thread([] {
        Stats::Report("Worker crash", std::make_exception_ptr(std::runtime_error("on a worker")));
    }).join();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Worker crash: std::runtime_error: on a worker"), std::string::npos);
    Step();  // whatever the worker handed to the main thread arrives now
    // An error from a worker thread stays in the error log and is not passed on to the analytics
    // service, even after a step on the main thread.
    EXPECT_TRUE(analytics->Of("error").empty());
}

// Installs no recorder, so the records reach the sink that the engine set-up provides.
class StatsFileSink : public foundationtest::EngineTest {};

TEST_F(StatsFileSink, WritesOneJsonObjectALineInTheDataFolder) {
    auto* stats = engine::Services::Get<Stats>();
    stats->LogEvent("Client", "Auth begin", nullptr, 0);
    stats->LogScreen("Main");
    stats->LogException("crash", std::runtime_error(R"({"token":"t0k"})"));
    stats->LogTransaction("tr", "p", 0.99, "EUR", Json::Object(), "sig");

    auto path = std::filesystem::path(eng().device().persistentDataPath) / "analytics.jsonl";
    // The file is read while the engine is still running, so each record must already have been
    // written out, not held until shutdown.
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::Parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"].AsString(), "event");
    EXPECT_EQ(lines[0]["name"].AsString(), "Auth begin");
    EXPECT_EQ(lines[0]["params"].ToString(), R"({"Category":"Client"})");
    EXPECT_TRUE(lines[0].Has("time"));
    EXPECT_EQ(lines[1]["params"]["Name"].AsString(), "Main");
    EXPECT_EQ(lines[2]["kind"].AsString(), "error");
    EXPECT_EQ(lines[2]["message"].AsString(), R"({"token":"***"})");
    EXPECT_EQ(lines[3]["kind"].AsString(), "revenue");
    // The file keeps a receipt entry with the purchase, but the signature in it is masked.
    EXPECT_EQ(lines[3]["receipt"]["signature"].AsString(), "***");
}

}  // namespace
