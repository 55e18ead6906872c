/*
 * Keeps templates registered by code, reads files below one root folder, and builds templates into
 * live object trees. Both loaders pass their path through Resolve before any file is touched, then
 * try the exact name and a fixed list of extensions. Instantiate runs the builder while the root
 * is marked as in build, and activates the tree only after the builder has returned.
 */
#include "engine/Resources.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Internal.h"

namespace engine {

Resources::Resources(std::string root) : _root(std::move(root)) {}

void Resources::RegisterTemplate(const std::string& path,
                                 std::function<void(GameObject& root)> build) {
    if (path.empty())
        throw std::invalid_argument("template without a path");
    if (!build)
        throw std::invalid_argument("template without a builder: " + path);
    // Registering a path again stores a new Prefab, so pointers already handed out by LoadTemplate
    // keep the old builder.
    _templates[path] = std::make_shared<const Prefab>(Prefab{path, std::move(build)});
}

void Resources::UnregisterTemplate(const std::string& path) {
    _templates.erase(path);
}

std::shared_ptr<const Prefab> Resources::LoadTemplate(const std::string& path) const {
    auto it = _templates.find(path);
    return it == _templates.end() ? nullptr : it->second;
}

std::filesystem::path Resources::Resolve(const std::string& path) const {
    if (path.empty())
        throw std::invalid_argument("empty resource path");
    std::filesystem::path p(path);
    // On Windows "C:x" and "/x" are not absolute, yet joining them to _root can discard part or
    // all of it, hence the two extra checks.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        throw std::invalid_argument("absolute resource path: " + path);
    // Compares whole segments: "a/../b" is refused, while "a..b" is an ordinary name.
    for (auto& part : p)
        if (part == "..")
            throw std::invalid_argument("resource path leaves the folder: " + path);
    if (path.find('\0') != std::string::npos)
        throw std::invalid_argument("resource path with a NUL byte");
    return std::filesystem::path(_root) / p;
}

namespace {
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    // With an error code, a failed status query counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    // An empty file sets failbit on out, which does no harm here: the result is an empty string,
    // not nullopt.
    out << in.rdbuf();
    return out.str();
}

std::optional<std::string> ReadWithExtensions(const std::filesystem::path& base) {
    if (auto text = ReadFile(base))
        return text;
    for (const char* ext : {".json", ".csv", ".txt", ".bytes"}) {
        auto candidate = base;
        // Appends to the name and replaces nothing, so "data.v2" is tried as "data.v2.json".
        candidate += ext;
        if (auto text = ReadFile(candidate))
            return text;
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    return ReadWithExtensions(Resolve(path));
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(const std::string& path) const {
    auto text = ReadWithExtensions(Resolve(path));
    if (!text)
        return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!prefab.build)
        throw std::invalid_argument("template without a builder: " + prefab.path);
    // "Prefabs/Popup" gives "Popup"; a path without a slash is used whole.
    std::string name = prefab.path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    GameObject* root = GameObject::Create(name, parent);
    // Keeps the root's memory valid if the builder destroys it, since the code below still reads
    // and flags it.
    auto protector = root->SharedFromBase();
    Lifecycle::SetInBuild(*root, true);
    try {
        prefab.build(*root);
    } catch (...) {
        Lifecycle::SetInBuild(*root, false);
        Lifecycle::DestroyTree(*root);  // nothing in it has woken yet
        throw;
    }
    Lifecycle::SetInBuild(*root, false);
    // A builder may destroy its own root; there is then nothing to activate or return.
    if (root->IsDestroyed())
        return nullptr;
    Lifecycle::Activate(*root);
    return root;
}

GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, GameObject* parent) {
    return prefab ? Instantiate(*prefab, parent) : nullptr;
}

}  // namespace engine
