#pragma once
// Package resources: UI templates registered by code under exact paths ("Prefabs/Popup"), text
// and binary files read from the resources folder, and a cache that loads once and releases by
// path.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

    // Text of "<root>/<path>" or, without an extension, the first of .json, .csv, .txt, .bytes.
    std::optional<std::string> LoadText(const std::string& path) const;
    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& path) const;

    // Typed cache of loaded assets (atlases, clips, fonts) by path.
    template <class T>
    std::shared_ptr<T> Cached(const std::string& path, const std::function<std::shared_ptr<T>()>& load) {
        auto it = _cache.find(path);
        if (it != _cache.end()) return std::static_pointer_cast<T>(it->second);
        auto loaded = load();
        if (loaded) _cache[path] = loaded;
        return loaded;
    }
    void Release(const std::string& path) { _cache.erase(path); }
    void ReleaseAll() { _cache.clear(); }

private:
    std::string _root;
    std::map<std::string, std::shared_ptr<const Prefab>> _templates;
    std::map<std::string, std::shared_ptr<void>> _cache;
};

// Builds a template under parent (or as a root of the active scene); null when prefab is null.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, GameObject* parent = nullptr);

}  // namespace engine
