/*
 * Converts between encoded pictures and RGBA bytes by way of stb. Decode runs its checks from
 * cheap to costly: encoded size, PNG chunks, header dimensions, and then the pixels. Encoding
 * gathers stb's output through a callback into a vector. Pixel access and encoding take offsets
 * from the width and height, so code that changes the vector through pixels() must keep it at
 * width x height x 4 bytes.
 */
#include "engine/image/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/image/PngChunks.h"

// stb is compiled into this file only (static functions), restricted to the two formats we read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// A ceiling inside stb itself, which still holds when a caller raises maxSide above its default of
// 8192.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Texture::Texture(int width, int height) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative texture size");
    _width = width;
    _height = height;
    // Widened before multiplying, since the product of two large int sides would overflow.
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& bytes,
                                         const DecodeLimits& limits) {
    return Decode(bytes.data(), bytes.size(), limits);
}

std::shared_ptr<Texture> Texture::Decode(const std::uint8_t* data, std::size_t size,
                                         const DecodeLimits& limits) {
    if (!data || size == 0)
        throw ImageDecodeError("empty picture data");
    if (size > limits.maxBytes)
        throw ImageDecodeError("picture data over the size limit");
    // stb takes the length as an int, so a larger size would change in the casts below, whatever
    // maxBytes allows.
    if (size > static_cast<std::size_t>(INT32_MAX))
        throw ImageDecodeError("picture data too large");
    const PngForDecoder png = PrepareForDecoder(data, size);
    if (png.imageDataCutShort)
        throw ImageDecodeError("PNG image data runs past the end of the file");
    // From here data points into png, which therefore has to live until both stb calls are done.
    if (png.withoutEmptyData) {
        data = png.withoutEmptyData->data();
        size = png.withoutEmptyData->size();
    }
    int w = 0, h = 0, channels = 0;
    // Header first: the pixel buffer is allocated only for pictures inside the limits.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels))
        throw ImageDecodeError(std::string("unreadable picture: ") + stbi_failure_reason());
    // Both limits matter: by default 8192x8192 passes the side check but has 67108864 pixels
    // against 16777216 allowed, while 4096x4096 meets that limit exactly and passes.
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > limits.maxPixels)
        throw ImageDecodeError("picture of " + std::to_string(w) + "x" + std::to_string(h) +
                               " is over the size limit");
    // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
    // count.
    unsigned char* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels)
        throw ImageDecodeError(std::string("undecodable picture: ") + stbi_failure_reason());
    auto texture = std::make_shared<Texture>();
    texture->_width = w;
    texture->_height = h;
    texture->_pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return texture;
}

namespace {
// stb may deliver the output in several pieces, so each is appended after the last.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> Texture::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (_width == 0 || _height == 0)
        throw std::logic_error("cannot encode an empty texture");
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png_to_func(AppendBytes, &out, _width, _height, 4, _pixels.data(), _width * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<std::uint8_t> Texture::EncodeJpeg(int quality) const {
    std::vector<std::uint8_t> out;
    if (_width == 0 || _height == 0)
        throw std::logic_error("cannot encode an empty texture");
    // JPEG has no transparency, so stb leaves the alpha channel out. Quality outside 1 to 100 is
    // clamped, not refused.
    if (!stbi_write_jpg_to_func(AppendBytes, &out, _width, _height, 4, _pixels.data(),
                                std::clamp(quality, 1, 100)))
        throw std::runtime_error("JPEG encoding failed");
    return out;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return {0, 0, 0, 0};
    // In a texture 10 wide, pixel (3, 2) is number 23 and starts at byte 92.
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    auto to8 = [](float v) {
        // Clamping comes first, as a value above 1 would not fit a byte. Rounding turns 0.5 into
        // 128 and lets a colour from GetPixel be written back unchanged.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    p[0] = to8(color.r);
    p[1] = to8(color.g);
    p[2] = to8(color.b);
    p[3] = to8(color.a);
}

}  // namespace engine
