/*
 * Stands in for the native side of the plugin bridge. A call is recorded under its plugin and
 * method, may be made to throw, and otherwise runs the script registered for that pair; bool and
 * long calls then return a preset value. Scripts answer by sending reply texts, which pass through
 * SendRaw and go to the reply object and method given at construction, or wait in a queue while
 * the host is holding. Replies sent by a script thus reach the receiver before the native call
 * returns, unless they are held. The helpers at the end build on these parts to script whole
 * plugins and a store.
 */
#include "tests/support/FakeNativeHost.h"

#include <algorithm>

namespace {

// Recovers the plugin name from a full class name: the pattern "lib.{0}.Main" and the class
// "lib.push.Main" give "push". A class that does not fit the pattern is returned whole and serves
// as its own key.
std::string PluginOf(const std::string& pattern, const std::string& className) {
    auto mark = pattern.find("{0}");
    if (mark == std::string::npos)
        return className;
    std::string prefix = pattern.substr(0, mark), suffix = pattern.substr(mark + 3);
    // The length test comes first: it rejects an empty name and keeps the subtraction for the
    // suffix from wrapping on a short class name.
    if (className.size() <= prefix.size() + suffix.size() ||
        className.compare(0, prefix.size(), prefix) != 0 ||
        className.compare(className.size() - suffix.size(), suffix.size(), suffix) != 0)
        return className;
    return className.substr(prefix.size(), className.size() - prefix.size() - suffix.size());
}

}  // namespace

// An index out of range gives a marker text instead of throwing, so a test comparison fails with
// something readable.
std::string FakeNativeHost::Call::Arg(std::size_t i) const {
    if (i >= args.size())
        return "<missing>";
    if (auto* text = std::get_if<std::string>(&args[i]))
        return *text;
    return native::Describe(args[i]);
}

FakeNativeHost::FakeNativeHost(std::string classPattern, std::string replyObject,
                               std::string replyMethod)
    : _classPattern(std::move(classPattern)),
      _replyObject(std::move(replyObject)),
      _replyMethod(std::move(replyMethod)) {}

FakeNativeHost::Call FakeNativeHost::Record(const std::string& className, const std::string& method,
                                            const native::NativeArgs& args) {
    Call call{className, PluginOf(_classPattern, className), method, args};
    // Stored before the failure check, so a call that throws still shows up in CallsTo, Count and
    // Last. It runs no script.
    _calls.push_back(call);
    if (auto it = _failures.find({call.plugin, method}); it != _failures.end())
        throw native::NativeCallError(it->second);
    return call;
}

// A call without a script is simply left unanswered.
void FakeNativeHost::RunScripts(const Call& call) {
    auto it = _scripts.find({call.plugin, call.method});
    if (it == _scripts.end())
        return;
    Script script = it->second;  // a script may replace itself
    script(*this, call);
}

void FakeNativeHost::CallStatic(const std::string& className, const std::string& method,
                                const native::NativeArgs& args) {
    RunScripts(Record(className, method, args));
}

bool FakeNativeHost::CallStaticBool(const std::string& className, const std::string& method,
                                    const native::NativeArgs& args) {
    Call call = Record(className, method, args);
    // The script runs before the lookup, so it can set the very value this call returns. A pair
    // without a preset value gives false.
    RunScripts(call);
    auto it = _bools.find({call.plugin, method});
    return it != _bools.end() && it->second;
}

std::int64_t FakeNativeHost::CallStaticLong(const std::string& className, const std::string& method,
                                            const native::NativeArgs& args) {
    Call call = Record(className, method, args);
    RunScripts(call);
    auto it = _longs.find({call.plugin, method});
    return it == _longs.end() ? 0 : it->second;
}

std::vector<FakeNativeHost::Call> FakeNativeHost::CallsTo(const std::string& plugin,
                                                          const std::string& method) const {
    std::vector<Call> found;
    for (const auto& call : _calls)
        if (call.plugin == plugin && call.method == method)
            found.push_back(call);
    return found;
}

int FakeNativeHost::Count(const std::string& plugin, const std::string& method) const {
    return static_cast<int>(std::count_if(_calls.begin(), _calls.end(), [&](const Call& call) {
        return call.plugin == plugin && call.method == method;
    }));
}

// Searches from the newest call back. The result points into the host's own record and is null
// when nothing matched.
const FakeNativeHost::Call* FakeNativeHost::Last(const std::string& plugin,
                                                 const std::string& method) const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->plugin == plugin && it->method == method)
            return &*it;
    return nullptr;
}

