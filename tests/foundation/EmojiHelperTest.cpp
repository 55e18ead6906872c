/*
 * Checks how emoji in UTF-8 text are found as whole sequences and replaced by sprite tags.
 * Sequences and sprite names are reduced to the same normalised form, and a lookup table built
 * from the UI's default sprite set joins the two. That table outlives a single call and is cleared
 * around each test in the fixture. A separate service holds the sequence table, which is built on
 * another thread and survives scene changes, while searching also works with no engine at all.
 */
#include "foundation/EmojiHelper.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/image/SpriteAtlas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

// The name goes in exactly as given, so expected tags must spell the sprite's own name, including
// its letter case.
std::string Tag(const std::string& name) {
    return "<sprite name=\"" + name + "\">";
}

using Atlas = std::shared_ptr<engine::SpriteAtlas>;

// The sprites carry only a name, which is all the lookup needs. Fallbacks may hold null entries.
Atlas MakeAtlas(const std::string& name, const std::vector<std::string>& sprites,
                std::vector<Atlas> fallbacks = {}) {
    auto atlas = std::make_shared<engine::SpriteAtlas>(name);
    for (const auto& sprite : sprites)
        atlas->Add(std::make_shared<engine::Sprite>(engine::Sprite{sprite}));
    atlas->fallbacks = std::move(fallbacks);
    return atlas;
}

// The lookup table is class-level state: every test starts with an engine whose UI has the
// test's default sprite set, and a cleared table.
class EmojiHelperTest : public foundationtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EmojiHelper::ClearCache();
    }
    void TearDown() override {
        // Cleared again here so that sprites from this test cannot show up in the next one.
        EmojiHelper::ClearCache();
        EngineTest::TearDown();
    }
    // Get creates the UI system when there is none yet, so a test that needs it absent must do its
    // checks before calling this.
    void Use(Atlas atlas) { engine::Services::Get<engine::UiSystem>()->defaultSpriteSet = atlas; }
    void Use(std::vector<std::string> sprites, std::vector<Atlas> fallbacks = {}) {
        Use(MakeAtlas("Emoji", sprites, std::move(fallbacks)));
    }
};

// Folders with either slash and the extension are dropped, and letters become lower case. A single
// code stays at its own length, while in a sequence each part is padded to eight digits and
// joined, so 31-20e3 becomes 00000031 then 000020e3. Empty parts between or after dashes are
// skipped.
TEST_F(EmojiHelperTest, NormalisedNames) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"1f600.png", "1f600"},
        {"Emoji/Sprites/1F600.png", "1f600"},
        {"1F468-1F469", "0001f4680001f469"},
        {"31-20e3", "00000031000020e3"},
        {"1f1fa--1f1f8-", "0001f1fa0001f1f8"},
        {"", ""},
        {"folder\\a9.asset", "a9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmojiHelper::BuildNameInEmojiFormat(c.name), c.expected) << c.name;
}

