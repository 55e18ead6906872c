#include "foundation/UtilsPictures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/image/PngChunks.h"
#include "foundation/DefaultConfig.h"

// The codecs are compiled here with internal linkage, so another part of the program may carry
// its own copy of them without a clash. Only the formats a device picker hands over are read.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace {

using Color = engine::Color;
using Texture = UtilsPictures::Texture;
using TexturePtr = UtilsPictures::TexturePtr;
using PictureError = UtilsPictures::PictureError;

std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) {  // NaN too
        return 0;
    }
    if (channel >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

const Texture& Checked(const TexturePtr& texture) {
    if (!texture) {
        throw std::invalid_argument("picture: no texture");
    }
    return *texture;
}

// The operations on encoded pictures work on 8-bit RGB rows, top row first, as the codecs hand
// them over: a 4000 x 3000 photo is 36 MB this way against 192 MB as a Texture. Alpha is left
// out: the JPEG result has none.
// The codecs allocate with malloc (their default), and so does Rgb, so one deleter frees both.
void FreePixels(void* pixels) {
    stbi_image_free(pixels);
}
using StbPixels = std::unique_ptr<stbi_uc, void (*)(void*)>;

struct Rgb {
    int Width = 0;
    int Height = 0;
    StbPixels Pixels{nullptr, FreePixels};

    Rgb() = default;
    Rgb(int width, int height) : Width(width), Height(height) {
        Pixels.reset(
            static_cast<stbi_uc*>(std::malloc(static_cast<std::size_t>(width) * height * 3)));
        if (!Pixels) {
            throw std::bad_alloc();
        }
    }
    std::uint8_t* Row(int y) { return Pixels.get() + static_cast<std::size_t>(y) * Width * 3; }
    const std::uint8_t* Row(int y) const {
        return Pixels.get() + static_cast<std::size_t>(y) * Width * 3;
    }
};

// The JPEG decoder trusts the code counts of a Huffman table: more than 256 codes in one table
// write past its arrays. Every table segment of the file is read here first, in one pass, and such
// a table refused. A segment cut short is left to the decoder, which refuses it itself.
void CheckJpegTables(const UtilsPictures::Bytes& data) {
    const std::size_t size = data.size();
    // The codec takes fill bytes before the start marker too.
    std::size_t at = 0;
    while (at < size && data[at] == 0xFF) {
        ++at;
    }
    if (at < 1 || at >= size || data[at] != 0xD8) {
        return;
    }
    ++at;
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            ++at;  // entropy-coded bytes between scans
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        // Fill bytes, a stuffed zero, restarts and the start of the image have no length.
        if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD8) ||
            marker == 0x01) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9 || at + 3 >= size) {
            return;
        }
        const std::size_t length = (static_cast<std::size_t>(data[at + 2]) << 8) | data[at + 3];
        const std::size_t end = std::min(size, at + 2 + length);
        if (marker == 0xC4) {
            // Read as the decoder reads it: table after table while the length lasts, the last
            // one's counts even past the segment's end.
            std::size_t table = at + 4;
            std::size_t left = length < 2 ? 0 : length - 2;
            while (left > 0) {
                // Counts past the end of the data read as 0, and those before it still count.
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16 && table + i < size; ++i) {
                    codes += data[table + i];
                }
                if (codes > 256) {
                    throw PictureError("picture: a JPEG Huffman table of " + std::to_string(codes) +
                                       " codes, over 256");
                }
                if (17 + codes > left || table + 17 > size) {
                    return;  // the decoder refuses a segment that does not end with a table
                }
                table += 17 + codes;
                left -= 17 + codes;
            }
            at = table;
            continue;
        }
        at = std::max(end, at + 4);
    }
}

