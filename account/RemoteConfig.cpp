/*
 * Turns a JSON text or single lobby replies into live settings on the shared Config. ParseConfig
 * and the tuning callbacks in RequestAppConfigs both end in ApplyNumber or ApplyShopUrl, so one
 * set of checks guards both roads. Download picks the source: the cached text while IsWaitMode
 * holds, otherwise the web, with LoadDefault as the fallback when the web text does not arrive or
 * does not parse. The text and time stamp kept in Settings are shared by these methods, and a
 * successful ParseConfig renews both. OnServiceCreate must run first, because logging and requests
 * use the pointers it stores.
 */
#include "account/RemoteConfig.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Logger.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"

namespace {

// Indexed by the numeric value of HttpState when Download logs a failure, so the order here must
// follow that enum.
constexpr const char* HTTP_STATE_NAMES[] = {"SUCCESS", "CANCELED", "ERROR"};

// Gives Number, Integer and Text one failure path: a missing key throws JsonError, which
// ParseConfig catches and turns into a false result.
Json Required(const Json& object, const char* key) {
    Json value = object.Find(key);
    if (!value)
        throw JsonError(std::string("missing key: ") + key);
    return value;
}

// Accepts a fraction as well as an integer; the reconnect interval is read this way because its
// setter is given the double without a cast.
double Number(const Json& object, const char* key) {
    Json value = Required(object, key);
    if (!value.IsNumber())
        throw JsonError(std::string("not a number: ") + key);
    return value.AsDouble();
}

// Read as a number: a value too large for 32 bits is out of range, not a failed parse.
double Integer(const Json& object, const char* key) {
    Json value = Required(object, key);
    if (!value.IsInt())
        throw JsonError(std::string("not an integer: ") + key);
    // Widening to double keeps a large value recognisable for the range check in ApplyNumber.
    // Narrowing to int at this point could turn 4294967297 into 1, which might then pass as valid.
    return static_cast<double>(value.AsInt64());
}

// ---- applying a tuning value: each one is checked against its range first; a value outside
// it is logged and the built-in default is applied instead (a "timeout_background" of -1 would
// drop every link right after the login).

struct Tuning {
    const char* key;
    TuningRange range;
    // Called only after the range check, since casting a double that does not fit an int is
    // undefined behaviour. Where the setter casts, a fraction is dropped: 7.9 is stored as 7.
    void (*set)(Config&, double);
};

// One row for each key ApplyNumber accepts. A new numeric key needs its row here before
// ParseConfig or a request callback passes it on.
const Tuning TUNINGS[] = {
    {RemoteConfigActions::INTERVAL_RECONNECT, DefaultConfig::RECONNECT_INTERVAL_RANGE,
     [](Config& c, double v) { c.SetReconnectInterval(v); }},
    {RemoteConfigActions::TIMEOUT_RPC, DefaultConfig::RPC_TIMEOUT_RANGE,
     [](Config& c, double v) { c.SetRPCTimeout(static_cast<int>(v)); }},
    {RemoteConfigActions::TIMEOUT_CONNECTION, DefaultConfig::CONNECTION_TIMEOUT_RANGE,
     [](Config& c, double v) { c.SetConnectionTimeout(static_cast<int>(v)); }},
    {RemoteConfigActions::TIMEOUT_PING, DefaultConfig::PING_TIMEOUT_RANGE,
     [](Config& c, double v) { c.SetPingTimeout(static_cast<int>(v)); }},
    {RemoteConfigActions::TIMEOUT_HTTP, DefaultConfig::HTTP_TIMEOUT_RANGE,
     [](Config& c, double v) { c.SetHttpTimeout(static_cast<int>(v)); }},
    {RemoteConfigActions::TIMEOUT_BACKGROUND, DefaultConfig::BACKGROUND_LIFETIME_RANGE,
     [](Config& c, double v) { c.SetBackgroundLifetime(static_cast<int>(v)); }},
    {RemoteConfigActions::SPECIALS_TIMEOUT, Config::SPECIALS_TIMEOUT_RANGE,
     [](Config& c, double v) { c.SpecialsTimeout = static_cast<int>(v); }},
};

void ApplyNumber(const char* key, double value) {
    for (const Tuning& tuning : TUNINGS) {
        // The string_view makes this a comparison of the characters; comparing two const char*
        // directly would compare addresses.
        if (std::string_view(tuning.key) != key)
            continue;
        if (!tuning.range.Contains(value)) {
            Logger::Warn(Frontend::Format(
                "RemoteConfig: {0} {1} is outside [{2}, {3}]; the default {4} is used",
                {key, Json(value).ToString(), Json(tuning.range.Min).ToString(),
                 Json(tuning.range.Max).ToString(), Json(tuning.range.Default).ToString()}));
            // The default goes through the same setter, so a value applied earlier does not
            // survive a later bad one.
            value = tuning.range.Default;
        }
        tuning.set(Utils::ClientConfig(), value);
        return;
    }
    // Reached only for a key without a row, which is a coding mistake and not bad input.
    // ParseConfig still catches it as a std::exception and reports a failed parse.
    throw std::logic_error(std::string("no tuning value ") + key);
}

void ApplyShopUrl(const std::string& url) {
    std::string applied = url;
    // A bad address is replaced and not rejected, so it does not fail ParseConfig; a missing or
    // non-text "url_shop" does, through Text.
    if (!Tools::IsWebAddress(url)) {
        Logger::Warn(std::string("RemoteConfig: ") + RemoteConfigActions::URL_SHOP +
                     " is no web address; the default is used");
        applied = DefaultConfig::DEFAULT_WEB_PURCHASES_URL;
    }
    Utils::ClientConfig().SetWebPurchasesUrl(applied);
}

std::string Text(const Json& object, const char* key) {
    Json value = Required(object, key);
    if (!value.IsString())
        throw JsonError(std::string("not a text: ") + key);
    return value.AsString();
}

int NowSeconds() {
    return static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow()));
}

}  // namespace

