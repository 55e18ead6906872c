/*
 * Plays clips through engine::SdlMixer on SDL's dummy audio driver and checks which voices are
 * playing and how many are audible. Clips come either from a WAV built in memory or from a bare
 * length without samples; the latter end only as Advance moves time on.
 */
#include "engine/sdl/SdlMixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace sdltest {
namespace {

// A mono 16-bit WAV of `seconds` of a quiet square wave.
std::vector<std::uint8_t> Wav(float seconds, int rate = 22050) {
    auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::uint32_t data = samples * 2;
    // The writers below don't check bounds: the header fields must add up to exactly 44 bytes so
    // that the samples fill the rest.
    std::vector<std::uint8_t> out(44 + data);
    std::size_t at = 0;
    // Writes the lowest byte first, as WAV requires.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 + data - 8.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    // The sign changes every 50 samples, so at 22050 Hz the wave repeats 220.5 times a second. The
    // cast keeps the 16-bit pattern of -2000.
    for (std::uint32_t i = 0; i < samples; ++i)
        put((i / 50) % 2 ? 2000u : static_cast<std::uint16_t>(-2000), 2);
    return out;
}

class SdlMixerTest : public ::testing::Test {
protected:
    // The driver is chosen before Open, and anew for each test, so the bad name set by the last
    // test here can't leak in.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer = engine::SdlMixer::Open();
        if (!mixer)
            GTEST_SKIP() << "no dummy audio driver";
    }
    std::unique_ptr<engine::SdlMixer> mixer;
};

TEST_F(SdlMixerTest, PlaysStopsAndResamplesWavClips) {
    auto clip = engine::AudioClip::FromWav("beep", Wav(5));
    int voice = mixer->Play(clip, 0.5f, 1, false);
    EXPECT_GT(voice, 0);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    EXPECT_EQ(mixer->AudibleCount(), 1);
    int faster = mixer->Play(clip, 1, 2, true);
    EXPECT_TRUE(mixer->IsPlaying(faster));
    EXPECT_EQ(mixer->AudibleCount(), 2);
    mixer->SetVolume(voice, 0.1f);
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    mixer->Advance(0.1f);
    EXPECT_TRUE(mixer->IsPlaying(faster));
    mixer->Stop(faster);
    EXPECT_EQ(mixer->AudibleCount(), 0);
    // Voice ids are positive; 0 means nothing was started.
    EXPECT_EQ(mixer->Play(nullptr, 1, 1, false), 0);
}

TEST_F(SdlMixerTest, ClipsWithoutSoundDataKeepTimeSilently) {
    auto made = engine::AudioClip::Make("made", 1.0f);
    int voice = mixer->Play(made, 1, 2, false);  // half a second at double speed
    EXPECT_TRUE(mixer->IsPlaying(voice));
    EXPECT_EQ(mixer->AudibleCount(), 0);
    mixer->Advance(0.4f);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    // 0.6 s in total, past the 0.5 s the clip lasts at double speed.
    mixer->Advance(0.2f);
    EXPECT_FALSE(mixer->IsPlaying(voice));

    int looping = mixer->Play(made, 1, 1, true);
    // Two full passes and half of the third, leaving 0.5 s to run once looping is off.
    mixer->Advance(2.5f);
    EXPECT_TRUE(mixer->IsPlaying(looping));
    mixer->SetLoop(looping, false);
    mixer->Advance(0.6f);  // the pass that was under way ends
    EXPECT_FALSE(mixer->IsPlaying(looping));
}

TEST(SdlMixerOpen, NoDeviceMeansNoMixer) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(engine::SdlMixer::Open(), nullptr);
}

}  // namespace
}  // namespace sdltest
