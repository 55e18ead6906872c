#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "table/SmileysPopupController.h"
#include "tests/e2e/GameFixture.h"
#include "tests/support/TreeSearch.h"
#include "ui/DataBindContext.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"

// The players at an open table, on the real "Game" scene against the scripted table server:
// seat swaps asked by the server and by the user, a private table made public, smileys sent and
// shown, gifts flying between seats and a player's info fetched again.

namespace e2e {
namespace {

using testsupport::GameInfo;
using testsupport::TableScript;

constexpr std::int64_t SECOND = 5001;  // "Player 2"
constexpr std::int64_t THIRD = 5002;   // "Player 3"

class GameSocialTest : public GameFixture {
protected:
    // The user on seat 0 of an open table, other players on the seats after it.
    static TableScript Seated(int players, const std::string& pin = "") {
        TableScript script =
            TableScript()
                .Push("GI", {GameInfo(players, 0, 0, 100, 1, 0, pin)})
                .Push("PS", {0, Json::Object(
                                    {{"id", USER_ID}, {"m", -2}, {"s", 0}, {"h", Json::Array()}})});
        for (int i = 1; i < players; ++i)
            script.Push(
                "PO",
                {i, Json::Object(
                        {{"id", SECOND + i - 1}, {"s", 0}, {"o", true}, {"m", -2}, {"h", 0}})});
        return script;
    }

    // Waits until the seats show their players and the queue has run everything pushed.
    bool Settled() {
        return StepUntil([&] { return Table().Done() && QueueIdle() && Seats(); });
    }

    // Every seat pushed has come through the queue: the last one shows its player.
    bool SeatsShown(int players) {
        const std::string last = "Player " + std::to_string(players);
        return StepUntil([&] { return SeatName(players - 1) == last && QueueIdle(); });
    }

    static DataBindContext* SeatBind(int slot) {
        SlotController* seat = Seats() ? Seats()->GetSlot(slot) : nullptr;
        return seat ? seat->gameObject()->GetComponentInChildren<DataBindContext>(true) : nullptr;
    }
    static std::string SeatName(int slot) {
        auto* bind = SeatBind(slot);
        return bind ? bind->Get("name").ToText() : "";
    }
    static DataBindContext* ContextOf(engine::GameObject* object) {
        auto* bind = object->GetComponent<DataBindContext>();
        return bind ? bind : object->GetComponentInChildren<DataBindContext>(true);
    }
    static DataBindContext* HudBind() {
        auto* hud = Find<UIController>();
        return hud ? hud->gameObject()->GetComponent<DataBindContext>() : nullptr;
    }
    static std::string Hud(const std::string& key) {
        auto* bind = HudBind();
        return bind && bind->ContainsKey(key) ? bind->Get(key).ToText() : "";
    }
    static engine::GameObject* SeatPart(int slot, const char* name) {
        return testsupport::FindInTree(Seats()->GetSlot(slot)->gameObject(), name);
    }
    static engine::GameObject* PanelPart(const char* name) {
        return testsupport::FindInTree(Panel()->gameObject(), name);
    }
    static std::shared_ptr<engine::Sprite> Shown(engine::GameObject* smile) {
        auto* image = smile ? smile->GetComponent<engine::Image>() : nullptr;
        return image ? image->sprite : nullptr;
    }

    static std::string NoticeTexts() {
        auto* notice = engine::Services::Find<Notice>();
        std::string texts;
        for (int i = 0; notice && i < notice->ActiveCount(); ++i)
            if (auto* card = notice->Active(i))
                for (auto* label :
                     card->gameObject()->GetComponentsInChildren<engine::Label>(false))
                    texts += label->text() + "\n";
        return texts;
    }

    // The dialog's button that shows this label: what the user reads is what the user chooses.
    static void TapDialogButtonLabelled(const std::string& text) {
        engine::GameObject* dialog = engine::Services::Get<Popup>()->DialogObject();
        engine::GameObject* button = nullptr;
        for (auto* label : dialog->GetComponentsInChildren<engine::Label>(false))
            if (label->text() == text && label->gameObject()->parent() &&
                label->gameObject()->parent()->name().rfind("Button", 0) == 0)
                button = label->gameObject()->parent();
        ASSERT_NE(button, nullptr) << DialogText();
        engine::Services::Get<engine::EventSystem>()->SendClick(button);
    }

