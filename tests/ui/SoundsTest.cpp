/*
 * Checks which clips reach a headless mixer, and at what pitch, when sounds are asked for by name,
 * by path, by button press or as random variants. The fixture writes silent WAV files and JSON
 * catalogues as resources, and Start must write the catalogue before it calls Init, which reads
 * it. Requests then go through Sounds or Sounder to the mixer, whose list of played clips Heard
 * turns into names. That list keeps clips that have ended or were cut off, so VoiceCount is used
 * to tell what still sounds. The last test reads the real resource files instead.
 */
#include "ui/Sounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "tests/support/UiHarness.h"
#include "ui/ClientSounds.h"
#include "ui/GameSounds.h"
#include "ui/Sounder.h"

namespace {

// A silent 8 kHz, 8-bit mono WAV file of the given length.
std::vector<std::uint8_t> Wav(float seconds) {
    // One byte per sample, so this is also the data size: 0.5 s gives 4,000 bytes.
    auto samples = static_cast<std::uint32_t>(8000 * seconds);
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples);
    // Writes exactly four characters, which is why the format tag below needs its trailing space.
    auto put = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte
        // order.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36, plus the samples.
    u32(36 + samples);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // rate
    u32(8000);  // bytes per second
    u16(1);     // block align
    u16(8);     // bits
    put("data");
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 128 and not 0.
    out.resize(out.size() + samples, 128);
    return out;
}

// Channels count from 0, so 2 is FxChannel::THIRD. "message" and "other" share it and differ in
// "interrupt", which the cut-off test relies on; "ghost" has no WAV file on purpose.
constexpr const char* CATALOGUE = R"({
  "tap":     {"path": "Fx", "channel": 0, "interrupt": true,  "pitch": 1,   "load": true},
  "message": {"path": "Fx", "channel": 2, "interrupt": false, "pitch": 1.2, "load": false},
  "other":   {"path": "Fx", "channel": 2, "interrupt": true,  "pitch": 1,   "load": false},
  "ghost":   {"path": "Fx", "channel": 1, "interrupt": true,  "pitch": 1,   "load": false},
  "theme":   {"path": "Music", "channel": 0, "interrupt": true, "pitch": 1, "load": false,
              "looped": true}
})";

// "{0}" stands for a variant number from 1 to "count", so "table" covers table-1 to table-3. "win"
// has neither key and plays under its own name, while "empty" has no variant to pick.
constexpr const char* GAME_CATALOGUE = R"({
  "table": {"path": "Game", "channel": 1, "count": 3, "mask": "table-{0}"},
  "win":   {"path": "Game", "channel": 3},
  "empty": {"path": "Game", "channel": 3, "count": 0, "mask": "x-{0}"}
})";

class SoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.WriteResource("Fx/tap.wav", Wav(0.1f));
        ui.WriteResource("Fx/message.wav", Wav(0.5f));
        ui.WriteResource("Fx/other.wav", Wav(0.5f));
        ui.WriteResource("Music/theme.wav", Wav(2));
        for (const char* clip : {"table-1", "table-2", "table-3", "win"})
            ui.WriteResource(std::string("Game/") + clip + ".wav", Wav(0.2f));
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    void TearDown() override { EXPECT_TRUE(ui.engineErrors.empty()) << ui.engineErrors.front(); }
    Sounds* Start(const char* catalogue = CATALOGUE) {
        // A null catalogue writes no resource, which leaves Init with nothing to read.
        if (catalogue)
            ui.WriteResource("Sounds.json", catalogue);
        auto* sounds = engine::Services::Get<Sounds>();
        sounds->Init();
        return sounds;
    }
    engine::HeadlessMixer& Mixer() {
        return *engine::Services::Get<engine::AudioSystem>()->headless();
    }
    std::vector<std::string> Heard() {
        // Names come in the order played and without their folder, so "Fx/tap" appears as "tap".
        std::vector<std::string> names;
        for (auto& p : Mixer().played())
            names.push_back(p.clip);
        return names;
    }
    using Names = std::vector<std::string>;

    uitest::UiHarness ui;
};

