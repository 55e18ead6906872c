/*
 * Runs the smileys popup against a connected client and checks what a button press sends. Open
 * shows the popup through the Popup service and steps past its entry, Buttons reads the choices
 * from its content, and Received gives the commands that went out. Without data a press sends its
 * index and closes the popup; with an "asset" in the data the popup is a preview that sends
 * nothing.
 */
#include "table/SmileysPopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/Client.h"
#include "engine/GameObject.h"
#include "tests/table/HudFixture.h"
#include "ui/Popup.h"
#include "ui/PopupTransition.h"

namespace {

class SmileysPopupTest : public tabletest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterTableTemplates(ui.Engine().resources());
        Connect();
    }

    // Needs the Connect done in SetUp, because the template comes from the client's config.
    // Returns null when the popup is missing or of another type, so callers assert on it first.
    SmileysPopupController* Open(Json data, PopupTransition transition) {
        auto* popup = engine::Services::Get<Popup>()->Custom(
            engine::Services::Get<Client>()->Config().SmileysPopup, data, transition, true,
            nullptr);
        ui.StepSeconds(0.4f);
        return dynamic_cast<SmileysPopupController*>(popup);
    }

    std::vector<SmileButton*> Buttons(SmileysPopupController& popup) const {
        std::vector<SmileButton*> buttons;
        for (engine::GameObject* child : popup.Content.Get()->Children())
            buttons.push_back(child->GetComponent<SmileButton>());
        return buttons;
    }

    bool IsOpen() const { return engine::Services::Get<Popup>()->CustomObject() != nullptr; }
};

TEST_F(SmileysPopupTest, ATapSendsItsSmileyAndCloses) {
    SmileysPopupController* popup = Open(Json(), PopupTransition::BOTTOM);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Pack(), 500);
    std::vector<SmileButton*> buttons = Buttons(*popup);
    ASSERT_EQ(buttons.size(), 24u);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->Index(), static_cast<int>(i));

    buttons[7]->Send();
    ui.StepSeconds(0.5f);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Received({"Sm"}), std::vector<std::string>{"Sm[7]"});
}

TEST_F(SmileysPopupTest, APreviewShowsItsPackAndSendsNothing) {
    struct Case {
        Json asset;
        int pack;
    };
    // Only a whole number picks a pack: 505 is shown, while the string and the fraction 5.5 fall
    // back to 500.
    const Case cases[] = {{Json(505), 505}, {Json("../505"), 500}, {Json(5.5), 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset.ToString());
        Json data = Json::Object();
        data.Set("asset", c.asset);
        SmileysPopupController* popup = Open(data, PopupTransition::DEFAULT);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Pack(), c.pack);
        Buttons(*popup)[3]->Send();
        ui.Step();
        EXPECT_TRUE(IsOpen());
        // A preview stays open after Send, so each case hides its popup before the next one opens.
        popup->Hide();
        ui.StepSeconds(0.5f);
        EXPECT_FALSE(IsOpen());
    }
    EXPECT_TRUE(Received({"Sm"}).empty());
}

}  // namespace