void RemoteConfig::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    _connector = engine::Services::Get<Connector>();
    _stats = engine::Services::Get<Stats>();
}

// Values take effect one by one as they are read, so a failure part way leaves the earlier ones
// applied: with "timeout_ping" missing, the reconnect, RPC and connection values are already set.
// Download then moves on to another source, and a successful parse there sets them all again.
bool RemoteConfig::ParseConfig(const std::string& data) {
    try {
        Json root = Json::Parse(data);
        if (!root.IsObject())
            throw JsonError("not an object");
        Json client = Required(root, "client");
        ApplyNumber(RemoteConfigActions::INTERVAL_RECONNECT,
                    Number(client, RemoteConfigActions::INTERVAL_RECONNECT));
        for (const char* key :
             {RemoteConfigActions::TIMEOUT_RPC, RemoteConfigActions::TIMEOUT_CONNECTION,
              RemoteConfigActions::TIMEOUT_PING, RemoteConfigActions::TIMEOUT_HTTP,
              RemoteConfigActions::TIMEOUT_BACKGROUND})
            ApplyNumber(key, Integer(client, key));
        ApplyShopUrl(Text(client, RemoteConfigActions::URL_SHOP));
    } catch (const std::exception& error) {
        _stats->LogException(
            Frontend::Format("RemoteConfig parse config error: {0}", {Excerpt(data)}), error);
        return false;
    }
    // Reached only when every key was present and of the right type, so a text that fails is not
    // cached and does not restart the waiting time.
    UpdateWaitTime();
    Settings::Save(LAST_REMOTE_CONFIG, data);
    return true;
}

void RemoteConfig::Download() {
    // The cached text is parsed only inside the waiting time. If that parse fails, control falls
    // through to the web download.
    if (IsWaitMode() && ParseConfig(Settings::Load(LAST_REMOTE_CONFIG, "")))
        return;
    auto* frontend = engine::Services::Get<Frontend>();
    frontend->NoticeInfo(Frontend::Text(BaseLocalizations::Common::LOADING), {});
    // The answer may come after this service is gone, so both callbacks hold a weak handle and do
    // nothing once it can no longer be locked.
    auto weak = WeakThis<RemoteConfig>();
    engine::Services::Get<Http>()->Download(
        Utils::ClientConfig().GameConfig(),
        [weak](const HttpResponse& response) {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_stats->LogEvent("RemoteConfig", "Config loaded");
            if (!self->ParseConfig(response.Text))
                self->LoadDefault();
        },
        [weak](HttpState state) {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_stats->LogEvent("RemoteConfig", "Config load fail, use default",
                                   HTTP_STATE_NAMES[static_cast<int>(state)], 0);
            self->LoadDefault();
        });
}

