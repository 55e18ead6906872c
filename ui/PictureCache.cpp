/*
 * Names, reads and writes the picture files of the disk cache. A key becomes a file name through
 * FileName, to be joined to ImagesPath; a failed read gives no value, while a failed write throws.
 */
#include "ui/PictureCache.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/Utils.h"

std::string PictureCache::FileName(const std::string& key) {
    return Utils::CreateMD5(key) + ".dat";
}

std::string PictureCache::ImagesPath() {
    std::string path = engine::Engine::Current().device().temporaryCachePath + "/images";
    std::error_code ec;
    // A failure is not reported here: the path is returned anyway, and the later read or write
    // fails instead.
    std::filesystem::create_directories(path, ec);
    return path;
}

bool PictureCache::IsRemote(const std::string& link) {
    return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

std::optional<PictureCache::Bytes> PictureCache::ReadFile(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_FILE_BYTES)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty vector, not a missing value. A read that ends short of the
    // measured size gives none.
    Bytes data(static_cast<std::size_t>(size));
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return data;
}

void PictureCache::WriteFile(const std::string& path, const Bytes& data) {
    std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, so the complete file takes the
        // final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write picture file " + temporary);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        if (!out)
            throw std::runtime_error("cannot write picture file " + temporary);
    }
    std::filesystem::rename(temporary, path);
}
