// What the client finds on its own disk at start: the preferences file, the protected store and
// the users cache kept in the preferences. The input holds the three, cut by lines "--".
#include <filesystem>
#include <fstream>

#include "account/Caches.h"
#include "account/User.h"
#include "engine/Storage.h"
#include "foundation/Settings.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// Cuts the text at the first two "--" lines and gives exactly three strings: "a\n--\nb" becomes
// "a", "b" and "". A third separator stays inside the last part.
std::vector<std::string> Parts(std::string_view text) {
    std::vector<std::string> parts;
    while (parts.size() < 2) {
        std::size_t cut = text.find("\n--\n");
        if (cut == std::string_view::npos)
            break;
        parts.emplace_back(text.substr(0, cut));
        // The separator is four characters, both line feeds included, so two separators cannot
        // share a line feed.
        text.remove_prefix(cut + 4);
    }
    parts.emplace_back(text);
    parts.resize(3);
    return parts;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the engine starts on the folder.
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = Parts(fuzzing::Text(data, size));
    TempFolder folder("fuzz");
    std::filesystem::path root = folder.Path();
    auto dir = root / "data";
    std::filesystem::create_directories(dir);
    Write(dir / "prefs.json", parts[0]);
    Write(dir / "protected.json", parts[1]);
    {
        // The engine lives only in this block: it is gone before the two files are opened again
        // below, while the folder outlives it.
        engine::EngineOptions options;
        options.dataDir = dir.string();
        options.cacheDir = (root / "cache").string();
        options.resourcesDir = (root / "resources").string();
        options.manualClock = true;
        engine::Engine engine(options);
        for (const char* key : {"rejoin", "lang", "sound", Caches::USERS_CACHE_KEY}) {
            (void)Settings::Load<std::string>(key, "");
            (void)Settings::Load<int>(key, 0);
            (void)Settings::Load<float>(key, 0);
            (void)Settings::Load<bool>(key, false);
        }
        // Saved before Caches is fetched. With an empty third part, whatever the preferences file
        // holds under this key stays in force.
        if (!parts[2].empty())
            Settings::Save(Caches::USERS_CACHE_KEY, parts[2]);
        auto* caches = engine::Services::Get<Caches>();
        auto* user = engine::Services::Get<User>();
        for (std::int64_t id : {0, 1, 42, -1})
            (void)caches->CachedInfo(id);
        (void)user->Data();
        // Saving comes before the frames, so they run with the users cache already handed back for
        // storage.
        caches->SaveUsersData();
        engine.Run(2, 0.016f);
    }
    // What was written reads back.
    engine::Preferences again((dir / "prefs.json").string());
    engine::ProtectedStore store((dir / "protected.json").string());
    (void)again.GetString(Caches::USERS_CACHE_KEY);
    (void)store.Get("pwd");
    return 0;
}
