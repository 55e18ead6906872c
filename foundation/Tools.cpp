/*
 * Computes small game-level results from the client configuration, the stored preferences and JSON
 * values, and opens or builds web addresses. The methods are static and keep no state of their
 * own; what outlasts a call is the lost-focus time in Settings, written by SaveLostFocusTime and
 * read back by GetSecondsFromLostFocus. Texts and the current language come from the Localization
 * service, which must be available before the share text or the help page is requested.
 */
#include "foundation/Tools.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"

namespace {

constexpr const char* SHARE_LINK_MASK = "{0}/s/client/share/{1}_{2}.html?from={3}";
constexpr const char* APPLE_HELP_MASK = "https://support.apple.com/{0}/apple-id";

std::string Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

std::string Language() {
    return engine::Services::Get<Localization>()->Language();
}

}  // namespace

int Tools::CalcLevel(double rating, float& percent) {
    const Config& config = Utils::ClientConfig();
    const std::vector<int>& limits = config.MaxLeagueLimits;
    percent = 0;
    if (limits.empty())
        return 0;
    std::size_t index = 0;
    // A rating equal to a limit still belongs to that league. With limits 100, 200, 300, a rating
    // of 100 stays at index 0 and 150 stops at index 1.
    while (index < limits.size() && rating > limits[index])
        ++index;
    int level = static_cast<int>(index);
    // Above the last limit the level comes from MaxLeaguesCount, not from the number of limits,
    // and the index steps back to the last limit so the lookups below stay in range.
    if (index == limits.size()) {
        level = std::max(config.MaxLeaguesCount - 1, 0);
        index = limits.size() - 1;
    }
    float limit = static_cast<float>(limits[index]);
    float lower = index > 0 ? static_cast<float>(limits[index - 1]) : 0.0f;
    float span = limit - lower;
    // With limits 100, 200, 300, a rating of 150 gives (150 - 100) / 100, or 50 percent, and 350
    // gives 150 percent. Two equal neighbouring limits leave no span to divide by and count as
    // 100.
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
    // The sign and separators are dropped as well, so "-1 250" becomes "1250". Comparing with '0'
    // and '9' keeps the result independent of the locale.
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

int Tools::OnlyDigits(const std::string& text) {
    std::string digits = OnlyDigitsString(text);
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars reports a number beyond int as an error, so "2147483648" gives 0, the same result
    // as a text without digits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

void Tools::SaveLostFocusTime() {
    Settings::Save<int>(LOST_TIME_KEY, Utils::StoredUnixNow());
}

int Tools::GetSecondsFromLostFocus() {
    int stored = Settings::Load<int>(LOST_TIME_KEY, 0);
    if (stored <= 0)
        return 0;
    // Both times are local wall time, so the zone offset cancels out unless it changed in between.
    // A clock set back since the save gives a negative result.
    auto away = Utils::LocalNow() - Utils::UnixTimeToDateTime(stored);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(away).count());
}

void Tools::OpenAppleHelp() {
    std::string language = Language();
    std::string edition = "en-us";
    if (language == "pt")
        edition = "pt-br";
    else if (language == "ru" || language == "es" || language == "fr" || language == "tr" ||
             language == "de")
        edition = language + "-" + language;
    engine::Engine::Current().device().OpenURL(Utils::Format(APPLE_HELP_MASK, {edition}));
}

std::string Tools::GenerateShareText() {
    const Config& config = Utils::ClientConfig();
    std::string base = config.StaticUrl();
    if (!IsWebAddress(base)) {
        // The static address comes from the server list; a share link only ever points to the
        // web, so an address of another kind gives way to the built-in one.
        Logger::Warn("Share link: the static address is not a web address");
        // A default-constructed Config supplies the built-in address; the other parts of the link
        // still come from the client configuration.
        base = Config().StaticUrl();
    }
    std::string link =
        Utils::Format(SHARE_LINK_MASK, {base, config.ShareUrl(), Language(), config.Platform()});
    return Utils::Format(Text(BaseLocalizations::Common::SHARE_MASK), {config.ShareName(), link});
}

bool Tools::IsDataMatch(const Json& cached, const Json& data) {
    // An absent value is tested first, apart from a JSON null; both mean that nothing was cached.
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
    // The whole address is checked, not only the host. Taking the bytes as unsigned matters: as
    // signed values, bytes of non-ASCII characters would be negative and count as control
    // characters.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}
