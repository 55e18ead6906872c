/*
 * Keeps independent stores for user info by id, atlases and sprites by name or path, and picture
 * bytes. User info comes in from the settings at creation, from USER_INFO pushes, from downloads
 * and from SetUserInfo, and goes back to the settings at destruction without the login cookie.
 * Callbacks that need the service hold it weakly and do nothing once it is gone.
 */
#include "account/Caches.h"

#include <filesystem>
#include <stdexcept>

#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/image/SpriteAtlas.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"

namespace {

// Indexed by the numeric value of HttpState, so the order here has to match that enum.
constexpr const char* HTTP_STATE_NAMES[] = {"SUCCESS", "CANCELED", "ERROR"};

void SendUserInfo(std::int64_t id, const Json& info) {
    Signals::Send<IUserInfo>([id, info](IUserInfo& s) { s.UserInfo(id, info); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service

void Caches::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    _connector = engine::Services::Get<Connector>();
    engine::Services::Get<User>();  // made here, before the cache is read
    _http = engine::Services::Get<Http>();
    _stats = engine::Services::Get<Stats>();
    auto weak = WeakThis<Caches>();
    _connector->Use(Connector::USER)
        ->On(
            BaseCommands::USER_INFO,
            [weak](Json data) {
                if (auto self = weak.Lock())
                    self->OnUserInfo(data);
            },
            true, this);
    // Comes last, because a parse error is logged through _stats and the trim of an oversized
    // cache needs the user service and _http.
    LoadUsersData();
}

void Caches::OnServiceDestroy() {
    TrimAtExit();
    SaveUsersData();
}

void Caches::TrimAtExit() {
    // No download now: the services it needs are going. Without the own entry at hand the
    // cache stays as it is, as it would until a download had answered.
    auto* user = engine::Services::Find<User>();
    if (!user || user->ID() < 0)
        return;
    const std::int64_t own = user->ID();
    Json entry = CachedInfo(own);
    if (!entry)
        return;
    {
        // The lock ends with this block: SetUserInfo takes the same std::mutex, which is not
        // recursive, so calling it with the lock held would deadlock.
        std::lock_guard lock(_locker);
        _usersInfo.Clear();
    }
    SetUserInfo(own, entry);
}

// ---------------------------------------------------------------------------------------------
// Users info

void Caches::LoadUsersData() {
    std::string text = Settings::Load(USERS_CACHE_KEY, "");
    if (!text.empty()) {
        Json parsed = Json::TryParse(text);
        if (parsed && parsed.IsObject()) {
            // An earlier version may have kept the own entry with its cookie: it leaves the
            // preference at once, not only at the next save.
            bool hadCookie = false;
            for (const auto& member : parsed.Members()) {
                Json info = member.second;
                // Json handles share their content, so removing the key here changes the entry
                // inside parsed as well.
                if (info.IsObject() && info.Remove("pwd"))
                    hadCookie = true;
            }
            _usersInfo = parsed;
            if (hadCookie)
                SaveUsersData();
        } else {
            _stats->LogException(
                Frontend::Format("Caches parse error: {0}",
                                 {"(" + std::to_string(text.size()) + " bytes withheld)"}),
                std::runtime_error("the stored users cache is not a JSON object"));
        }
    }
    CheckCacheSize();
}

void Caches::CheckCacheSize() {
    // 512 entries are still kept; with 513 the trim to the own entry starts and the files in the
    // images folder are deleted.
    if (static_cast<int>(_usersInfo.Size()) <= MAX_DEVICE_CACHE_SIZE)
        return;
    ClearUsersCache(-1);
    std::filesystem::path folder =
        Frontend::Format(PATH_MASK, {engine::Engine::Current().device().temporaryCachePath});
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return;
    // Files in subfolders are not visited. One that cannot be deleted only sets the error code,
    // and the loop goes on.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
}

void Caches::SaveUsersData() {
    Json stored = Json::Object();
    for (const auto& [key, info] : _usersInfo.Members()) {
        if (info.IsObject() && info.Has("pwd")) {
            // The cookie is taken out of a clone, because removing it from info would strip the
            // live cached entry too.
            Json copy = info.Clone();
            copy.Remove("pwd");
            stored.Set(key, copy);
        } else {
            stored.Set(key, info);
        }
    }
    Settings::Save(USERS_CACHE_KEY, stored.ToString());
}

void Caches::OnUserInfo(const Json& data) {
    const std::int64_t id = data[0].AsInt64();
    // A push with only the id asks for a download: [42] fetches the info, while [42, {...}] is
    // stored directly. Either way IUserInfo receivers are told once the info is there.
    if (data.Size() < 2) {
        DownloadUserInfo(id, [id](Json info) { SendUserInfo(id, info); });
        return;
    }
    Json info = data[1];
    SetUserInfo(id, info);
    SendUserInfo(id, info);
}

void Caches::SetUserInfo(std::int64_t id, Json data) {
    std::lock_guard lock(_locker);
    // Written into the shared object itself, so the info that DownloadUserInfo passes to its
    // callback carries its id too.
    data.Set("id", id);
    _usersInfo.Set(std::to_string(id), data);
}

Json Caches::CachedInfo(std::int64_t id) const {
    return _usersInfo.Find(std::to_string(id));
}

void Caches::GetUserInfo(std::int64_t id, InfoCallback callback) {
    if (id < 0)
        return;
    // A hit runs the callback before this method returns, a miss runs it later from the download,
    // so callers must cope with both.
    if (Json entry = CachedInfo(id)) {
        if (callback)
            callback(entry);
        return;
    }
    DownloadUserInfo(id, std::move(callback));
}

void Caches::DownloadUserInfo(std::int64_t id, InfoCallback callback) {
    auto weak = WeakThis<Caches>();
    _http->Download(
        Utils::GetUserInfoUrl(id, false),
        [weak, id, callback](const HttpResponse& response) {
            auto self = weak.Lock();
            if (!self)
                return;
            Json info = Json::TryParse(response.Text);
            if (!info || !info.IsObject()) {
                self->_stats->LogException(
                    Frontend::Format("Parse caches user info fail: {0}", {Excerpt(response.Text)}),
                    std::runtime_error("the user info is not a JSON object"));
                return;
            }
            // Stored first, so a callback that asks the cache for this id already finds it.
            self->SetUserInfo(id, info);
            if (callback)
                callback(info);
        },
        [weak](HttpState state) {
            if (auto self = weak.Lock())
                self->_stats->LogEvent("Caches", "Failed to download user data",
                                       HTTP_STATE_NAMES[static_cast<int>(state)], 0);
        });
}

void Caches::ClearUsersCache(std::int64_t id) {
    if (id >= 0) {
        std::lock_guard lock(_locker);
        _usersInfo.Remove(std::to_string(id));
        return;
    }
    // At shutdown the user service may already be gone: then no own entry is known.
    auto* user = engine::Services::Find<User>();
    if (!user)
        return;
    const std::int64_t own = user->ID();
    auto weak = WeakThis<Caches>();
    // With the own entry cached this trims at once. Otherwise the old entries stay until the
    // download has answered, and with an own id below 0 nothing is trimmed.
    GetUserInfo(own, [weak, own](Json info) {
        auto self = weak.Lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->_locker);
            self->_usersInfo.Clear();
        }
        self->SetUserInfo(own, info);
        self->SaveUsersData();
    });
}

// ---------------------------------------------------------------------------------------------
// Atlases and sprites

void Caches::LoadAtlas(const std::string& name, const std::string& path) {
    // The key is the name alone, so the same name under another path counts as already loaded.
    if (_sprites.count(name))
        return;
    auto atlas = engine::SpriteAtlas::Load(engine::Engine::Current().resources(),
                                           Frontend::Format("{0}/{1}", {path, name}));
    if (atlas)
        _sprites.emplace(name, std::move(atlas));
}

bool Caches::IsAtlasLoaded(const std::string& name, const std::string& /*path*/) const {
    return _sprites.count(name) != 0;
}

void Caches::UnloadAtlas(const std::string& name) {
    // The atlas is freed once nothing else holds its sprites.
    _sprites.erase(name);
}

std::shared_ptr<engine::Sprite> Caches::GetSprite(const std::string& name,
                                                  const std::string& atlas) const {
    auto found = _sprites.find(atlas);
    return found == _sprites.end() ? nullptr : found->second->GetSprite(name);
}

std::shared_ptr<engine::Sprite> Caches::GetSpriteResources(const std::string& name,
                                                           const std::string& path) {
    const std::string key = Frontend::Format("{0}/{1}", {path, name});
    if (auto found = _runtimeSpritesCache.find(key); found != _runtimeSpritesCache.end())
        return found->second;
    auto sprite = engine::LoadSprite(engine::Engine::Current().resources(), key);
    // A sprite that failed to load is not remembered, so the next call tries again.
    if (sprite)
        _runtimeSpritesCache.emplace(key, sprite);
    return sprite;
}

// ---------------------------------------------------------------------------------------------
// Picture bytes

const Caches::Bytes* Caches::GetRuntimeCache(const std::string& imageName) const {
    // The pointer leads straight into the map. It is valid until the entry is replaced or the
    // cache is cleared, which storing a different picture can also cause.
    auto found = _runtimeCache.find(imageName);
    return found == _runtimeCache.end() ? nullptr : &found->second;
}

void Caches::SetRuntimeCache(Bytes data, const std::string& imageName) {
    // A picture that would fill the memory copy by itself is read from its file instead.
    if (data.size() > MAX_RUNTIME_CACHE_BYTES)
        return;
    // The old bytes under this name leave the total before the limits are checked, so a replaced
    // picture is not counted twice.
    if (auto found = _runtimeCache.find(imageName); found != _runtimeCache.end()) {
        _runtimeCacheBytes -= found->second.size();
        _runtimeCache.erase(found);
    }
    // Past either limit everything is dropped, not just the oldest pictures: with 60 MiB held, a
    // new 5 MiB picture would make 65, over the 64 allowed, so the cache starts again with those 5
    // MiB.
    if (static_cast<int>(_runtimeCache.size()) > MAX_RUNTIME_CACHE_SIZE ||
        _runtimeCacheBytes + data.size() > MAX_RUNTIME_CACHE_BYTES) {
        _runtimeCache.clear();
        _runtimeCacheBytes = 0;
    }
    _runtimeCacheBytes += data.size();
    _runtimeCache.insert_or_assign(imageName, std::move(data));
}

void Caches::ClearRuntimeCache() {
    _runtimeCache.clear();
    _runtimeCacheBytes = 0;
    _runtimeSpritesCache.clear();
}
