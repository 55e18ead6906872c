#pragma once
// Picture work before an upload: a square avatar, a square chat preview, a chat picture turned
// upright and shrunk to a size limit; and the texture work behind them (bilinear scaling, cutting
// by an anchor, quarter turns). These are class-level operations of `Utils`, which derives from
// this class.
//
// Pictures come in as encoded bytes (JPEG, PNG, GIF or BMP) and go out as JPEG at JPEG_QUALITY.
// A picture whose header announces more than MAX_PICTURE_SIDE pixels a side or more than
// MAX_PICTURE_PIXELS pixels is refused before its pixels are decoded. The operations on encoded
// pictures (Rotate, PrepareSquare, PrepareForChat) keep 8-bit pixels and scale with a tent filter;
// the Texture operations keep the single-precision pixels of the textures they are given.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Transform.h"

class DefaultConfig;

class UtilsPictures {
public:
    UtilsPictures() = delete;

    using Bytes = std::vector<std::uint8_t>;

    static constexpr int MAX_PICTURE_SIDE = 8192;
    static constexpr std::int64_t MAX_PICTURE_PIXELS = 64'000'000;
    static constexpr int JPEG_QUALITY = 75;

    // Bytes that are not a picture of an accepted format, or a picture over the size limits.
    class PictureError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    enum class CropOptions {
        CENTER = 0,
        BOTTOM_RIGHT = 1,
        TOP_RIGHT = 2,
        BOTTOM_LEFT = 3,
        TOP_LEFT = 4,
        CUSTOM = 5,
    };

    // A decoded picture: Width() x Height() pixels of four single-precision channels, rows counted
    // from the bottom. Shared by handle, so an operation can hand back the very texture it was
    // given.
    class Texture {
    public:
        // A texture of transparent black; negative sizes throw std::invalid_argument.
        Texture(int width, int height);

        int Width() const { return _width; }
        int Height() const { return _height; }
        // x from the left, y from the bottom; outside the texture throws std::out_of_range.
        engine::Color GetPixel(int x, int y) const;
        void SetPixel(int x, int y, engine::Color color);
        // Row after row from the bottom.
        const std::vector<engine::Color>& GetPixels() const { return _pixels; }
        // Must hold Width() * Height() colours, else std::invalid_argument.
        void SetPixels(std::vector<engine::Color> pixels);
        // New size with transparent black contents.
        void Resize(int width, int height);

    private:
        int _width = 0;
        int _height = 0;
        std::vector<engine::Color> _pixels;
    };
    using TexturePtr = std::shared_ptr<Texture>;

    // color1 + (color2 - color1) * value per channel, value not clamped.
    static engine::Color ColorLerpUnclamped(engine::Color color1, engine::Color color2,
                                            float value);
    // Resizes texture in place to width x height by bilinear interpolation and returns it.
    // Neighbours past the last column or row are clamped to it, so one pixel wide or high is
    // fine. An empty texture or a target size below 1 throws std::invalid_argument.
    static TexturePtr ScaleTexture(TexturePtr texture, int width, int height);
    // A new texture of crop's size cut from texture at the place options give (x and y move the
    // CUSTOM cut from the top right); texture itself when crop is negative or the cut would leave
    // it; an empty texture when a side of crop is below 1. A crop that is not finite or does not
    // fit an int throws std::invalid_argument.
    static TexturePtr CropTexture(TexturePtr texture, engine::Vector2 crop, CropOptions options,
                                  int x, int y);
    // The picture turned a quarter turn clockwise, as JPEG.
    static Bytes Rotate(const Bytes& data);
    // Rotate applied times times (at most four turns are done: a fifth is the first again); times
    // <= 0 gives data unchanged.
    static Bytes Rotate(const Bytes& data, int times);
    // A side x side square from a picture larger than side (the centred square of the shorter
    // side, scaled); a picture not larger than side either way comes back only re-encoded.
    static Bytes PrepareSquare(const Bytes& data, float side);
    // The picture turned rotate / 90 quarter turns clockwise and shrunk, keeping its aspect, to
    // fit config.ChatImageSize() both ways. Decoded and encoded once, however many turns.
    static Bytes PrepareForChat(const Bytes& data, int rotate, const DefaultConfig& config);

    // The decoder and encoder behind the operations above. LoadPicture throws PictureError.
    static TexturePtr LoadPicture(const Bytes& data);
    // Throws PictureError for an empty texture.
    static Bytes EncodeToJpg(const Texture& texture);
};
