#pragma once
// Plays clips on its object: one main clip (Play, Stop, loop) and any number of one-shots over it.
// isPlaying is true while the main clip or a one-shot is heard. Disabling or destroying the
// source stops it.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return _volume; }
    void SetVolume(float v);  // 0..1, applies to what plays
    float pitch() const { return _pitch; }
    void SetPitch(float p);
    bool mute() const { return _mute; }
    void SetMute(bool m);

    void Play();
    void Stop();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    bool isPlaying() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Effective(float scale = 1) const { return _mute ? 0.0f : _volume * scale; }
    float _volume = 1, _pitch = 1;
    bool _mute = false;
    int _voice = 0;
    struct Shot {
        int voice;
        float scale;
    };
    mutable std::vector<Shot> _shots;
};

}  // namespace engine