// Joiners and variation selectors are left out of the names, so a family of three gives three
// codes and a keycap gives the same name with or without its selector. Flag letters pair up from
// the left, which leaves a third one unmatched.
TEST_F(EmojiHelperTest, MatchesWholeSequences) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;  // normalised names of the matches, in order
    } cases[] = {
        {"plain face", "hi \U0001F600", {"1f600"}},
        {"face with a stray selector", "\U0001F600\uFE0F!", {"1f600"}},
        {"text-default heart, both forms", "\u2764 \u2764\uFE0F", {"2764", "2764"}},
        {"flag pair", "\U0001F1FA\U0001F1F8", {"0001f1fa0001f1f8"}},
        {"three indicators: one flag and a lone indicator",
         "\U0001F1FA\U0001F1F8\U0001F1EB",
         {"0001f1fa0001f1f8"}},
        {"subdivision tag flag",
         "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F",
         {"0001f3f4000e0067000e0062000e0065000e006e000e0067000e007f"}},
        {"family joined by ZWJ",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467",
         {"0001f4680001f4690001f467"}},
        {"skin tone", "\U0001F44D\U0001F3FD", {"0001f44d0001f3fd"}},
        {"skin-toned profession",
         "\U0001F469\U0001F3FE\u200D\U0001F680",
         {"0001f4690001f3fe0001f680"}},
        {"keycap with selector", "1\uFE0F\u20E3", {"00000031000020e3"}},
        {"keycap without selector", "#\u20E3", {"00000023000020e3"}},
        {"digits and hash alone are text", "1 # 2", {}},
        {"heart on fire, selector left out", "\u2764\u200D\U0001F525", {"000027640001f525"}},
        {"joiner without a second emoji ends at the first", "\U0001F468\u200Dx", {"1f468"}},
        {"two in a row", "\U0001F600\U0001F601", {"1f600", "1f601"}},
        {"no emoji, non-ASCII text", "Привет, ñ", {}},
        {"broken UTF-8 is skipped", std::string("a\xF0\x9F") + "\U0001F600", {"1f600"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& match : EmojiHelper::FindSequences(c.text))
            names.push_back(match.Name);
        // Comparing the whole list also catches extra matches, such as the members of a family
        // reported again one by one.
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST_F(EmojiHelperTest, ReplacesEmojiThatHaveSprites) {
    // The names mix letter cases and include an empty one, which must neither match anything nor
    // break the table.
    Use({"1f600", "1F601", "1f468-1f469-1f467", "31-20e3", "1f1fa-1f1f8", "", "2764"});
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"greeting kept", "Hello \U0001F600!", "Hello " + Tag("1f600") + "!"},
        {"upper-case sprite name", "\U0001F601", Tag("1F601")},
        {"second tag lands after the first", "a\U0001F600b\U0001F601c",
         "a" + Tag("1f600") + "b" + Tag("1F601") + "c"},
        {"no sprite: the emoji stays, the others go", "\U0001F602\U0001F600\U0001F602",
         "\U0001F602" + Tag("1f600") + "\U0001F602"},
        {"family is one sprite", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
         Tag("1f468-1f469-1f467")},
        {"keycap", "1\uFE0F\u20E3", Tag("31-20e3")},
        {"flag", "\U0001F1FA\U0001F1F8 USA", Tag("1f1fa-1f1f8") + " USA"},
        {"selector swallowed with its emoji", "\u2764\uFE0F", Tag("2764")},
        {"a part of an unknown sequence is not drawn alone",
         "\U0001F468\u200D\U0001F469\u200D\U0001F466",
         "\U0001F468\u200D\U0001F469\u200D\U0001F466"},
        {"empty", "", ""},
    };
    // A tag is longer than the emoji it replaces, so later positions shift: the tag for 1f600
    // takes 21 bytes in place of 4, and an emoji found after it moves by 17.
    for (const auto& c : cases)
        EXPECT_EQ(EmojiHelper::ParseEmojiSequence(c.text), c.expected) << c.what;
}

TEST_F(EmojiHelperTest, LookupWalksFallbacksDepthFirstAndTheFirstSpriteWins) {
    // The visiting order is the default set, first, deep, then second. Both 1f601 and 1f602 exist
    // twice under different spellings, so the tag that comes back shows which atlas supplied the
    // sprite.
    Atlas deep = MakeAtlas("deep", {"1f601", "1f602"});
    Atlas first = MakeAtlas("first", {"1F601"}, {deep});
    Atlas second = MakeAtlas("second", {"1f602.png", "1f600"}, {first});  // first: seen already
    // The null entry must be skipped without ending the walk, or second would never be reached.
    Use({"1f600"}, {first, nullptr, second});

    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F600"), Tag("1f600"));
    // The spelling from first wins over the one in its own fallback, because an atlas is entered
    // before its fallbacks.
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F601"), Tag("1F601"));
    // deep (a fallback of first) comes before second.
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F602"), Tag("1f602"));
}

