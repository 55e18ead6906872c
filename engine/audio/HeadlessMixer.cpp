/*
 * Plays clips as pure bookkeeping: Play records the request and opens a voice, and Advance moves
 * each voice's position until its clip runs out. Being present in the voice map is what counts as
 * playing.
 */
#include "engine/audio/Mixer.h"

#include <cmath>

namespace engine {

int HeadlessMixer::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                        bool loop) {
    if (!clip)
        return 0;
    _played.push_back({clip->name, volume, pitch, loop});
    if (clip->length <= 0)
        return 0;  // nothing to hear
    // Numbers start at 1 and are not reused, which leaves 0 free to mean no voice.
    int id = ++_next;
    _voices[id] = Voice{clip, volume, pitch, loop};
    return id;
}

void HeadlessMixer::SetVolume(int voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end())
        it->second.volume = volume;
}

void HeadlessMixer::SetPitch(int voice, float pitch) {
    if (auto it = _voices.find(voice); it != _voices.end())
        it->second.pitch = pitch;
}

void HeadlessMixer::SetLoop(int voice, bool loop) {
    if (auto it = _voices.find(voice); it != _voices.end())
        it->second.loop = loop;
}

float HeadlessMixer::VolumeOf(int voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0f : it->second.volume;
}

void HeadlessMixer::Advance(float seconds) {
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        // A negative pitch runs the clock forward too, and pitch 0 holds the voice in place.
        v.position += seconds * std::abs(v.pitch);
        if (v.position >= v.clip->length) {
            if (v.loop) {
                // Keeps the overshoot: a 2 second loop at 2.5 continues from 0.5.
                v.position = std::fmod(v.position, static_cast<double>(v.clip->length));
            } else {
                it = _voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

}  // namespace engine
