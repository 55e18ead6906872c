#include "engine/image/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/image/SpriteAtlas.h"
#include "tests/engine/CoreFixture.h"
#include "tests/support/PngData.h"

namespace enginetest {
namespace {

using engine::DecodeLimits;
using engine::ImageDecodeError;
using engine::Texture;

std::vector<std::uint8_t> SamplePng(int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y, {x / float(w), y / float(h), 0.5f, 1});
    return t.EncodePng();
}

// A PNG whose header claims a size; the pixel data is not there.
std::vector<std::uint8_t> PngHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> png = SamplePng(2, 2);
    // IHDR width and height sit at bytes 16..23, big-endian.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    return png;
}

TEST(ImageDecode, PngAndJpegRoundTrip) {
    auto png = Texture::Decode(SamplePng(8, 4));
    ASSERT_EQ(png->width(), 8);
    ASSERT_EQ(png->height(), 4);
    EXPECT_NEAR(png->GetPixel(4, 2).r, 0.5f, 0.01f);
    EXPECT_NEAR(png->GetPixel(4, 2).g, 0.5f, 0.01f);
    auto jpeg = Texture::Decode(png->EncodeJpeg(90));
    EXPECT_EQ(jpeg->width(), 8);
    EXPECT_NEAR(jpeg->GetPixel(4, 2).b, 0.5f, 0.1f);
}

TEST(ImageDecode, LimitsAreCheckedBeforeDecoding) {
    DecodeLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 4u << 20;
    // Headers that promise huge pictures are refused from the header alone.
    EXPECT_THROW(Texture::Decode(PngHeader(100000, 100000), limits), ImageDecodeError);
    EXPECT_THROW(Texture::Decode(PngHeader(5000, 10), limits), ImageDecodeError);
    EXPECT_THROW(Texture::Decode(PngHeader(4000, 4000), limits),
                 ImageDecodeError);  // too many pixels
    limits.maxBytes = 10;
    EXPECT_THROW(Texture::Decode(SamplePng(2, 2), limits), ImageDecodeError);
}

TEST(ImageDecode, GarbageAndCutFilesAreErrors) {
    std::vector<std::uint8_t> garbage(100, 0x42);
    EXPECT_THROW(Texture::Decode(garbage), ImageDecodeError);
    EXPECT_THROW(Texture::Decode(std::vector<std::uint8_t>{}), ImageDecodeError);
    auto png = SamplePng(16, 16);
    png.resize(png.size() / 2);
    EXPECT_THROW(Texture::Decode(png), ImageDecodeError);
}

// The decoder sizes its buffer from the declared length of an image data chunk: one that declares
// more than the file holds is refused before that.
TEST(ImageDecode, ImageDataDeclaredPastTheEndIsRefusedFirst) {
    for (std::uint32_t length : {0x40000000u, 0xf0000000u}) {
        auto png = testsupport::WithImageDataDeclaring(SamplePng(4, 4), length);
        try {
            Texture::Decode(png);
            ADD_FAILURE() << length << " was accepted";
        } catch (const ImageDecodeError& e) {
            EXPECT_NE(std::string(e.what()).find("past the end"), std::string::npos) << e.what();
        }
    }
}

// The decoder copies an image data chunk of no bytes from a buffer it has not made yet; such
// chunks carry nothing, and the picture reads as it would without them.
TEST(ImageDecode, EmptyImageDataChunksReadAsTheSamePicture) {
    const auto png = SamplePng(4, 4);
    const std::size_t first = 33;  // after the signature and the header chunk
    auto padded = testsupport::WithEmptyImageDataAt(png, first);
    padded = testsupport::WithEmptyImageDataAt(padded, padded.size() - 12);
    auto plain = Texture::Decode(png);
    auto read = Texture::Decode(padded);
    ASSERT_EQ(read->width(), plain->width());
    ASSERT_EQ(read->height(), plain->height());
    for (int y = 0; y < plain->height(); ++y)
        for (int x = 0; x < plain->width(); ++x)
            EXPECT_NEAR(read->GetPixel(x, y).r, plain->GetPixel(x, y).r, 1e-6f) << x << "," << y;
}

using AtlasTest = EngineTest;

TEST_F(AtlasTest, LoadsRectanglesAndRejectsOnesOutsideThePicture) {
    auto root = std::filesystem::path(eng().resources().root()) / "Atlases";
    std::filesystem::create_directories(root);
    auto png = SamplePng(64, 32);
    std::ofstream(root / "Chat.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
    std::ofstream(root / "Chat.json")
        << R"({"sprites":[{"name":"a","x":0,"y":0,"width":32,"height":32},{"name":"b","x":32,"y":0,"width":32,"height":16}]})";
    auto atlas = engine::SpriteAtlas::Load(eng().resources(), "Atlases/Chat");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "Chat");
    ASSERT_TRUE(atlas->GetSprite("b"));
    EXPECT_EQ(atlas->GetSprite("b")->rect, (engine::Rect{32, 0, 32, 16}));
    EXPECT_EQ(atlas->GetSprite("b")->texture->width(), 64);
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
    EXPECT_EQ(engine::SpriteAtlas::Load(eng().resources(), "Atlases/None"), nullptr);

    auto tex = Texture::Decode(png);
    EXPECT_THROW(
        engine::SpriteAtlas::Parse(
            "bad", R"({"sprites":[{"name":"c","x":40,"y":0,"width":32,"height":8}]})", tex),
        std::runtime_error);
    EXPECT_THROW(engine::SpriteAtlas::Parse("bad", "not json", tex), std::runtime_error);

    // Fallback sets are searched after the own sprites.
    auto extra = engine::SpriteAtlas::Parse(
        "extra", R"({"sprites":[{"name":"z","width":1,"height":1}]})", tex);
    atlas->fallbacks.push_back(extra);
    EXPECT_TRUE(atlas->GetSprite("z"));
}

}  // namespace
}  // namespace enginetest