TEST_F(EmojiHelperTest, TableIsBuiltOnceUntilClearedOrForced) {
    Atlas atlas = MakeAtlas("Emoji", {"1f600"});
    Use(atlas);
    // This first parse builds the table, so the sprite added to the same atlas afterwards goes
    // unnoticed until a forced update.
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F601"), "\U0001F601");

    atlas->Add(std::make_shared<engine::Sprite>(engine::Sprite{"1f601"}));  // unseen by the table
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F601"), "\U0001F601");
    EXPECT_TRUE(EmojiHelper::UpdateLookupTable(true));
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F601"), Tag("1f601"));

    Use({"1f602"});
    EmojiHelper::UpdateLookupTable(true);  // a forced rebuild adds, it does not empty
    // The current atlas has only 1f602, yet 1f601 is still replaced, since its entry was left from
    // the earlier build.
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F601\U0001F602"), Tag("1f601") + Tag("1f602"));
    // Clearing drops the old entries, and the next parse rebuilds from the current atlas alone.
    EmojiHelper::ClearCache();
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F601\U0001F602"), "\U0001F601" + Tag("1f602"));
}

TEST_F(EmojiHelperTest, WithoutAUiTextStaysAndTheTableIsBuiltOnceThereIsOne) {
    // Finding no UI must not count as having built an empty table, or the parse after Use would
    // still leave the emoji in place.
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F600"), "\U0001F600");
    // Find only looks and never creates, so the check does not itself bring a UI into being.
    EXPECT_EQ(engine::Services::Find<engine::UiSystem>(), nullptr) << "no UI made on the side";
    Use({"1f600"});
    EXPECT_EQ(EmojiHelper::ParseEmojiSequence("\U0001F600"), Tag("1f600"));
}

TEST_F(EmojiHelperTest, CheckAndParseEmojiSetsTheLabel) {
    Use({"1f600"});
    auto* object = engine::GameObject::Create("Name");
    auto* label = object->AddComponent<engine::Label>();
    EmojiHelper::CheckAndParseEmoji(*label, "Ann \U0001F600");
    EXPECT_EQ(label->text(), "Ann " + Tag("1f600"));
}

// Returns copies of the normalised names in text order, for the tests that compare only names.
std::vector<std::string> Names(std::string_view text) {
    std::vector<std::string> names;
    for (const auto& match : EmojiHelper::FindSequences(text))
        names.push_back(match.Name);
    return names;
}

TEST_F(EmojiHelperTest, TheSequenceTableIsBuiltOffTheCallingThreadAndWaitedFor) {
    auto* sequences = engine::Services::Get<EmojiSequences>();
    // Asked for at once, while the job may still run: the search waits and finds whole sequences.
    EXPECT_EQ(Names("\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F44D\U0001F3FD"),
              (std::vector<std::string>{"0001f4680001f4690001f467", "0001f44d0001f3fd"}));
    // This has to come after the search, which returns only once the table exists; asked earlier,
    // the answer would depend on how far the job had got.
    EXPECT_TRUE(sequences->IsReady());
    EXPECT_NE(sequences->BuiltOn(), std::this_thread::get_id());
}

TEST_F(EmojiHelperTest, TheSequenceTableOutlivesSceneLoads) {
    // Taken before the scene change so that the later comparison can tell the kept table from a
    // new one.
    auto table = engine::Services::Get<EmojiSequences>()->Table();
    eng().scenes().Register("Next", [](engine::Scene&) {});
    eng().scenes().LoadSceneAsync("Next");
    Step(2);
    // Confirms that the two frames really completed the load; without it the test could pass with
    // the old scene still active.
    ASSERT_EQ(eng().scenes().ActiveSceneName(), "Next");
    ASSERT_NE(engine::Services::Find<EmojiSequences>(), nullptr);
    EXPECT_EQ(engine::Services::Find<EmojiSequences>()->Table(), table) << "built again";
}

// Uses no fixture, so no engine is created for it, and the assertion confirms that none is left
// over from another test. The search then has no service to ask and must supply its own table.
TEST(EmojiHelperWithoutEngine, SearchesWithATableOfItsOwn) {
    ASSERT_FALSE(engine::Engine::HasCurrent());
    EXPECT_EQ(Names("a \U0001F600 b 1\uFE0F\u20E3"),
              (std::vector<std::string>{"1f600", "00000031000020e3"}));
}

}  // namespace
