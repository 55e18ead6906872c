#include "platform/MobileInput.h"

#include <filesystem>
#include <system_error>

#include "foundation/Settings.h"

namespace {

// True when every font was copied (or there was none).
bool CopyFonts(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    if (!std::filesystem::is_directory(from, error))
        return true;
    bool ok = true;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".ttf")
            continue;
        std::error_code copyError;
        std::filesystem::create_directories(to, copyError);
        std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, copyError);
        if (copyError)
            ok = false;
    }
    return ok && !error;
}

}  // namespace

void MobileInput::Init() {
    auto& self = Instance();
    if (!Settings::Load(INIT_KEY, false)) {
        const Config& config = self.Bridge().GetConfig();
        if (CopyFonts(std::filesystem::path(config.DataFolder()) / STREAMING_ASSETS,
                      config.AssetsFolder())) {
            Settings::Save(INIT_KEY, true);
        }
    }
    self.Call("init");
}