void FakeNativeHost::SetBool(const std::string& plugin, const std::string& method, bool value) {
    _bools[{plugin, method}] = value;
}

void FakeNativeHost::SetLong(const std::string& plugin, const std::string& method,
                             std::int64_t value) {
    _longs[{plugin, method}] = value;
}

// Stays in force for later calls too, as throwing does not remove the entry.
void FakeNativeHost::Fail(const std::string& plugin, const std::string& method,
                          std::string message) {
    _failures[{plugin, method}] = std::move(message);
}

// One script per plugin and method: the last one registered wins. AnswerData and AnswerError
// register through here as well, so each replaces the other.
void FakeNativeHost::On(const std::string& plugin, const std::string& method, Script script) {
    _scripts[{plugin, method}] = std::move(script);
}

void FakeNativeHost::AnswerData(const std::string& plugin, const std::string& method,
                                Json payload) {
    On(plugin, method,
       [plugin, payload](FakeNativeHost& host, const Call&) { host.SendData(plugin, payload); });
}

void FakeNativeHost::MakeTextFieldsReady() {
    // Only a CREATE_EDIT message is answered, with the id it carried, so that the reply reaches
    // the field that asked. Other messages get no reply.
    On("mobileinput", "execute", [](FakeNativeHost& host, const Call& call) {
        Json message = Json::Parse(call.Arg(1));
        if (message["msg"].AsString() == "CREATE_EDIT")
            host.SendData("mobileinput", Json::Object({{"id", message["id"]}, {"msg", "READY"}}));
    });
}

void FakeNativeHost::AnswerError(const std::string& plugin, const std::string& method,
                                 std::string code, std::optional<std::string> message) {
    On(plugin, method, [plugin, code, message](FakeNativeHost& host, const Call&) {
        host.SendError(plugin, code, message);
    });
}

// Removes the script only; a preset value or a failure for the same pair remains.
void FakeNativeHost::Forget(const std::string& plugin, const std::string& method) {
    _scripts.erase({plugin, method});
}

std::string FakeNativeHost::DataReply(const std::string& plugin, const Json& payload) {
    Json reply = Json::Object({{"name", plugin}});
    // Objects and arrays are turned into text first, so the receiver finds a string in "data" and
    // has to parse it again. A plain value such as "SIGN_OUT" goes in as it is, and an absent one
    // becomes null.
    if (payload.IsAbsent() || payload.IsNull())
        reply.Set("data", Json::Null());
    else if (payload.IsObject() || payload.IsArray())
        reply.Set("data", payload.ToString());  // the double-encoded form
    else
        reply.Set("data", payload);
    return reply.ToString();
}

std::string FakeNativeHost::ErrorReply(const std::string& plugin, const std::string& code,
                                       std::optional<std::string> message) {
    Json error = Json::Object({{"code", code}});
    // Without a message the key is left out, not set to null.
    if (message)
        error.Set("message", *message);
    return Json::Object({{"name", plugin}, {"error", error}}).ToString();
}

void FakeNativeHost::SendData(const std::string& plugin, const Json& payload) {
    SendRaw(DataReply(plugin, payload));
}

void FakeNativeHost::SendError(const std::string& plugin, const std::string& code,
                               std::optional<std::string> message) {
    SendRaw(ErrorReply(plugin, code, std::move(message)));
}

// Replies built by SendData and SendError pass here too, so holding catches them all and keeps
// their order.
void FakeNativeHost::SendRaw(const std::string& text) {
    if (_holding)
        _held.push_back(text);
    else
        Send(_replyObject, _replyMethod, text);
}

int FakeNativeHost::Release() {
    std::vector<std::string> held;
    // Emptied before sending, since a receiver may cause new replies. While the host is still
    // holding, those land in the fresh queue for the next Release instead of changing the list
    // being walked.
    held.swap(_held);
    for (const auto& text : held)
        Send(_replyObject, _replyMethod, text);
    return static_cast<int>(held.size());
}

