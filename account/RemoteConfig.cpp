#include "account/RemoteConfig.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"

namespace {

constexpr const char* HTTP_STATE_NAMES[] = {"SUCCESS", "CANCELED", "ERROR"};

Json Required(const Json& object, const char* key) {
    Json value = object.Find(key);
    if (!value)
        throw JsonError(std::string("missing key: ") + key);
    return value;
}

double Number(const Json& object, const char* key) {
    Json value = Required(object, key);
    if (!value.IsNumber())
        throw JsonError(std::string("not a number: ") + key);
    return value.AsDouble();
}

int Integer(const Json& object, const char* key) {
    Json value = Required(object, key);
    if (!value.IsInt())
        throw JsonError(std::string("not an integer: ") + key);
    return value.AsInt();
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

bool RemoteConfig::ParseConfig(const std::string& data) {
    try {
        Json root = Json::Parse(data);
        if (!root.IsObject())
            throw JsonError("not an object");
        Json client = Required(root, "client");
        Config& config = Utils::ClientConfig();
        config.SetReconnectInterval(Number(client, RemoteConfigActions::INTERVAL_RECONNECT));
        config.SetRPCTimeout(Integer(client, RemoteConfigActions::TIMEOUT_RPC));
        config.SetConnectionTimeout(Integer(client, RemoteConfigActions::TIMEOUT_CONNECTION));
        config.SetPingTimeout(Integer(client, RemoteConfigActions::TIMEOUT_PING));
        config.SetHttpTimeout(Integer(client, RemoteConfigActions::TIMEOUT_HTTP));
        config.SetBackgroundLifetime(Integer(client, RemoteConfigActions::TIMEOUT_BACKGROUND));
        config.SetWebPurchasesUrl(Text(client, RemoteConfigActions::URL_SHOP));
    } catch (const std::exception& error) {
        _stats->LogException(Frontend::Format("RemoteConfig parse config error: {0}", {data}),
                             error);
        return false;
    }
    UpdateWaitTime();
    Settings::Save(LAST_REMOTE_CONFIG, data);
    return true;
}

void RemoteConfig::Download() {
    if (IsWaitMode() && ParseConfig(Settings::Load(LAST_REMOTE_CONFIG, "")))
        return;
    auto* frontend = engine::Services::Get<Frontend>();
    frontend->NoticeInfo(Frontend::Text(BaseLocalizations::Common::LOADING), {});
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

bool RemoteConfig::LoadDefault() {
    auto text = engine::Engine::Current().resources().LoadText(DEFAULT_JSON);
    return ParseConfig(text ? *text : std::string());
}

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
                Json first = reply && reply.Size() > 0 ? reply[0] : Json();
                std::string code = first && first.IsString() ? first.AsString() : "";
                if (code == BaseErrors::ACCESS_DENIED)
                    self->_stats->LogException(
                        Frontend::Format("Client remote config access denied: {0}",
                                         {reply.ToString()}),
                        std::runtime_error("Remote config denied"));
                self->_stats->LogException(
                    Frontend::Format("Client remote config fail: {0}", {code}),
                    std::runtime_error("Remote config failed"));
                if (isSilentMode)
                    return;
                engine::Services::Get<Frontend>()->PopupError(
                    Frontend::ErrorText(Connector::USER, code), {});
                if (callback)
                    callback(Json());
            },
            true);
}

void RemoteConfig::RequestAppConfigs() {
    Download();
    if (!IsWaitMode()) {
        UpdateWaitTime();
        using Setter = void (*)(Config&, const Json&);
        const std::pair<const char*, Setter> tuning[] = {
            {RemoteConfigActions::INTERVAL_RECONNECT,
             [](Config& c, const Json& v) { c.SetReconnectInterval(v.AsDouble()); }},
            {RemoteConfigActions::TIMEOUT_RPC,
             [](Config& c, const Json& v) { c.SetRPCTimeout(v.AsInt()); }},
            {RemoteConfigActions::TIMEOUT_CONNECTION,
             [](Config& c, const Json& v) { c.SetConnectionTimeout(v.AsInt()); }},
            {RemoteConfigActions::TIMEOUT_PING,
             [](Config& c, const Json& v) { c.SetPingTimeout(v.AsInt()); }},
            {RemoteConfigActions::TIMEOUT_HTTP,
             [](Config& c, const Json& v) { c.SetHttpTimeout(v.AsInt()); }},
            {RemoteConfigActions::TIMEOUT_BACKGROUND,
             [](Config& c, const Json& v) { c.SetBackgroundLifetime(v.AsInt()); }},
            {RemoteConfigActions::URL_SHOP,
             [](Config& c, const Json& v) { c.SetWebPurchasesUrl(v.AsString()); }},
        };
        for (const auto& [key, setter] : tuning)
            Request(
                key, [setter](Json reply) { setter(Utils::ClientConfig(), reply[0]); }, true);
    }
    Request(
        RemoteConfigActions::SPECIALS_STATE,
        [](Json reply) { Utils::ClientConfig().SpecialsState = reply[0].AsBool(); }, true);
    Request(
        RemoteConfigActions::SPECIALS_TIMEOUT,
        [](Json reply) { Utils::ClientConfig().SpecialsTimeout = reply[0].AsInt(); }, true);
    Request(
        RemoteConfigActions::SPECIALS_CLEAR,
        [](Json reply) {
            const Config& config = Utils::ClientConfig();
            for (const Json& id : reply[0].Elements())
                Settings::Save(Frontend::Format(config.SpecialKeysMask, {id.AsString()}), false);
        },
        true);
}
