/*
 * Follows a text field's traffic with its native counterpart in both directions. Outgoing messages
 * are read from the host's "execute" calls, each carrying the field id and a JSON text. Incoming
 * ones are sent through the fake host and delivered to the bridge, but the field acts on them only
 * when the engine steps, so tests alternate between sending and running frames. A field must also
 * get READY before its requests go out. Text events of the elements built here collect in lists
 * shared by the whole fixture.
 */
#include "platform/MobileInputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "foundation/Settings.h"
#include "platform/MobileInput.h"
#include "tests/platform/PluginFixture.h"

namespace {

// A field over a 400 x 60 text-input element centred on the 1920 x 1080 screen, with the plug-in
// created and the native side scripted by the fake host.
class MobileInputFieldTest : public PluginFixture {
protected:
    // The plug-ins are created before any field, since a field sends its messages through them.
    void SetUp() override {
        InitAll();
        canvas = engine::CreateCanvas("Canvas");
    }

    engine::GameObject* MakeField(const std::string& name, bool active = true) {
        auto* object = engine::CreateUIObject(name, canvas);
        auto* rect = object->TransformAs<engine::RectTransform>();
        rect->SetSizeDelta({400, 60});
        // Centred at 960, 540 with a size of 400 x 60, the element spans 760 to 1160 across and
        // 510 to 570 up. The expected rectangle and the outside touch in the tests below rest on
        // these numbers.
        engine::SetWorldPosition(*rect, {960, 540, 0});
        auto* text = engine::CreateUIObject("text", object);
        text->TransformAs<engine::RectTransform>()->StretchToParent();
        text->AddComponent<engine::Label>();
        auto* placeholder = engine::CreateUIObject("placeholder", object);
        placeholder->AddComponent<engine::Label>()->SetText("Say something");
        auto* input = object->AddComponent<engine::TextInput>();
        input->SetTextComponent(text);
        input->SetPlaceholder(placeholder);
        // Every element made here appends to the same lists, so an empty list shows that no field
        // in the test raised the event.
        input->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        input->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        if (!active)
            object->SetActive(false);
        return object;
    }

    void Frames(int count = 2) {
        for (int i = 0; i < count; ++i)
            Engine().Step(0.02f);
    }

    // The messages sent for a field, oldest first, as parsed objects.
    std::vector<Json> Sent(int id) const {
        // The first argument is the id as decimal text and the second the message itself.
        // Filtering by id keeps the traffic of other fields out.
        std::vector<Json> out;
        for (const auto& call : host->CallsTo("mobileinput", "execute")) {
            if (call.Arg(0) != std::to_string(id))
                continue;
            out.push_back(Json::Parse(call.Arg(1)));
        }
        return out;
    }
    std::vector<std::string> Names(int id) const {
        std::vector<std::string> out;
        for (const auto& message : Sent(id))
            out.push_back(message["msg"].AsString());
        return out;
    }
    // Plays one native message up to the bridge without stepping the engine, so the caller decides
    // when the field handles it. The two text messages carry their text key even when it is empty;
    // the others carry it only when a text is given.
    void Native(int id, const std::string& msg, const std::string& text = "") {
        Json data = Json::Object({{"id", id}, {"msg", msg}});
        if (!text.empty() || msg == "TEXT_CHANGE" || msg == "TEXT_END_EDIT")
            data.Set("text", text);
        host->SendData("mobileinput", data);
        Deliver();
    }
    // The first frames let the field send its creation message, then READY opens it for requests,
    // and the last frames let it handle READY and send its first rectangle. A test that counts
    // messages afterwards must clear the calls or allow for these.
    MobileInputField* Ready(engine::GameObject* object) {
        auto* field = object->AddComponent<MobileInputField>();
        Frames();
        Native(field->Id(), "READY");
        Frames();
        return field;
    }

