#include "foundation/UtilsPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "tests/support/PngData.h"

namespace {

using engine::Color;
using Bytes = UtilsPictures::Bytes;
using CropOptions = UtilsPictures::CropOptions;
using PictureError = UtilsPictures::PictureError;
using Texture = UtilsPictures::Texture;
using TexturePtr = UtilsPictures::TexturePtr;

TexturePtr MakeTexture(int width, int height, const std::function<Color(int, int)>& pixel) {
    auto texture = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texture->SetPixel(x, y, pixel(x, y));
        }
    }
    return texture;
}

// Red carries the column and green the row, so every pixel tells where it came from.
TexturePtr Coordinates(int width, int height) {
    return MakeTexture(width, height, [](int x, int y) {
        return Color{static_cast<float>(x), static_cast<float>(y), 0, 1};
    });
}

::testing::AssertionResult Near(Color actual, Color expected, float tolerance) {
    if (std::fabs(actual.r - expected.r) <= tolerance &&
        std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// A 48 x 32 picture of six 16 x 16 blocks of distinct colours; blocks on the JPEG block grid keep
// their colour through encoding.
const Color BLOCK_COLORS[2][3] = {
    {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},  // bottom row of blocks, left to right
    {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}},  // top row
};

TexturePtr Blocks() {
    return MakeTexture(48, 32, [](int x, int y) { return BLOCK_COLORS[y / 16][x / 16]; });
}

Bytes BlocksJpeg() {
    return UtilsPictures::EncodeToJpg(*Blocks());
}

void PutLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// An uncompressed 24-bit BMP; rows given from the top, stored bottom-up as the format wants.
Bytes Bmp(int width, int height, const std::vector<std::vector<Color>>& rowsFromTop) {
    const int stride = (width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    PutLe(out, static_cast<std::uint32_t>(54 + stride * static_cast<std::int64_t>(height)), 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);   // planes
    PutLe(out, 24, 2);  // bits per pixel
    PutLe(out, 0, 4);   // no compression
    for (int i = 0; i < 5; ++i) {
        PutLe(out, 0, 4);
    }
    for (auto row = rowsFromTop.rbegin(); row != rowsFromTop.rend(); ++row) {
        for (const Color& c : *row) {
            out.push_back(static_cast<std::uint8_t>(c.b * 255));
            out.push_back(static_cast<std::uint8_t>(c.g * 255));
            out.push_back(static_cast<std::uint8_t>(c.r * 255));
        }
        out.insert(out.end(), static_cast<std::size_t>(stride - width * 3), 0);
    }
    return out;
}

// The signature and header chunk of a PNG announcing width x height, and nothing after them.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    out.insert(out.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    out.insert(out.end(), {0, 0, 0, 0});     // check sum, which the decoder does not verify
    return out;
}

struct Size {
    int width;
    int height;
};

Size SizeOf(const Bytes& picture) {
    auto texture = UtilsPictures::LoadPicture(picture);
    return {texture->Width(), texture->Height()};
}

// ---- colours and scaling

TEST(UtilsPictures, ColorLerpIsNotClamped) {
    Color a{0, 1, 0.5f, 0};
    Color b{1, 0, 0.5f, 1};
    EXPECT_EQ(UtilsPictures::ColorLerpUnclamped(a, b, 0.25f), (Color{0.25f, 0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(UtilsPictures::ColorLerpUnclamped(a, b, 2), (Color{2, -1, 0.5f, 2}));
    EXPECT_EQ(UtilsPictures::ColorLerpUnclamped(a, b, -1), (Color{-1, 2, 0.5f, -1}));
}

// Bilinear interpolation reproduces a linear ramp, so every target pixel holds the source
// position it sampled: x * (W - 1) / width, y * (H - 1) / height.
TEST(UtilsPictures, ScaleTextureSamplesBilinearlyInPlace) {
    const struct {
        int w, h, width, height;
    } cases[] = {{5, 3, 8, 5}, {9, 7, 3, 2}, {4, 4, 4, 4}, {2, 6, 7, 1}};
    for (const auto& c : cases) {
        TexturePtr texture = Coordinates(c.w, c.h);
        TexturePtr result = UtilsPictures::ScaleTexture(texture, c.width, c.height);
        EXPECT_EQ(result, texture);
        ASSERT_EQ(texture->Width(), c.width);
        ASSERT_EQ(texture->Height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                Color expected{static_cast<float>(x) * (c.w - 1) / c.width,
                               static_cast<float>(y) * (c.h - 1) / c.height, 0, 1};
                EXPECT_TRUE(Near(texture->GetPixel(x, y), expected, 1e-4f))
                    << c.w << "x" << c.h << " to " << c.width << "x" << c.height << " at " << x
                    << "," << y;
            }
        }
    }
}

TEST(UtilsPictures, ScaleTextureTakesOnePixelWideOrHighPictures) {
    TexturePtr column = Coordinates(1, 4);  // one pixel wide
    UtilsPictures::ScaleTexture(column, 3, 7);
    ASSERT_EQ(column->Width(), 3);
    for (int y = 0; y < 7; ++y) {
        Color expected{0, static_cast<float>(y) * 3 / 7, 0, 1};
        for (int x = 0; x < 3; ++x) {
            EXPECT_TRUE(Near(column->GetPixel(x, y), expected, 1e-4f)) << x << "," << y;
        }
    }

    TexturePtr row = Coordinates(5, 1);  // one pixel high
    UtilsPictures::ScaleTexture(row, 2, 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(Near(row->GetPixel(1, y), Color{2, 0, 0, 1}, 1e-4f)) << y;
    }

    TexturePtr dot = MakeTexture(1, 1, [](int, int) { return Color{0.2f, 0.4f, 0.6f, 1}; });
    UtilsPictures::ScaleTexture(dot, 4, 4);
    for (const Color& c : dot->GetPixels()) {
        EXPECT_EQ(c, (Color{0.2f, 0.4f, 0.6f, 1}));
    }
}

TEST(UtilsPictures, ScaleTextureRefusesEmptyInputAndSizes) {
    EXPECT_THROW(UtilsPictures::ScaleTexture(std::make_shared<Texture>(0, 3), 2, 2),
                 std::invalid_argument);
    EXPECT_THROW(UtilsPictures::ScaleTexture(Coordinates(2, 2), 0, 2), std::invalid_argument);
    EXPECT_THROW(UtilsPictures::ScaleTexture(Coordinates(2, 2), 2, -1), std::invalid_argument);
    EXPECT_THROW(UtilsPictures::ScaleTexture(nullptr, 2, 2), std::invalid_argument);
}

// ---- cropping

TEST(UtilsPictures, CropTextureCutsAtEachAnchor) {
    const struct {
        const char* name;
        CropOptions options;
        int x, y;
        int fromX, fromY;  // bottom-left source pixel of the 2 x 2 cut from a 6 x 4 texture
    } cases[] = {
        {"center", CropOptions::CENTER, 0, 0, 2, 1},
        {"bottom right", CropOptions::BOTTOM_RIGHT, 0, 0, 4, 0},
        {"top right", CropOptions::TOP_RIGHT, 0, 0, 4, 2},
        {"bottom left", CropOptions::BOTTOM_LEFT, 0, 0, 0, 0},
        {"top left", CropOptions::TOP_LEFT, 0, 0, 0, 2},
        {"custom from the top right", CropOptions::CUSTOM, 1, 1, 3, 1},
        {"custom past the right edge starts at 0", CropOptions::CUSTOM, -5, 0, 0, 2},
    };
    for (const auto& c : cases) {
        TexturePtr texture = Coordinates(6, 4);
        TexturePtr cut = UtilsPictures::CropTexture(texture, {2, 2}, c.options, c.x, c.y);
        ASSERT_NE(cut, texture) << c.name;
        ASSERT_EQ(cut->Width(), 2) << c.name;
        ASSERT_EQ(cut->Height(), 2) << c.name;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                Color expected{static_cast<float>(c.fromX + x), static_cast<float>(c.fromY + y), 0,
                               1};
                EXPECT_EQ(cut->GetPixel(x, y), expected) << c.name << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(texture->Width(), 6) << c.name;  // the source is left as it was
    }
}

TEST(UtilsPictures, CropTextureFloorsFractionalCutsAndStarts) {
    TexturePtr texture = Coordinates(5, 4);
    TexturePtr cut = UtilsPictures::CropTexture(texture, {2.7f, 2.2f}, CropOptions::CENTER, 0, 0);
    ASSERT_EQ(cut->Width(), 2);
    ASSERT_EQ(cut->Height(), 2);
    EXPECT_EQ(cut->GetPixel(0, 0), (Color{1, 0, 0, 1}));  // start (1.15, 0.9) floored
    EXPECT_EQ(cut->GetPixel(1, 1), (Color{2, 1, 0, 1}));
}

TEST(UtilsPictures, CropTextureGivesTheSameTextureWhenTheCutDoesNotFit) {
    TexturePtr texture = Coordinates(6, 4);
    const struct {
        const char* name;
        engine::Vector2 crop;
        CropOptions options;
        int x, y;
    } cases[] = {
        {"wider than the texture", {7, 2}, CropOptions::CENTER, 0, 0},
        {"higher than the texture", {2, 5}, CropOptions::BOTTOM_LEFT, 0, 0},
        {"negative width", {-1, 2}, CropOptions::CENTER, 0, 0},
        {"negative height", {2, -3}, CropOptions::CENTER, 0, 0},
        {"custom left of the texture", {2, 2}, CropOptions::CUSTOM, 5, 0},
        {"custom below the texture", {2, 2}, CropOptions::CUSTOM, 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtilsPictures::CropTexture(texture, c.crop, c.options, c.x, c.y), texture)
            << c.name;
    }
}

TEST(UtilsPictures, CropTextureOfZeroSideIsANewEmptyTexture) {
    TexturePtr texture = Coordinates(6, 4);
    TexturePtr cut = UtilsPictures::CropTexture(texture, {0.5f, 3}, CropOptions::CENTER, 0, 0);
    ASSERT_NE(cut, texture);
    EXPECT_EQ(cut->Width(), 0);
    EXPECT_EQ(cut->Height(), 3);
    EXPECT_THROW(UtilsPictures::CropTexture(texture, {NAN, 2}, CropOptions::CENTER, 0, 0),
                 std::invalid_argument);
    EXPECT_THROW(UtilsPictures::CropTexture(texture, {2, 1e12f}, CropOptions::CENTER, 0, 0),
                 std::invalid_argument);
}

// ---- decoding and encoding

TEST(UtilsPictures, LoadPictureCountsRowsFromTheBottom) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    Bytes bmp = Bmp(2, 2, {{red, green}, {blue, white}});  // red top left
    TexturePtr texture = UtilsPictures::LoadPicture(bmp);
    ASSERT_EQ(texture->Width(), 2);
    ASSERT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->GetPixel(0, 1), red);
    EXPECT_EQ(texture->GetPixel(1, 1), green);
    EXPECT_EQ(texture->GetPixel(0, 0), blue);
    EXPECT_EQ(texture->GetPixel(1, 0), white);
}

TEST(UtilsPictures, JpegKeepsSizeAndPlacement) {
    Bytes jpeg = BlocksJpeg();
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
    TexturePtr texture = UtilsPictures::LoadPicture(jpeg);
    ASSERT_EQ(texture->Width(), 48);
    ASSERT_EQ(texture->Height(), 32);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 3; ++bx) {
            EXPECT_TRUE(
                Near(texture->GetPixel(bx * 16 + 8, by * 16 + 8), BLOCK_COLORS[by][bx], 0.1f))
                << bx << "," << by;
        }
    }
    EXPECT_THROW(UtilsPictures::EncodeToJpg(Texture(0, 4)), PictureError);
}