TEST_F(SoundsTest, ACatalogueSoundPlaysOnItsChannelAtItsPitch) {
    Sounds* sounds = Start();
    EXPECT_TRUE(ui.engineErrors.empty());
    EXPECT_TRUE(ui.Engine().resources().IsCached("audio:Fx/tap"));  // "load": read at start
    EXPECT_FALSE(ui.Engine().resources().IsCached("audio:Fx/message"));
    sounds->PlaySound("message");
    ASSERT_EQ(Heard(), (Names{"message"}));
    EXPECT_FLOAT_EQ(Mixer().played()[0].pitch, 1.2f);
    EXPECT_TRUE(sounds->Channel(FxChannel::THIRD).isPlaying());
    EXPECT_FALSE(sounds->Channel(FxChannel::FIRST).isPlaying());
    // A name that is not in the catalogue is ignored: nothing plays and, as TearDown checks, no
    // engine error is raised.
    sounds->PlaySound("unknown");
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(SoundsTest, InterruptDecidesWhetherABusyChannelIsCutOff) {
    Sounds* sounds = Start();
    sounds->PlaySound("message");  // 0.5 s on channel 2
    ui.StepSeconds(0.1f);
    // "interrupt" false while its channel plays: skipped.
    sounds->PlaySound("message");
    EXPECT_EQ(Heard(), (Names{"message"}));
    // "interrupt" true: the playing sound is cut off.
    sounds->PlaySound("other");
    EXPECT_EQ(Heard(), (Names{"message", "other"}));
    EXPECT_EQ(Mixer().VoiceCount(), 1u);
    // Once the channel is quiet a non-interrupting sound plays again.
    ui.StepSeconds(0.6f);
    // "other" lasts 0.5 s, so 0.6 s is enough for it to end by itself.
    EXPECT_FALSE(sounds->Channel(FxChannel::THIRD).isPlaying());
    sounds->PlaySound("message");
    EXPECT_EQ(Heard(), (Names{"message", "other", "message"}));
    // The path form with a forced interrupt, as the table's sounds use it.
    sounds->PlaySound("Fx/tap", FxChannel::THIRD, true, 0.8f);
    EXPECT_EQ(Heard().back(), "tap");
    EXPECT_EQ(Mixer().VoiceCount(), 1u);
}

TEST_F(SoundsTest, AtVolumeZeroNothingPlaysAndNothingBlocksTheChannel) {
    Sounds* sounds = Start();
    sounds->SetSoundVolume(0);
    sounds->PlaySound("message");
    EXPECT_TRUE(Heard().empty());
    // The silent request must not mark the channel as playing, or the non-interrupting "message"
    // below would be skipped.
    EXPECT_NE(sounds->Channel(FxChannel::THIRD).clip, nullptr);  // set, not played
    sounds->SetSoundVolume(1);
    sounds->PlaySound("message");
    EXPECT_EQ(Heard(), (Names{"message"}));
    for (int c = 0; c < Sounds::CHANNELS; ++c)
        EXPECT_FLOAT_EQ(sounds->Channel(static_cast<FxChannel>(c)).volume(), 1);
}

TEST_F(SoundsTest, AMissingClipLeavesTheChannelEmpty) {
    Sounds* sounds = Start();
    sounds->PlaySound("other");
    sounds->PlaySound("ghost");  // no Fx/ghost.wav
    EXPECT_EQ(Heard(), (Names{"other"}));
    // The failed load leaves its own channel without a clip, while the sound on the third channel
    // is not touched.
    EXPECT_EQ(sounds->Channel(FxChannel::SECOND).clip, nullptr);
    sounds->StopSound(FxChannel::THIRD);
    EXPECT_FALSE(sounds->Channel(FxChannel::THIRD).isPlaying());
    EXPECT_EQ(sounds->Channel(FxChannel::THIRD).clip, nullptr);
}

TEST_F(SoundsTest, PlayOnePlaysOverWhatPlays) {
    Sounds* sounds = Start();
    sounds->PlaySound("message");
    sounds->PlayOne("Fx/tap", FxChannel::THIRD, 1);
    EXPECT_EQ(Heard(), (Names{"message", "tap"}));
    // Two voices from one channel: unlike PlaySound with interrupt, this neither stops nor waits
    // for the sound already there.
    EXPECT_EQ(Mixer().VoiceCount(), 2u);
}

TEST(SoundsCatalogueTest, CataloguesThatCannotBeReadAreReported) {
    struct Case {
        const char* text;
        bool reported;
        bool tapPlays;
    };
    const Case cases[] = {
        {nullptr, false, false},  // no resource: silent, no report
        {"{not json", true, false},
        {"[1, 2]", true, false},
        // The preload fails on the entry without "path"; what was parsed stays in use.
        {R"({"tap": {"path": "Fx", "channel": 0, "interrupt": true, "pitch": 1, "load": false},
            "bad": {"channel": 0, "load": true}})",
         true, true},
    };
    // Every case gets its own harness, so neither a catalogue nor an error carries over to the
    // next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "none");
        uitest::UiHarness fresh;
        fresh.WriteResource("Fx/tap.wav", Wav(0.1f));
        if (c.text)
            fresh.WriteResource("Sounds.json", c.text);
        auto* sounds = engine::Services::Get<Sounds>();
        sounds->Init();
        auto errors = fresh.ErrorReports();
        EXPECT_EQ(errors.size(), c.reported ? 1u : 0u);
        if (!errors.empty()) {
            // rfind with start position 0 matches only at the beginning, so this is a prefix test
            // that ignores the detail after it.
            EXPECT_EQ(errors[0].name.rfind("Sounds collection init fail: ", 0), 0u);
        }
        sounds->PlaySound("tap");
        auto* mixer = engine::Services::Get<engine::AudioSystem>()->headless();
        EXPECT_EQ(mixer->played().size(), c.tapPlays ? 1u : 0u);
    }
}

