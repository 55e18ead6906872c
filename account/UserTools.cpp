/*
 * Both operations look up the player's profile when called and keep nothing in memory between
 * calls. The support path fills two text masks and passes them to the mail composer. The ad path
 * tests the points first, then the stored time, and opens its dialog only when both let it
 * through; that stored time is what links one call to the next.
 */
#include "account/UserTools.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>

#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "platform/Mail.h"
#include "ui/ScreensNames.h"

namespace {

constexpr const char* SUPPORT_SUBJECT_MASK = "{0} {1}, user: {2}";

std::string Language() {
    return engine::Services::Get<Localization>()->Language();
}

}  // namespace

void UserTools::SendToSupport() {
    const Config& config = Utils::ClientConfig();
    const User& user = *engine::Services::Get<User>();
    const engine::Device& device = engine::Engine::Current().device();
    std::string rid = user.RID();
    std::string subject =
        Utils::Format(SUPPORT_SUBJECT_MASK, {config.GameName(), config.Platform(), rid});
    // The values fill the localized mask by position, so their order must change together with
    // that text.
    std::string body = Utils::Format(Frontend::Text(Localizations::Settings::SUPPORT_MASK),
                                     {user.Name(), rid, device.model, config.Platform(),
                                      device.operatingSystem, device.appVersion, Language()});
    Mail::Send(config.SupportMail(), subject, body, "");
}

void UserTools::CheckPointsForAd() {
    const Config& config = Utils::ClientConfig();
    if (engine::Services::Get<User>()->Points() >= config.MinPointForAd)
        return;
    // With nothing stored yet, 0 reads as the unix epoch, so the first check counts as long
    // overdue.
    int stored = Settings::Load<int>(AD_TIME_KEY, 0);
    auto since = Utils::LocalNow() - Utils::UnixTimeToDateTime(stored);
    if (since < std::chrono::minutes(config.PeriodForAdRequest))
        return;
    // Saved before the dialog opens, so a "no" also starts a new period. With a period of 60,
    // after asking at 12:00 a check at 12:59 returns and one at 13:00 asks again.
    Settings::Save<int>(AD_TIME_KEY, Utils::StoredUnixNow());
    engine::Services::Get<Frontend>()->PopupDialog(
        Frontend::Text(BaseLocalizations::Headers::CONFIRM),
        Frontend::Text(Localizations::Client::ASK_FOR_AD),
        Frontend::Text(BaseLocalizations::Buttons::NO_YES), [](int index) {
            if (index > 0)
                engine::Services::Get<Frontend>()->Screen(ScreensNames::POINTS, Json());
        });
}
