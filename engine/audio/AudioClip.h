#pragma once
// A sound: its name, length and, for the window's mixer, its encoded bytes. WAV files are read
// here (header only: format, rate, channels, length), so the headless build knows every clip's
// length without an audio library.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Resources;

class AudioClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int frequency = 0;
    int channels = 0;
    std::int64_t samples = 0;           // per channel
    std::vector<std::uint8_t> encoded;  // the file as loaded (empty for made-up clips)

    static std::shared_ptr<AudioClip> Make(std::string name, float length);
    // Throws AudioClipError for data that is not a sound WAV file or is over maxBytes.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::vector<std::uint8_t> bytes,
                                              std::size_t maxBytes = 64u << 20);
};

// "<path>.wav" (or path itself) from the resources, cached by path; null when missing.
std::shared_ptr<AudioClip> LoadAudioClip(Resources& resources, const std::string& path);

}  // namespace engine
