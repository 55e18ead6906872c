#pragma once
// The native plug-in bridge. System → native: one static call per operation on the plug-in's
// native class "com.quorvane.{0}.Plugin". Native → system: one JSON text per reply, delivered by
// the engine to the object "Plugins", method "OnDataReceive", and routed by its "name" to the
// plug-in component of that name, which keeps the reply until its handling has run to the end
// and handles a kept reply again when the app returns to the foreground.
//
// Sections: the bridge service, the plug-in base (shape shared by every plug-in), the typed
// instance lookup of the static operations.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "native/NativeHost.h"
#include "platform/IPlugin.h"

class Stats;

// The standard dialogs the plug-ins show, and the string table they take the texts from, until
// the popup service is wired in: without a dialog hook an error dialog closes at once and a
// question is answered with its first button; without a localize hook the string table service
// gives the texts.
struct PluginHooks {
    std::function<std::string(const std::string& key)> localize;
    std::function<void(const std::string& text, std::function<void()> onClose)> error;
    std::function<void(const std::string& title, const std::string& content,
                       const std::string& buttons, std::function<void(int index)> callback)>
        dialog;
};

class Plugins : public engine::Service<Plugins> {
public:
    static constexpr const char* ANDROID_CLASS_MASK = "com.quorvane.{0}.Plugin";
    static constexpr const char* HUAWEI_CLASS_MASK = "com.quorvane.huawei{0}.Plugin";
    static constexpr const char* DATA_OBJECT = "Plugins";
    static constexpr const char* RECEIVE_METHOD = "OnDataReceive";

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    // Adds one component per listed plug-in class (each name once; names without a class are
    // skipped) and maps every plug-in component of the object by its Name.
    void Init(const std::vector<std::string>& list);
    // The native side's entry for every reply.
    void OnDataReceive(const std::string& data);

    // The plug-in registered under name, or null (also before Init).
    IPlugin* Find(const std::string& name) const;
    bool IsInited() const { return _plugins.has_value(); }
    std::size_t Count() const { return _plugins ? _plugins->size() : 0; }

    // The call convention: the class of the plug-in's Name, one static method, the arguments in
    // order. A failed call reaches the caller unchanged.
    static std::string NativeClass(const std::string& name);
    static void Call(const std::string& name, const std::string& method,
                     const native::NativeArgs& args = {});
    static bool CallBool(const std::string& name, const std::string& method,
                         const native::NativeArgs& args = {});
    static std::int64_t CallLong(const std::string& name, const std::string& method,
                                 const native::NativeArgs& args = {});

    // The configuration the plug-ins read: the client's, unless a test put another in its place.
    Config& GetConfig();
    void SetConfig(std::shared_ptr<Config> config);

    PluginHooks& Hooks() { return _hooks; }
    // Reports a failure; the description and the error's text go out without any secret.
    void ReportException(const std::string& description, const std::exception& error);
    void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                  std::int64_t value);
    std::string Localize(const std::string& key);
    void ShowError(const std::string& text, std::function<void()> onClose);
    void ShowDialog(const std::string& title, const std::string& content,
                    const std::string& buttons, std::function<void(int index)> callback);

    // A raw reply as it may appear in a report: its plug-in name and size, never its content.
    static std::string DescribeReply(const std::string& raw);
    // An error text with every quoted run replaced by its length: parse errors and value errors
    // quote the text they failed on, which can be a token or a receipt.
    static std::string RedactMessage(const std::string& message);

private:
    std::optional<std::map<std::string, engine::Weak<engine::Component>>> _plugins;
    std::shared_ptr<Config> _config;
    PluginHooks _hooks;
    Stats* _stats = nullptr;
};

// The shape shared by every plug-in: a component of the bridge's object, its Name, the kept
// replies and the guarded handling. A plug-in overrides HandleData/HandleError.
class Plugin : public engine::Component, public IPlugin {
public:
    explicit Plugin(std::string className);

    std::string Name() const override { return _name; }
    const std::string& ClassName() const { return _className; }
    void OnData(Json data) final;
    void OnError(Json data) final;

    // The reply being handled, or kept after a failed handling; absent otherwise.
    const Json& KeptData() const { return _data; }
    const Json& KeptError() const { return _error; }

protected:
    // Data replies; the default reads and forgets them.
    virtual void HandleData(const Json& reply) { (void)reply; }
    // Error replies with their "error" object; the default reads and forgets them.
    virtual void HandleError(const Json& reply, const Json& error) {
        (void)reply;
        (void)error;
    }
    void OnApplicationPause(bool paused) override;

    void Call(const std::string& method, const native::NativeArgs& args = {}) const {
        Plugins::Call(_name, method, args);
    }
    bool CallBool(const std::string& method, const native::NativeArgs& args = {}) const {
        return Plugins::CallBool(_name, method, args);
    }
    std::int64_t CallLong(const std::string& method, const native::NativeArgs& args = {}) const {
        return Plugins::CallLong(_name, method, args);
    }
    // The bridge this plug-in sits on (its configuration, hooks and reports).
    Plugins& Bridge() const;

    // Reading replies. A text field that is missing or null reads as no text.
    static std::optional<std::string> OptionalText(const Json& object, std::string_view key);
    // "data" read as text; a reply without "data" fails.
    static std::optional<std::string> DataText(const Json& reply);
    // "data" is the JSON text of an object: parsed; anything else fails.
    static Json DataObject(const Json& reply);
    // "{0}" of a localized mask filled with value.
    static std::string Format(std::string mask, const std::string& value);
    // A native text argument: null when absent.
    static native::NativeValue TextArg(const std::optional<std::string>& text);

private:
    std::string _className;
    std::string _name;
    Json _data;
    Json _error;
};

// The lookup of the static operations: the first component of the class on the bridge's object.
// A plug-in that was never created raises PluginNotCreatedError.
template <class T>
class PluginOf : public Plugin {
public:
    PluginOf() : Plugin(T::CLASS_NAME) {}

    static T* TryInstance() {
        if (!engine::Engine::HasCurrent())
            return nullptr;
        auto* plugins = engine::Services::Find<Plugins>();
        if (!plugins || !plugins->gameObject())
            return nullptr;
        return plugins->gameObject()->template GetComponent<T>();
    }
    static T& Instance() {
        T* found = TryInstance();
        if (!found)
            throw PluginNotCreatedError(T::CLASS_NAME);
        return *found;
    }
};
