/*
 * Runs the settings screen inside a headless client and checks its switches, language choice, name
 * and avatar changes, account deletion and plugin calls against a scripted lobby. A test first
 * scripts the lobby's replies, then calls OpenSettings, which launches the client and waits for
 * the price of paid changes. It then acts on the screen or its popups, steps frames and compares
 * the requests, saved settings, shown texts and events. Paid changes pass through the price
 * confirmation before their request goes out, while the language and the switches take effect on
 * the device before the lobby answers.
 */
#include "shop/settings/SettingsScreen.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/Device.h"
#include "engine/image/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextInput.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "platform/MobileInputField.h"
#include "shop/ImageSelectPopupController.h"
#include "shop/inventory/ConfirmPayPopupController.h"
#include "shop/settings/LanguagesPopupController.h"
#include "tests/shop/ShopFixture.h"
#include "ui/CustomPopupController.h"
#include "ui/Debugger.h"
#include "ui/Sounds.h"
#include "ui/ToggleButton.h"

namespace shoptest {
namespace {

constexpr const char* PRICE = R"({"id":10,"count":20})";

// The lobby's answer to "CFG": the price of a paid change when given, else the usual values.
LineServer::Responder PricedConfig(std::string price) {
    // The price is captured by value because the responder is called long after this function has
    // returned. Fields hold raw JSON text, which is why the compared key carries its own quotes.
    // An empty price falls through to the usual reply.
    return [price](const LineServer::Request& r) {
        if (!r.Fields.empty() && r.Fields[0] == "\"user_update_price\"" && !price.empty())
            return std::vector<std::string>{LineServer::ReplyLine(r, {price})};
        return testsupport::ConfigReply(r);
    };
}

std::vector<std::uint8_t> FromBase64(const std::string& text) {
    // Base64 turns every 4 characters into 3 bytes, so 8 characters need a buffer of 6.
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
    // EVP_DecodeBlock counts the padding as decoded zero bytes. "TQ==" gives a length of 3, and
    // taking off its two padding signs leaves the single real byte.
    std::size_t padding =
        text.size() >= 2 ? (text[text.size() - 1] == '=') + (text[text.size() - 2] == '=') : 0;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

// Both values as the same JSON text.
std::string Text(const Json& value) {
    return value.ToString();
}

class SettingsScreenTest : public ShopFixture {
protected:
    SettingsScreen* Screen() { return engine::FindObjectOfType<SettingsScreen>(true); }
    const Config& ClientConfig() { return engine::Services::Get<Client>()->Config(); }

    void OpenSettings(const std::string& price = PRICE) {
        // This replaces the fixture's CFG reply and has to happen before Launch, so that the
        // screen's first question already gets the price.
        lobby.Respond("CFG", PricedConfig(price));
        Launch();
        OpenScreen("Settings");
        // Waiting for an object means the price has arrived, and a test may go straight to a paid
        // change. With an empty price no object is expected, so waiting would only time out.
        if (!price.empty()) {
            ASSERT_TRUE(StepUntil([&] { return Screen()->UpdateData().IsObject(); }));
        }
    }
    // Gives null for an inactive popup object too, so tests can use it to assert that no popup is
    // on show.
    CustomPopupController* Custom() {
        auto* popup = engine::Services::Get<Popup>();
        engine::GameObject* object = popup->CustomObject();
        return object && object->activeInHierarchy() ? popup->CustomController() : nullptr;
    }
    // Null stands both for no open popup and for an open popup of another kind, so a non-null
    // result also proves which popup is up.
    template <class T>
    T* Opened() {
        auto* custom = Custom();
        return custom ? custom->gameObject()->GetComponent<T>() : nullptr;
    }
    // Confirms the price popup with its buy button.
    void ConfirmPay() {
        auto* pay = Opened<ConfirmPayPopupController>();
        ASSERT_NE(pay, nullptr) << "the price confirmation is open";
        // Button 1 accepts the price; button 0 refuses it.
        pay->OnButtonClick(1);
        StepSeconds(0.4f);
    }
    // Waits for the count-th request with that code. The lobby's index starts at 0, so a count of
    // 1 asks for index 0. The frames stepped afterwards give the client time to handle the reply.
    void Wait(const std::string& code, std::size_t count = 1) {
        ASSERT_TRUE(lobby.WaitForRequest(code, count - 1));
        StepSeconds(0.2f);
    }
    std::string PictureFile(int width, int height) {
        engine::Texture texture(width, height);
        // The left half gets a different red value from the right half, so the picture is not one
        // flat colour.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture.SetPixel(x, y, {x < width / 2 ? 1.0f : 0.0f, 0.5f, 0.2f, 1});
        auto bytes = texture.EncodePng();
        auto path = dir / "picked.png";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Plays the whole gallery choice: opens the source popup, taps a second time, chooses the
    // gallery and feeds the plugin's answer back. The path may name a file that does not exist,
    // which is how the failure case uses it.
    void Pick(const std::string& path, int degree) {
        Screen()->EditAvatar();
        StepSeconds(0.4f);
        auto* source = Opened<ImageSelectPopupController>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(engine::Services::Get<Client>()->Config().IsOverlay())
            << "the picker may take the screen";
        // This tap still logs an "Edit avatar" event, which callers have to include in their
        // counts.
        Screen()->EditAvatar();  // a second tap raises nothing more
        StepSeconds(0.1f);
        source = Opened<ImageSelectPopupController>();
        ASSERT_NE(source, nullptr);
        source->Gallery();
        StepSeconds(0.1f);
        ASSERT_EQ(host->Count("images", "pick"), 1);
        // No real gallery runs, so the host sends the chosen path and rotation itself, and Deliver
        // passes the message on to the client.
        host->SendData("images", Json::Object({{"path", path}, {"degree", degree}}));
        engine::Services::Get<native::NativeBridge>()->Deliver();
        StepSeconds(0.4f);
    }
};

TEST_F(SettingsScreenTest, AFirstInstallShowsEverythingOnAndLoadingChangesNothing) {
    OpenSettings();
    SettingsScreen* s = Screen();
    struct Case {
        engine::Weak<ToggleButton> SettingsScreen::*toggle;
        int state;
    };
    // The two groups read differently: sounds, vibration and highlighting are on at state 0, while
    // the others are on at state 1.
    const Case cases[] = {
        {&SettingsScreen::SoundsToggle, 0},    {&SettingsScreen::VibroToggle, 0},
        {&SettingsScreen::HighlightToggle, 0}, {&SettingsScreen::BonesToggle, 1},
        {&SettingsScreen::TableToggle, 1},     {&SettingsScreen::InviteToggle, 1},
        {&SettingsScreen::MessagesToggle, 1},  {&SettingsScreen::GameToggle, 1},
        {&SettingsScreen::SmileysToggle, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((s->*c.toggle).Get()->State(), c.state);
    }
    // Setting the toggles while the screen loads must not be taken for a player's change, so no
    // flag request goes out and nothing is saved. The default of -1 is no valid state and
    // therefore marks a missing key.
    EXPECT_TRUE(Sent("f").empty());
    EXPECT_EQ(Settings::Load<int>(ClientConfig().SettingsSoundsKey, -1), -1);
    EXPECT_EQ(Bound(s, "language"), "English");
    // The fixture's lobby pushes no player id, so the placeholder is shown.
    EXPECT_EQ(Bound(s, "rid"), "Player ID: unknown");
    EXPECT_EQ(Bound(s, "debug-text"), "Show the connection ping");
    EXPECT_EQ(Text(Sent("CFG").back()), R"(["user_update_price"])");
}

TEST_F(SettingsScreenTest, EachSwitchStoresItsStateAndNamesTheStateThatNeedsSaying) {
    OpenSettings();
    struct Case {
        engine::Weak<ToggleButton> SettingsScreen::*toggle;
        std::string Config::*key;
        const char* action;
        const char* notice;  // shown when the switch takes the state after a click
    };
    // Pointers to members let one loop pair each toggle with the config field that holds its
    // settings key.
    const Case cases[] = {
        {&SettingsScreen::SoundsToggle, &Config::SettingsSoundsKey, "Change sounds", "Sounds off"},
        {&SettingsScreen::VibroToggle, &Config::SettingsVibroKey, "Change vibro", "Vibration off"},
        {&SettingsScreen::HighlightToggle, &Config::SettingsHighlightKey, "Change tiles highlight",
         "No highlighting"},
        {&SettingsScreen::BonesToggle, &Config::SettingsBonesKey, "Change my bones show",
         "Only my own tiles"},
        {&SettingsScreen::TableToggle, &Config::SettingsTableKey, "Change my table show",
         "Only my own table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ToggleButton* toggle = (Screen()->*c.toggle).Get();
        // States are only 0 and 1, so 1 - before is the other one. Sounds start at 0, store 1
        // after the first click and 0 after the second.
        const int before = toggle->State();
        Click(toggle->gameObject());
        StepSeconds(0.1f);
        EXPECT_EQ(Settings::Load<int>(ClientConfig().*c.key, -1), 1 - before);
        EXPECT_NE(NoticeTexts().find(c.notice), std::string::npos) << NoticeTexts();
        Click(toggle->gameObject());
        StepSeconds(0.1f);
        EXPECT_EQ(Settings::Load<int>(ClientConfig().*c.key, -1), before);
        EXPECT_EQ(Events(c.action), 2);
    }
    // The event carries the new state as text, so the two clicks on sounds log "1" and then "0".
    const auto labels = analytics->Of("event");
    std::vector<std::string> sounds;
    for (const auto& record : labels)
        if (record.name == "Change sounds")
            sounds.push_back(record.parameters["Param"].AsString());
    EXPECT_EQ(sounds, (std::vector<std::string>{"1", "0"}));
}

TEST_F(SettingsScreenTest, SoundsOffMutesAtOnceAndOnComesBackAtFullVolume) {
    OpenSettings();
    auto* sounds = engine::Services::Get<Sounds>();
    ToggleButton* toggle = Screen()->SoundsToggle.Get();
    Click(toggle->gameObject());
    // No frame is stepped between the click and this check, so the volume has to change within the
    // click itself.
    EXPECT_FLOAT_EQ(sounds->SoundVolume(), 0);
    Click(toggle->gameObject());
    EXPECT_FLOAT_EQ(sounds->SoundVolume(), ClientConfig().SoundsVolume);
}

TEST_F(SettingsScreenTest, AHiddenScreensSwitchesDoNothing) {
    OpenSettings();
    // The toggles are fetched while the screen is open, then used after it has been left.
    ToggleButton* sounds = Screen()->SoundsToggle.Get();
    ToggleButton* invite = Screen()->InviteToggle.Get();
    OpenScreen("Main");
    // Both values differ from the states the screen showed, 0 for sounds and 1 for invitations, so
    // these are real changes that a visible screen would save or send.
    sounds->SetState(1, true);
    invite->SetState(0, true);
    StepSeconds(0.2f);
    EXPECT_EQ(Settings::Load<int>(ClientConfig().SettingsSoundsKey, -1), -1);
    EXPECT_TRUE(Sent("f").empty());
}

TEST_F(SettingsScreenTest, PrivacyFlagsAskTheLobbyAndFollowItsPush) {
    lobby.Reply("f", {});
    OpenSettings();
    struct Case {
        engine::Weak<ToggleButton> SettingsScreen::*toggle;
        int index;
        const char* notice;
    };
    const Case cases[] = {
        {&SettingsScreen::InviteToggle, 0, "Friend requests on"},
        {&SettingsScreen::MessagesToggle, 1, "Messages from players on"},
        {&SettingsScreen::GameToggle, 2, "Game invitations on"},
        {&SettingsScreen::SmileysToggle, 3, "Smileys on"},
    };
    // Counts the requests over all cases, so each Wait is for exactly the next one and
    // Sent("f").back() is the request just made.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ToggleButton* toggle = (Screen()->*c.toggle).Get();
        Click(toggle->gameObject());  // 1 -> 0: no notice
        Wait("f", ++sent);
        // The request holds the flag's index and its new state: switching messages off sends
        // [1,0].
        EXPECT_EQ(Text(Sent("f").back()), Text(Json::Array({c.index, 0})));
        EXPECT_EQ(NoticeTexts().find(c.notice), std::string::npos);
        Click(toggle->gameObject());
        // A single frame is enough for the notice, since it does not depend on the lobby's answer.
        StepSeconds(App::FRAME_TIME);
        EXPECT_NE(NoticeTexts().find(c.notice), std::string::npos) << "before the reply";
        Wait("f", ++sent);
        EXPECT_EQ(Text(Sent("f").back()), Text(Json::Array({c.index, 1})));
    }
    EXPECT_FALSE(DialogShows("Error"));
    // The lobby's flags: friends and smileys allowed.
    lobby.Push("Uf", {"9"});
    // The pushed number is a bit mask over the same indices as above: 9 is 1 + 8, so bits 0 and 3
    // are set. Invitations and smileys stay on, messages and games go off. Messages is polled
    // because it has to change, whereas a flag that stays at 1 would pass before the push arrives.
    ASSERT_TRUE(StepUntil([&] { return Screen()->MessagesToggle.Get()->State() == 0; }));
    EXPECT_EQ(Screen()->InviteToggle.Get()->State(), 1);
    EXPECT_EQ(Screen()->GameToggle.Get()->State(), 0);
    EXPECT_EQ(Screen()->SmileysToggle.Get()->State(), 1);
    StepSeconds(0.2f);
    // Toggles set from a push must not be reported as clicks, or the client and the lobby would
    // answer each other.
    EXPECT_EQ(Sent("f").size(), sent) << "the push sends nothing back";
}

TEST_F(SettingsScreenTest, ARefusedFlagShowsTheLobbysError) {
    lobby.Respond("f", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "CF")};
    });
    OpenSettings();
    Click(Screen()->GameToggle.Get()->gameObject());
    ASSERT_TRUE(StepUntil([] { return DialogShows("This is not allowed for this contact."); }));
    // The refusal does not switch the toggle back.
    EXPECT_EQ(Screen()->GameToggle.Get()->State(), 0) << "kept until the next push or show";
}

TEST_F(SettingsScreenTest, AChosenLanguageSwitchesTheTextsBeforeTheLobbyAnswers) {
    // The lobby never answers this request, so everything checked below has happened without its
    // consent.
    lobby.Silence("LC");
    OpenSettings();
    Screen()->ChangeLanguage();
    StepSeconds(0.4f);
    auto* picker = Opened<LanguagesPopupController>();
    ASSERT_NE(picker, nullptr);
    auto rows = picker->gameObject()->GetComponentsInChildren<LanguageItemController>(false);
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> titles;
    for (auto* row : rows)
        titles.push_back(Bound(row, "title"));
    // Each language is titled in itself, whatever the current one is. The order matters because
    // the picker returns only a row's index: row 4 is Deutsch and becomes "de".
    EXPECT_EQ(titles, (std::vector<std::string>{"Русский", "English", "Español", "Português",
                                                "Deutsch", "Français", "Türkçe"}));
    rows[4]->Select();
    StepSeconds(0.4f);
    Wait("LC");
    EXPECT_EQ(Text(Sent("LC").back()), R"(["de"])");
    EXPECT_EQ(engine::Services::Get<Localization>()->Language(), "de");
    EXPECT_EQ(Settings::Load<std::string>(ClientConfig().LanguageKey, ""), "de");
    EXPECT_EQ(Bound(Screen(), "language"), "Deutsch");
    // The screen's own captions follow at once.
    auto* title = Screen()->gameObject()->Find("TopBar/Title")->GetComponent<engine::Label>();
    // The caption is read from the label itself, which shows that texts already on screen are
    // replaced too.
    EXPECT_EQ(title->text(), "Einstellungen");
    EXPECT_EQ(Events("Languages open"), 1);
    EXPECT_EQ(Events("Languages changed"), 0) << "no answer yet";
}

TEST_F(SettingsScreenTest, AnAcceptedLanguageRefreshesTheCatalogueAndTheAchievements) {
    lobby.Reply("LC", {});
    // The achievements file is named after the language, so the switch to French needs a route of
    // its own.
    http.Route("/achieves_fr.json", R"({"achieves":[]})", "application/json");
    OpenSettings();
    // Stands in for a part of the client that wants to hear about language changes, and counts how
    // often it is told.
    struct Listener : IChangeLanguageAction, std::enable_shared_from_this<Listener> {
        int calls = 0;
        void SetNewLanguage() override { ++calls; }
    };
    auto listener = std::make_shared<Listener>();
    Signals::Subscribe(listener.get());
    // Filled beforehand so that the empty list checked below proves the old catalogue was dropped.
    engine::Services::Get<User>()->SetAssetsList(Json::Parse("[[1],[2]]"));
    const auto cache = std::filesystem::path(engine::Engine::Current().device().temporaryCachePath);
    // A stored achievements file is planted, so the download of the French one has to happen in
    // spite of it.
    std::ofstream(cache / "Achievements.json") << R"({"achieves":[{"id":1}]})";
    Screen()->ChangeLanguage();
    StepSeconds(0.4f);
    // Index 5 is the French row.
    Opened<LanguagesPopupController>()->Select(5);
    Wait("LC");
    // The listener is told once the lobby has accepted. Exactly one call is expected, not one for
    // the local switch and another for the answer.
    ASSERT_TRUE(StepUntil([&] { return listener->calls == 1; }));
    EXPECT_EQ(engine::Services::Get<User>()->AssetsList().Size(), 0u);
    EXPECT_EQ(host->Last("hardware", "saveDeviceSettings")->Arg(1), "fr");
    ASSERT_TRUE(StepUntil([&] { return http.Requests().back().Path == "/achieves_fr.json"; }));
    EXPECT_EQ(Bound(Screen(), "debug-text"), "Afficher le ping de la connexion");
    EXPECT_EQ(Events("Languages changed"), 1);
    // The listener lives only in this test, so it has to leave the signals before it is destroyed.
    Signals::Unsubscribe(listener.get());
}

TEST_F(SettingsScreenTest, ARefusedLanguageStaysOnTheDeviceAndShowsTheError) {
    lobby.Respond("LC", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "S")};
    });
    OpenSettings();
    Screen()->ChangeLanguage();
    StepSeconds(0.4f);
    Opened<LanguagesPopupController>()->Select(0);
    Wait("LC");
    // The error appears in Russian because the device switched before the lobby refused. The
    // refusal does not bring English back.
    ASSERT_TRUE(StepUntil([] { return DialogShows("Ошибка сервера. Попробуйте позже."); }));
    EXPECT_EQ(engine::Services::Get<Localization>()->Language(), "ru");
    EXPECT_EQ(Events("Change language fail"), 1);
}

