/*
 * Checks WAV parsing on files built in memory, and playback on a clock that the tests move
 * themselves. A playback test adds an AudioSource to a new object, gives it a clip, starts it and
 * calls Step with a number of frames and the seconds per frame. Whether a sound has ended
 * therefore depends on the sum of the steps and not on real time. The headless mixer shows which
 * voices were started and how many still run.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "tests/engine/CoreFixture.h"

namespace enginetest {
namespace {

using engine::AudioClip;

// A 16-bit PCM WAV of `seconds` at 8000 Hz, mono.
std::vector<std::uint8_t> Wav(float seconds, int rate = 8000, int channels = 1) {
    // Samples per channel, with any fraction cut off. Half a second at 8000 Hz mono gives 4000
    // samples and 8000 data bytes.
    std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    std::uint32_t data = samples * 2 * channels;
    std::vector<std::uint8_t> b;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36. The samples thus start at byte 44.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2 * channels));
    u16(static_cast<std::uint16_t>(2 * channels));
    u16(16);
    tag("data");
    u32(data);
    b.resize(b.size() + data, 0);
    return b;
}

TEST(AudioClip, WavHeaderGivesTheLength) {
    auto clip = AudioClip::FromWav("tap", Wav(0.5f));
    EXPECT_EQ(clip->name, "tap");
    EXPECT_NEAR(clip->length, 0.5f, 1e-4f);
    EXPECT_EQ(clip->frequency, 8000);
    // 22050 Hz for a quarter second is 5512.5 samples, cut to 5512, hence the wider tolerance. Two
    // channels must not double the length.
    EXPECT_NEAR(AudioClip::FromWav("st", Wav(0.25f, 22050, 2))->length, 0.25f, 1e-3f);
}

TEST(AudioClip, BrokenFilesAreErrors) {
    auto wav = Wav(0.1f);
    EXPECT_THROW(AudioClip::FromWav("x", {1, 2, 3}), engine::AudioClipError);
    auto notWave = wav;
    // Byte 8 holds the WAVE tag, so the file is still RIFF but of another kind.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    EXPECT_THROW(AudioClip::FromWav("x", notWave), engine::AudioClipError);
    auto noChannels = wav;
    // Byte 22 is the low byte of the channel count; the high byte is already 0, so the count
    // becomes 0.
    noChannels[22] = 0;
    EXPECT_THROW(AudioClip::FromWav("x", noChannels), engine::AudioClipError);
    auto hugeFmt = wav;
    // The fmt chunk now claims 65535 bytes, far more than the whole file holds.
    hugeFmt[16] = 0xFF;
    hugeFmt[17] = 0xFF;
    EXPECT_THROW(AudioClip::FromWav("x", hugeFmt), engine::AudioClipError);
    EXPECT_THROW(AudioClip::FromWav("x", wav, 10), engine::AudioClipError);
    // A cut file plays what it holds.
    auto cut = wav;
    // The header and 400 data bytes remain, which is 200 samples or 0.025 seconds, while the
    // header still declares 1600 bytes.
    cut.resize(44 + 400);
    EXPECT_NEAR(AudioClip::FromWav("x", cut)->length, 200.0f / 8000, 1e-5f);
}

using AudioSourceTest = EngineTest;

TEST_F(AudioSourceTest, PlayingEndsOnTimeWithPitchAndLoops) {
    auto* source = engine::GameObject::Create("sfx")->AddComponent<engine::AudioSource>();
    source->clip = AudioClip::Make("tap", 1.0f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Three steps reach 0.9 of the 1.0 seconds; the next one goes past the end at 1.1.
    Step(3, 0.3f);
    EXPECT_TRUE(source->isPlaying());
    Step(1, 0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->SetPitch(2);  // twice as fast: half a second
    source->Play();
    Step(1, 0.4f);
    EXPECT_TRUE(source->isPlaying());
    Step(1, 0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Pitch 2 still applies, so these five seconds cover ten passes of the clip.
    Step(10, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheMainClipAndStopStopsAll) {
    auto* source = engine::GameObject::Create("sfx")->AddComponent<engine::AudioSource>();
    source->SetVolume(0.5f);
    // The voice's volume is the source's times the shot's: 0.5 * 0.5 = 0.25. No main clip is set,
    // so isPlaying is true through the one-shots alone.
    source->PlayOneShot(AudioClip::Make("gift", 1.0f), 0.5f);
    source->PlayOneShot(AudioClip::Make("tap", 0.2f));
    EXPECT_TRUE(source->isPlaying());
    auto* mixer = engine::Services::Get<engine::AudioSystem>()->headless();
    ASSERT_TRUE(mixer);
    ASSERT_EQ(mixer->played().size(), 2u);
    EXPECT_FLOAT_EQ(mixer->played()[0].volume, 0.25f);
    // After half a second the 0.2 second shot is over and the 1.0 second one still runs.
    Step(1, 0.5f);
    EXPECT_EQ(mixer->VoiceCount(), 1u);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DisablingTheObjectStopsIt) {
    auto* object = engine::GameObject::Create("music");
    auto* source = object->AddComponent<engine::AudioSource>();
    // The clip is long and no step is taken, so only the deactivation can end it.
    source->clip = AudioClip::Make("theme", 10);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ClipsLoadFromResourcesOnce) {
    auto folder = std::filesystem::path(eng().resources().root()) / "Sounds";
    std::filesystem::create_directories(folder);
    auto wav = Wav(0.25f);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before it is loaded.
    std::ofstream(folder / "tap.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), wav.size());
    auto a = engine::LoadAudioClip(eng().resources(), "Sounds/tap");
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->length, 0.25f, 1e-4f);
    // The second load must return the very same clip object; a missing file gives null instead of
    // an exception.
    EXPECT_EQ(engine::LoadAudioClip(eng().resources(), "Sounds/tap"), a);
    EXPECT_EQ(engine::LoadAudioClip(eng().resources(), "Sounds/none"), nullptr);
}

}  // namespace
}  // namespace enginetest
