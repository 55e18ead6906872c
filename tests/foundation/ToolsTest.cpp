/*
 * Checks the helpers of Tools against fixed inputs and a clock that moves only when a test steps
 * it. The fixture's SetUp runs before each test and gives it a known start time, a one-entry text
 * table and English as the language, so a test may change any of these without restoring them.
 * Most tests walk a table of cases and print the case on failure; the time tests instead advance
 * the clock in stages, each result building on the steps before it.
 */
#include "foundation/Tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Storage.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/StringTable.h"
#include "foundation/Utils.h"
#include "tests/account/AccountFixture.h"

namespace {

using namespace std::chrono_literals;

// 2026-03-14 09:26:40 UTC: a whole second, so the stored times are exact.
const std::chrono::system_clock::time_point START{std::chrono::seconds(1773480400)};

class ToolsTest : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        eng().time().SetWallClockStart(START);
        auto* texts = engine::Services::Get<Localization>();
        // The ru cell is empty, so the share text can only be found once English is selected. {0}
        // takes the game's name and {1} the link.
        texts->SetTable(
            StringTable::Parse("KEY,ru,en\n"
                               "common.share-mask,,Play {0} with me! {1}\n"));
        texts->SetLanguage("en");
    }
    // Moves the manual clock on in one frame.
    void Advance(std::chrono::milliseconds by) {
        // Step takes seconds as a float: 2500ms becomes 2.5f, and 1h converts implicitly to
        // 3600000 ms, so 3600.0f. Steps of whole or quarter seconds are exact in binary, which the
        // exact comparisons below lean on.
        Step(1, static_cast<float>(by.count()) / 1000.0f);
    }
};

TEST_F(ToolsTest, CalcLevelFindsTheLeagueAndTheProgressInsideIt) {
    struct Case {
        double rating;
        int level;
        float percent;
    };
    // Progress runs from the previous limit to the league's own. With limits of 2000 and 20000, a
    // rating of 11000 gives (11000 - 2000) / 18000, which is 50 percent of league 1.
    const Case cases[] = {
        {0, 0, 0},
        {1000, 0, 50},
        {2000, 0, 100},  // a limit belongs to its own league
        {2001, 1, 100.0f / 18000},
        {11000, 1, 50},
        {15700000, 8, 100},
        {20000000, 8, (20000000.0f - 9100000) / (15700000 - 9100000) * 100},  // not capped
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that leaves percent unwritten fails even
        // where 0 is expected.
        float percent = -1;
        EXPECT_EQ(Tools::CalcLevel(c.rating, percent), c.level) << c.rating;
        EXPECT_NEAR(percent, c.percent, 1e-3) << c.rating;
    }
}

// The level stops at the last index while the percentage runs on: (300 - 100) / (200 - 100) * 100
// = 200.
TEST_F(ToolsTest, CalcLevelAboveEveryLimitIsTheLastLeague) {
    config->MaxLeagueLimits = {100, 200};
    config->MaxLeaguesCount = 2;
    float percent = 0;
    EXPECT_EQ(Tools::CalcLevel(300, percent), 1);
    EXPECT_FLOAT_EQ(percent, 200);
}

TEST_F(ToolsTest, BuildContactDataTakesTheArrayInRecordOrder) {
    // Puts the clock on a half second, so a time cut to whole seconds would not equal now.
    Advance(2500ms);
    // The record order is id, t, n, while the object built lists its keys as id, d, n, t. The d
    // field is not in the record: it is the current local time.
    Json contact = Tools::BuildContactData(Json::Array({4242, 3, "Mira"}));
    double now = Utils::DateTimeToUnixTime(Utils::LocalNow());
    EXPECT_EQ(contact.Keys(), (std::vector<std::string>{"id", "d", "n", "t"}));
    EXPECT_EQ(contact["id"].AsInt64(), 4242);
    EXPECT_EQ(contact["n"].AsString(), "Mira");
    EXPECT_EQ(contact["t"].AsInt(), 3);
    EXPECT_TRUE(contact["d"].IsNumber());
    EXPECT_EQ(contact["d"].AsDouble(), now);
    // A record without its third element is refused rather than filled with a default.
    EXPECT_THROW(Tools::BuildContactData(Json::Array({1, 2})), JsonError);
}

TEST_F(ToolsTest, OnlyDigitsKeepsTheDigitsAndReadsThemAsANumber) {
    struct Case {
        const char* text;
        const char* digits;
        int value;
    };
    // The text and the number are checked apart because they can differ: leading zeros stay in the
    // text only, and digits too large for an int are still returned as text while the number falls
    // to 0.
    const Case cases[] = {
        {" 1 4a5 b0 ", "1450", 1450},
        {"gems", "", 0},
        {"", "", 0},
        {"007", "007", 7},
        {"2 147 483 647", "2147483647", 2147483647},
        {"2 147 483 648", "2147483648", 0},  // does not fit an int
        {"-5", "5", 5},                      // a sign is not a digit
        {"1\xd9\xa3", "1", 1},               // other scripts' digits are not decimal digits here
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tools::OnlyDigitsString(c.text), c.digits) << c.text;
        EXPECT_EQ(Tools::OnlyDigits(c.text), c.value) << c.text;
    }
}