TEST_F(SettingsScreenTest, APickerClosedOutsideItsPanelKeepsTheLanguage) {
    OpenSettings();
    Screen()->ChangeLanguage();
    StepSeconds(0.4f);
    // The shade lies around the panel, and a click on it closes the picker without a choice.
    auto* shade = Custom()->gameObject()->Find("Shadow");
    ASSERT_NE(shade, nullptr);
    Click(shade);
    StepSeconds(0.5f);
    EXPECT_EQ(Custom(), nullptr);
    EXPECT_EQ(engine::Services::Get<Localization>()->Language(), "en");
    // A cancelled picker must not be mistaken for a choice of row 0, which would have sent
    // Russian.
    EXPECT_TRUE(Sent("LC").empty());
}

// ---- the name ----

TEST_F(SettingsScreenTest, ANewNameIsSentTrimmedOnceItsPriceIsConfirmed) {
    lobby.Reply("NP", {});
    OpenSettings();
    auto* input = Screen()->GetComponentInChildren<MobileInputField>(true)->InputField();
    // Setting the text raises no event, so the change and the end of editing are invoked by hand,
    // in the order typing and leaving the field would cause them.
    input->SetTextWithoutNotify("  Marta  ");
    input->onValueChanged.Invoke("  Marta  ");
    input->onEndEdit.Invoke("  Marta  ");
    StepSeconds(0.4f);
    auto* pay = Opened<ConfirmPayPopupController>();
    ASSERT_NE(pay, nullptr);
    // The popup receives the lobby's price object unchanged. Parsing the expected text first keeps
    // its formatting out of the comparison.
    EXPECT_EQ(Text(pay->Data), Text(Json::Parse(PRICE)));
    ConfirmPay();
    Wait("NP");
    EXPECT_EQ(Text(Sent("NP").back()), R"(["Marta"])");
    ASSERT_TRUE(StepUntil(
        [&] { return NoticeTexts().find("Your name has been changed.") != std::string::npos; }));
    EXPECT_EQ(Events("Edit name"), 1);
    EXPECT_EQ(Events("Edit name success"), 1);
}