// Sets a default answer for the usual start-up and sign-in calls. Call it before a test's own
// scripts, because it overwrites earlier ones for the same methods.
void FakeNativeHost::AutoAnswer(const AutoAnswers& answers) {
    // Keeps the key in the reply, with null for a missing value.
    auto text = [](const std::optional<std::string>& value) {
        return value ? Json(*value) : Json::Null();
    };
    SetBool("hardware", "checkIsTablet", answers.tablet);
    SetBool("hardware", "checkPlayServices", answers.playServices);
    // 8 GiB. The LL suffix makes the product 64-bit; 8,589,934,592 does not fit in a 32-bit int.
    SetLong("hardware", "freeSpace", 8LL * 1024 * 1024 * 1024);
    AnswerData("hardware", "checkConnection",
               Json::Object({{"msg", "CONNECTION_STATE"}, {"status", answers.online}}));
    AnswerData("hardware", "checkGoogleUpdate",
               Json::Object({{"msg", "UPDATE_STATE"}, {"status", answers.updateAvailable}}));
    AnswerData("hardware", "getGAID",
               Json::Object({{"msg", "ADV_ACTION"}, {"id", text(answers.advertisingId)}}));
    AnswerData("push", "getCurrentToken",
               Json::Object({{"type", "TOKEN"}, {"data", text(answers.pushToken)}}));
    AnswerData("push", "checkPermissions", Json::Object({{"type", "PERMISSION"}}));
    // Without a token the sign-in ends as if the user had cancelled it.
    if (answers.googleToken)
        AnswerData("googlesignin", "signIn", *answers.googleToken);
    else
        AnswerError("googlesignin", "signIn", "AUTH_CANCEL");
    AnswerData("googlesignin", "signOut", "SIGN_OUT");
    if (answers.appleToken)
        AnswerData("applesignin", "signIn",
                   Json::Object({{"token", *answers.appleToken}, {"name", answers.appleName}}));
    else
        AnswerError("applesignin", "signIn", "AUTH_CANCEL");
    AnswerData("huaweisignin", "signOut", "SIGN_OUT");
}

// Gives the receipt as JSON text, numbered so that purchases can be told apart: n = 2 yields
// "order-2" and "token-2".
std::string FakeNativeHost::StoreReceipt(const std::string& product, int n) {
    const std::string number = std::to_string(n);
    return Json::Object({{"productId", product},
                         {"orderId", "order-" + number},
                         {"purchaseToken", "token-" + number}})
        .ToString();
}

// Each script holds its own copy of the settings, so the caller's object need not live on.
void FakeNativeHost::ScriptStore(StoreScript script) {
    const std::string plugin = "purchases";
    On(plugin, "request", [plugin, script](FakeNativeHost& host, const Call& call) {
        if (!script.listError.empty()) {
            host.SendError(plugin, script.listError, "the store is unavailable");
            return;
        }
        // Anything but an array counts as asking for nothing, and the reply is then an empty list
        // rather than silence.
        Json asked = Json::TryParse(call.Arg(0));
        if (!asked.IsArray())
            asked = Json::Array();
        Json listed = Json::Array();
        // Walks the store's products on the outside, so the list follows the store's order, and
        // the break adds each product once: asking for b, a, b from a store with a and b lists a,
        // b.
        for (const Json& product : script.products.Elements())
            for (const Json& id : asked.Elements())
                if (id.IsString() && id.AsString() == product["id"].AsString()) {
                    listed.Add(product.Clone());
                    break;
                }
        host.SendData(plugin, Json::Object({{"type", "LIST"}, {"data", listed}}));
    });
    On(plugin, "buy", [plugin, script](FakeNativeHost& host, const Call& call) {
        // WAIT comes ahead of the outcome and does not replace it: a cancelled purchase then sends
        // WAIT followed by CANCEL.
        if (script.wait)
            host.SendData(plugin, Json::Object({{"type", "WAIT"}}));
        switch (script.outcome) {
            case StoreOutcome::Verify: {
                // The counter belongs to the host, not to the script, so numbering goes on when
                // the store is scripted again. The receipt and its signature share the number.
                const int n = ++host._storeOrders;
                Json receipt = Json::Object({{"receipt", StoreReceipt(call.Arg(0), n)},
                                             {"signature", "signature-" + std::to_string(n)}});
                host.SendData(plugin, Json::Object({{"type", "PURCHASE"}, {"data", receipt}}));
                break;
            }
            case StoreOutcome::Cancel:
                host.SendData(plugin, Json::Object({{"type", "CANCEL"}}));
                break;
            case StoreOutcome::Fail:
                host.SendError(plugin, script.failCode, script.failMessage);
                break;
        }
    });
    // Finishing is silent when it succeeds; only a scripted error sends a reply.
    On(plugin, "finish", [plugin, script](FakeNativeHost& host, const Call&) {
        if (!script.finishError.empty())
            host.SendError(plugin, script.finishError, "the store could not finish it");
    });
    // Does nothing on purpose, but replaces a script registered earlier for "close".
    On(plugin, "close", [](FakeNativeHost&, const Call&) {});
}