    // The one-way commands of that code the server received ("code<TAB>field..." with no id).
    std::vector<std::vector<std::string>> OneWay(const std::string& code) {
        std::vector<std::vector<std::string>> all;
        for (const std::string& text : Table().Line().LineTexts()) {
            if (text != code && text.rfind(code + "\t", 0) != 0)
                continue;
            std::vector<std::string> fields;
            for (std::size_t start = text.find('\t'); start != std::string::npos;) {
                const std::size_t next = text.find('\t', start + 1);
                fields.push_back(text.substr(
                    start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
                start = next;
            }
            all.push_back(fields);
        }
        return all;
    }

    std::vector<std::vector<std::string>> Fields(const std::string& code) {
        std::vector<std::vector<std::string>> all;
        for (const auto& request : Table().Requests(code))
            all.push_back(request.Fields);
        return all;
    }

    int InfoDownloads(std::int64_t id) const {
        const std::string path = "/info/" + std::to_string(id) + ".json";
        auto requests = http.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                              [&](const auto& r) { return r.Path == path; }));
    }

    // A picture file under the app's resources, so the smiley folders exist on this device. The
    // app's resource folder links to the package's folders: each folder on the way is made a
    // real one first, so the picture never lands in the package itself.
    void WriteResource(const std::string& path) {
        namespace fs = std::filesystem;
        auto& resources = app->Engine().resources();
        auto png = resources.LoadBytes("Atlases/Runtime.png");
        ASSERT_TRUE(png.has_value());
        fs::path folder = resources.root();
        const fs::path relative = fs::path(path).parent_path();
        for (const auto& part : relative) {
            folder /= part;
            if (fs::is_symlink(folder)) {
                const fs::path package = fs::canonical(folder);
                fs::remove(folder);
                fs::create_directory(folder);
                for (const auto& entry : fs::directory_iterator(package))
                    fs::create_symlink(entry.path(), folder / entry.path().filename());
            } else {
                fs::create_directories(folder);
            }
        }
        auto file = folder / fs::path(path).filename();
        fs::remove(file);  // a link to the package's own file
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()),
                  static_cast<std::streamsize>(png->size()));
    }
};

// "S" from another player asks the user; only the agreement goes back as the one-way "S", and
// the queue goes on either way.
TEST_F(GameSocialTest, ASwapAskedByAnotherPlayerIsAnsweredByTheUser) {
    struct Case {
        const char* name;
        const char* button;
        bool agrees;
    };
    const Case cases[] = {{"cancel", "Cancel", false}, {"agree", "Agree", true}};
    LaunchToMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewTable();
        TableScript script = Seated(2).Push("S", {1});
        if (c.agrees)
            script.AwaitWith("S", {1});
        EnterTable(script);
        ASSERT_TRUE(StepUntil([] { return DialogShows("Player 2 asks to swap seats with you."); }))
            << DialogText();
        StepSeconds(0.5f);
        EXPECT_FALSE(QueueIdle()) << "the queue waits for the answer";
        TapDialogButtonLabelled(c.button);
        ASSERT_TRUE(Settled()) << Describe();
        StepSeconds(0.5f);
        EXPECT_TRUE(Fields("S").empty()) << "an answer, not a request";
        EXPECT_EQ(OneWay("S"), c.agrees ? std::vector<std::vector<std::string>>{{"1"}}
                                        : std::vector<std::vector<std::string>>{});
        EXPECT_TRUE(Table().Faults().empty());
        engine::Services::Get<Game>()->Exit();
        ASSERT_TRUE(StepUntil([&] { return Scene() == "Menu"; }));
        StepSeconds(0.5f);
    }
}

// The user taps a seated player at an open table and chooses the swap: the notice and the
// request "S" [seat].
TEST_F(GameSocialTest, TheUserAsksASeatedPlayerToSwap) {
    Launch(Seated(2).AwaitWith("S", {1}));
    ASSERT_TRUE(StepUntil([] { return SeatName(1) == "Player 2"; })) << SeatName(1);
    Pointer()->SendClick(Seats()->GetSlot(1)->gameObject());
    ASSERT_TRUE(StepUntil([] { return !DialogText().empty(); }));
    StepSeconds(0.5f);
    TapDialogButtonLabelled("Swap");
    ASSERT_TRUE(StepUntil([&] { return Table().Done(); })) << Describe();
    EXPECT_EQ(Fields("S"), (std::vector<std::vector<std::string>>{{"1"}}));
    ASSERT_TRUE(StepUntil([] {
        return NoticeTexts().find("Swap request sent.") != std::string::npos;
    })) << NoticeTexts();
    EXPECT_TRUE(Table().Faults().empty());
}

