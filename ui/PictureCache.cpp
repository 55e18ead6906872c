#include "ui/PictureCache.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/image/SpriteAtlas.h"
#include "foundation/Utils.h"

// Pictures stay in memory across scenes, as the users-info cache does.
void PictureCache::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

std::string PictureCache::FileName(const std::string& key) {
    return Utils::CreateMD5(key) + ".dat";
}

std::string PictureCache::ImagesPath() {
    std::string path = engine::Engine::Current().device().temporaryCachePath + "/images";
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

bool PictureCache::IsRemote(const std::string& link) {
    return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

const PictureCache::Bytes* PictureCache::GetRuntimeCache(const std::string& imageName) const {
    auto it = _runtime.find(imageName);
    return it == _runtime.end() ? nullptr : &it->second;
}

void PictureCache::SetRuntimeCache(Bytes data, const std::string& imageName) {
    if (static_cast<int>(_runtime.size()) > MAX_RUNTIME_CACHE_SIZE)
        _runtime.clear();
    _runtime.insert_or_assign(imageName, std::move(data));
}

std::shared_ptr<engine::Sprite> PictureCache::GetSprite(const std::string& name,
                                                        const std::string& atlas) const {
    auto& resources = engine::Engine::Current().resources();
    auto loaded = resources.Cached<engine::SpriteAtlas>(
        atlas, [&] { return engine::SpriteAtlas::Load(resources, atlas); });
    return loaded ? loaded->GetSprite(name) : nullptr;
}

std::optional<PictureCache::Bytes> PictureCache::ReadFile(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_FILE_BYTES)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Bytes data(static_cast<std::size_t>(size));
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return data;
}

void PictureCache::WriteFile(const std::string& path, const Bytes& data) {
    std::string temporary = path + ".tmp";
    {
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
