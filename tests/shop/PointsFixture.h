#pragma once
// The shop fixture with the points store: a catalogue that adds an ad item and more points
// packs, scripted ad SDKs in place of the desktop's, a lobby that passes the ad check and
// grants free points, and helpers to start ad networks ("AO"), open the screen and tap rows.
//   rows by sort key: 7002 pack "Mega 1 500 points" (remote icon, 120 gems), 8001 ad item,
//   7001 pack "1000 points" (10 gems), 7003 pack without a price

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "foundation/Settings.h"
#include "shop/points/PointItemController.h"
#include "shop/points/PointsScreen.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/FakeAds.h"

namespace shoptest {

class PointsFixture : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        Json catalogue = FixtureCatalogue();
        Json products = catalogue[2];
        products.Add(Json::Parse(
            R"({"id":8001,"n":"50 points","u":"video","d":"","a":[{"id":0,"ct":50,"c":50,"t":0}],"r":[30],"s":1,"p":""})"));
        products.Add(Json::Parse(
            R"({"id":7002,"n":"Mega 1 500 points","u":"http://127.0.0.1:1/mega.png","d":"","a":[{"id":10,"ct":-120,"c":-120,"t":0},{"id":0,"ct":1500,"c":1500,"t":0}],"r":[0],"s":0,"p":""})"));
        products.Add(Json::Parse(
            R"({"id":7003,"n":"Free 300","u":"free","d":"","a":[{"id":0,"ct":300,"c":300,"t":0}],"r":[0],"s":2,"p":""})"));
        std::vector<std::string> fields;
        for (const Json& part : catalogue.Elements())
            fields.push_back(part.ToString());
        lobby.Reply("Ass", fields);
        lobby.Reply("ADS", {});
        lobby.Respond("ADFS", [](const LineServer::Request& r) {
            return std::vector<std::string>{LineServer::ReplyLine(r, {}), "A\t0\t1050"};
        });
    }

    // Starts the client with the scripted SDKs; consent is already given unless asked not to.
    void LaunchWithAds(bool consentGiven = true) {
        Launch();
        mediated = FakeMediatedAds::Install();
        video = FakeVideoAds::Install();
        Settings::Save<int>("consent_key", consentGiven ? 1 : 0);
    }

    // The ad-network order push, waited for.
    void Order(const std::vector<std::string>& networks) {
        Json order = Json::Array();
        for (const auto& name : networks)
            order.Add(name);
        lobby.Push("AO", {order.ToString()});
        ASSERT_TRUE(StepUntil([&] {
            return engine::Services::Get<User>()->AdsOrderList().ToString() == order.ToString();
        }));
    }

    PointsScreen* Points() { return engine::FindObjectOfType<PointsScreen>(true); }
    PointItemController* Row(int id) {
        return ShownRow<PointItemController>(Points()->GroupsList.Get(), id);
    }
    PointItemController* AdRow() { return Row(8001); }

    void OpenPoints() {
        OpenScreen("Points");
        ASSERT_TRUE(StepUntil([&] { return Points()->ListData().Size() == 4 && AdRow(); }));
    }

    // Taps the row's visible button.
    void TapRow(PointItemController* row) {
        ASSERT_NE(row, nullptr);
        engine::GameObject* button = nullptr;
        for (auto* child : row->gameObject()->Children())
            if ((child->name() == "WatchButton" || child->name() == "BuyButton") &&
                child->activeSelf())
                button = child;
        ASSERT_NE(button, nullptr);
        Click(button);
    }

    // The networks named by the ad checks sent so far, in order.
    std::vector<std::string> Checks() const {
        std::vector<std::string> networks;
        for (const Json& sent : Sent("ADS"))
            networks.push_back(sent[1].AsString());
        return networks;
    }

    Config& ClientConfig() { return engine::Services::Get<Client>()->Config(); }

    std::shared_ptr<FakeMediatedAds> mediated;
    std::shared_ptr<FakeVideoAds> video;
};

}  // namespace shoptest