// The open button of a private table asks, sends "P"; the server's "P" puts the open picture on
// the seat that published and "PIN" makes the table public on the HUD.
TEST_F(GameSocialTest, APrivateTableIsPublishedFromItsOpenButton) {
    Launch(Seated(2, "4821").Await("P").Push("P", {1}).Push("PIN"));
    ASSERT_TRUE(StepUntil([] { return Hud("open-button") == "true"; }));
    EXPECT_EQ(Hud("private-icon"), "private-icon");
    engine::GameObject* button = Find<UIController>()->gameObject()->Find("Buttons/OpenButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    Pointer()->SendClick(button);
    ASSERT_TRUE(StepUntil([] { return !DialogText().empty(); }));
    StepSeconds(0.5f);
    EXPECT_TRUE(Table().Requests("P").empty()) << "nothing before the confirmation";
    TapDialogButtonLabelled("Yes");
    ASSERT_TRUE(Settled()) << Describe();
    EXPECT_EQ(Table().Requests("P").size(), 1u);

    std::shared_ptr<engine::Sprite> picture;
    ASSERT_TRUE(StepUntil([&] { return (picture = Shown(SeatPart(1, "SmileImage"))) != nullptr; }));
    EXPECT_EQ(picture->name, "smile-open");
    EXPECT_EQ(Shown(SeatPart(0, "SmileImage")), nullptr) << "only the publisher's seat";
    ASSERT_TRUE(StepUntil([] {
        return NoticeTexts().find("The table is now public.") != std::string::npos;
    })) << NoticeTexts();
    EXPECT_EQ(Hud("open-button"), "false");
    EXPECT_FALSE(button->activeInHierarchy());
    EXPECT_EQ(Hud("private-icon"), "private-no-icon");
    EXPECT_EQ(Events("Publish game"), 1);
}

// A tap on the user's own seat opens the smileys; a tap on one sends "Sm" [index] and closes
// them. The pushed "Sm" shows the pack's picture on that seat, the user's own pack's when the
// device lacks the pack.
TEST_F(GameSocialTest, ASmileyIsSentFromThePopupAndShownOnTheSeat) {
    Launch(Seated(2).Await("Sm"));
    WriteResource("Smileys/7/smile-3.png");
    WriteResource("Smileys/500/smile-4.png");
    ASSERT_TRUE(SeatsShown(2)) << Describe();
    Pointer()->SendClick(Seats()->GetSlot(0)->gameObject());
    engine::GameObject* smile = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        auto* popup = engine::FindObjectOfType<SmileysPopupController>();
        smile = popup ? testsupport::FindInTree(popup->gameObject(), "Smile7") : nullptr;
        return smile && smile->activeInHierarchy();
    }));
    StepSeconds(1);
    ASSERT_TRUE(Pointer()->Tap(smile));
    ASSERT_TRUE(StepUntil([&] { return Table().Done(); })) << Describe();
    EXPECT_EQ(Fields("Sm"), (std::vector<std::vector<std::string>>{{"7"}}));
    ASSERT_TRUE(StepUntil([] { return !engine::FindObjectOfType<SmileysPopupController>(); }))
        << "one smiley per opening";

    struct Case {
        const char* name;
        std::vector<std::string> fields;
        int slot;
        const char* folder;
        const char* picture;
    };
    const Case cases[] = {
        {"a player's pack on the device", {"1", "7", "3"}, 1, "Smileys/7", "smile-3"},
        {"a pack the device lacks", {"1", "99", "4"}, 1, "Smileys/500", "smile-4"},
        {"the user's seat", {"0", "7", "3"}, 0, "Smileys/7", "smile-3"},
    };
    auto* caches = engine::Services::Get<Caches>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto expected = caches->GetSpriteResources(c.picture, c.folder);
        ASSERT_NE(expected, nullptr);
        Table().Line().Push("Sm", c.fields);
        ASSERT_TRUE(StepUntil([&] { return Shown(SeatPart(c.slot, "SmileImage")) == expected; }));
        if (c.slot == 0) {
            EXPECT_EQ(Shown(PanelPart("SmileImage")), expected) << "the panel shows it too";
        }
        StepSeconds(3);
    }
}

