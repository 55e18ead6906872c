#pragma once
// The interface sounds: five effect channels and one music channel on the service's object,
// which survives scene loads. Every other sound of the client goes through it.
//
// Catalogue (text resource "Sounds", read by Init): one JSON object, a sound name to
//   {"path": clip folder, "channel": 0..4, "interrupt": bool, "pitch": float, "load": bool,
//    "looped": bool (music only)}
// The clip of a sound is the resource "<path>/<name>" (a WAV file). A sound whose "interrupt" is
// false is skipped while its channel plays; one with true cuts off what plays there.
//
// Effects are silent while SoundVolume is 0 (the user switched sounds off): the clip is set on
// its channel but not played, so the channel does not count as playing.
//
// Also here: SoundsTap and SoundButton, which play a sound when their object is pressed.

#include <array>
#include <memory>
#include <string>

#include "engine/Services.h"
#include "engine/input/PointerEvents.h"
#include "foundation/Json.h"
#include "ui/FxChannel.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class Sounds : public engine::Service<Sounds> {
public:
    static constexpr const char* JSON_FILE = "Sounds";
    static constexpr int CHANNELS = static_cast<int>(FxChannel::MAX) + 1;

    void Init();

    // The catalogue's sound of that name; a name it lacks plays nothing.
    void PlaySound(const std::string& sound);
    // The clip at resource path sound.
    void PlaySound(const std::string& sound, FxChannel channel, bool forceInterrupt, float pitch);
    void PlaySound(std::shared_ptr<engine::AudioClip> clip, FxChannel channel, bool forceInterrupt,
                   float pitch);
    // The clip at resource path sound once, over whatever plays on the channel.
    void PlayOne(const std::string& sound, FxChannel channel, float pitch);
    // Stops the channel and clears its clip.
    void StopSound(FxChannel channel);

    float SoundVolume() const;          // channel 0's volume
    void SetSoundVolume(float volume);  // all five channels
    float MusicVolume() const;
    void SetMusicVolume(float volume);

    void PlayMusic(const std::string& music);  // the catalogue's entry of that name
    void PlayMusic(const std::string& path, bool isLooped);
    void StopMusic();
    // Stops the music at volume 0 or with nothing remembered; else replays it when it stopped.
    void ValidateMusic();
    const std::string& LastPlayedMusic() const { return _lastPlayedMusic; }

    // The channels' sources, for tests and diagnostics.
    engine::AudioSource& Channel(FxChannel channel) const;
    engine::AudioSource& Music() const { return *_music; }
    const Json& Catalogue() const { return _data; }

    void OnServiceCreate() override;

private:
    std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path);

    bool _isLastPlayedMusicLooped = false;
    std::string _lastPlayedMusic;
    engine::AudioSource* _music = nullptr;
    std::array<engine::AudioSource*, CHANNELS> _sounds{};
    Json _data;
};

// Plays Sound (default "tap") when its object is pressed (pointer down, not release).
class SoundsTap : public engine::Component, public engine::IPointerDownHandler {
public:
    std::string Sound = "tap";
    void OnPointerDown(engine::PointerEventData& e) override;

protected:
    void Start() override;

private:
    Sounds* _sounds = nullptr;
};

// The same with the sound named by its template.
class SoundButton : public engine::Component, public engine::IPointerDownHandler {
public:
    std::string Sound;
    void OnPointerDown(engine::PointerEventData& e) override;

protected:
    void Start() override;

private:
    Sounds* _sounds = nullptr;
};