TEST_F(SettingsScreenTest, BlankUnchangedOrRefusedNamesSendNothing) {
    OpenSettings();
    SettingsScreen* s = Screen();
    // The three UpdateName calls cover the ways an edit can end without a valid new name. Only the
    // blank one deserves a message; the other two pass silently.
    s->UpdateName();  // never edited
    s->OnNameChanged(engine::Services::Get<User>()->Name());
    s->UpdateName();  // unchanged
    StepSeconds(0.4f);
    EXPECT_EQ(Custom(), nullptr);
    s->OnNameChanged("   ");
    s->UpdateName();
    StepSeconds(0.4f);
    EXPECT_TRUE(DialogShows("The name must not be empty."));
    EXPECT_EQ(Custom(), nullptr);
    // The dialog is closed first so that the price popup can be looked at on its own.
    TapDialogButton(0);
    // SetName goes straight to the price question, without the input field's events.
    s->SetName("Marta");
    StepSeconds(0.4f);
    Opened<ConfirmPayPopupController>()->OnButtonClick(0);  // refused
    StepSeconds(0.4f);
    EXPECT_TRUE(Sent("NP").empty());
}

TEST_F(SettingsScreenTest, WithoutAKnownPriceTheConfirmationWaitsAndThePriceIsAskedAgain) {
    OpenSettings("");  // the lobby's value is not a price
    // Other settings are asked for under the same code, so only requests for the price are
    // counted.
    auto priceAsks = [&] {
        std::size_t n = 0;
        for (const auto& request : Sent("CFG"))
            n += Text(request) == R"(["user_update_price"])";
        return n;
    };
    // The screen's first ask reaches the lobby over a socket: counted once it is there.
    ASSERT_TRUE(StepUntil([&] { return priceAsks() >= 1; }));
    StepSeconds(0.4f);
    // Taken after the opening has settled, so the later check for exactly one more is not
    // disturbed by a request still on its way.
    const std::size_t asked = priceAsks();
    Screen()->SetName("Marta");
    StepSeconds(0.4f);
    EXPECT_EQ(Custom(), nullptr) << "no price popup without a price";
    EXPECT_NE(NoticeTexts().find("The price is not known yet."), std::string::npos);
    ASSERT_TRUE(StepUntil([&] { return priceAsks() == asked + 1; }));
    EXPECT_TRUE(Sent("NP").empty());
}

