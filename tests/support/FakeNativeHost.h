#pragma once
// A scripted native side for tests. It records every call, returns scripted values for the
// typed queries, and answers with replies in the plug-ins' message form, either at once (posted
// to the bridge's queue during the call) or later (held until Release). AutoAnswer() scripts
// what a healthy phone answers during a whole start-up, so the client can run headless.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Json.h"
#include "native/NativeHost.h"

class FakeNativeHost : public native::NativeHost {
public:
    struct Call {
        std::string className;
        std::string plugin;  // the lower-case plug-in name taken from the class name
        std::string method;
        native::NativeArgs args;
        // Argument i as text (texts as they are, null as "null", numbers and flags as written).
        std::string Arg(std::size_t i) const;
    };
    using Script = std::function<void(FakeNativeHost& host, const Call& call)>;

    struct AutoAnswers {
        bool online = true;
        bool updateAvailable = false;
        bool tablet = false;
        bool playServices = true;
        std::optional<std::string> advertisingId = "fake-advertising-id";
        std::optional<std::string> pushToken = "fake-push-token";
        std::optional<std::string> googleToken = "fake-google-token";
        std::optional<std::string> appleToken = "fake-apple-token";
        std::string appleName = "Fake Player";
    };

    explicit FakeNativeHost(std::string classPattern = "com.quorvane.{0}.Plugin",
                            std::string replyObject = "Plugins",
                            std::string replyMethod = "OnDataReceive");

    void CallStatic(const std::string& className, const std::string& method,
                    const native::NativeArgs& args) override;
    bool CallStaticBool(const std::string& className, const std::string& method,
                        const native::NativeArgs& args) override;
    std::int64_t CallStaticLong(const std::string& className, const std::string& method,
                                const native::NativeArgs& args) override;

    // Recorded calls, oldest first.
    const std::vector<Call>& Calls() const { return _calls; }
    std::vector<Call> CallsTo(const std::string& plugin, const std::string& method) const;
    int Count(const std::string& plugin, const std::string& method) const;
    // The newest call of that method, or null.
    const Call* Last(const std::string& plugin, const std::string& method) const;
    void ClearCalls() { _calls.clear(); }

    // Results of the typed queries (unscripted: false and 0).
    void SetBool(const std::string& plugin, const std::string& method, bool value);
    void SetLong(const std::string& plugin, const std::string& method, std::int64_t value);
    // Makes the method's calls fail with NativeCallError (after recording them).
    void Fail(const std::string& plugin, const std::string& method, std::string message = "fails");

    // Runs script whenever the method is called (replacing an earlier script of that method).
    void On(const std::string& plugin, const std::string& method, Script script);
    // Answers each call of the method with a data reply: an object or array payload travels as
    // its JSON text in "data", a string as plain text, null as null.
    void AnswerData(const std::string& plugin, const std::string& method, Json payload);
    void AnswerError(const std::string& plugin, const std::string& method, std::string code,
                     std::optional<std::string> message = std::nullopt);
    void Forget(const std::string& plugin, const std::string& method);
    // The native text fields: every field asked for is made at once and reported "READY".
    void MakeTextFieldsReady();

    // Replies sent now (or held while Hold is on).
    void SendData(const std::string& plugin, const Json& payload);
    void SendError(const std::string& plugin, const std::string& code,
                   std::optional<std::string> message = std::nullopt);
    void SendRaw(const std::string& text);

    // The reply texts themselves, for feeding the bridge directly.
    static std::string DataReply(const std::string& plugin, const Json& payload);
    static std::string ErrorReply(const std::string& plugin, const std::string& code,
                                  std::optional<std::string> message = std::nullopt);

    // While holding, replies wait here; Release posts them in order and returns how many.
    void Hold(bool holding) { _holding = holding; }
    int Release();
    std::size_t Held() const { return _held.size(); }

    // Scripts the answers of a healthy phone for every call a start-up and sign-in make.
    void AutoAnswer(const AutoAnswers& answers);
    void AutoAnswer() { AutoAnswer(AutoAnswers{}); }

    // ---- The store of the purchases plug-in.
    // What the next "buy" ends in: a paid purchase, the player's cancel, or an error reply.
    enum class StoreOutcome { Verify, Cancel, Fail };
    struct StoreScript {
        // The store's products: {"id", "price", "currency"}; "request" lists those asked for.
        Json products = Json::Array();
        // Error code answering "request" instead of a list; empty: the list.
        std::string listError;
        StoreOutcome outcome = StoreOutcome::Verify;
        std::string failCode = "BUY_FAIL";
        std::optional<std::string> failMessage;
        // "WAIT" comes before the outcome of a buy.
        bool wait = true;
        // Error code answering "finish"; empty: finished quietly.
        std::string finishError;
    };
    // Scripts "request", "buy", "finish" and "close" of the purchases plug-in. A paid purchase
    // hands over the receipt {"productId", "orderId": "order-<n>", "purchaseToken":
    // "token-<n>"} as JSON text with the signature "signature-<n>", n counting from 1.
    void ScriptStore(StoreScript script);
    // The receipt text of the store's purchase n of product.
    static std::string StoreReceipt(const std::string& product, int n);

private:
    using Key = std::pair<std::string, std::string>;
    Call Record(const std::string& className, const std::string& method,
                const native::NativeArgs& args);
    void RunScripts(const Call& call);

    std::string _classPattern, _replyObject, _replyMethod;
    std::vector<Call> _calls;
    std::map<Key, bool> _bools;
    std::map<Key, std::int64_t> _longs;
    std::map<Key, std::string> _failures;
    std::map<Key, Script> _scripts;
    bool _holding = false;
    std::vector<std::string> _held;
    int _storeOrders = 0;
};