// "AG" flies the gift's icon from the sender's seat (or the panel) to the receiver's; a sender
// with no seat shows nothing.
TEST_F(GameSocialTest, AGiftFliesFromTheSendersSeatToTheReceivers) {
    Launch(Seated(3));
    ASSERT_TRUE(SeatsShown(3)) << Describe();
    StepSeconds(2);  // the seats have slid to their places
    struct Case {
        const char* name;
        std::int64_t sender, receiver;
        int from, to;  // seats; -1: none flies
    };
    const Case cases[] = {
        {"player to player", SECOND, THIRD, 1, 2},
        {"player to the user", THIRD, USER_ID, 2, 0},
        {"the user to a player", USER_ID, SECOND, 0, 1},
        {"an observer", 7777, SECOND, -1, -1},
    };
    auto moving = [](int seat) {
        return seat == 0 ? PanelPart("MovingGift") : SeatPart(seat, "MovingGift");
    };
    auto target = [](int seat) {
        return seat == 0 ? Panel()->GiftPositon() : Seats()->GetSlot(seat)->GiftPositon();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table().Line().Push("AG",
                            {std::to_string(c.sender), std::to_string(c.receiver), "400", "1"});
        if (c.from < 0) {
            StepSeconds(2);
            for (int seat = 0; seat < 3; ++seat)
                EXPECT_FALSE(moving(seat)->activeInHierarchy()) << seat;
            continue;
        }
        engine::GameObject* gift = moving(c.from);
        ASSERT_TRUE(StepUntil([&] { return gift->activeInHierarchy(); }));
        auto* bind = c.from == 0 ? ContextOf(Panel()->gameObject()) : SeatBind(c.from);
        EXPECT_EQ(bind->Get("gift-icon").ToText(), "asset-400-icon");
        const engine::Vector3 to = target(c.to);
        float nearest = 1e9f;
        ASSERT_TRUE(StepUntil([&] {
            auto p = gift->transform().position();
            nearest = std::min(nearest, std::hypot(p.x - to.x, p.y - to.y));
            return !gift->activeInHierarchy();
        }));
        EXPECT_LT(nearest, 1.0f) << "the icon lands on the receiver";
        for (int seat = 0; seat < 3; ++seat)
            if (seat != c.from) {
                EXPECT_FALSE(moving(seat)->activeInHierarchy()) << seat;
            }
        StepSeconds(1);
    }
}

// "I" downloads the player's public info again and the seat shows the new name; an id at no seat
// changes no seat.
TEST_F(GameSocialTest, AnInfoPushRefreshesTheSeatsName) {
    Launch(Seated(2));
    ASSERT_TRUE(SeatsShown(2)) << Describe();
    ASSERT_TRUE(StepUntil([] { return SeatName(1) == "Player 2"; })) << SeatName(1);
    const std::string userName = SeatName(0);
    const int downloads = InfoDownloads(SECOND);

    http.Route("/info/5009.json",
               Json::Object({{"id", 5009}, {"n", "Stranger"}, {"a", ""}, {"r", 1}}).ToString(),
               "application/json");
    Table().Line().Push("I", {"5009"});
    // The answer comes over HTTP: its handling, not its request, is what the seats could show.
    ASSERT_TRUE(StepUntil([&] {
        Json info = engine::Services::Get<Caches>()->CachedInfo(5009);
        return InfoDownloads(5009) == 1 && info && info["n"].AsString() == "Stranger";
    }));
    StepSeconds(1);
    EXPECT_EQ(SeatName(1), "Player 2");
    EXPECT_EQ(SeatName(0), userName);

    http.Route(
        "/info/5001.json",
        Json::Object({{"id", SECOND}, {"n", "Renamed"}, {"a", "p5001.png"}, {"f", -1}, {"r", 1200}})
            .ToString(),
        "application/json");
    Table().Line().Push("I", {std::to_string(SECOND)});
    ASSERT_TRUE(StepUntil([] { return SeatName(1) == "Renamed"; })) << SeatName(1);
    EXPECT_EQ(InfoDownloads(SECOND), downloads + 1);
    EXPECT_EQ(SeatName(0), userName);
}

}  // namespace
}  // namespace e2e