// The header alone first: the pixels of an oversized picture are never allocated.
StbPixels Decode(const UtilsPictures::Bytes& original, int channels, int& w, int& h) {
    if (original.empty() || original.size() > static_cast<std::size_t>(INT_MAX)) {
        throw PictureError("picture: no data or too much of it");
    }
    CheckJpegTables(original);
    const engine::PngForDecoder png = engine::PrepareForDecoder(original.data(), original.size());
    if (png.imageDataCutShort) {
        throw PictureError("picture: PNG image data runs past the end of the file");
    }
    const UtilsPictures::Bytes& data = png.withoutEmptyData ? *png.withoutEmptyData : original;
    const auto* bytes = data.data();
    const int length = static_cast<int>(data.size());
    int found = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &found)) {
        const char* reason = stbi_failure_reason();
        throw PictureError(std::string("picture: not a readable picture (") +
                           (reason ? reason : "unknown") + ")");
    }
    if (w < 1 || h < 1 || w > UtilsPictures::MAX_PICTURE_SIDE ||
        h > UtilsPictures::MAX_PICTURE_SIDE ||
        static_cast<std::int64_t>(w) * h > UtilsPictures::MAX_PICTURE_PIXELS) {
        throw PictureError("picture: " + std::to_string(w) + " x " + std::to_string(h) +
                           " is over the limit of " +
                           std::to_string(UtilsPictures::MAX_PICTURE_SIDE) + " pixels a side and " +
                           std::to_string(UtilsPictures::MAX_PICTURE_PIXELS) + " pixels");
    }
    int decodedW = 0;
    int decodedH = 0;
    StbPixels pixels(stbi_load_from_memory(bytes, length, &decodedW, &decodedH, &found, channels),
                     FreePixels);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        throw PictureError(std::string("picture: cannot decode (") + (reason ? reason : "unknown") +
                           ")");
    }
    if (decodedW != w || decodedH != h) {
        throw PictureError("picture: decoded size differs from its header");
    }
    return pixels;
}

Rgb DecodeRgb(const UtilsPictures::Bytes& data) {
    Rgb picture;
    picture.Pixels = Decode(data, 3, picture.Width, picture.Height);
    return picture;
}

UtilsPictures::Bytes EncodeRgb(const std::uint8_t* rgb, int w, int h) {
    UtilsPictures::Bytes jpeg;
    auto append = [](void* context, void* chunk, int size) {
        auto* target = static_cast<UtilsPictures::Bytes*>(context);
        auto* begin = static_cast<std::uint8_t*>(chunk);
        target->insert(target->end(), begin, begin + size);
    };
    if (!stbi_write_jpg_to_func(append, &jpeg, w, h, 3, rgb, UtilsPictures::JPEG_QUALITY)) {
        throw PictureError("picture: JPEG encoding failed");
    }
    return jpeg;
}

UtilsPictures::Bytes EncodeRgb(const Rgb& picture) {
    return EncodeRgb(picture.Pixels.get(), picture.Width, picture.Height);
}

// Half the size, each pixel the rounded mean of a 2 x 2 block. Both sides must be even, so the
// blocks cover the source exactly and the geometry is unchanged.
Rgb Halve(const std::uint8_t* from, int width, int height, std::ptrdiff_t stride) {
    Rgb half(width / 2, height / 2);
    for (int y = 0; y < half.Height; ++y) {
        const std::uint8_t* top = from + 2 * y * stride;
        const std::uint8_t* bottom = top + stride;
        std::uint8_t* out = half.Row(y);
        for (int x = 0; x < half.Width; ++x, top += 6, bottom += 6, out += 3) {
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<std::uint8_t>(
                    (top[c] + top[c + 3] + bottom[c] + bottom[c + 3] + 2) >> 2);
            }
        }
    }
    return half;
}

// The block of width x height pixels whose top-left pixel is (x, y) (top row first), scaled to
// toWidth x toHeight with the tent filter: bilinear when enlarging, an average over the covered
// pixels when shrinking, so fine detail does not alias. A photo shrunk to half or less is halved
// first, which spares the filter most of its work at nearly the same result.
Rgb Scale(const Rgb& source, int x, int y, int width, int height, int toWidth, int toHeight) {
    if (toWidth < 1 || toHeight < 1) {
        throw std::invalid_argument("picture: scaled size must be at least one pixel");
    }
    const std::uint8_t* from = source.Row(y) + static_cast<std::size_t>(x) * 3;
    std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(source.Width) * 3;
    Rgb halved;
    while (width % 2 == 0 && height % 2 == 0 && toWidth * 2 <= width && toHeight * 2 <= height) {
        halved = Halve(from, width, height, stride);
        from = halved.Pixels.get();
        width = halved.Width;
        height = halved.Height;
        stride = static_cast<std::ptrdiff_t>(width) * 3;
    }
    Rgb result(toWidth, toHeight);
    if (!stbir_resize_uint8_generic(from, width, height, static_cast<int>(stride),
                                    result.Pixels.get(), toWidth, toHeight, 0, 3,
                                    STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                    STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr)) {
        throw std::runtime_error("picture: scaling failed");
    }
    return result;
}