// Goes through ParseConfig, so the built-in text is cached and starts the waiting time just as a
// downloaded one does.
bool RemoteConfig::LoadDefault() {
    auto text = engine::Engine::Current().resources().LoadText(DEFAULT_JSON);
    return ParseConfig(text ? *text : std::string());
}

// True for less than 60 * 60 = 3600 seconds after the saved time: with 10000 saved, 13599 is still
// inside and 13600 is not. With no saved time the default 0 makes the difference huge, so the
// result is false. The subtraction is done in long long to avoid int overflow.
bool RemoteConfig::IsWaitMode() const {
    int last = Settings::Load(LAST_TIME_KEY, 0);
    return static_cast<long long>(NowSeconds()) - last < UPDATE_TIMEOUT * 60LL;
}

void RemoteConfig::UpdateWaitTime() {
    Settings::Save(LAST_TIME_KEY, NowSeconds());
}

void RemoteConfig::Request(const std::string& key, Callback callback, bool isSilentMode) {
    auto weak = WeakThis<RemoteConfig>();
    _connector->Use(Connector::USER)
        ->SendRequest(
            BaseCommands::CONFIG, Json::Array({key}),
            [weak, callback, isSilentMode](Json reply) {
                auto self = weak.Lock();
                if (!self)
                    return;
                if (self->_connector->IsRequestValidated(reply, {}, true) ==
                    RequestCheck::SUCCESS) {
                    if (callback)
                        callback(reply);
                    return;
                }
                // An absent or empty reply, or one whose first element is no text, gives an empty
                // code and is still logged as a failure.
                Json first = reply && reply.Size() > 0 ? reply[0] : Json();
                std::string code = first && first.IsString() ? first.AsString() : "";
                if (code == BaseErrors::ACCESS_DENIED)
                    self->_stats->LogException(
                        Frontend::Format("Client remote config access denied: {0}",
                                         {Excerpt(reply.ToString())}),
                        std::runtime_error("Remote config denied"));
                self->_stats->LogException(
                    Frontend::Format("Client remote config fail: {0}", {Excerpt(code)}),
                    std::runtime_error("Remote config failed"));
                // In silent mode the callback runs only for a validated reply. The callbacks in
                // RequestAppConfigs rely on this when they read reply[0] without a test.
                if (isSilentMode)
                    return;
                engine::Services::Get<Frontend>()->PopupError(
                    Frontend::ErrorText(Connector::USER, code), {});
                if (callback)
                    callback(Json());
            },
            true);
}

// Download runs first because it can renew the time stamp: after the cached text was applied,
// IsWaitMode is true and the single tuning requests are skipped.
void RemoteConfig::RequestAppConfigs() {
    Download();
    if (!IsWaitMode()) {
        // Stamped before the replies arrive, so another login inside the waiting time does not
        // repeat these requests.
        UpdateWaitTime();
        // The callbacks keep only the pointer to the key, which stays valid after the loop because
        // the keys are string literals.
        for (const char* key :
             {RemoteConfigActions::INTERVAL_RECONNECT, RemoteConfigActions::TIMEOUT_RPC,
              RemoteConfigActions::TIMEOUT_CONNECTION, RemoteConfigActions::TIMEOUT_PING,
              RemoteConfigActions::TIMEOUT_HTTP, RemoteConfigActions::TIMEOUT_BACKGROUND})
            Request(
                key, [key](Json reply) { ApplyNumber(key, reply[0].AsDouble()); }, true);
        Request(
            RemoteConfigActions::URL_SHOP, [](Json reply) { ApplyShopUrl(reply[0].AsString()); },
            true);
    }
    // The three specials requests stand outside the waiting-time test, so they are sent at each
    // call.
    Request(
        RemoteConfigActions::SPECIALS_STATE,
        [](Json reply) { Utils::ClientConfig().SpecialsState = reply[0].AsBool(); }, true);
    Request(
        RemoteConfigActions::SPECIALS_TIMEOUT,
        [](Json reply) { ApplyNumber(RemoteConfigActions::SPECIALS_TIMEOUT, reply[0].AsDouble()); },
        true);
    Request(
        RemoteConfigActions::SPECIALS_CLEAR,
        [](Json reply) {
            const Config& config = Utils::ClientConfig();
            // Each listed id gets its own preference, named by putting the id into
            // SpecialKeysMask, and that preference is set to false.
            for (const Json& id : reply[0].Elements())
                Settings::Save(Frontend::Format(config.SpecialKeysMask, {id.AsString()}), false);
        },
        true);
}
