#pragma once
// The picture cache every part of the client shares: the folder "{0}/images" under the
// temporary-cache folder, one file "{0}.dat" per picture named by the upper-case hexadecimal MD5
// of its key (the full address of a downloaded picture, the picture id of a picture stored by
// name), holding the bytes as received; and a memory copy of at most 512 pictures that is
// emptied whole when it would grow past that.
//
// The memory copy and the atlas sprite lookup belong to the users-info cache service (`Caches`).
// Until that service is part of this tree, this service keeps them with the same names and
// rules; once it is, GetRuntimeCache, SetRuntimeCache and GetSprite forward to it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace engine {
struct Sprite;
class SpriteAtlas;
}  // namespace engine

class PictureCache : public engine::Service<PictureCache> {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* FILE_MASK = "{0}.dat";
    static constexpr const char* PATH_MASK = "{0}/images";
    static constexpr int MAX_RUNTIME_CACHE_SIZE = 512;
    // Larger files are not read back: no picture the client shows comes near it.
    static constexpr std::size_t MAX_FILE_BYTES = 32u << 20;

    // "<32 upper-case hex digits>.dat" for a key's bytes.
    static std::string FileName(const std::string& key);
    // The cache folder; created when missing.
    static std::string ImagesPath();
    // An address is fetched over the network only when it is http or https.
    static bool IsRemote(const std::string& link);

    // The memory copy: bytes by file name, null when absent.
    const Bytes* GetRuntimeCache(const std::string& imageName) const;
    void SetRuntimeCache(Bytes data, const std::string& imageName);
    void ClearRuntimeCache() { _runtime.clear(); }
    std::size_t RuntimeCount() const { return _runtime.size(); }

    // A sprite of an atlas in the resources ("Runtime", "Assets"); null when either is missing.
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& name,
                                              const std::string& atlas) const;

    // File helpers for the cache folder: read (null when missing, unreadable or over
    // MAX_FILE_BYTES) and write by replacing the file atomically.
    static std::optional<Bytes> ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const Bytes& data);

    void OnServiceCreate() override;

private:
    std::map<std::string, Bytes> _runtime;
};