    engine::GameObject* canvas = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(MobileInputFieldTest, CreationSendsTheElementsOptionsAndHidesTheElement) {
    auto* object = MakeField("chat");
    auto* field = object->AddComponent<MobileInputField>();
    // The options are set after the component is added but before the first frame. They still show
    // up in the creation message, so that message is put together during a frame and not on adding
    // the component.
    field->ReturnKey = MobileInputField::ReturnKeyType::Send;
    field->IsWithDoneButton = true;
    auto* input = object->GetComponent<engine::TextInput>();
    input->characterLimit = 200;
    input->lineType = engine::TextInput::LineType::MultiLineNewline;
    input->contentType = engine::TextInput::ContentType::EmailAddress;
    Frames();
    auto sent = Sent(field->Id());
    ASSERT_FALSE(sent.empty());
    const Json& create = sent[0];
    EXPECT_EQ(create["msg"].AsString(), "CREATE_EDIT");
    EXPECT_EQ(create["id"].AsInt(), field->Id());
    // Positions and sizes travel as fractions of the screen, written as text by FormatNumber: x is
    // 760 / 1920, about 0.396, and the width is 400 / 1920, about 0.208. Comparing through the
    // same formatter avoids depending on the number of digits.
    EXPECT_EQ(create["x"].AsString(), MobileInputField::FormatNumber(760.0f / 1920.0f));
    EXPECT_EQ(create["width"].AsString(), MobileInputField::FormatNumber(400.0f / 1920.0f));
    EXPECT_EQ(create["height"].AsString(), MobileInputField::FormatNumber(60.0f / 1080.0f));
    EXPECT_EQ(create["y"].AsString(), MobileInputField::FormatNumber(510.0f / 1080.0f));
    EXPECT_EQ(create["character_limit"].AsInt(), 200);
    EXPECT_TRUE(create["multiline"].AsBool());
    EXPECT_TRUE(create["with_done_button"].AsBool());
    EXPECT_FALSE(create["with_clear_button"].AsBool());
    EXPECT_EQ(create["content_type"].AsString(), "EmailAddress");
    EXPECT_EQ(create["return_key_type"].AsString(), "Send");
    EXPECT_EQ(create["keyboard_type"].AsString(), "Default");
    EXPECT_EQ(create["placeholder"].AsString(), "Say something");
    EXPECT_EQ(create["font"].AsString(), "default");
    EXPECT_EQ(create["back_color_a"].AsString(), "1");
    // The native edit takes over the display, so the engine's own input is switched off and its
    // placeholder hidden.
    EXPECT_FALSE(input->enabled());
    EXPECT_FALSE(input->placeholder()->activeSelf());
}

TEST_F(MobileInputFieldTest, RequestsBeforeReadyWaitForIt) {
    auto* field = MakeField("chat")->AddComponent<MobileInputField>();
    Frames();
    host->ClearCalls();
    // Three requests of different kinds are made so that their order after READY can be checked,
    // not just their arrival.
    field->SetText("hello");
    field->SetVisible(false);
    field->SetFocus(true);
    Frames();
    EXPECT_TRUE(Names(field->Id()).empty()) << "nothing goes out before READY";
    host->ClearCalls();
    Native(field->Id(), "READY");
    Frames();
    auto sent = Sent(field->Id());
    std::vector<std::string> names;
    // Rectangles are left out of the order check because they come from the field's own frame work
    // and not from a request. The text must still be the very first message, ahead of any
    // rectangle.
    for (const auto& m : sent)
        if (m["msg"].AsString() != "SET_RECT")
            names.push_back(m["msg"].AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"SET_TEXT", "SET_VISIBLE", "SET_FOCUS"}));
    EXPECT_EQ(sent[0]["text"].AsString(), "hello");
    EXPECT_EQ(field->Text(), "hello");
    EXPECT_FALSE(field->Visible());
}

