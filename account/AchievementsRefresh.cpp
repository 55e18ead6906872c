/*
 * Decides whether the stored achievements file is still young enough, and either announces it at
 * once or fetches a new one. A missing file, or an age at or past the configured lifetime, leads
 * to a download, whose success handler writes the file and the time and then sends the same signal
 * as the short path.
 */
#include "account/AchievementsRefresh.h"

#include <filesystem>
#include <system_error>

#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Utils.h"

namespace {

int NowSeconds() {
    return static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow()));
}

void SendLoad() {
    Signals::Send<IUserAction>([](IUserAction& s) { s.LoadAchievements(); });
}

}  // namespace

void AchievementsRefresh::Update() {
    const Config& config = Utils::ClientConfig();
    engine::Services::Get<User>();  // exists and listens before the signal can go out
    const std::string folder = engine::Engine::Current().device().temporaryCachePath;
    const std::string file = config.AchievementsFile();
    // A time never saved loads as 0, so the age becomes the whole Unix time. The lifetime is in
    // minutes: 1440 gives 86400 seconds, so an age of 86399 keeps the file and 86400 replaces it.
    const long long age =
        static_cast<long long>(NowSeconds()) - Settings::Load(Utils::ACHIEVEMENTS_TIME_KEY, 0);
    if (Utils::ExistsFile(file, folder) && age < config.AchievementsLifetime() * 60LL) {
        SendLoad();
        return;
    }
    const std::string language = engine::Services::Get<Localization>()->Language();
    engine::Services::Get<Http>()->Download(
        Frontend::Format(config.AchievementsUrl(), {language}),
        [folder, file](const HttpResponse& response) {
            // A first start has no cache folder yet.
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            // Written before the signal goes out, because the receiver reads the file.
            Utils::SaveFile(response.Data, file, folder);
            Settings::Save(Utils::ACHIEVEMENTS_TIME_KEY, NowSeconds());
            SendLoad();
        },
        [](HttpState) {});
}
