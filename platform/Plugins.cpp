/*
 * Carries calls from plug-in components to their native classes and routes each JSON reply back to
 * the component it names. Init must run before replies can be delivered, since it adds the
 * components and builds the name map that Find and OnDataReceive read. A reply then enters
 * Plugin::OnData or Plugin::OnError, which hold it in a field until its handler returns, so one
 * whose handler threw is tried again on the next resume. Failures on the way are caught and sent
 * to Stats with quoted text cut out of the error message.
 */
#include "platform/Plugins.h"

#include "account/Client.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/GameObject.h"
#include "foundation/Localization.h"
#include "foundation/Stats.h"
#include "native/NativeBridge.h"
#include "platform/AppleSignIn.h"
#include "platform/Browser.h"
#include "platform/GoogleSignIn.h"
#include "platform/Hardware.h"
#include "platform/HuaweiSignIn.h"
#include "platform/Images.h"
#include "platform/Mail.h"
#include "platform/MobileInput.h"
#include "platform/Purchases.h"
#include "platform/Push.h"
#include "platform/Review.h"
#include "platform/Share.h"
#include "platform/Vibro.h"
#include "platform/ads/HuaweiAdsKit.h"

// Sections: the plug-in classes by name, the bridge, reports, the plug-in base.

namespace {

using Factory = void (*)(engine::GameObject& object);

template <class T>
void AddPlugin(engine::GameObject& object) {
    object.AddComponent<T>();
}

// The system's plug-in classes by class name.
const std::map<std::string, Factory>& PluginClasses() {
    // Built on the first call and shared afterwards. Init skips a class that has no entry here,
    // and does so without a report, so a new plug-in has to be added to this table.
    static const std::map<std::string, Factory> classes = {
        {AppleSignIn::CLASS_NAME, &AddPlugin<AppleSignIn>},
        {Browser::CLASS_NAME, &AddPlugin<Browser>},
        {GoogleSignIn::CLASS_NAME, &AddPlugin<GoogleSignIn>},
        {Hardware::CLASS_NAME, &AddPlugin<Hardware>},
        {HuaweiSignIn::CLASS_NAME, &AddPlugin<HuaweiSignIn>},
        {HuaweiAdsKit::CLASS_NAME, &AddPlugin<HuaweiAdsKit>},
        {Images::CLASS_NAME, &AddPlugin<Images>},
        {Mail::CLASS_NAME, &AddPlugin<Mail>},
        {MobileInput::CLASS_NAME, &AddPlugin<MobileInput>},
        {Purchases::CLASS_NAME, &AddPlugin<Purchases>},
        {Push::CLASS_NAME, &AddPlugin<Push>},
        {Review::CLASS_NAME, &AddPlugin<Review>},
        {Share::CLASS_NAME, &AddPlugin<Share>},
        {Vibro::CLASS_NAME, &AddPlugin<Vibro>},
    };
    return classes;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

native::NativeHost& Host() {
    return engine::Services::Get<native::NativeBridge>()->Host();
}

// The error handed to analytics in place of one whose text may quote a secret.
class RedactedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

// ---- the bridge ----

void Plugins::OnServiceCreate() {
    gameObject()->SetName(DATA_OBJECT);
    _stats = engine::Services::Get<Stats>();
    engine::DontDestroyOnLoad(gameObject());
    // The weak handle keeps this listener from extending the service's life: a message that comes
    // after the service is gone finds no self and is dropped, as is one for another method.
    engine::Services::Get<native::NativeBridge>()->Listen(
        DATA_OBJECT,
        [weak = WeakThis<Plugins>()](const std::string& method, const std::string& text) {
            auto self = weak.Lock();
            if (self && method == RECEIVE_METHOD)
                self->OnDataReceive(text);
        });
}

void Plugins::OnServiceDestroy() {
    // During shutdown the engine or the bridge may already be gone, so both are checked before the
    // listener is removed.
    if (engine::Engine::HasCurrent())
        if (auto* bridge = engine::Services::Find<native::NativeBridge>())
            bridge->Unlisten(DATA_OBJECT);
    // Back to the state before Init: IsInited turns false and Find returns null.
    _plugins.reset();
}

void Plugins::Init(const std::vector<std::string>& list) {
    // An empty list leaves _plugins unset, so IsInited stays false and a later reply is reported
    // as "plugins are not inited".
    if (list.empty())
        return;
    std::set<std::string> handled;
    for (const auto& name : list) {
        // The set covers this call only; across calls, the name check further down is what catches
        // a second component of the same name.
        if (!handled.insert(name).second)
            continue;
        auto it = PluginClasses().find(name);
        if (it == PluginClasses().end()) {
            handled.erase(name);
            continue;
        }
        it->second(*gameObject());
    }
    // Filled aside and moved into _plugins only when complete, so a duplicate name throws with the
    // previous map untouched. The loop walks the whole object, so plug-in components that were not
    // added by this call are mapped too.
    std::map<std::string, engine::Weak<engine::Component>> plugins;
    for (const auto& component : gameObject()->Components()) {
        auto* plugin = dynamic_cast<IPlugin*>(component.get());
        if (!plugin || component->IsDestroyed())
            continue;
        // Plugin lower-cases its class name, so "Purchases" is keyed as "purchases", and two
        // classes whose names differ only in case would collide here.
        if (!plugins.emplace(plugin->Name(), engine::Weak<engine::Component>(component)).second)
            throw std::logic_error("two plugins named " + plugin->Name());
    }
    _plugins = std::move(plugins);
    LogEvent("Plugins", "Plugins inited", std::to_string(_plugins->size()), 0);
}

IPlugin* Plugins::Find(const std::string& name) const {
    if (!_plugins)
        return nullptr;
    auto it = _plugins->find(name);
    if (it == _plugins->end())
        return nullptr;
    // The map holds weak handles; dynamic_cast of a null pointer is null, so a handle with nothing
    // behind it reads as not found.
    return dynamic_cast<IPlugin*>(it->second.Get());
}

void Plugins::OnDataReceive(const std::string& data) {
    // Standard exceptions stop here as a report instead of reaching the native caller. Failures
    // inside HandleData and HandleError do not get this far, because Plugin catches them itself to
    // keep the reply.
    try {
        Json reply = Json::Parse(data);
        if (!reply.IsObject())
            throw JsonError("reply is not an object");
        std::string name = reply["name"].AsString();
        if (!_plugins)
            throw std::logic_error("plugins are not inited");
        IPlugin* plugin = Find(name);
        // A reply for a name that is not registered is dropped without a report. The match is
        // exact, so the native side has to send the lower-case name.
        if (!plugin)
            return;
        // The mere presence of the key selects the error path: an "error" of null still goes to
        // OnError, which rejects it as not an object.
        if (reply.Has("error"))
            plugin->OnError(reply);
        else
            plugin->OnData(reply);
    } catch (const std::exception& error) {
        ReportException("Plugins receive error: " + DescribeReply(data), error);
    }
}

std::string Plugins::NativeClass(const std::string& name) {
    std::string pattern = ANDROID_CLASS_MASK;
    // The 3 is the length of "{0}". The mask must contain it, as replace throws out_of_range when
    // find returns npos.
    return pattern.replace(pattern.find("{0}"), 3, name);
}

void Plugins::Call(const std::string& name, const std::string& method,
                   const native::NativeArgs& args) {
    Host().CallStatic(NativeClass(name), method, args);
}

bool Plugins::CallBool(const std::string& name, const std::string& method,
                       const native::NativeArgs& args) {
    return Host().CallStaticBool(NativeClass(name), method, args);
}

std::int64_t Plugins::CallLong(const std::string& name, const std::string& method,
                               const native::NativeArgs& args) {
    return Host().CallStaticLong(NativeClass(name), method, args);
}

// The reference may point into the object held by _config, so do not keep it across a SetConfig
// call, which can release that object.
Config& Plugins::GetConfig() {
    return _config ? *_config : engine::Services::Get<Client>()->Config();
}

// A null pointer brings back the client's configuration.
void Plugins::SetConfig(std::shared_ptr<Config> config) {
    _config = std::move(config);
}

// ---- reports and the services around the plug-ins ----

void Plugins::ReportException(const std::string& description, const std::exception& error) {
    // Before OnServiceCreate has fetched Stats, reports are silently dropped.
    if (!_stats)
        return;
    // The wrapper hides the error's own type, so the type name is put into the text. Only the
    // error's message is redacted here; the description goes out as given, so callers must pass it
    // already redacted.
    _stats->LogException(description, RedactedError(Stats::TypeName(typeid(error)) + ": " +
                                                    RedactMessage(error.what())));
}

void Plugins::LogEvent(const std::string& category, const std::string& action,
                       const std::string& label, std::int64_t value) {
    if (_stats)
        _stats->LogEvent(category, action, label, value);
}

std::string Plugins::Localize(const std::string& key) {
    if (_hooks.localize)
        return _hooks.localize(key);
    return engine::Services::Get<Localization>()->Get(key);
}

void Plugins::ShowError(const std::string& text, std::function<void()> onClose) {
    if (_hooks.error) {
        _hooks.error(text, std::move(onClose));
    } else if (onClose) {
        onClose();
    }
}

void Plugins::ShowDialog(const std::string& title, const std::string& content,
                         const std::string& buttons, std::function<void(int)> callback) {
    if (_hooks.dialog) {
        _hooks.dialog(title, content, buttons, std::move(callback));
    } else if (callback) {
        // Index 0 is the first button. Push needs at least 1 to open the settings, so without a
        // dialog hook it leaves them closed.
        callback(0);
    }
}

std::string Plugins::DescribeReply(const std::string& raw) {
    std::string size = std::to_string(raw.size()) + " bytes";
    // OnDataReceive calls this from its catch block, often for the very text that failed to parse,
    // hence TryParse; a text that is no object is described by its size alone.
    Json reply = Json::TryParse(raw);
    if (reply.IsObject()) {
        Json name = reply.Find("name");
        if (name && name.IsString())
            return "[reply for \"" + name.AsString() + "\", " + size + "]";
    }
    return "[" + size + "]";
}

// Scans for quoted runs closed by the same kind of quote. In bad "abc" here, the quotes stand at 4
// and 8, so 8 - 4 - 1 = 3 and the result is bad "<3 chars>" here. The other kind of quote inside a
// run counts as ordinary text.
std::string Plugins::RedactMessage(const std::string& message) {
    std::string out;
    std::size_t i = 0;
    while (i < message.size()) {
        char quote = message[i];
        std::size_t end =
            (quote == '"' || quote == '\'') ? message.find(quote, i + 1) : std::string::npos;
        if (end == std::string::npos) {
            out += message[i++];
            continue;
        }
        out += quote;
        out += "<" + std::to_string(end - i - 1) + " chars>";
        out += quote;
        // Continues past the closing quote, which would otherwise be taken as the opening of the
        // next run.
        i = end + 1;
    }
    return out;
}

// ---- the plug-in base ----

Plugin::Plugin(std::string className)
    : _className(std::move(className)), _name(Lower(_className)) {}

Plugins& Plugin::Bridge() const {
    auto* plugins = engine::Services::Find<Plugins>();
    if (!plugins)
        throw PluginNotCreatedError(_className);
    return *plugins;
}

void Plugin::OnData(Json data) {
    // Stored before handling and cleared only after HandleData returns, so a throw leaves the
    // reply for OnApplicationPause. There is one slot: a newer data reply replaces a kept one.
    _data = data;
    try {
        HandleData(data);
        _data = Json();
    } catch (const std::exception& error) {
        if (auto* plugins = engine::Services::Find<Plugins>())
            plugins->ReportException(
                _className + " plugin OnData error: " + Plugins::RedactMessage(error.what()),
                error);
    }
}

void Plugin::OnError(Json data) {
    // A reply whose "error" is not an object fails here, for the bridge to report.
    Json error = data["error"];
    if (!error.IsObject())
        throw JsonError("reply error is not an object");
    // Stored only after the shape check, so a malformed error reply is not kept and retried on
    // every resume.
    _error = data;
    try {
        HandleError(data, error);
        _error = Json();
    } catch (const std::exception& failure) {
        if (auto* plugins = engine::Services::Find<Plugins>())
            plugins->ReportException(
                _className + " plugin OnError error: " + Plugins::RedactMessage(failure.what()),
                failure);
    }
}

void Plugin::OnApplicationPause(bool paused) {
    if (paused)
        return;
    // One reply is retried per resume, data first. When both are kept, the error waits for a
    // resume that finds no kept data.
    if (_data)
        OnData(_data);
    else if (_error)
        OnError(_error);
}

std::optional<std::string> Plugin::OptionalText(const Json& object, std::string_view key) {
    Json value = object.Find(key);
    if (!value || value.IsNull())
        return std::nullopt;
    return value.AsString();
}

std::optional<std::string> Plugin::DataText(const Json& reply) {
    Json data = reply["data"];
    if (data.IsNull())
        return std::nullopt;
    return data.AsString();
}

Json Plugin::DataObject(const Json& reply) {
    Json data = Json::Parse(reply["data"].AsString());
    if (!data.IsObject())
        throw JsonError("reply data is not an object");
    return data;
}

// The search resumes behind the inserted text, so a value that itself contains "{0}" is not
// expanded again, which would never end. With mask "a {0} b {0}" and value "{0}!", the first hit
// is at 2, the search goes on from 6 and finds the second at 9.
std::string Plugin::Format(std::string mask, const std::string& value) {
    for (auto at = mask.find("{0}"); at != std::string::npos;
         at = mask.find("{0}", at + value.size()))
        mask.replace(at, 3, value);
    return mask;
}

// An empty string stays a text argument; only an absent one becomes the native null.
native::NativeValue Plugin::TextArg(const std::optional<std::string>& text) {
    if (!text)
        return native::NullText{};
    return *text;
}
