/*
 * Sends store operations to the native side and turns its later replies into events, a waiting
 * loader and error dialogs. The static calls go through Instance, so they throw
 * PluginNotCreatedError until the component exists. HandleData and ListenVerify share _pending,
 * which holds receipts that arrive while OnVerify has no handler.
 */
#include "platform/Purchases.h"

#include <map>

#include "foundation/BaseLocalizations.h"
#include "ui/Loader.h"

namespace {

struct ErrorDialog {
    const char* key;
    // True when the localized text is a mask whose "{0}" takes the error's message.
    bool withMessage;
};

// The dialog each error code opens; other codes only reach OnFail.
const std::map<std::string, ErrorDialog>& Dialogs() {
    using P = BaseLocalizations::Plugins;
    static const std::map<std::string, ErrorDialog> dialogs = {
        {Purchases::REQUEST_FAIL, {P::PURCHASE_REQUEST_FAIL_MASK, true}},
        {Purchases::BUY_FAIL, {P::PURCHASE_BUY_FAIL_MASK, true}},
        {Purchases::CANT_BUY, {P::PURCHASE_CANT_BUY, false}},
        {Purchases::EMPTY_LIST, {P::PURCHASE_EMPTY_LIST, false}},
        {Purchases::FINISH_FAIL, {P::PURCHASE_FINISH_FAIL, false}},
        {Purchases::CONSUME_FAIL, {P::PURCHASE_CONSUME_FAIL, false}},
        {Purchases::RESTORE_FAIL, {P::PURCHASE_RESTORE_FAIL, false}},
        {Purchases::CHECK_FINISHED_FAIL, {P::CHECK_FINISHED_FAIL, false}},
        {Purchases::ACKNOWLEDGE_FAIL, {P::ACKNOWLEDGE_FAIL, false}},
        {Purchases::UNKNOWN, {P::UNKNOWN_FAIL, false}},
    };
    return dialogs;
}

}  // namespace

Purchases::Purchases() : _mask(Plugins::ANDROID_CLASS_MASK) {}

void Purchases::Request(const std::string& list) {
    Instance().Call("request", {list});
}

void Purchases::Buy(const std::string& id, const std::string& payload) {
    Instance().Call("buy", {id, payload});
}

void Purchases::Finish(const std::string& id) {
    Instance().Call("finish", {id});
}

void Purchases::Restore() {
    Instance().Call("restore");
}

void Purchases::Close() {
    Instance().Call("close");
}

int Purchases::ListenVerify(PluginEvent<Json>::Handler handler) {
    auto& self = Instance();
    int id = self.OnVerify.Add(std::move(handler));
    std::vector<Json> pending;
    // The handler is added before the receipts are raised, so it gets them. Swapping them out
    // first leaves _pending empty while handlers run, so a nested ListenVerify does not deliver
    // the same receipts twice.
    pending.swap(self._pending);
    for (const Json& receipt : pending)
        self.OnVerify.Raise(receipt);
    return id;
}

void Purchases::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    auto type = OptionalText(data, "type");
    // An absent type equals none of the constants, so such a reply, like one of an unknown type,
    // is ignored and counts as handled.
    if (type == TYPE_WAIT) {
        // The purchase goes on in the store; the cancel button only takes the loader away.
        engine::Services::Get<Loader>()->Request(
            Bridge().Localize(BaseLocalizations::Plugins::PURCHASE_WAIT), [] {}, false);
    } else if (type == TYPE_CANCEL) {
        OnCancel.Raise();
    } else if (type == TYPE_LIST) {
        Json list = data["data"];
        // Throwing, rather than returning, makes Plugin::OnData report the reply and keep it for
        // the next resume.
        if (!list.IsArray())
            throw JsonError("LIST data is not an array");
        OnList.Raise(list);
    } else if (type == TYPE_PURCHASE) {
        Json receipt = data["data"];
        if (!receipt.IsObject())
            throw JsonError("PURCHASE data is not an object");
        // Paid in the store: with nobody to send it to the lobby it waits for the next listener.
        if (OnVerify.Count() == 0)
            _pending.push_back(receipt);
        else
            OnVerify.Raise(receipt);
    }
}

void Purchases::HandleError(const Json&, const Json& error) {
    std::string code = error["code"].AsString();
    std::string message = OptionalText(error, "message").value_or("");
    // Raised before the dialog lookup, so listeners also hear of codes that have no dialog. A
    // missing message arrives as "".
    OnFail.Raise(message);
    auto it = Dialogs().find(code);
    if (it == Dialogs().end())
        return;
    auto& bridge = Bridge();
    std::string text = bridge.Localize(it->second.key);
    // Only mask texts are filled; for the other codes the message reaches OnFail alone.
    if (it->second.withMessage)
        text = Format(text, message);
    bridge.ShowError(text, nullptr);
}