// One way the lobby can refuse a paid change. The request code also chooses which change the test
// makes, and a null action means that no event is checked.
struct Refusal {
    const char* request;
    std::vector<std::string> error;  // code, then fields
    const char* shows;
    const char* action;
};

class SettingsRefusalTest : public SettingsScreenTest,
                            public ::testing::WithParamInterface<Refusal> {};

TEST_P(SettingsRefusalTest, RefusedNamesAndPicturesTellWhy) {
    const Refusal& c = GetParam();
    // The error is copied into the responder, which then does not depend on the reference to the
    // parameter. Its first element is the code and the remaining ones become the reply's fields:
    // {"B", "1767268800"} is code B with one field.
    lobby.Respond(c.request, [error = c.error](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(
            r, error[0], std::vector<std::string>(error.begin() + 1, error.end()))};
    });
    OpenSettings();
    // A name goes directly to the price, while removing the avatar first asks its own question,
    // which button 1 confirms.
    if (std::string(c.request) == "NP") {
        Screen()->SetName("Marta");
    } else {
        Screen()->RemoveAvatar();
        StepSeconds(0.4f);
        TapDialogButton(1);
    }
    StepSeconds(0.4f);
    ConfirmPay();
    Wait(c.request);
    ASSERT_TRUE(StepUntil([&] { return DialogShows(c.shows); })) << DialogText();
    if (c.action) {
        EXPECT_EQ(Events(c.action), 1);
    }
    // The dialog about missing funds offers more than an acknowledgement: its button 1 leads to
    // the shop.
    if (c.error[0] == "AN") {
        TapDialogButton(1);
        ASSERT_TRUE(StepUntil(
            [] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Shop"; }));
    }
}

// The field of B is a Unix time in seconds: 1767268800 is noon UTC on 1 January 2026, hence the
// date in the text. The field of US is in bytes: 2097152 is 2 * 1024 * 1024, shown as 2 MB.
INSTANTIATE_TEST_SUITE_P(
    Codes, SettingsRefusalTest,
    ::testing::Values(
        Refusal{"NP", {"NW"}, "This name is not allowed.", "Edit name fail"},
        Refusal{
            "NP", {"B", "1767268800"}, "You cannot do this until 01.01.2026", "Edit name banned"},
        Refusal{"NP", {"AN"}, "Not enough funds.", nullptr},
        Refusal{"AvP", {"US", "2097152"}, "The limit is 2 MB.", "Edit avatar load size limit"},
        Refusal{"AvP",
                {"B", "1767268800"},
                "You cannot do this until 01.01.2026",
                "Edit avatar load banned"},
        Refusal{"AvP", {"AN"}, "Not enough funds.", nullptr},
        Refusal{"AvP", {"S"}, "Server error. Please try again later.", "Edit avatar load fail"}));

// ---- the avatar ----

TEST_F(SettingsScreenTest, AGalleryPictureGoesUpAsASquareOfTheBigAvatarSide) {
    lobby.Reply("AvP", {});
    OpenSettings();
    auto& config = engine::Services::Get<Client>()->Config();
    // A wide picture with a rotation of 90 degrees, so neither side of the source matches the
    // square that has to come out.
    Pick(PictureFile(600, 400), 90);
    // The overlay flag is already down while the price is still being asked.
    EXPECT_FALSE(config.IsOverlay());
    ConfirmPay();
    Wait("AvP");
    Json sent = Sent("AvP").back();
    ASSERT_EQ(sent.Size(), 1u);
    // The sent field is decoded back into a picture, so the size is checked on what the lobby
    // really received.
    auto picture = engine::Texture::Decode(FromBase64(sent[0].AsString()));
    EXPECT_EQ(picture->width(), 256);
    EXPECT_EQ(picture->height(), 256);
    // Success is logged after the lobby's reply, which may take some frames more than the request.
    ASSERT_TRUE(StepUntil([&] { return Events("Edit avatar success") == 1; }));
    EXPECT_EQ(Events("Get image from gallery"), 1);
    EXPECT_EQ(Events("Edit avatar selected"), 1);
    EXPECT_EQ(Events("Edit avatar"), 3) << "two taps and the confirmation";
}

TEST_F(SettingsScreenTest, AMissingPictureShowsTheImageErrorAndSendsNothing) {
    OpenSettings();
    // Nothing was written under this name, so the plugin reports a path that cannot be read.
    Pick(dir / "gone.jpg", 0);
    EXPECT_TRUE(DialogShows("The picture could not be loaded."));
    // The failure comes before the price question, so the player is not asked to pay for a picture
    // that cannot be sent.
    EXPECT_EQ(Custom(), nullptr);
    EXPECT_EQ(Events("Edit avatar fail"), 1);
    EXPECT_FALSE(engine::Services::Get<Client>()->Config().IsOverlay());
    EXPECT_TRUE(Sent("AvP").empty());
}

TEST_F(SettingsScreenTest, ASourcePopupClosedWithoutAChoiceTakesTheOverlayDown) {
    OpenSettings();
    Screen()->EditAvatar();
    StepSeconds(0.4f);
    // Hiding the popup directly is the path on which no source reports back, so the flag has to be
    // cleared by the closing itself.
    Custom()->Hide();
    StepSeconds(0.5f);
    EXPECT_FALSE(engine::Services::Get<Client>()->Config().IsOverlay());
}

TEST_F(SettingsScreenTest, RemovingTheAvatarSendsOneEmptyPictureAfterBothConfirmations) {
    lobby.Reply("AvP", {});
    OpenSettings();
    Screen()->RemoveAvatar();
    StepSeconds(0.4f);
    EXPECT_TRUE(DialogShows("Remove your photo?"));
    // The question about removal comes first and the price second; the request goes out only after
    // both.
    TapDialogButton(1);
    ConfirmPay();
    Wait("AvP");
    // Removal uses the same request as an upload, so one AvP reply serves both.
    EXPECT_EQ(Text(Sent("AvP").back()), R"([""])");
    EXPECT_EQ(Events("Remove avatar attempt"), 1);
    EXPECT_EQ(Events("Remove avatar confirm"), 1);
}

TEST_F(SettingsScreenTest, TheInfoPushOfThePlayerRenamesTheField) {
    OpenSettings();
    // Info pushes carry the id of the player they describe, and only the signed-in player's own id
    // may touch the field.
    const std::int64_t me = engine::Services::Get<User>()->ID();
    lobby.Push("I", {std::to_string(me), R"({"n":"Renamed","r":5})"});
    auto* field = Screen()->GetComponentInChildren<MobileInputField>(true);
    ASSERT_TRUE(StepUntil([&] { return field->Text() == "Renamed"; }));
    lobby.Push("I", {"42", R"({"n":"Somebody"})"});
    // The push comes over a socket: the field is looked at once the push has been handled.
    ASSERT_TRUE(StepUntil([] {
        Json info = engine::Services::Get<Caches>()->CachedInfo(42);
        return info && info["n"].AsString() == "Somebody";
    }));
    StepSeconds(0.3f);
    EXPECT_EQ(field->Text(), "Renamed") << "another player's info";
}

// ---- the rest ----

TEST_F(SettingsScreenTest, DeletingTheAccountAsksTwiceThenGoesBack) {
    lobby.Reply("UD", {});
    OpenSettings();
    Screen()->DeleteUser();
    StepSeconds(0.4f);
    EXPECT_TRUE(DialogShows("Delete your account?"));
    TapDialogButton(1);
    EXPECT_TRUE(DialogShows("Continue?"));
    // Button 0 declines at the second question, after the first was accepted.
    TapDialogButton(0);
    EXPECT_TRUE(Sent("UD").empty()) << "the second no stops it";
    // The attempt starts again from the first question; an earlier yes is not remembered.
    Screen()->DeleteUser();
    StepSeconds(0.4f);
    TapDialogButton(1);
    TapDialogButton(1);
    Wait("UD");
    EXPECT_EQ(Text(Sent("UD").back()), "[]");
    // Leaving for the main screen follows the lobby's reply, so it is polled for.
    ASSERT_TRUE(
        StepUntil([] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Main"; }));
    EXPECT_EQ(Events("Delete user success"), 1);
}

TEST_F(SettingsScreenTest, ARefusedDeletionStaysAndShowsTheError) {
    lobby.Respond("UD", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "UDA")};
    });
    OpenSettings();
    Screen()->DeleteUser();
    StepSeconds(0.4f);
    TapDialogButton(1);
    TapDialogButton(1);
    Wait("UD");
    ASSERT_TRUE(StepUntil([] { return DialogShows("Your account is already being deleted."); }));
    // Only an accepted deletion leaves the screen.
    EXPECT_EQ(engine::Services::Get<Navigator>()->CurrentScreen(), "Settings");
    EXPECT_EQ(Events("Delete user fail"), 1);
}

