#pragma once
// What many components need to show players and pictures without asking twice: the public info
// of other players by user id (persisted in "users_cache", fetched from the static web server
// when missing, announced through IUserInfo), the sprite atlases loaded once by name, single
// sprites from the resources, and picture bytes in memory.
//
// Info objects are shared, not copied: a reader that changes one changes the cached entry. The
// player's own entry is written without the login cookie "pwd".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "foundation/Json.h"

class Connector;
class Http;
class Stats;

namespace engine {
struct Sprite;
class SpriteAtlas;
}  // namespace engine

class Caches : public engine::Service<Caches> {
public:
    static constexpr const char* PATH_MASK = "{0}/images";
    static constexpr int MAX_RUNTIME_CACHE_SIZE = 512;
    // The picture bytes in memory are bounded by their total as well as by their count.
    static constexpr std::size_t MAX_RUNTIME_CACHE_BYTES = 64u << 20;
    static constexpr int MAX_DEVICE_CACHE_SIZE = 512;
    static constexpr const char* USERS_CACHE_KEY = "users_cache";

    using InfoCallback = std::function<void(Json info)>;
    using Bytes = std::vector<std::uint8_t>;

    // The info at once when cached, else after a download; never for an id below 0 or a failed
    // download.
    void GetUserInfo(std::int64_t id, InfoCallback callback);
    void SetUserInfo(std::int64_t id, Json data);
    void DownloadUserInfo(std::int64_t id, InfoCallback callback);
    // id >= 0 drops that entry; id < 0 trims the cache to the own entry and saves it.
    void ClearUsersCache(std::int64_t id);
    // The trim of the end of the run, without a download: only the own entry is left when it is
    // cached. The services go newest first, so the user service and this one each call it as
    // they go; whichever goes first still finds the other.
    void TrimAtExit();
    // The cached entry, absent when none (tests, diagnostics).
    Json CachedInfo(std::int64_t id) const;
    std::size_t CachedCount() const { return _usersInfo.Size(); }
    void SaveUsersData();

    void LoadAtlas(const std::string& name, const std::string& path);
    bool IsAtlasLoaded(const std::string& name, const std::string& path) const;
    void UnloadAtlas(const std::string& name);
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& name,
                                              const std::string& atlas) const;
    std::shared_ptr<engine::Sprite> GetSpriteResources(const std::string& name,
                                                       const std::string& path);

    const Bytes* GetRuntimeCache(const std::string& imageName) const;
    void SetRuntimeCache(Bytes data, const std::string& imageName);
    void ClearRuntimeCache();

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

private:
    void OnUserInfo(const Json& data);
    void LoadUsersData();
    void CheckCacheSize();

    Json _usersInfo = Json::Object();
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> _sprites;
    std::map<std::string, std::shared_ptr<engine::Sprite>> _runtimeSpritesCache;
    std::map<std::string, Bytes> _runtimeCache;
    std::size_t _runtimeCacheBytes = 0;
    std::mutex _locker;
    Connector* _connector = nullptr;
    Http* _http = nullptr;
    Stats* _stats = nullptr;
};
