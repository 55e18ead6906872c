#pragma once
// The store purchases plug-in: the store's prices of the gems packs, a purchase, and finishing
// (consuming) it once the lobby has credited it. The native side answers with
// {"type": "WAIT" | "CANCEL" | "LIST" | "PURCHASE", "data": ...} or with an error code, for which
// the plug-in shows its own dialog after telling OnFail.
//
// A receipt handed over while nobody listens (the gems screen is hidden) is kept and passed to
// the next OnVerify handler added through ListenVerify, so a paid purchase is never dropped.

#include <string>
#include <vector>

#include "platform/Plugins.h"

class Purchases : public PluginOf<Purchases> {
public:
    static constexpr const char* CLASS_NAME = "Purchases";
    static constexpr const char* TYPE_WAIT = "WAIT";
    static constexpr const char* TYPE_CANCEL = "CANCEL";
    static constexpr const char* TYPE_LIST = "LIST";
    static constexpr const char* TYPE_PURCHASE = "PURCHASE";

    static constexpr const char* REQUEST_FAIL = "REQUEST_FAIL";
    static constexpr const char* BUY_FAIL = "BUY_FAIL";
    static constexpr const char* CANT_BUY = "CANT_BUY";
    static constexpr const char* EMPTY_LIST = "EMPTY_LIST";
    static constexpr const char* FINISH_FAIL = "FINISH_FAIL";
    static constexpr const char* CONSUME_FAIL = "CONSUME_FAIL";
    static constexpr const char* RESTORE_FAIL = "RESTORE_FAIL";
    static constexpr const char* CHECK_FINISHED_FAIL = "CHECK_FINISHED_FAIL";
    static constexpr const char* ACKNOWLEDGE_FAIL = "ACKNOWLEDGE_FAIL";
    static constexpr const char* UNKNOWN = "UNKNOWN";

    Purchases();

    // "request" with the JSON text of an array of store product ids.
    static void Request(const std::string& list);
    // "buy" with the store product id and a payload passed through.
    static void Buy(const std::string& id, const std::string& payload);
    // "finish" with the store order id: the store consumes the purchase.
    static void Finish(const std::string& id);
    static void Restore();
    static void Close();

    PluginEvent<Json> OnList;         // the LIST data: [{"id", "price", "currency"}, ...]
    PluginEvent<> OnCancel;           // the player cancelled
    PluginEvent<std::string> OnFail;  // the error's message, "" without one
    PluginEvent<Json> OnVerify;       // the PURCHASE data: {"receipt": text, "signature": text}

    // Adds an OnVerify handler and hands it every receipt that arrived while none was added.
    static int ListenVerify(PluginEvent<Json>::Handler handler);
    // Receipts waiting for a handler.
    std::size_t PendingVerifications() const { return _pending.size(); }

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;

private:
    std::string _mask;
    std::vector<Json> _pending;
};
