#pragma once
// Package resources: UI templates registered by code under exact paths ("Prefabs/Popup"), text
// and binary files read from the resources folder, and a cache that loads once and releases by
// path.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;

// A template: a builder that fills a new root object (children, components, wired fields).
// Awake/OnEnable of everything it builds run after the builder returns, in hierarchy order.
struct Prefab {
    std::string path;
    std::function<void(GameObject& root)> build;
};

class Resources {
public:
    explicit Resources(std::string root);

    const std::string& root() const { return _root; }

    void RegisterTemplate(const std::string& path, std::function<void(GameObject& root)> build);
    void UnregisterTemplate(const std::string& path);
    std::shared_ptr<const Prefab> LoadTemplate(const std::string& path) const;  // null if none

    // Text of "<root>/<path>" or, when that file does not exist, the first of path + .json,
    // .csv, .txt, .bytes. Null when none exists. Throws std::invalid_argument for a path that is
    // empty, absolute or steps out of the folder ("..").
    std::optional<std::string> LoadText(const std::string& path) const;
    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& path) const;

    // Typed cache of loaded assets (atlases, clips, fonts) by path.
    // A failed load (null) is not cached; asking for one path as two types throws logic_error.
    template <class T>
    std::shared_ptr<T> Cached(const std::string& path,
                              const std::function<std::shared_ptr<T>()>& load) {
        auto it = _cache.find(path);
        if (it != _cache.end()) {
            if (it->second.type != std::type_index(typeid(T)))
                throw std::logic_error("resource cached as another type: " + path);
            return std::static_pointer_cast<T>(it->second.value);
        }
        auto loaded = load();
        if (loaded)
            _cache.insert_or_assign(path, CacheEntry{typeid(T), loaded});
        return loaded;
    }
    bool IsCached(const std::string& path) const { return _cache.count(path) != 0; }
    void Release(const std::string& path) { _cache.erase(path); }
    void ReleaseAll() { _cache.clear(); }

private:
    std::string _root;
    std::map<std::string, std::shared_ptr<const Prefab>> _templates;
    struct CacheEntry {
        std::type_index type;
        std::shared_ptr<void> value;
    };
    std::filesystem::path Resolve(const std::string& path) const;
    std::map<std::string, CacheEntry> _cache;
};

// Builds a template under parent (or as a root of the active scene); null when prefab is null.
// The root is named after the last segment of the template's path. A builder that throws leaves
// nothing behind (the root is destroyed) and the exception reaches the caller.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, GameObject* parent = nullptr);

}  // namespace engine