TEST(UtilsPictures, LoadPictureRefusesOversizedHeadersBeforeDecoding) {
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"png too wide", PngHeader(10000, 10)},         {"png too high", PngHeader(10, 8193)},
        {"png too many pixels", PngHeader(8192, 8000)}, {"bmp too wide", Bmp(10000, 1, {})},
        {"bmp too many pixels", Bmp(8192, 8192, {})},
    };
    for (const auto& c : cases) {
        try {
            UtilsPictures::LoadPicture(c.data);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find("8192"), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST(UtilsPictures, LoadPictureRefusesWhatIsNotAPicture) {
    Bytes jpeg = BlocksJpeg();
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"header within the limits without pixels", PngHeader(8000, 8000)},
        {"cut jpeg", Bytes(jpeg.begin(), jpeg.begin() + 40)},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(UtilsPictures::LoadPicture(c.data), PictureError) << c.name;
    }
}

// A Huffman table segment put in right after the start of a good JPEG.
Bytes WithTable(const Bytes& jpeg, const Bytes& segment) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// One table: its class and number, then the codes of each length 1..16 and the values.
Bytes Table(std::uint8_t id, std::uint8_t codesEach) {
    Bytes table{id};
    for (int i = 0; i < 16; ++i) {
        table.push_back(codesEach);
    }
    table.insert(table.end(), static_cast<std::size_t>(codesEach) * 16, 0);
    return table;
}

