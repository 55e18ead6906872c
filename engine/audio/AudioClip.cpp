/*
 * Makes audio clips, either from just a name and length or from the bytes of a WAV file. FromWav
 * walks the file's chunks for the format and the data, checks them, and works out the sample count
 * and length without decoding the sound; the clip keeps the whole file. LoadAudioClip gets the
 * bytes through Resources and asks it for the clip under a cache key.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

#include "engine/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length < 0 ? 0 : length;
    return clip;
}

namespace {
std::uint32_t U32(const std::uint8_t* p) {
    // The top byte is widened first, since shifting it as an int could reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::vector<std::uint8_t> bytes,
                                              std::size_t maxBytes) {
    if (bytes.size() > maxBytes)
        throw AudioClipError(name + ": sound file over the size limit");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw AudioClipError(name + ": not a WAV file");
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    std::uint64_t dataSize = 0;
    bool haveData = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes; fewer left over end the walk without an error.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        std::uint64_t size = U32(chunk + 4);
        std::size_t body = at + 8;
        std::uint64_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available)
                throw AudioClipError(name + ": broken format chunk");
            format = U16(bytes.data() + body);
            channels = U16(bytes.data() + body + 2);
            rate = U32(bytes.data() + body + 4);
            blockAlign = U16(bytes.data() + body + 12);
            bits = U16(bytes.data() + body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataSize = std::min<std::uint64_t>(size, available);  // a cut file plays what it has
            haveData = true;
            // The walk stops here, so a format chunk placed after the data is not seen and the
            // file is refused.
            break;
        }
        // Chunks are padded to an even size: a body of 5 bytes moves on by 6. The cap keeps the
        // position within the buffer.
        at = body + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), available));
    }
    if (!haveFormat || !haveData)
        throw AudioClipError(name + ": WAV without format or data");
    // Rate and block size are divisors below, so zero must be refused here.
    if ((format != 1 && format != 3 && format != 0xFFFE) || channels == 0 || channels > 8 ||
        rate == 0 || rate > 384000 || blockAlign == 0 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw AudioClipError(name + ": unsupported WAV format");
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = static_cast<int>(rate);
    clip->channels = channels;
    // One sample covers all channels: 176400 bytes in blocks of 4 give 44100, which lasts 1 second
    // at a rate of 44100. An incomplete last block is not counted.
    clip->samples = static_cast<std::int64_t>(dataSize / blockAlign);
    clip->length = static_cast<float>(static_cast<double>(clip->samples) / rate);
    clip->encoded = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> LoadAudioClip(Resources& resources, const std::string& path) {
    return resources.Cached<AudioClip>("audio:" + path, [&]() -> std::shared_ptr<AudioClip> {
        for (const std::string& candidate : {path + ".wav", path}) {
            if (auto bytes = resources.LoadBytes(candidate)) {
                // The clip is named after the last part of the path: sfx/click gives click.
                auto slash = path.rfind('/');
                return AudioClip::FromWav(
                    slash == std::string::npos ? path : path.substr(slash + 1), std::move(*bytes));
            }
        }
        return nullptr;
    });
}

}  // namespace engine
