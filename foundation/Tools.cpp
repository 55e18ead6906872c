#include "foundation/Tools.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "account/Frontend.h"
#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Logger.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "platform/Mail.h"
#include "ui/ScreensNames.h"

namespace {

constexpr const char* SUPPORT_SUBJECT_MASK = "{0} {1}, user: {2}";
constexpr const char* SHARE_LINK_MASK = "{0}/s/client/share/{1}_{2}.html?from={3}";
constexpr const char* APPLE_HELP_MASK = "https://support.apple.com/{0}/apple-id";

// Fills "{n}" with values[n] in one pass, so a value that itself holds "{1}" (a player's name)
// stays as it is.
std::string Format(const std::string& mask, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '{') {
            auto close = mask.find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                std::size_t index = 0;
                auto first = mask.data() + i + 1;
                auto last = mask.data() + close;
                auto [end, error] = std::from_chars(first, last, index);
                if (error == std::errc() && end == last && index < values.size()) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        }
        out += mask[i];
    }
    return out;
}

std::string Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

std::string Language() {
    return engine::Services::Get<Localization>()->Language();
}

// The unix time of the local now as the preferences store it.
int UnixNow() {
    double now = Utils::DateTimeToUnixTime(Utils::LocalNow());
    return static_cast<int>(std::clamp(now, 0.0, static_cast<double>(INT_MAX)));
}

}  // namespace

int Tools::CalcLevel(double rating, float& percent) {
    const Config& config = Utils::ClientConfig();
    const std::vector<int>& limits = config.MaxLeagueLimits;
    percent = 0;
    if (limits.empty())
        return 0;
    std::size_t index = 0;
    while (index < limits.size() && rating > limits[index])
        ++index;
    int level = static_cast<int>(index);
    if (index == limits.size()) {
        level = std::max(config.MaxLeaguesCount - 1, 0);
        index = limits.size() - 1;
    }
    float limit = static_cast<float>(limits[index]);
    float lower = index > 0 ? static_cast<float>(limits[index - 1]) : 0.0f;
    float span = limit - lower;
    percent = span != 0 ? (static_cast<float>(rating) - lower) / span * 100.0f : 100.0f;
    return level;
}

Json Tools::BuildContactData(const Json& info) {
    return Json::Object({{"id", info[0]},
                         {"d", Utils::DateTimeToUnixTime(Utils::LocalNow())},
                         {"n", info[2]},
                         {"t", info[1]}});
}

std::string Tools::OnlyDigitsString(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

int Tools::OnlyDigits(const std::string& text) {
    std::string digits = OnlyDigitsString(text);
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

void Tools::SendToSupport() {
    const Config& config = Utils::ClientConfig();
    const User& user = *engine::Services::Get<User>();
    const engine::Device& device = engine::Engine::Current().device();
    std::string rid = user.RID();
    std::string subject = Format(SUPPORT_SUBJECT_MASK, {config.GameName(), config.Platform(), rid});
    std::string body = Format(Text(Localizations::Settings::SUPPORT_MASK),
                              {user.Name(), rid, device.model, config.Platform(),
                               device.operatingSystem, device.appVersion, Language()});
    Mail::Send(config.SupportMail(), subject, body, "");
}

void Tools::SaveLostFocusTime() {
    Settings::Save<int>(LOST_TIME_KEY, UnixNow());
}

int Tools::GetSecondsFromLostFocus() {
    int stored = Settings::Load<int>(LOST_TIME_KEY, 0);
    if (stored <= 0)
        return 0;
    auto away = Utils::LocalNow() - Utils::UnixTimeToDateTime(stored);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(away).count());
}

void Tools::CheckPointsForAd() {
    const Config& config = Utils::ClientConfig();
    if (engine::Services::Get<User>()->Points() >= config.MinPointForAd)
        return;
    int stored = Settings::Load<int>(AD_TIME_KEY, 0);
    auto since = Utils::LocalNow() - Utils::UnixTimeToDateTime(stored);
    if (since < std::chrono::minutes(config.PeriodForAdRequest))
        return;
    Settings::Save<int>(AD_TIME_KEY, UnixNow());
    engine::Services::Get<Frontend>()->PopupDialog(
        Text(BaseLocalizations::Headers::CONFIRM), Text(Localizations::Client::ASK_FOR_AD),
        Text(BaseLocalizations::Buttons::NO_YES), [](int index) {
            if (index > 0)
                engine::Services::Get<Frontend>()->Screen(ScreensNames::POINTS, Json());
        });
}

void Tools::OpenAppleHelp() {
    std::string language = Language();
    std::string edition = "en-us";
    if (language == "pt")
        edition = "pt-br";
    else if (language == "ru" || language == "es" || language == "fr" || language == "tr" ||
             language == "de")
        edition = language + "-" + language;
    engine::Engine::Current().device().OpenURL(Format(APPLE_HELP_MASK, {edition}));
}

std::string Tools::GenerateShareText() {
    const Config& config = Utils::ClientConfig();
    std::string base = config.StaticUrl();
    if (!IsWebAddress(base)) {
        // The static address comes from the server list; a share link only ever points to the
        // web, so an address of another kind gives way to the built-in one.
        Logger::Warn("Share link: the static address is not a web address");
        base = Config().StaticUrl();
    }
    std::string link =
        Format(SHARE_LINK_MASK, {base, config.ShareUrl(), Language(), config.Platform()});
    return Format(Text(BaseLocalizations::Common::SHARE_MASK), {config.ShareName(), link});
}

bool Tools::IsDataMatch(const Json& cached, const Json& data) {
    if (!cached || cached.IsNull())
        return false;
    return cached.ToString() == data.ToString();
}

Json Tools::Clone(const Json& source) {
    if (!source)
        return Json();
    return source.Clone();
}

bool Tools::IsWebAddress(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https")
        return false;
    std::string rest = url.substr(colon + 3);
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#' || rest[0] == ':')
        return false;
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}
