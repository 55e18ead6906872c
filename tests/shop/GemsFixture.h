#pragma once
// The shop fixture with the gems store's side: a catalogue with gems packs and a special
// offer, the scripted store of the fake native host, and the payment-link service on the
// fixture's HTTP server.
//   packs    6001 "100 gems" gems_100 (s 1), 6002 "550 gems" gems_550 (s 0, a bonus line),
//            6003 "1200 gems" gems_1200 (the store does not sell it), 6004 without a store id
//   special  8001 special_5000, 5000 gems, "d" as the test sets it

#include <atomic>
#include <string>
#include <vector>

#include "account/RemoteConfig.h"
#include "engine/Device.h"
#include "shop/gems/GemItemController.h"
#include "shop/gems/GemsScreen.h"
#include "tests/shop/ShopFixture.h"

namespace shoptest {

class GemsFixture : public ShopFixture {
protected:
    static Json Pack(int id, const std::string& name, const std::string& store, int sort,
                     const std::string& bonus = "", int listed = 10, long long gems = 0) {
        return Json::Object(
            {{"id", id},
             {"n", name},
             {"u", "gems"},
             {"d", bonus},
             {"a", Json::Array({Json::Object({{"id", 10}, {"ct", gems}, {"c", gems}, {"t", 0}})})},
             {"r", Json::Array({listed})},
             {"s", sort},
             {"p", store}});
    }
    static Json StoreProduct(const std::string& id, const std::string& price,
                             const std::string& currency = "RUB") {
        return Json::Object({{"id", id}, {"price", price}, {"currency", currency}});
    }

    void SetUp() override {
        ShopFixture::SetUp();
        lobby.Respond("CFG", [this](const LineServer::Request& r) {
            const std::string key = r.Fields.empty() ? "" : r.Fields[0];
            if (key.find(RemoteConfigActions::URL_SHOP) != std::string::npos)
                return std::vector<std::string>{
                    LineServer::ReplyLine(r, {Json(http.Url(LINKS_PATH)).ToString()})};
            if (specialsOn && key == Json(RemoteConfigActions::SPECIALS_STATE).ToString())
                return std::vector<std::string>{LineServer::ReplyLine(r, {"true"})};
            return testsupport::ConfigReply(r);
        });
        store.products = Json::Array({StoreProduct("gems_100", "99,00 ₽"),
                                      StoreProduct("gems_550", "449,00 ₽"),
                                      StoreProduct("special_5000", "1 990,00 ₽")});
        lobby.Reply("PG", {"\"order-1\""});
        SetCatalogue(false);
    }

    // Whether the lobby's configuration switches the special offers on (read on its thread).
    std::atomic<bool> specialsOn{false};

    // The catalogue "Ass" answers; special: its "d" (none: no special offer).
    void SetCatalogue(bool webPayment, const char* specialTimer = nullptr,
                      bool specialGivesGems = true) {
        Json catalogue = FixtureCatalogue();
        Json products = Json::Array();
        for (const Json& product : catalogue[2].Elements())
            if (product["id"].AsInt() != 6001)
                products.Add(product);
        products.Add(Pack(6001, "100 gems", "gems_100", 1));
        products.Add(Pack(6002, "550 gems", "gems_550", 0, "+10% more"));
        products.Add(Pack(6003, "1200 gems", "gems_1200", 2));
        products.Add(Pack(6004, "9 gems", "", 3));
        if (specialTimer) {
            Json special = Pack(8001, "A mountain of gems", "special_5000", 1, specialTimer, 40,
                                specialGivesGems ? 5000 : 0);
            if (!specialGivesGems)
                special.Set("a", Json::Array());
            products.Add(special);
        }
        lobby.Reply("Ass", {catalogue[0].ToString(), catalogue[1].ToString(), products.ToString(),
                            webPayment ? "true" : "false"});
    }

    // The payment-link service's answer.
    void SetLinks(Json links) {
        HttpTestServer::Response response;
        response.Body = links.ToString();
        response.ContentType = "application/json";
        http.Route(LINKS_PATH, response);
    }

    // A fresh client and native side for the next case of a table (the lobby stays).
    void Relaunch() {
        app.reset();
        host = std::make_shared<FakeNativeHost>();
        LaunchWithStore();
    }
    void LaunchWithStore() {
        host->ScriptStore(store);
        Launch();
    }

    GemsScreen* Gems() { return engine::FindObjectOfType<GemsScreen>(true); }
    Config& ClientConfig() { return engine::Services::Get<Client>()->Config(); }
    engine::Device& Device() { return engine::Engine::Current().device(); }

    // Opens the gems store and waits for its rows (count of them; 0: for the store's list).
    void OpenGems(std::size_t rows) {
        const int lists = host->Count("purchases", "request");
        OpenScreen("Gems");
        ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "request") > lists; }));
        ASSERT_TRUE(StepUntil([&] { return Gems()->ListData().Size() == rows; }));
        StepSeconds(0.3f);
    }
    GemItemController* Row(int id) {
        auto* list = Gems()->gameObject()->GetComponentInChildren<Scroller>(true);
        return ShownRow<GemItemController>(list, id);
    }
    std::vector<std::string> StoreIds() const {
        std::vector<std::string> ids;
        for (const Json& row : const_cast<GemsFixture*>(this)->Gems()->ListData().Elements())
            ids.push_back(row["p"].AsString());
        return ids;
    }
    std::vector<std::string> Calls(const std::string& method) const {
        std::vector<std::string> calls;
        for (const auto& call : host->CallsTo("purchases", method)) {
            std::string text;
            for (std::size_t i = 0; i < call.args.size(); ++i)
                text += (i ? "|" : "") + call.Arg(i);
            calls.push_back(text);
        }
        return calls;
    }
    std::vector<std::string> Labels(const std::string& action) const {
        std::vector<std::string> labels;
        for (const auto& record : analytics->Of("event"))
            if (record.name == action)
                labels.push_back(record.parameters.Has("Param")
                                     ? record.parameters["Param"].AsString()
                                     : std::string());
        return labels;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& record : analytics->Of("error"))
            errors.push_back(record.name + " / " + record.parameters.ToString());
        return errors;
    }
    bool ErrorsMention(const std::string& text) const {
        for (const auto& error : Errors())
            if (error.find(text) != std::string::npos)
                return true;
        return false;
    }

    static constexpr const char* LINKS_PATH = "/shop/purchases/";
    FakeNativeHost::StoreScript store;
};

}  // namespace shoptest