Bytes Segment(const Bytes& tables, std::size_t length) {
    Bytes segment{0xff, 0xc4, static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(length & 0xff)};
    segment.insert(segment.end(), tables.begin(), tables.end());
    return segment;
}

TEST(UtilsPictures, LoadPictureRefusesJpegHuffmanTablesOfMoreThan256Codes) {
    Bytes jpeg = BlocksJpeg();
    Bytes full = Table(0x00, 16);   // 256 codes: the most a table holds
    Bytes over = Table(0x10, 17);   // 272
    Bytes huge = Table(0x01, 255);  // 4080
    Bytes two = full;
    two.insert(two.end(), over.begin(), over.end());
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"one table over", WithTable(jpeg, Segment(over, 2 + over.size()))},
        {"largest counts", WithTable(jpeg, Segment(huge, 2 + huge.size()))},
        {"second table of a segment over", WithTable(jpeg, Segment(two, 2 + two.size()))},
        // The counts are read even where the segment's length says it has ended.
        {"counts past a short length", WithTable(jpeg, Segment(over, 3))},
        // The codec reads missing counts as 0 and still adds up those that are there.
        {"counts cut by the end of the data",
         [&] {
             Bytes cut = WithTable(jpeg, Segment(huge, 2 + huge.size()));
             cut.resize(2 + 4 + 1 + 2);
             return cut;
         }()},
        {"fill bytes before the start",
         [&] {
             Bytes filled{0xff, 0xff, 0xff};
             Bytes bad = WithTable(jpeg, Segment(over, 2 + over.size()));
             filled.insert(filled.end(), bad.begin() + 1, bad.end());
             return filled;
         }()},
    };
    for (const auto& c : cases) {
        try {
            UtilsPictures::LoadPicture(c.data);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find("Huffman"), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // A table of exactly 256 codes is not refused for its size.
    try {
        UtilsPictures::LoadPicture(WithTable(jpeg, Segment(full, 2 + full.size())));
    } catch (const PictureError& e) {
        EXPECT_EQ(std::string(e.what()).find("Huffman"), std::string::npos) << e.what();
    }
}

Bytes CorpusPicture(const std::string& name) {
    std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/fuzz/corpus/pictures/" + name,
                     std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image data chunk of no bytes is no fault of the picture: it reads as the same picture. A
// file whose first image data chunk is empty and the rest broken is refused, and never copied
// from a buffer the decoder has not made.
TEST(UtilsPictures, EmptyPngImageDataChunksAreLeftOut) {
    const Bytes png = CorpusPicture("rgba.png");
    ASSERT_GT(png.size(), 33u);
    const std::size_t first = 33;  // after the signature and the header chunk
    ASSERT_TRUE(std::equal(png.begin() + first + 4, png.begin() + first + 8, "IDAT"));
    Bytes padded = testsupport::WithEmptyImageDataAt(png, first);
    padded = testsupport::WithEmptyImageDataAt(padded, padded.size() - 12);
    TexturePtr plain = UtilsPictures::LoadPicture(png);
    TexturePtr read2 = UtilsPictures::LoadPicture(padded);
    ASSERT_EQ(read2->Width(), plain->Width());
    ASSERT_EQ(read2->Height(), plain->Height());
    for (int y = 0; y < plain->Height(); ++y) {
        for (int x = 0; x < plain->Width(); ++x) {
            EXPECT_EQ(read2->GetPixel(x, y), plain->GetPixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_THROW(UtilsPictures::LoadPicture(CorpusPicture("png_empty_first_idat")), PictureError);
}

// The decoder would size its buffer from an image data chunk's declared length before finding the
// bytes missing: a gigabyte for a few bytes, or, past 2^31, a loop that never ends.
TEST(UtilsPictures, PngImageDataDeclaringMoreThanTheFileIsRefused) {
    const Bytes png = CorpusPicture("rgba.png");
    ASSERT_GT(png.size(), 12u);
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"a gigabyte", testsupport::WithImageDataDeclaring(png, 0x40000000u)},
        {"past 2^31", testsupport::WithImageDataDeclaring(png, 0xf0000000u)},
        {"one byte past the end", testsupport::WithImageDataDeclaring(
                                      png, 2 + 12 + 1)},  // its data, the end chunk, one more
        {"found by the fuzzer", CorpusPicture("png_idat_past_the_end")},
    };
    for (const auto& c : cases) {
        try {
            UtilsPictures::LoadPicture(c.data);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find("past the end"), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // Data that is all there is read as before.
    EXPECT_NO_THROW(UtilsPictures::LoadPicture(png));
}

// ---- turning

TEST(UtilsPictures, RotateTurnsAQuarterClockwise) {
    Bytes turned = UtilsPictures::Rotate(BlocksJpeg());
    TexturePtr texture = UtilsPictures::LoadPicture(turned);
    ASSERT_EQ(texture->Width(), 32);
    ASSERT_EQ(texture->Height(), 48);
    // The top-left block comes to the top right, the bottom-left block to the top left.
    EXPECT_TRUE(Near(texture->GetPixel(24, 40), BLOCK_COLORS[1][0], 0.1f));
    EXPECT_TRUE(Near(texture->GetPixel(8, 40), BLOCK_COLORS[0][0], 0.1f));
    // Every block: source (X, Y) lands at (Y, W - 1 - X).
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 3; ++bx) {
            int x = bx * 16 + 8, y = by * 16 + 8;
            EXPECT_TRUE(Near(texture->GetPixel(y, 47 - x), BLOCK_COLORS[by][bx], 0.1f))
                << bx << "," << by;
        }
    }
}

TEST(UtilsPictures, RotateTimesComesRoundAfterFourTurns) {
    Bytes source = BlocksJpeg();
    EXPECT_EQ(UtilsPictures::Rotate(source, 0), source);
    EXPECT_EQ(UtilsPictures::Rotate(source, -3), source);

    const struct {
        int times;
        int width, height;
        bool upsideDown;
    } cases[] = {{1, 32, 48, false}, {2, 48, 32, true},  {3, 32, 48, false},
                 {4, 48, 32, false}, {5, 32, 48, false}, {8, 48, 32, false}};
    for (const auto& c : cases) {
        Bytes turned = UtilsPictures::Rotate(source, c.times);
        TexturePtr texture = UtilsPictures::LoadPicture(turned);
        ASSERT_EQ(texture->Width(), c.width) << c.times;
        ASSERT_EQ(texture->Height(), c.height) << c.times;
        if (c.width != 48) {
            continue;
        }
        for (int by = 0; by < 2; ++by) {
            for (int bx = 0; bx < 3; ++bx) {
                int x = bx * 16 + 8, y = by * 16 + 8;
                int atX = c.upsideDown ? 47 - x : x, atY = c.upsideDown ? 31 - y : y;
                EXPECT_TRUE(Near(texture->GetPixel(atX, atY), BLOCK_COLORS[by][bx], 0.15f))
                    << c.times << ": " << bx << "," << by;
            }
        }
    }
}

// ---- squares and chat pictures

// Red 50-column margins on both sides of a green centred 300 x 300 square.
Bytes WideWithMargins() {
    auto texture = MakeTexture(400, 300, [](int x, int) {
        return x < 50 || x >= 350 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1};
    });
    return UtilsPictures::EncodeToJpg(*texture);
}

TEST(UtilsPictures, PrepareSquareCutsTheCentredSquareAndScalesIt) {
    TexturePtr square =
        UtilsPictures::LoadPicture(UtilsPictures::PrepareSquare(WideWithMargins(), 288));
    ASSERT_EQ(square->Width(), 288);
    ASSERT_EQ(square->Height(), 288);
    for (int x : {8, 144, 279}) {
        for (int y : {0, 144, 287}) {
            EXPECT_TRUE(Near(square->GetPixel(x, y), Color{0, 1, 0, 1}, 0.15f)) << x << "," << y;
        }
    }

    Config config;
    auto tall = MakeTexture(300, 400, [](int, int) { return Color{0.5f, 0.5f, 0.5f, 1}; });
    Bytes avatar =
        UtilsPictures::PrepareSquare(UtilsPictures::EncodeToJpg(*tall), config.BigAvatar());
    EXPECT_EQ(SizeOf(avatar).width, 256);
    EXPECT_EQ(SizeOf(avatar).height, 256);
}

TEST(UtilsPictures, PrepareSquareLeavesPicturesNoLargerThanTheSide) {
    for (Size size : {Size{200, 100}, Size{288, 288}, Size{100, 288}}) {
        auto texture = MakeTexture(size.width, size.height, [](int, int) { return Color{}; });
        Size result =
            SizeOf(UtilsPictures::PrepareSquare(UtilsPictures::EncodeToJpg(*texture), 288));
        EXPECT_EQ(result.width, size.width);
        EXPECT_EQ(result.height, size.height);
    }
}

// A smaller size limit keeps most cases cheap; one case runs at the configured 1920.
struct SmallChatConfig : Config {
    float ChatImageSize() const override { return 100; }
};

TEST(UtilsPictures, PrepareForChatTurnsAndShrinksToTheLimit) {
    SmallChatConfig config;
    Bytes picture = UtilsPictures::EncodeToJpg(*Blocks());  // 48 x 32 fits: kept
    const struct {
        int w, h, rotate;
        Size expected;
    } cases[] = {
        {400, 300, 0, {100, 75}},
        {400, 300, 90, {75, 100}},
        {400, 300, 180, {100, 75}},
        {400, 300, 270, {75, 100}},
        {400, 300, 450, {75, 100}},
        {400, 300, -90, {100, 75}},
        {400, 300, 45, {100, 75}},
        {80, 60, 0, {80, 60}},
        {100, 100, 90, {100, 100}},
        {60, 250, 0, {24, 100}},
        // Long thin pictures keep one pixel across.
        {1000, 3, 0, {100, 1}},
        {3, 1000, 90, {100, 1}},
        {2, 900, 0, {1, 100}},
    };
    for (const auto& c : cases) {
        auto texture = MakeTexture(c.w, c.h, [](int, int) { return Color{0.3f, 0.3f, 0.3f, 1}; });
        Size result = SizeOf(
            UtilsPictures::PrepareForChat(UtilsPictures::EncodeToJpg(*texture), c.rotate, config));
        EXPECT_EQ(result.width, c.expected.width) << c.w << "x" << c.h << " " << c.rotate;
        EXPECT_EQ(result.height, c.expected.height) << c.w << "x" << c.h << " " << c.rotate;
    }

    // Turned clockwise before shrinking: the top-left block ends at the top right.
    TexturePtr turned =
        UtilsPictures::LoadPicture(UtilsPictures::PrepareForChat(picture, 90, config));
    ASSERT_EQ(turned->Width(), 32);
    EXPECT_TRUE(Near(turned->GetPixel(24, 40), BLOCK_COLORS[1][0], 0.1f));
}

TEST(UtilsPictures, PrepareForChatAtTheConfiguredLimit) {
    Config config;
    ASSERT_EQ(config.ChatImageSize(), 1920);
    auto photo = MakeTexture(4000, 3000, [](int x, int y) {
        return Color{static_cast<float>(x) / 4000, static_cast<float>(y) / 3000, 0.5f, 1};
    });
    Bytes jpeg = UtilsPictures::EncodeToJpg(*photo);
    Size upright = SizeOf(UtilsPictures::PrepareForChat(jpeg, 0, config));
    EXPECT_EQ(upright.width, 1920);
    EXPECT_EQ(upright.height, 1440);
    Size turned = SizeOf(UtilsPictures::PrepareForChat(jpeg, 90, config));
    EXPECT_EQ(turned.width, 1440);
    EXPECT_EQ(turned.height, 1920);

    auto small = MakeTexture(1000, 800, [](int, int) { return Color{0.1f, 0.2f, 0.3f, 1}; });
    Size kept =
        SizeOf(UtilsPictures::PrepareForChat(UtilsPictures::EncodeToJpg(*small), 0, config));
    EXPECT_EQ(kept.width, 1000);
    EXPECT_EQ(kept.height, 800);
}

// ---- against the texture operations

// A smooth photo-like picture: ramps both ways and a slow wave, no two corners alike.
Bytes SmoothPhoto(int width, int height) {
    auto texture = MakeTexture(width, height, [&](int x, int y) {
        const float u = static_cast<float>(x) / static_cast<float>(width);
        const float v = static_cast<float>(y) / static_cast<float>(height);
        return Color{u, v, 0.5f + 0.3f * std::sin(6.0f * u + 4.0f * v), 1};
    });
    return UtilsPictures::EncodeToJpg(*texture);
}

// A quarter turn clockwise of a texture, as the turn is defined: result column j, row i is
// source column W - 1 - i, row j (rows from the bottom).
TexturePtr TurnTexture(const Texture& source) {
    const int w = source.Width();
    const int h = source.Height();
    auto turned = std::make_shared<Texture>(h, w);
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            turned->SetPixel(j, i, source.GetPixel(w - 1 - i, j));
        }
    }
    return turned;
}