TEST_F(SoundsTest, MusicPlaysOnceAndComesBackWhenValidated) {
    Sounds* sounds = Start();
    sounds->PlayMusic("theme");
    EXPECT_EQ(sounds->LastPlayedMusic(), "Music/theme");
    EXPECT_TRUE(sounds->Music().loop);
    sounds->PlayMusic("theme");  // already playing: not restarted
    EXPECT_EQ(Heard(), (Names{"theme"}));
    sounds->StopMusic();
    EXPECT_FALSE(sounds->Music().isPlaying());
    // Stopping also drops the clip from the cache, so the replay below has to load it again from
    // the remembered path.
    EXPECT_FALSE(ui.Engine().resources().IsCached("audio:Music/theme"));
    sounds->ValidateMusic();
    EXPECT_TRUE(sounds->Music().isPlaying());
    EXPECT_EQ(Heard().size(), 2u);
    sounds->SetMusicVolume(0);
    // At volume zero the same call works the other way and stops the music that is playing.
    sounds->ValidateMusic();
    EXPECT_FALSE(sounds->Music().isPlaying());
}

TEST_F(SoundsTest, ThePressSoundsPlayOnPointerDown) {
    Sounds* sounds = Start();
    auto* tap = engine::GameObject::Create("Button")->AddComponent<SoundsTap>();
    EXPECT_EQ(tap->Sound, "tap");
    engine::PointerEventData press;
    // The handler is called directly, with no event system. The component finds the sound service
    // by itself, which is why the pointer from Start is not passed on.
    tap->OnPointerDown(press);
    EXPECT_EQ(Heard(), (Names{"tap"}));
    auto* button = engine::GameObject::Create("Other")->AddComponent<SoundButton>();
    button->Sound = "other";
    button->OnPointerDown(press);
    EXPECT_EQ(Heard(), (Names{"tap", "other"}));
    (void)sounds;
}

TEST_F(SoundsTest, TheSounderPicksVariantsAndPitches) {
    Start();
    ui.WriteResource("GameSounds.json", GAME_CATALOGUE);
    auto* sounder = engine::Services::Get<Sounder>();
    sounder->Init();
    // A fixed seed makes the picks and pitches repeat from run to run.
    sounder->SetSeed(7);
    std::set<std::string> variants;
    // With three variants drawn evenly, the chance that 60 draws miss one is below one in a
    // billion.
    for (int i = 0; i < 60; ++i)
        sounder->PlayRandom(GameSounds::TABLE);
    for (auto& p : Mixer().played()) {
        variants.insert(p.clip);
        EXPECT_GE(p.pitch, Sounder::MIN_PITCH);
        EXPECT_LT(p.pitch, Sounder::MAX_PITCH);
    }
    EXPECT_EQ(variants, (std::set<std::string>{"table-1", "table-2", "table-3"}));
    // Each one cuts off the one before on the channel.
    EXPECT_EQ(Mixer().VoiceCount(), 1u);
    // Taken before the next play, so that the silent requests further down can be compared with
    // the same count.
    std::size_t before = Mixer().played().size();
    sounder->Play(GameSounds::WIN);
    ASSERT_EQ(Mixer().played().size(), before + 1);
    EXPECT_EQ(Mixer().played().back().clip, "win");
    EXPECT_FLOAT_EQ(Mixer().played().back().pitch, 1);
    // "fish" is not in this catalogue and "empty" has a count of 0; both must stay silent whether
    // or not a variant is asked for.
    for (const char* silent : {"fish", "empty"}) {
        sounder->PlayRandom(silent);
        sounder->Play(silent);
    }
    EXPECT_EQ(Mixer().played().size(), before + 1);
}

