#pragma once
// Sound through SDL_mixer behind the engine's mixer interface. WAV clips are decoded once into
// mixer chunks; a pitch other than 1 plays a resampled copy (made once per clip and pitch). A
// clip without sound data, or one played when every channel is busy, is a silent voice that keeps
// time like the headless mixer, so isPlaying stays truthful. Turning looping off lets the current
// pass finish; turning it on restarts the clip when the pass ends. Pitch changes apply from the
// next play.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/audio/Mixer.h"

struct Mix_Chunk;

namespace engine {

class SdlMixer : public Mixer {
public:
    // Opens the default audio device; null when there is none (the caller keeps the silent mixer).
    static std::unique_ptr<SdlMixer> Open();
    ~SdlMixer() override;

    int Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
             bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    void Advance(float seconds) override;

    // Voices heard through a channel (the others are silent).
    int AudibleCount() const;

private:
    SdlMixer() = default;
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1, pitch = 1;
        bool loop = false;
        int channel = -1;     // -1: silent
        double position = 0;  // seconds of the current pass, at the voice's pitch
        double passLength = 0;
    };
    struct Chunk {
        std::weak_ptr<const AudioClip> owner;
        Mix_Chunk* chunk = nullptr;
        std::vector<std::uint8_t> samples;  // owned buffer of a resampled chunk
    };
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip, float pitch);
    bool Audible(int id, const Voice& v) const;
    int StartChannel(Voice& v, int id);

    std::map<int, Voice> _voices;
    std::map<int, int> _channelVoice;                           // channel -> voice playing there
    std::map<std::pair<const AudioClip*, int>, Chunk> _chunks;  // (clip, pitch in hundredths)
    int _next = 0;
    int _frequency = 44100, _channels = 2;
};

}  // namespace engine