TEST_F(SettingsScreenTest, TheDebugSwitchShowsTheOverlayAndHidesItsHint) {
    OpenSettings();
    const std::string& key = ClientConfig().SettingsDebuggerKey;
    Screen()->ToggleDebug();
    // Each load defaults to the opposite of what is expected, so a key that was never saved fails
    // in both directions.
    EXPECT_TRUE(Settings::Load<bool>(key, false));
    EXPECT_TRUE(engine::Services::Get<Debugger>()->IsEnabled());
    EXPECT_EQ(Bound(Screen(), "debug-text"), "");
    Screen()->ToggleDebug();
    EXPECT_FALSE(Settings::Load<bool>(key, true));
    EXPECT_FALSE(engine::Services::Get<Debugger>()->IsEnabled());
    EXPECT_EQ(Bound(Screen(), "debug-text"), "Show the connection ping");
}

TEST_F(SettingsScreenTest, CopyingTheIdAndSharingReachTheirPlugins) {
    // Replaces the fixture's sign-in reply to add the line with the player's public id. The
    // balance lines are repeated because Launch waits until the gems reach 100.
    lobby.Respond("A", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ReplyLine(r, {}), "A\t0\t1000", "A\t10\t100",
                                        "Ur\t\"P1001\""};
    });
    OpenSettings();
    EXPECT_EQ(Bound(Screen(), "rid"), "Player ID: P1001");
    Screen()->CopyRID();
    StepSeconds(App::FRAME_TIME);
    // The bare id is copied, without the caption that the screen puts before it.
    EXPECT_EQ(host->Last("hardware", "copyClipboard")->Arg(0), "P1001");
    EXPECT_NE(NoticeTexts().find("Player ID copied."), std::string::npos);
    Screen()->OpenShare();
    ASSERT_NE(host->Last("share", "share"), nullptr);
    EXPECT_NE(host->Last("share", "share")->Arg(0).find("/s/client/share/"), std::string::npos);
}

}  // namespace
}  // namespace shoptest