TEST_F(ToolsTest, SecondsFromLostFocusFollowTheClock) {
    EXPECT_EQ(Tools::GetSecondsFromLostFocus(), 0) << "nothing stored: rejoin without asking";

    // At 1.75 s after START the stored value is START + 1, so later differences carry an extra
    // 0.75 s: 0.75 reads as 0, and after 59 s more 59.75 reads as 59.
    Advance(1750ms);  // the stored time is cut to a whole second
    Tools::SaveLostFocusTime();
    double stored = Utils::DateTimeToUnixTime(Utils::LocalNow());
    EXPECT_EQ(eng().preferences().GetInt(Tools::LOST_TIME_KEY, 0), static_cast<int>(stored));
    EXPECT_EQ(Tools::GetSecondsFromLostFocus(), 0);

    Advance(59s);
    EXPECT_EQ(Tools::GetSecondsFromLostFocus(), 59);
    Advance(500ms);
    EXPECT_EQ(Tools::GetSecondsFromLostFocus(), 60);  // 60.25 s cut toward zero
    Advance(1h);
    EXPECT_EQ(Tools::GetSecondsFromLostFocus(), 3660);

    // A negative stored time counts as nothing stored, not as a moment before 1970.
    Settings::Save<int>(Tools::LOST_TIME_KEY, -5);
    EXPECT_EQ(Tools::GetSecondsFromLostFocus(), 0);
}

TEST_F(ToolsTest, ShareTextLinksToTheSharePageOfTheStaticHost) {
    config->SetStaticUrl("https://static.test");
    EXPECT_EQ(Tools::GenerateShareText(),
              "Play Pelmaranthwick with me! "
              "https://static.test/s/client/share/share_en.html?from=android");

    // A static address that is no web address never reaches a share text.
    const std::string builtIn = Config().StaticUrl();
    // Each of these bases, the empty one included, must give the link built on the address a fresh
    // Config starts with.
    for (const char* base : {"javascript:alert(1)", "file:///data", "market://x", ""}) {
        config->SetStaticUrl(base);
        EXPECT_EQ(Tools::GenerateShareText(), "Play Pelmaranthwick with me! " + builtIn +
                                                  "/s/client/share/share_en.html?from=android")
            << base;
    }
}

TEST_F(ToolsTest, AppleHelpOpensTheEditionOfTheLanguage) {
    struct Case {
        const char* language;
        const char* edition;
    };
    // Italian has no edition of its own in this table and gets the English one.
    const Case cases[] = {{"ru", "/ru-ru/"},
                          {"pt", "/pt-br/"},
                          {"de", "/de-de/"},
                          {"en", "/en-us/"},
                          {"it", "/en-us/"}};
    for (const auto& c : cases) {
        engine::Services::Get<Localization>()->SetLanguage(c.language);
        // Forgets the address opened by the previous case, so the size check counts this call
        // alone.
        eng().device().openedUrls.clear();
        Tools::OpenAppleHelp();
        ASSERT_EQ(eng().device().openedUrls.size(), 1u) << c.language;
        const std::string& url = eng().device().openedUrls[0];
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_NE(url.find(c.edition), std::string::npos) << url;
    }
}

TEST_F(ToolsTest, IsDataMatchComparesTheTexts) {
    struct Case {
        const char* name;
        Json cached;
        Json data;
        bool match;
    };
    // Field order matters, since texts are compared and not values. A null or absent cache matches
    // nothing, not even null data.
    const Case cases[] = {
        {"absent cache", Json(), Json::Object({{"id", 1}}), false},
        {"null cache", Json::Null(), Json::Null(), false},
        {"same fields", Json::Object({{"id", 1}, {"n", "a"}}),
         Json::Object({{"id", 1}, {"n", "a"}}), true},
        {"other order", Json::Object({{"id", 1}, {"n", "a"}}),
         Json::Object({{"n", "a"}, {"id", 1}}), false},
        {"other value", Json::Object({{"id", 1}}), Json::Object({{"id", 2}}), false},
        {"nested", Json::Object({{"l", Json::Array({1, 2})}}),
         Json::Object({{"l", Json::Array({1, 2})}}), true},
        {"absent data", Json::Object(), Json(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tools::IsDataMatch(c.cached, c.data), c.match) << c.name;
}

TEST_F(ToolsTest, CloneSharesNothingWithTheSource) {
    Json source = Json::Object({{"id", 7}, {"list", Json::Array({Json::Object({{"x", 1}})})}});
    Json copy = Tools::Clone(source);
    EXPECT_EQ(copy.ToString(), source.ToString());
    // Changes a nested object first: a copy of the top level alone would share it, and the source
    // would then show x as 2.
    copy["list"][0].Set("x", 2);
    copy.Set("id", 8);
    EXPECT_EQ(source.ToString(), R"({"id":7,"list":[{"x":1}]})");

    // Absent and null stay distinct through a clone.
    EXPECT_FALSE(Tools::Clone(Json()));
    EXPECT_TRUE(Tools::Clone(Json::Null()).IsNull());
}

TEST_F(ToolsTest, WebAddresses) {
    for (const char* url : {"http://a.test", "https://a.test/p?q=1", "HTTPS://A.test"})
        EXPECT_TRUE(Tools::IsWebAddress(url)) << url;
    // A scheme alone is not enough: an address with no host, or with a space or line break
    // anywhere, is refused too.
    for (const char* url : {"", "a.test", "ftp://a.test", "file:///etc/passwd", "https://",
                            "https:///path", "javascript:alert(1)", "https://a.test/x y",
                            "https://a.test/\n", "intent://x#Intent;end"})
        EXPECT_FALSE(Tools::IsWebAddress(url)) << url;
}

}  // namespace