TEST_F(SoundsTest, TheSounderWithoutAReadableCatalogueIsSilent) {
    Start();
    auto* sounder = engine::Services::Get<Sounder>();
    sounder->Init();  // no resource
    sounder->PlayRandom(GameSounds::TABLE);
    ui.WriteResource("GameSounds.json", "{oops");
    sounder->Init();
    auto errors = ui.ErrorReports();
    // One report in total: the unreadable text caused it, so the earlier Init with no resource and
    // the play after it reported nothing.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name.rfind("Game sounds collection init fail: ", 0), 0u);
    sounder->Play(GameSounds::WIN);
    EXPECT_TRUE(Heard().empty());
}

// The catalogues that ship with the client name a playable clip for every sound the code plays.
TEST(ShippedSoundsTest, EveryNamedSoundHasAnEntryAndAClip) {
    // Reads the source tree directly, without a harness, so the test checks the files themselves.
    std::filesystem::path resources = std::filesystem::path(RUVEVE_SOURCE_DIR) / "resources";
    auto read = [&](const char* file) {
        std::ifstream in(resources / file);
        std::stringstream text;
        text << in.rdbuf();
        return Json::Parse(text.str());
    };
    auto clipLoads = [&](const std::string& path) {
        // Binary mode keeps the bytes as they are on platforms that translate line endings in text
        // files.
        std::ifstream in(resources / (path + ".wav"), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        auto clip = engine::AudioClip::FromWav(path, bytes);
        // The clip is tested for null before its length is read. A clip must also stay under
        // 16,384 bytes, so a larger file fails here even if it decodes.
        return clip && clip->length > 0 && bytes.size() < 16 * 1024;
    };
    Json interface = read("Sounds.json");
    for (const char* name : {ClientSounds::TAP, ClientSounds::SPEND, ClientSounds::GEMS,
                             ClientSounds::MESSAGE, ClientSounds::SELECT, ClientSounds::CREDITS,
                             ClientSounds::TIMER, ClientSounds::GIFT, ClientSounds::ACHIEVEMENT}) {
        SCOPED_TRACE(name);
        Json entry = interface[name];
        // All five keys are required here, whereas the entries in GameSounds.json are checked only
        // for the values used below.
        for (const char* key : {"path", "channel", "interrupt", "pitch", "load"})
            EXPECT_TRUE(entry.Has(key)) << key;
        EXPECT_GE(entry["channel"].AsInt(), 0);
        EXPECT_LE(entry["channel"].AsInt(), static_cast<int>(FxChannel::MAX));
        EXPECT_TRUE(clipLoads(entry["path"].AsString() + "/" + name));
    }
    Json game = read("GameSounds.json");
    for (const char* type : {GameSounds::TABLE, GameSounds::DECK, GameSounds::DROP,
                             GameSounds::CHECK, GameSounds::BANK}) {
        SCOPED_TRACE(type);
        Json entry = game[type];
        std::string mask = entry["mask"].AsString();
        // Fatal because the replacement below would throw if the placeholder were not found.
        ASSERT_NE(mask.find("{0}"), std::string::npos);
        for (int i = 1; i <= entry["count"].AsInt(); ++i) {
            std::string clip = mask;
            // Each pass starts from a fresh copy of the mask, since the replacement uses up the
            // placeholder. 3 is the length of "{0}", so "table-{0}" becomes "table-2" for i = 2.
            clip.replace(clip.find("{0}"), 3, std::to_string(i));
            EXPECT_TRUE(clipLoads(entry["path"].AsString() + "/" + clip)) << clip;
        }
    }
    // These sounds have a single clip, looked up under the plain name instead of a mask.
    for (const char* name : {GameSounds::ROUND, GameSounds::WIN, GameSounds::LOSE, GameSounds::GOAT,
                             GameSounds::FISH}) {
        SCOPED_TRACE(name);
        Json entry = game[name];
        EXPECT_LE(entry["channel"].AsInt(), static_cast<int>(FxChannel::MAX));
        EXPECT_TRUE(clipLoads(entry["path"].AsString() + "/" + name));
    }
}

}  // namespace
