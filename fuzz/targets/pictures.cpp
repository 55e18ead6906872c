// Picture bytes (PNG or JPEG) through the bounded decoder and the operations that take a picture
// from outside: rotating, squaring and preparing for the chat.
#include "foundation/DefaultConfig.h"
#include "foundation/UtilsPictures.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UtilsPictures::Bytes bytes(data, data + size);
    UtilsPictures::TexturePtr texture;
    try {
        texture = UtilsPictures::LoadPicture(bytes);
    } catch (const UtilsPictures::PictureError&) {
        return 0;
    }
    // Large pictures only cost time here; the operations are the same on a small one.
    if (static_cast<std::int64_t>(texture->Width()) * texture->Height() > 256 * 256)
        return 0;
    try {
        UtilsPictures::CropTexture(texture, {3, 5}, UtilsPictures::CropOptions::CUSTOM, 1, 2);
        UtilsPictures::ScaleTexture(texture, 7, 3);
        UtilsPictures::Rotate(bytes, 1);
        UtilsPictures::PrepareSquare(bytes, 16);
        DefaultConfig config;
        UtilsPictures::PrepareForChat(bytes, 90, config);
    } catch (const UtilsPictures::PictureError&) {
    }
    return 0;
}