// The picture turned turns quarter turns clockwise (0 to 3): with rows from the top, a quarter
// turn takes result (x, y) from source (y, H - 1 - x), so the top row becomes the right column.
// Every turn reads the source along straight lines: a start pixel and a step per column and row.
Rgb Turn(const Rgb& source, int turns) {
    const std::ptrdiff_t w = source.Width;
    const std::ptrdiff_t h = source.Height;
    std::ptrdiff_t start = 0;
    std::ptrdiff_t columnStep = 1;
    std::ptrdiff_t rowStep = w;
    switch (turns) {
        case 1:
            start = (h - 1) * w;
            columnStep = -w;
            rowStep = 1;
            break;
        case 2:
            start = (h - 1) * w + w - 1;
            columnStep = -1;
            rowStep = -w;
            break;
        case 3:
            start = w - 1;
            columnStep = w;
            rowStep = -1;
            break;
        default:
            break;
    }
    const bool quarter = turns % 2 == 1;
    Rgb result(quarter ? source.Height : source.Width, quarter ? source.Width : source.Height);
    const std::uint8_t* from = source.Pixels.get();
    for (int y = 0; y < result.Height; ++y) {
        std::uint8_t* out = result.Row(y);
        std::ptrdiff_t at = start + y * rowStep;
        for (int x = 0; x < result.Width; ++x, out += 3, at += columnStep) {
            const std::uint8_t* in = from + at * 3;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return result;
}

}  // namespace

// ---- Texture

UtilsPictures::Texture::Texture(int width, int height) {
    Resize(width, height);
}

engine::Color UtilsPictures::Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        throw std::out_of_range("texture: pixel outside the texture");
    }
    return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void UtilsPictures::Texture::SetPixel(int x, int y, engine::Color color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        throw std::out_of_range("texture: pixel outside the texture");
    }
    _pixels[static_cast<std::size_t>(y) * _width + x] = color;
}

void UtilsPictures::Texture::SetPixels(std::vector<engine::Color> pixels) {
    if (pixels.size() != static_cast<std::size_t>(_width) * _height) {
        throw std::invalid_argument("texture: pixel count differs from the size");
    }
    _pixels = std::move(pixels);
}

void UtilsPictures::Texture::Resize(int width, int height) {
    if (width < 0 || height < 0) {
        throw std::invalid_argument("texture: negative size");
    }
    _width = width;
    _height = height;
    _pixels.assign(static_cast<std::size_t>(width) * height, Color{0, 0, 0, 0});
}

// ---- Texture work

engine::Color UtilsPictures::ColorLerpUnclamped(engine::Color color1, engine::Color color2,
                                                float value) {
    return {color1.r + (color2.r - color1.r) * value, color1.g + (color2.g - color1.g) * value,
            color1.b + (color2.b - color1.b) * value, color1.a + (color2.a - color1.a) * value};
}