TEST_F(MobileInputFieldTest, RectangleGoesOnlyWhenChangedOrAfterAVisibilityChange) {
    auto* object = MakeField("chat");
    auto* field = Ready(object);
    auto count = [&] {
        int n = 0;
        for (const auto& name : Names(field->Id()))
            n += name == "SET_RECT";
        return n;
    };
    int first = count();
    EXPECT_EQ(first, 1) << "one rectangle after READY";
    Frames(3);
    EXPECT_EQ(count(), first) << "an unmoved element sends nothing";
    // Hiding and showing within one frame ends in the state it began with, yet the rectangle is
    // sent again. The two changes share a single resend at the next frame.
    field->SetVisible(false);
    field->SetVisible(true);
    Frames(1);
    EXPECT_EQ(count(), first + 1) << "visibility changes force one resend";
    // Only the height changes, from 540 to 700, and that is enough for another rectangle.
    engine::SetWorldPosition(*object->TransformAs<engine::RectTransform>(), {960, 700, 0});
    Frames(1);
    EXPECT_EQ(count(), first + 2);
}

TEST_F(MobileInputFieldTest, ATouchOutsideTakesTheFocusEveryFrameUnlessManual) {
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        auto* field = Ready(MakeField(manual ? "manual" : "auto"));
        field->IsManualHideControl = manual;
        host->ClearCalls();
        auto* input = engine::Services::Get<engine::Input>();
        // The point 50, 50 lies well outside the element, and the pointer stays down for all three
        // frames. An automatic field therefore sends three unfocus messages, one per frame, and a
        // manual one sends none.
        input->QueuePointer(engine::PointerAction::Down, 0, {50, 50});
        Frames(3);
        int unfocus = 0, rects = 0;
        for (const auto& message : Sent(field->Id())) {
            if (message["msg"].AsString() == "SET_FOCUS" && !message["is_focus"].AsBool())
                ++unfocus;
            rects += message["msg"].AsString() == "SET_RECT";
        }
        EXPECT_EQ(unfocus, manual ? 0 : 3);
        EXPECT_EQ(rects, 0);
        // The touch is lifted and the field destroyed so that the second pass begins with no
        // pointer held and no earlier field reacting to it.
        input->QueuePointer(engine::PointerAction::Up, 0, {50, 50});
        Frames(1);
        engine::Destroy(field->gameObject());
        Frames(1);
    }
}

TEST_F(MobileInputFieldTest, NativeMessagesReachTheElementAFrameLater) {
    auto* object = MakeField("chat");
    auto* field = Ready(object);
    int returns = 0, bound = 0;
    std::vector<bool> focus;
    field->OnReturnPressed = [&] { ++returns; };
    field->OnReturnPressedEvent.AddListener([&] {
        EXPECT_EQ(returns, 1) << "the callback runs before the scene's event";
        ++bound;
    });
    field->OnFocusChanged = [&](bool value) { focus.push_back(value); };
    host->ClearCalls();

    Native(field->Id(), "TEXT_CHANGE", "hi");
    EXPECT_TRUE(changes.empty()) << "handled on a later frame";
    Frames();
    EXPECT_EQ(changes, std::vector<std::string>{"hi"});
    Native(field->Id(), "TEXT_CHANGE", "hi");
    Frames();
    EXPECT_EQ(changes.size(), 1u) << "an equal text raises nothing";

    // Ending the edit does three things: it stores the text, raises the element's end event and
    // sends an unfocus back to the native side. The calls were cleared above, so an unfocus found
    // here belongs to this exchange.
    Native(field->Id(), "TEXT_END_EDIT", "done");
    Frames();
    EXPECT_EQ(ends, std::vector<std::string>{"done"});
    EXPECT_EQ(field->Text(), "done");
    auto sent = Sent(field->Id());
    bool unfocused = false;
    for (const auto& m : sent)
        unfocused |= m["msg"].AsString() == "SET_FOCUS" && !m["is_focus"].AsBool();
    EXPECT_TRUE(unfocused);

    // Four messages wait together and are handled in the order sent, which the focus list of true
    // then false shows. The unknown one is passed over without disturbing the rest.
    Native(field->Id(), "ON_FOCUS");
    Native(field->Id(), "ON_UNFOCUS");
    Native(field->Id(), "RETURN_PRESSED");
    Native(field->Id(), "SOMETHING_ELSE");
    Frames();
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(bound, 1);
}

