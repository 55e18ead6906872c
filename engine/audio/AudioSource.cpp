/*
 * Joins playback to the mixer in two halves: a service that owns the mixer and advances it from a
 * frame hook, and sources that keep nothing but voice numbers into it. Play and PlayOneShot store
 * the number the mixer returns, with zero meaning no voice, and later volume, pitch and stop calls
 * pass that number back. Sources look the mixer up again on each call instead of holding a
 * pointer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioSystem::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
    _hook = Engine::Current().AddFrameHook(FramePhase::AfterUpdate, [this](float) {
        _mixer->Advance(Engine::Current().time().unscaledDeltaTime);
    });
}

void AudioSystem::OnServiceDestroy() {
    // The engine can be gone before the service at teardown, and a negative number means no hook
    // was added.
    if (_hook >= 0 && Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(_hook);
    _hook = -1;
}

// Null is ignored because mixer() dereferences the pointer unchecked.
void AudioSystem::SetMixer(std::unique_ptr<Mixer> mixer) {
    if (mixer)
        _mixer = std::move(mixer);
}

namespace {
// Playing creates the audio service on first use; stopping never does (it runs in teardown).
Mixer* MixerOrNull(bool create = true) {
    if (!Engine::HasCurrent())
        return nullptr;
    AudioSystem* audio = create ? Services::Get<AudioSystem>() : Services::Find<AudioSystem>();
    return audio ? &audio->mixer() : nullptr;
}
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::SetVolume(float v) {
    _volume = std::clamp(v, 0.0f, 1.0f);
    if (auto* m = MixerOrNull(false)) {
        if (_voice)
            m->SetVolume(_voice, Effective());
        // Each shot keeps its own scale: volume 0.5 with scale 0.5 plays at 0.25.
        for (auto& s : _shots)
            m->SetVolume(s.voice, Effective(s.scale));
    }
}

void AudioSource::SetPitch(float p) {
    _pitch = p;
    if (auto* m = MixerOrNull(false); m && _voice)
        m->SetPitch(_voice, p);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    // Resends the stored volume, so voices already playing go silent or return to their level.
    SetVolume(_volume);
}

void AudioSource::Play() {
    Mixer* m = MixerOrNull();
    if (!m)
        return;
    if (_voice)
        m->Stop(_voice);
    _voice = 0;
    if (clip)
        _voice = m->Play(clip, Effective(), _pitch, loop);
}

void AudioSource::Stop() {
    Mixer* m = MixerOrNull(false);
    if (!m)
        return;
    if (_voice)
        m->Stop(_voice);
    _voice = 0;
    for (auto& s : _shots)
        m->Stop(s.voice);
    _shots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    Mixer* m = MixerOrNull();
    if (!m || !oneShot)
        return;
    if (int voice = m->Play(oneShot, Effective(volumeScale), _pitch, false))
        _shots.push_back({voice, volumeScale});
}

bool AudioSource::isPlaying() const {
    Mixer* m = MixerOrNull(false);
    if (!m)
        return false;
    // Finished shots are dropped while asking, hence the mutable list.
    std::erase_if(_shots, [&](const Shot& s) { return !m->IsPlaying(s.voice); });
    return (_voice && m->IsPlaying(_voice)) || !_shots.empty();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
