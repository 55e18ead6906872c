/*
 * Covers the way to a table: typing its code on the keypad popup and handing the lobby's answer
 * over to the game scene. The keypad tests click keys by name in the popup's tree and read the
 * result from the callback or the bound values. The hand-off tests call TableHandOff::Enter with a
 * cookie and an address, then check the stored server, the "rejoin" setting and the scene.
 */
#include "lobby/tables/PasswordPopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/tables/TableHandOff.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/DataBindContext.h"

namespace lobbytest {
namespace {

using KeypadTest = LobbyTest;

TEST_F(KeypadTest, KeySequencesHandBackOneResult) {
    struct Case {
        std::string name;
        std::vector<std::string> keys;
        std::vector<std::string> results;  // JSON texts
    };
    // Results are compared as JSON text, which separates a cancel (null) from an empty code (a
    // pair of quotes). The fourth digit finishes without DoneKey. In the second case 1, 2, erase
    // leaves "1", then 5 and done give "15".
    const std::vector<Case> cases = {
        {"four digits", {"Key1", "Key2", "Key3", "Key4"}, {"\"1234\""}},
        {"two, erase one, one more, done",
         {"Key1", "Key2", "EraseKey", "Key5", "DoneKey"},
         {"\"15\""}},
        {"erase on an empty keypad", {"EraseKey"}, {"null"}},
        {"done on an empty keypad", {"DoneKey"}, {"\"\""}},
        {"keys after the result are ignored",
         {"Key9", "Key8", "Key7", "Key6", "Key5", "DoneKey", "EraseKey", "EraseKey"},
         {"\"9876\""}},
        {"done twice", {"Key3", "DoneKey", "DoneKey"}, {"\"3\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> results;
        auto* keypad = dynamic_cast<PasswordPopupController*>(
            popup->Custom(config->PasswordPopup(), PopupTransition::DEFAULT, true,
                          [&](Json result) { results.push_back(result.ToString()); }));
        ASSERT_NE(keypad, nullptr);
        StepSeconds(0.4f);
        // The root is fetched once, so keys pressed after the result still go to the same popup
        // and show that it answers only once.
        engine::GameObject* root = popup->CustomObject();
        for (const std::string& key : c.keys)
            Click(testsupport::FindInTree(root, key));
        EXPECT_EQ(results, c.results);
        // Lets this popup leave before the next case opens its own.
        StepSeconds(0.5f);
    }
    // The event count adds up over all cases: only "1234" and "9876" reach four digits, while
    // codes ended by DoneKey are not counted.
    EXPECT_EQ(EventCount("Password", "Set numbers full"), 2);
}

TEST_F(KeypadTest, TypedDigitsShowInTheirPlacesAndEraseClearsTheLastOne) {
    popup->Custom(config->PasswordPopup(), PopupTransition::DEFAULT, true, nullptr);
    StepSeconds(0.4f);
    engine::GameObject* root = popup->CustomObject();
    auto* context = root->GetComponent<DataBindContext>();
    Click(testsupport::FindInTree(root, "Key7"));
    Click(testsupport::FindInTree(root, "Key0"));
    Click(testsupport::FindInTree(root, "EraseKey"));
    EXPECT_EQ(testsupport::LabelTextInTree(root, "value-1", "?"), "7");
    EXPECT_EQ(testsupport::LabelTextInTree(root, "value-2", "?"), "");
    // After 7, 0 and erase, one digit is left. A filled place has its marker transparent and an
    // empty one has it visible.
    EXPECT_EQ(context->Get("place-1").AsColour(), PasswordPopupController::TRANSPARENT_COLOR);
    EXPECT_EQ(context->Get("place-2").AsColour(), PasswordPopupController::VISIBLE_COLOR);
}

using HandOffTest = LobbyTest;

TEST_F(HandOffTest, StoresTheTableServerAndEntersTheTable) {
    struct Case {
        std::string name;
        std::string address;
        ServerData expected;
    };
    const std::vector<Case> cases = {
        {"without secure", R"({"host":"10.0.0.1","port":7001})",
         ServerData("10.0.0.1", 7001, false, "c-1")},
        {"secure", R"({"host":"10.0.0.2","port":7002,"secure":true})",
         ServerData("10.0.0.2", 7002, true, "c-1")},
        {"not secure", R"({"host":"10.0.0.3","port":7003,"secure":false})",
         ServerData("10.0.0.3", 7003, false, "c-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field of the earlier record differs from the expected ones in the first case.
        // There secure is true before and absent from the address, so false proves that it is not
        // carried over.
        config->SetGameServer(ServerData("old", 1, true, "old-cookie"));
        Settings::Save("rejoin", true);
        TableHandOff::Enter(Json("c-1"), Json::Parse(c.address));
        EXPECT_EQ(config->GameServer(), c.expected) << "nothing of the earlier record stays";
        // Load's second argument is the fallback, so a setting that was merely missing would read
        // true and fail here.
        EXPECT_FALSE(Settings::Load("rejoin", true));
    }
    // The scene changes only once time is stepped, so it is checked once after all the cases.
    StepSeconds(1.0f);
    EXPECT_EQ(navigator->CurrentScene(), "Game");
}

TEST_F(HandOffTest, AnAddressWithoutHostOrPortStoresNothing) {
    for (const char* address :
         {R"({"port":7001})", R"({"host":"10.0.0.1"})", R"({"host":"10.0.0.1","port":"x"})"}) {
        SCOPED_TRACE(address);
        config->SetGameServer(ServerData("old", 1, true, "old-cookie"));
        Settings::Save("rejoin", true);
        // A port that is present but not a number throws just like a missing one. The throw has to
        // come before anything is stored, which the next two checks prove by finding the old
        // server and flag untouched.
        EXPECT_THROW(TableHandOff::Enter(Json("c-1"), Json::Parse(address)), JsonError);
        EXPECT_EQ(config->GameServer(), ServerData("old", 1, true, "old-cookie"));
        EXPECT_TRUE(Settings::Load("rejoin", false)) << "the table was not entered";
    }
    StepSeconds(1.0f);
    EXPECT_EQ(navigator->CurrentScene(), "Menu");
}

}  // namespace
}  // namespace lobbytest
