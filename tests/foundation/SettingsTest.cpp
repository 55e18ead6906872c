/*
 * Checks the typed key-value layer over the engine's preferences: which types it accepts, what
 * comes back after a save, and what an absent key yields. The type rules are tested at compile
 * time through two concepts, the rest at run time against a real engine. Load takes its result
 * type from the default it is given, so the same key can be read as an integer or as a flag.
 * Restarting the engine between Save and Load separates values that reached the disk from values
 * held in memory.
 */
#include "foundation/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/Storage.h"
#include "foundation/Json.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

// Only the four stored types (and C strings) can be saved or loaded; anything else must not
// compile, so that no value is dropped silently.
template <class T>
concept Savable = requires(T value) {
    // The call is never run; the concept is true when overload resolution finds one usable Save
    // for T. A deleted or ambiguous overload makes it false.
    Settings::Save(std::string(), value);
};
template <class T>
concept Loadable = requires(T value) {
    Settings::Load(std::string(), value);
};

static_assert(Savable<std::string> && Savable<const char*> && Savable<float> && Savable<int> &&
              Savable<bool>);
// These types would otherwise convert implicitly to float, int or bool, and a 64-bit number could
// lose its upper half unnoticed.
static_assert(!Savable<double> && !Savable<std::int64_t> && !Savable<long> && !Savable<unsigned> &&
              !Savable<Json>);
static_assert(Loadable<std::string> && Loadable<const char*> && Loadable<float> && Loadable<int> &&
              Loadable<bool>);
static_assert(!Loadable<double> && !Loadable<std::int64_t> && !Loadable<Json>);

using SettingsTest = foundationtest::EngineTest;

TEST_F(SettingsTest, IntegersAndFlagsShareOneStoredForm) {
    struct Case {
        const char* what;
        int storedInt;  // what Save wrote, as an integer
        int readInt;    // Load(key, 7)
        bool readFlag;  // Load(key, true) / Load(key, false) agree
    };
    // A flag is true for values above zero, not for any nonzero value: 5 reads as true, but -1
    // reads as false.
    const Case cases[] = {
        {"integer 5", 5, 5, true},
        {"integer 1", 1, 1, true},
        {"integer 0", 0, 0, false},
        {"integer -1", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::Save("k", c.storedInt);
        EXPECT_EQ(Settings::Load("k", 7), c.readInt);
        // Loading with both defaults proves that the stored number decides the result and the
        // default plays no part.
        EXPECT_EQ(Settings::Load("k", true), c.readFlag);
        EXPECT_EQ(Settings::Load("k", false), c.readFlag);
    }
    Settings::Save("flag", false);
    EXPECT_EQ(Settings::Load("flag", 7), 0);
    Settings::Save("flag", true);
    EXPECT_EQ(Settings::Load("flag", 7), 1);
    EXPECT_TRUE(Settings::Load<bool>("flag", false));
}

TEST_F(SettingsTest, KeysNeverWrittenGiveTheDefault) {
    EXPECT_EQ(Settings::Load("missing", 9), 9);
    EXPECT_TRUE(Settings::Load("missing", true));
    EXPECT_FALSE(Settings::Load("missing", false));
    EXPECT_EQ(Settings::Load("missing", 2.5f), 2.5f);
    EXPECT_EQ(Settings::Load("missing", std::string("def")), "def");
    EXPECT_EQ(Settings::Load("missing", "def"), "def");
    // A null default comes back as an empty string, because the result is a std::string and cannot
    // hold null.
    EXPECT_EQ(Settings::Load("missing", static_cast<const char*>(nullptr)), "");
}

TEST_F(SettingsTest, TextAndFloatRoundTripAndSurviveARestart) {
    // The quotes and the line break in the name check that JSON text passes through the store
    // without being altered.
    Json profile = Json::Object({{"id", 42}, {"n", "Ann \"A\"\n"}});
    Settings::Save("user_data", profile.ToString());
    Settings::Save("last_server", "lobby-2");
    Settings::Save("volume", 0.25f);
    Settings::Save("time", static_cast<int>(1767225600));
    Settings::Save("sounds", true);

    RestartEngine();  // every Save flushed: the values are on disk

    EXPECT_TRUE(Json::Parse(Settings::Load("user_data", "")).Equals(profile));
    EXPECT_EQ(Settings::Load("last_server", ""), "lobby-2");
    // 0.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(Settings::Load("volume", 1.0f), 0.25f);
    EXPECT_EQ(Settings::Load("time", 0), 1767225600);
    EXPECT_TRUE(Settings::Load("sounds", false));
}

TEST_F(SettingsTest, AMissingValueIsRefusedAndKeepsTheEarlierOne) {
    Settings::Save("language", "en");
    // The cast selects the C string overload; a bare nullptr would not name a type.
    EXPECT_THROW(Settings::Save("language", static_cast<const char*>(nullptr)),
                 std::invalid_argument);
    EXPECT_EQ(Settings::Load("language", ""), "en");
    RestartEngine();
    EXPECT_EQ(Settings::Load("language", ""), "en");
}

TEST_F(SettingsTest, KeysAreStoredAsGiven) {
    Settings::Save("user_flag_FRIENDS_REQUESTS", 1);
    Settings::Save("special-17", true);
    // Reads past Settings straight from the preferences, so a prefix or changed spelling added to
    // the key would show.
    EXPECT_TRUE(eng().preferences().HasKey("user_flag_FRIENDS_REQUESTS"));
    EXPECT_EQ(eng().preferences().GetInt("special-17"), 1);
}

}  // namespace
