#pragma once
// The render tests keep what they draw for a look by eye: set RUVEVE_PICTURES_DIR to a folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/Texture.h"

// Writes the picture as "{name}.png" into RUVEVE_PICTURES_DIR when that names a folder.
inline void KeepPicture(const engine::Texture& picture, const std::string& name) {
    const char* keep = std::getenv("RUVEVE_PICTURES_DIR");
    if (!keep || !*keep)
        return;
    std::filesystem::create_directories(keep);
    auto png = picture.EncodePng();
    std::ofstream(std::filesystem::path(keep) / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}