UtilsPictures::TexturePtr UtilsPictures::ScaleTexture(TexturePtr texture, int width, int height) {
    const Texture& source = Checked(texture);
    const int w = source.Width();
    const int h = source.Height();
    if (w < 1 || h < 1) {
        throw std::invalid_argument("picture: cannot scale an empty texture");
    }
    if (width < 1 || height < 1) {
        throw std::invalid_argument("picture: scaled size must be at least one pixel");
    }
    // Steps in single precision, as the sampling positions are defined; a single column or row
    // has no step at all.
    const float rx = w == 1 ? 0.0f : 1.0f / (static_cast<float>(width) / static_cast<float>(w - 1));
    const float ry =
        h == 1 ? 0.0f : 1.0f / (static_cast<float>(height) / static_cast<float>(h - 1));
    const std::vector<Color>& from = source.GetPixels();
    auto at = [&](int x, int y) { return from[static_cast<std::size_t>(y) * w + x]; };

    std::vector<Color> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const float sy = static_cast<float>(y) * ry;
        const int y0 = std::min(static_cast<int>(std::floor(sy)), h - 1);
        const float fy = sy - static_cast<float>(y0);
        const int y1 = std::min(y0 + 1, h - 1);  // the last row has no row above it
        for (int x = 0; x < width; ++x) {
            const float sx = static_cast<float>(x) * rx;
            const int x0 = std::min(static_cast<int>(std::floor(sx)), w - 1);
            const float fx = sx - static_cast<float>(x0);
            const int x1 = std::min(x0 + 1, w - 1);
            Color bottom = ColorLerpUnclamped(at(x0, y0), at(x1, y0), fx);
            Color top = ColorLerpUnclamped(at(x0, y1), at(x1, y1), fx);
            pixels[static_cast<std::size_t>(y) * width + x] = ColorLerpUnclamped(bottom, top, fy);
        }
    }
    texture->Resize(width, height);
    texture->SetPixels(std::move(pixels));
    return texture;
}

UtilsPictures::TexturePtr UtilsPictures::CropTexture(TexturePtr texture, engine::Vector2 crop,
                                                     CropOptions options, int x, int y) {
    const Texture& source = Checked(texture);
    if (!std::isfinite(crop.x) || !std::isfinite(crop.y)) {
        throw std::invalid_argument("picture: crop size is not a number");
    }
    if (crop.x < 0 || crop.y < 0) {
        return texture;
    }
    if (crop.x >= static_cast<float>(INT_MAX) || crop.y >= static_cast<float>(INT_MAX)) {
        throw std::invalid_argument("picture: crop size out of range");
    }
    const int cropWidth = static_cast<int>(crop.x);
    const int cropHeight = static_cast<int>(crop.y);
    if (cropWidth == 0 || cropHeight == 0) {
        return std::make_shared<Texture>(cropWidth, cropHeight);
    }

    const float w = static_cast<float>(source.Width());
    const float h = static_cast<float>(source.Height());
    float startX = 0;
    float startY = 0;
    switch (options) {
        case CropOptions::CENTER:
            startX = (w - crop.x) * 0.5f;
            startY = (h - crop.y) * 0.5f;
            break;
        case CropOptions::BOTTOM_RIGHT:
            startX = w - crop.x;
            break;
        case CropOptions::TOP_RIGHT:
            startX = w - crop.x;
            startY = h - crop.y;
            break;
        case CropOptions::BOTTOM_LEFT:
            break;
        case CropOptions::TOP_LEFT:
            startY = h - crop.y;
            break;
        case CropOptions::CUSTOM:
            startX = w - crop.x - static_cast<float>(x);
            startY = h - crop.y - static_cast<float>(y);
            if (startX > w) {
                startX = 0;
            }
            if (startY > h) {
                startY = 0;
            }
            break;
    }
    if (startX < 0 || startY < 0 || startX > w || startY > h || startX + crop.x > w ||
        startY + crop.y > h) {
        return texture;
    }

    auto result = std::make_shared<Texture>(cropWidth, cropHeight);
    const int fromX = static_cast<int>(std::floor(startX));
    const int fromY = static_cast<int>(std::floor(startY));
    const std::vector<Color>& from = source.GetPixels();
    std::vector<Color> pixels(static_cast<std::size_t>(cropWidth) * cropHeight);
    for (int row = 0; row < cropHeight; ++row) {
        auto begin =
            from.begin() + static_cast<std::ptrdiff_t>(
                               static_cast<std::size_t>(fromY + row) * source.Width() + fromX);
        std::copy(begin, begin + cropWidth,
                  pixels.begin() + static_cast<std::ptrdiff_t>(row) * cropWidth);
    }
    result->SetPixels(std::move(pixels));
    return result;
}

// ---- Encoded pictures

UtilsPictures::Bytes UtilsPictures::Rotate(const Bytes& data) {
    return EncodeRgb(Turn(DecodeRgb(data), 1));
}