// The chat picture made step by step with single-precision textures: turned through a JPEG per
// quarter turn, then scaled bilinearly to fit the limit, then encoded.
Bytes ChatPictureThroughTextures(Bytes data, int turns, float limit) {
    for (int i = 0; i < turns; ++i) {
        data = UtilsPictures::EncodeToJpg(*TurnTexture(*UtilsPictures::LoadPicture(data)));
    }
    TexturePtr texture = UtilsPictures::LoadPicture(data);
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    const float a = limit < w || limit < h ? std::min(limit / w, limit / h) : 1.0f;
    if (std::floor(a * w) != w || std::floor(a * h) != h) {
        UtilsPictures::ScaleTexture(texture, static_cast<int>(std::floor(a * w)),
                                    static_cast<int>(std::floor(a * h)));
    }
    return UtilsPictures::EncodeToJpg(*texture);
}

Bytes SquareThroughTextures(const Bytes& data, int side) {
    TexturePtr texture = UtilsPictures::LoadPicture(data);
    const float shorter = static_cast<float>(std::min(texture->Width(), texture->Height()));
    texture = UtilsPictures::CropTexture(texture, {shorter, shorter}, CropOptions::CENTER, 0, 0);
    UtilsPictures::ScaleTexture(texture, side, side);
    return UtilsPictures::EncodeToJpg(*texture);
}

