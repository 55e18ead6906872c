/*
 * Plays clips on SDL_mixer channels and tracks each one as a voice with its own id and clock. Play
 * makes the voice, ChunkOf supplies the decoded or resampled sound, and StartChannel claims a
 * channel and notes the owner in _channelVoice, so that a voice can tell whether the channel is
 * still its own. Advance has to be called regularly: it moves the clocks, removes ended voices and
 * restarts looping ones.
 */
#include "engine/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr int CHANNELS = 32;
}

std::unique_ptr<SdlMixer> SdlMixer::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixer> mixer(new SdlMixer());
    Uint16 format = 0;
    if (Mix_QuerySpec(&mixer->_frequency, &format, &mixer->_channels) == 0 ||
        format != AUDIO_S16SYS) {
        mixer.reset();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    return mixer;
}

// Playback stops and the chunks are freed while the device is still open; closing it comes last.
SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : _chunks)
        if (c.chunk)
            Mix_FreeChunk(c.chunk);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Finds the chunk by clip address and pitch in hundredths, making it on first use: pitches 1.5 and
// 1.504 share key 150. A failed decode is stored as null, so it is not tried again while that clip
// lives.
Mix_Chunk* SdlMixer::ChunkOf(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    if (clip->encoded.empty())
        return nullptr;
    int hundredths = static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 20.0f) * 100));
    auto key = std::make_pair(clip.get(), hundredths);
    if (auto it = _chunks.find(key); it != _chunks.end()) {
        // The key is a bare address, which a new clip may reuse after the old one died; the weak
        // owner tells them apart.
        if (it->second.owner.lock() == clip)
            return it->second.chunk;
        if (it->second.chunk)
            Mix_FreeChunk(it->second.chunk);
        _chunks.erase(it);
    }
    Chunk entry;
    entry.owner = clip;
    if (hundredths == 100) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(clip->encoded.data(), static_cast<int>(clip->encoded.size()));
        entry.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    } else if (Mix_Chunk* base = ChunkOf(clip, 1)) {
        // Linear resampling of the mixer-format (16-bit) frames: higher pitch, fewer frames.
        const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
        // A frame is one 16-bit sample per channel, 4 bytes in stereo. At pitch 1.5, 3000 frames
        // become 2000, and output frame 3 reads at 4.5, an even mix of input frames 4 and 5.
        std::size_t frames = base->alen / (sizeof(Sint16) * _channels);
        double step = hundredths / 100.0;
        std::size_t outFrames = static_cast<std::size_t>(frames / step);
        entry.samples.resize(outFrames * _channels * sizeof(Sint16));
        auto* out = reinterpret_cast<Sint16*>(entry.samples.data());
        for (std::size_t i = 0; i < outFrames; ++i) {
            double at = i * step;
            std::size_t i0 = std::min(static_cast<std::size_t>(at), frames - 1);
            std::size_t i1 = std::min(i0 + 1, frames - 1);
            double t = at - static_cast<double>(i0);
            for (int c = 0; c < _channels; ++c)
                out[i * _channels + c] = static_cast<Sint16>(in[i0 * _channels + c] * (1 - t) +
                                                             in[i1 * _channels + c] * t);
        }
        if (!entry.samples.empty())
            entry.chunk =
                Mix_QuickLoad_RAW(entry.samples.data(), static_cast<Uint32>(entry.samples.size()));
    }
    Mix_Chunk* chunk = entry.chunk;
    // A resampled chunk points at entry.samples without copying them. Moving the entry hands over
    // the vector's buffer in place, so the pointer stays valid as long as the entry does.
    _chunks.emplace(key, std::move(entry));
    return chunk;
}

int SdlMixer::StartChannel(Voice& v, int id) {
    Mix_Chunk* chunk = ChunkOf(v.clip, v.pitch);
    if (!chunk)
        return -1;
    int channel = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
    if (channel < 0)
        return -1;
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(v.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    _channelVoice[channel] = id;
    return channel;
}

int SdlMixer::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                   bool loop) {
    if (!clip || clip->length <= 0)
        return 0;  // nothing to hear
    int id = ++_next;
    Voice v;
    v.clip = clip;
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    float speed = std::abs(pitch);
    // Pitch 2 cuts a 3 second clip to 1.5 seconds. Pitch 0 gets no channel and a length not
    // reached in practice, so that voice stays silent until stopped.
    v.passLength = speed > 0 ? clip->length / speed : 1e30;
    v.channel = speed > 0 ? StartChannel(v, id) : -1;
    _voices[id] = std::move(v);
    return id;
}

// A channel number is not enough: once the channel belongs to a newer voice, using it would stop
// or change the wrong sound.
bool SdlMixer::Audible(int id, const Voice& v) const {
    if (v.channel < 0)
        return false;
    auto it = _channelVoice.find(v.channel);
    return it != _channelVoice.end() && it->second == id;
}

void SdlMixer::Stop(int voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    if (Audible(voice, it->second)) {
        Mix_HaltChannel(it->second.channel);
        _channelVoice.erase(it->second.channel);
    }
    _voices.erase(it);
}

bool SdlMixer::IsPlaying(int voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return false;
    // A looping voice counts as playing even in the gap between the end of a single pass and its
    // restart in Advance.
    if (Audible(voice, it->second))
        return it->second.loop || Mix_Playing(it->second.channel) != 0;
    return it->second.channel < 0;  // silent voices live until Advance ends them
}

void SdlMixer::SetVolume(int voice, float volume) {
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    it->second.volume = volume;
    if (Audible(voice, it->second))
        Mix_Volume(it->second.channel,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlMixer::SetPitch(int voice, float pitch) {
    if (auto it = _voices.find(voice); it != _voices.end())
        it->second.pitch = pitch;
}

void SdlMixer::SetLoop(int voice, bool loop) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || it->second.loop == loop)
        return;
    Voice& v = it->second;
    v.loop = loop;
    if (!loop && Audible(voice, v)) {
        double left = std::max(0.0, v.passLength - v.position);
        // With 2 s per pass and 1.5 s played, the channel stops in 500 ms. At least 1 ms is asked
        // for, since SDL_mixer takes 0 as no time limit.
        Mix_ExpireChannel(v.channel, std::max(1, static_cast<int>(left * 1000)));
    }
}

void SdlMixer::Advance(float seconds) {
    for (auto it = _voices.begin(); it != _voices.end();) {
        int id = it->first;
        Voice& v = it->second;
        v.position += seconds;
        bool audible = Audible(id, v);
        bool finished;
        if (audible) {
            finished = Mix_Playing(v.channel) == 0;
            if (finished)
                _channelVoice.erase(v.channel);
        } else {
            // A voice whose channel went to a newer one has ended too.
            finished = v.channel >= 0 || v.position >= v.passLength;
        }
        // Done after finished is decided, because wrapping hides that the end was reached: 2.25 s
        // in a 2 s pass becomes 0.25.
        if (v.position >= v.passLength)
            v.position = std::fmod(v.position, v.passLength);
        // A silent looping voice also comes here at the end of a pass and keeps its -1. A restart
        // that gets no channel leaves the voice silent from then on.
        if (finished && v.loop) {
            // Looping was switched on during a single pass: go round again.
            v.channel = v.channel >= 0 ? StartChannel(v, id) : -1;
            ++it;
            continue;
        }
        if (finished) {
            it = _voices.erase(it);
            continue;
        }
        ++it;
    }
}

int SdlMixer::AudibleCount() const {
    int n = 0;
    for (auto& [id, v] : _voices)
        n += Audible(id, v) ? 1 : 0;
    return n;
}

}  // namespace engine