UtilsPictures::Bytes UtilsPictures::Rotate(const Bytes& data, int times) {
    if (times <= 0) {
        return data;
    }
    // Four turns give the first orientation back, so a larger count needs no more than four.
    const int turns = (times - 1) % 4 + 1;
    Bytes result = data;
    for (int i = 0; i < turns; ++i) {
        result = Rotate(result);
    }
    return result;
}

UtilsPictures::Bytes UtilsPictures::PrepareSquare(const Bytes& data, float side) {
    Rgb picture = DecodeRgb(data);
    const float w = static_cast<float>(picture.Width);
    const float h = static_cast<float>(picture.Height);
    float a = 1.0f;
    if (side < w || side < h) {
        a = std::max(side / w, side / h);
    }
    if (std::floor(a * w) != w || std::floor(a * h) != h) {
        // The centred square of the shorter side, its start floored in rows counted from the
        // bottom as a texture counts them.
        const int shorter = std::min(picture.Width, picture.Height);
        const int fromX = static_cast<int>(std::floor((w - static_cast<float>(shorter)) * 0.5f));
        const int fromBottom =
            static_cast<int>(std::floor((h - static_cast<float>(shorter)) * 0.5f));
        const int fromTop = picture.Height - fromBottom - shorter;
        picture = Scale(picture, fromX, fromTop, shorter, shorter, static_cast<int>(side),
                        static_cast<int>(side));
    }
    return EncodeRgb(picture);
}

UtilsPictures::Bytes UtilsPictures::PrepareForChat(const Bytes& data, int rotate,
                                                   const DefaultConfig& config) {
    // The turns are done on the decoded pixels instead of through a JPEG round trip per turn as
    // Rotate does: the same picture, decoded and encoded once, without the extra JPEG losses.
    const int turns = rotate > 0 ? (rotate / 90) % 4 : 0;
    Rgb picture = DecodeRgb(data);
    const bool quarter = turns % 2 == 1;
    const float w = static_cast<float>(quarter ? picture.Height : picture.Width);
    const float h = static_cast<float>(quarter ? picture.Width : picture.Height);
    const float limit = config.ChatImageSize();
    float a = 1.0f;
    if (limit < w || limit < h) {
        a = std::min(limit / w, limit / h);
    }
    // A very long thin picture keeps one pixel across rather than none.
    const float width = std::max(1.0f, std::floor(a * w));
    const float height = std::max(1.0f, std::floor(a * h));
    if (width != w || height != h) {
        // Shrunk before it is turned, which moves fewer pixels; the halving and the filter treat
        // both directions and both ends alike, so the order does not change the result.
        const int toWidth = static_cast<int>(quarter ? height : width);
        const int toHeight = static_cast<int>(quarter ? width : height);
        picture = Scale(picture, 0, 0, picture.Width, picture.Height, toWidth, toHeight);
    }
    if (turns != 0) {
        picture = Turn(picture, turns);
    }
    return EncodeRgb(picture);
}

UtilsPictures::TexturePtr UtilsPictures::LoadPicture(const Bytes& data) {
    int w = 0;
    int h = 0;
    StbPixels rgba = Decode(data, 4, w, h);
    auto texture = std::make_shared<Texture>(w, h);
    std::vector<Color> pixels(static_cast<std::size_t>(w) * h);
    const stbi_uc* p = rgba.get();
    for (int row = 0; row < h; ++row) {  // the decoder gives the top row first
        Color* out = pixels.data() + static_cast<std::size_t>(h - 1 - row) * w;
        for (int x = 0; x < w; ++x, p += 4) {
            out[x] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
    }
    texture->SetPixels(std::move(pixels));
    return texture;
}

UtilsPictures::Bytes UtilsPictures::EncodeToJpg(const Texture& texture) {
    const int w = texture.Width();
    const int h = texture.Height();
    if (w < 1 || h < 1) {
        throw PictureError("picture: cannot encode an empty texture");
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    const std::vector<Color>& pixels = texture.GetPixels();
    std::uint8_t* out = rgb.data();
    for (int row = h - 1; row >= 0; --row) {  // the encoder takes the top row first
        const Color* in = pixels.data() + static_cast<std::size_t>(row) * w;
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = ToByte(in[x].r);
            out[1] = ToByte(in[x].g);
            out[2] = ToByte(in[x].b);
        }
    }
    return EncodeRgb(rgb.data(), w, h);
}
