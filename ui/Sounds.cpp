/*
 * Plays effects and music from clips found through a parsed catalogue or given directly by path.
 * The effect overloads form a chain: a name becomes a path, a path becomes a clip, and the last
 * one drives the channel's source. Music has its own source and remembers its last path, so it can
 * be restarted after a silence. OnServiceCreate must run first, because the other methods use the
 * sources without checking them.
 */
#include "ui/Sounds.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "foundation/Stats.h"

namespace {

engine::Resources& Resources() {
    return engine::Engine::Current().resources();
}

std::string ClipPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// Catalogue numbers are cast to FxChannel unchecked, so this is where a bad one is caught: with
// five channels, 5 or -1 throws and never indexes the array.
int Index(FxChannel channel) {
    int index = static_cast<int>(channel);
    if (index < 0 || index >= Sounds::CHANNELS)
        throw std::out_of_range("no effect channel " + std::to_string(index));
    return index;
}

}  // namespace

void Sounds::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    _music = gameObject()->AddComponent<engine::AudioSource>();
    for (auto& source : _sounds)
        source = gameObject()->AddComponent<engine::AudioSource>();
    _music->loop = false;
    _music->playOnAwake = false;
    for (auto* source : _sounds) {
        source->loop = false;
        source->playOnAwake = false;
    }
}

engine::AudioSource& Sounds::Channel(FxChannel channel) const {
    return *_sounds[static_cast<std::size_t>(Index(channel))];
}

std::shared_ptr<engine::AudioClip> Sounds::LoadClip(const std::string& path) {
    // The engine's clip loader goes through the resource cache: one load per path.
    return engine::LoadAudioClip(Resources(), path);
}

void Sounds::Init() {
    auto text = Resources().LoadText(JSON_FILE);
    if (!text)
        return;
    try {
        _data = Json::Parse(*text);
        if (!_data.IsObject())
            throw JsonError("the sounds collection is not a JSON object");
        // Preloading fills the resource cache, so the first play of a marked sound need not wait
        // for its load. An exception here ends the preloading, but the catalogue is already
        // assigned and its names can still be played.
        for (const auto& [name, entry] : _data.Members())
            if (entry.Has("load") && entry["load"].AsBool())
                LoadClip(ClipPath(entry["path"].AsString(), name));
    } catch (const std::exception& e) {
        engine::Services::Get<Stats>()->LogException(
            std::string("Sounds collection init fail: ") + e.what(), e);
    }
}

void Sounds::PlaySound(const std::string& sound) {
    if (!_data.Has(sound))
        return;
    Json entry = _data[sound];
    PlaySound(ClipPath(entry["path"].AsString(), sound),
              static_cast<FxChannel>(entry["channel"].AsInt()), entry["interrupt"].AsBool(),
              entry["pitch"].AsFloat());
}

void Sounds::PlaySound(const std::string& sound, FxChannel channel, bool forceInterrupt,
                       float pitch) {
    engine::AudioSource& source = Channel(channel);
    // Tested before loading, so a sound that would be skipped costs no clip load. The next
    // overload then gets true, because the decision has been made.
    if (!forceInterrupt && source.isPlaying())
        return;
    PlaySound(LoadClip(sound), channel, true, pitch);
}

void Sounds::PlaySound(std::shared_ptr<engine::AudioClip> clip, FxChannel channel,
                       bool forceInterrupt, float pitch) {
    engine::AudioSource& source = Channel(channel);
    if (!forceInterrupt && source.isPlaying())
        return;
    // Stops the old clip before the new one is assigned. At volume 0 the channel is therefore left
    // stopped, with the new clip set.
    StopSound(channel);
    source.clip = std::move(clip);
    source.SetPitch(pitch);
    if (SoundVolume() > 0 && source.clip)
        source.Play();
}

// Does not call StopSound, which would cut off what is playing. The channel's clip and pitch are
// still replaced.
void Sounds::PlayOne(const std::string& sound, FxChannel channel, float pitch) {
    engine::AudioSource& source = Channel(channel);
    source.clip = LoadClip(sound);
    source.SetPitch(pitch);
    if (SoundVolume() > 0 && source.clip)
        source.PlayOneShot(source.clip);
}

void Sounds::StopSound(FxChannel channel) {
    engine::AudioSource& source = Channel(channel);
    source.Stop();
    source.clip = nullptr;
}

// One channel can answer for all of them because SetSoundVolume gives every channel the same
// value.
float Sounds::SoundVolume() const {
    return _sounds[0]->volume();
}

void Sounds::SetSoundVolume(float volume) {
    for (auto* source : _sounds)
        source->SetVolume(volume);
}

float Sounds::MusicVolume() const {
    return _music->volume();
}

void Sounds::SetMusicVolume(float volume) {
    _music->SetVolume(volume);
}

void Sounds::PlayMusic(const std::string& music) {
    if (!_data.Has(music))
        return;
    Json entry = _data[music];
    PlayMusic(ClipPath(entry["path"].AsString(), music),
              entry.Has("looped") && entry["looped"].AsBool());
}

void Sounds::PlayMusic(const std::string& path, bool isLooped) {
    // Asking again for the track that is already playing does not restart it, and its loop setting
    // stays as it was.
    if (path == _lastPlayedMusic && _music->isPlaying())
        return;
    if (!_lastPlayedMusic.empty())
        StopMusic();
    // Remembered even at volume 0, when nothing is loaded or played; ValidateMusic can then start
    // this track once the volume is raised. When called from ValidateMusic, path refers to this
    // same string, so the assignment changes nothing.
    _lastPlayedMusic = path;
    _isLastPlayedMusicLooped = isLooped;
    if (MusicVolume() > 0 && !path.empty()) {
        _music->clip = LoadClip(path);
        _music->loop = isLooped;
        _music->Play();
    }
}

// Keeps _lastPlayedMusic on purpose: ValidateMusic needs it for a replay, and PlayMusic may be
// holding a reference to it as its path. Clearing it here would turn that path into an empty
// string in the middle of the call.
void Sounds::StopMusic() {
    _music->Stop();
    // The clip loader caches under its own key: see engine::LoadAudioClip.
    if (!_lastPlayedMusic.empty())
        Resources().Release("audio:" + _lastPlayedMusic);
}

void Sounds::ValidateMusic() {
    if (MusicVolume() <= 0 || _lastPlayedMusic.empty()) {
        StopMusic();
        return;
    }
    // The remembered path equals the requested one, but the source is not playing, so PlayMusic
    // gets past its early return and loads the clip again.
    if (!_music->isPlaying())
        PlayMusic(_lastPlayedMusic, _isLastPlayedMusicLooped);
}

// ---- press sounds ----

void SoundsTap::Start() {
    _sounds = engine::Services::Get<Sounds>();
}

void SoundsTap::OnPointerDown(engine::PointerEventData&) {
    // Covers a press that is handled before Start has stored the service.
    if (!_sounds)
        _sounds = engine::Services::Get<Sounds>();
    _sounds->PlaySound(Sound);
}

void SoundButton::Start() {
    _sounds = engine::Services::Get<Sounds>();
}

void SoundButton::OnPointerDown(engine::PointerEventData&) {
    if (!_sounds)
        _sounds = engine::Services::Get<Sounds>();
    _sounds->PlaySound(Sound);
}