TEST_F(MobileInputFieldTest, IdsAreNeverReusedAndMessagesOfARemovedFieldAreIgnored) {
    auto* first = Ready(MakeField("first"));
    int firstId = first->Id();
    auto* second = Ready(MakeField("second"));
    EXPECT_EQ(second->Id(), firstId + 1);
    engine::Destroy(first->gameObject());
    Frames();
    // The removal is the last message a destroyed field sends, and its receiver is gone by then. A
    // late native message for that id finds nobody, and the second field, which feeds the same
    // list, does not take it either.
    EXPECT_EQ(Names(firstId).back(), "REMOVE_EDIT");
    EXPECT_EQ(MobileInput::GetReceiver(firstId), nullptr);
    Native(firstId, "TEXT_CHANGE", "ghost");
    Frames();
    EXPECT_TRUE(changes.empty());
    auto* third = Ready(MakeField("third"));
    // The freed id is not handed out again: with a first id of 5 the later fields get 6 and 7,
    // even though 5 is gone.
    EXPECT_EQ(third->Id(), firstId + 2);
}

TEST_F(MobileInputFieldTest, DeactivationHidesAndActivationShowsAgain) {
    auto* object = MakeField("chat");
    auto* field = Ready(object);
    host->ClearCalls();
    object->SetActive(false);
    // No frame runs between the switch and the check, so both messages go out during SetActive
    // itself, the focus message ahead of the hiding.
    EXPECT_EQ(Names(field->Id()), (std::vector<std::string>{"SET_FOCUS", "SET_VISIBLE"}));
    EXPECT_FALSE(field->Visible());
    host->ClearCalls();
    object->SetActive(true);
    ASSERT_FALSE(Names(field->Id()).empty());
    // Only the first message is fixed here; others may follow the showing.
    EXPECT_EQ(Names(field->Id())[0], "SET_VISIBLE");
    EXPECT_TRUE(field->Visible());
}

TEST_F(MobileInputFieldTest, KeysOfTheFrameAreForwarded) {
    auto* field = Ready(MakeField("chat"));
    host->ClearCalls();
    auto* input = engine::Services::Get<engine::Input>();
    // A line break in the typed text is forwarded as the key name "enter", while an ordinary
    // character goes as itself.
    input->QueueText("a\n");
    Frames(1);
    std::vector<std::string> keys;
    for (const auto& m : Sent(field->Id()))
        if (m["msg"].AsString() == "ANDROID_KEY_DOWN")
            keys.push_back(m["key"].AsString());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "enter"}));
    host->ClearCalls();
    input->QueueBackspace();
    input->QueueText("b");
    Frames(1);
    keys.clear();
    for (const auto& m : Sent(field->Id()))
        if (m["msg"].AsString() == "ANDROID_KEY_DOWN")
            keys.push_back(m["key"].AsString());
    EXPECT_EQ(keys, (std::vector<std::string>{"backspace"})) << "backspace alone that frame";
}

TEST_F(MobileInputFieldTest, InitCopiesNothingOnceThePreferenceIsSet) {
    Settings::Save(MobileInput::INIT_KEY, true);
    // The fixture's setup has already initialised the plug-ins, so earlier calls are cleared to
    // count this Init alone. The set preference does not hold back the native init call.
    host->ClearCalls();
    MobileInput::Init();
    EXPECT_EQ(host->Count("mobileinput", "init"), 1);
}

}  // namespace