// Same size, and every pixel within maxDifference on each channel, the mean within
// meanDifference: a turn the wrong way or a cut in the wrong place moves a ramp by far more.
::testing::AssertionResult LooksAlike(const Bytes& actual, const Bytes& expected,
                                      float maxDifference, float meanDifference) {
    TexturePtr a = UtilsPictures::LoadPicture(actual);
    TexturePtr b = UtilsPictures::LoadPicture(expected);
    if (a->Width() != b->Width() || a->Height() != b->Height()) {
        return ::testing::AssertionFailure() << a->Width() << "x" << a->Height() << " instead of "
                                             << b->Width() << "x" << b->Height();
    }
    float worst = 0;
    double sum = 0;
    for (std::size_t i = 0; i < a->GetPixels().size(); ++i) {
        const Color& p = a->GetPixels()[i];
        const Color& q = b->GetPixels()[i];
        for (float d : {std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)}) {
            worst = std::max(worst, d);
            sum += d;
        }
    }
    const double mean = sum / (3.0 * static_cast<double>(a->GetPixels().size()));
    if (worst > maxDifference || mean > meanDifference) {
        return ::testing::AssertionFailure() << "largest difference " << worst << ", mean " << mean;
    }
    return ::testing::AssertionSuccess();
}

TEST(UtilsPictures, ChatPicturesMatchTheTextureOperations) {
    SmallChatConfig config;
    const struct {
        int w, h, rotate, turns;
    } cases[] = {
        {400, 300, 0, 0},   {400, 300, 90, 1},  {400, 300, 180, 2},
        {400, 300, 270, 3}, {300, 420, 450, 1}, {90, 70, 90, 1},  // the last is only turned
    };
    for (const auto& c : cases) {
        Bytes photo = SmoothPhoto(c.w, c.h);
        EXPECT_TRUE(LooksAlike(UtilsPictures::PrepareForChat(photo, c.rotate, config),
                               ChatPictureThroughTextures(photo, c.turns, config.ChatImageSize()),
                               0.08f, 0.012f))
            << c.w << "x" << c.h << " turned " << c.rotate;
    }
}

TEST(UtilsPictures, SquaresMatchTheTextureOperations) {
    const struct {
        int w, h, side;
    } cases[] = {
        {400, 300, 288},  // shrunk from the centred 300 x 300
        {301, 420, 128},  // an odd margin: the cut's start is floored
        {400, 300, 350},  // the centred square enlarged
        {640, 480, 200},  // shrunk to less than half
    };
    for (const auto& c : cases) {
        Bytes photo = SmoothPhoto(c.w, c.h);
        EXPECT_TRUE(LooksAlike(UtilsPictures::PrepareSquare(photo, static_cast<float>(c.side)),
                               SquareThroughTextures(photo, c.side), 0.08f, 0.012f))
            << c.w << "x" << c.h << " to " << c.side;
    }
}

TEST(UtilsPictures, PreparingRefusesBadPictures) {
    Config config;
    Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_THROW(UtilsPictures::Rotate(garbage), PictureError);
    EXPECT_THROW(UtilsPictures::PrepareSquare(garbage, 288), PictureError);
    EXPECT_THROW(UtilsPictures::PrepareForChat(PngHeader(9000, 9000), 0, config), PictureError);
}

}  // namespace
