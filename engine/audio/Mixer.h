#pragma once
// The sound output audio sources play through. Voices are numbered; a finished or stopped voice
// reads as not playing. The headless mixer only keeps time: a voice plays for its clip's length
// divided by its pitch (looping voices until stopped) on the engine's real-time clock.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Mixer {
public:
    virtual ~Mixer() = default;
    virtual int Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                     bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    // Called once per frame with the real time passed.
    virtual void Advance(float seconds) = 0;
};

class HeadlessMixer : public Mixer {
public:
    struct Played {
        std::string clip;
        float volume, pitch;
        bool loop;
    };

    int Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
             bool loop) override;
    void Stop(int voice) override { _voices.erase(voice); }
    bool IsPlaying(int voice) const override { return _voices.count(voice) > 0; }
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    void Advance(float seconds) override;

    // Every Play in order (tests read what was heard).
    const std::vector<Played>& played() const { return _played; }
    std::size_t VoiceCount() const { return _voices.size(); }
    float VolumeOf(int voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume, pitch;
        bool loop;
        double position = 0;  // seconds into the clip
    };
    std::map<int, Voice> _voices;
    std::vector<Played> _played;
    int _next = 0;
};

}  // namespace engine
