#pragma once
// A decoded picture: width x height RGBA pixels, 8 bits per channel, rows from the top.
// Decoding checks the picture's header against size limits before it touches the pixels, so a
// hostile file cannot make us allocate a huge buffer.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Transform.h"

namespace engine {

class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DecodeLimits {
    std::size_t maxBytes = 32u << 20;   // encoded size
    int maxSide = 8192;                 // width or height
    std::size_t maxPixels = 16u << 20;  // width x height
};

class Texture {
public:
    Texture() = default;
    Texture(int width, int height);  // transparent black

    // PNG or JPEG bytes; throws ImageDecodeError for unreadable data or a picture over the limits.
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes,
                                           const DecodeLimits& limits = {});
    static std::shared_ptr<Texture> Decode(const std::uint8_t* data, std::size_t size,
                                           const DecodeLimits& limits = {});

    std::vector<std::uint8_t> EncodePng() const;
    std::vector<std::uint8_t> EncodeJpeg(int quality = 75) const;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    std::vector<std::uint8_t>& pixels() { return _pixels; }

    // Pixel access with y counted from the top; out of range reads give transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    void Resize(int width, int height);  // contents become transparent black

    std::string name;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace engine
