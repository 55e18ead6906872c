/*
 * Drives the desktop host's text fields through the plug-in's own call path and checks both
 * directions. JSON messages go in through CallStatic with a field id, and the host's replies
 * collect in a shared message queue that Messages() drains and flattens to short lines. Frame()
 * steps the engine once, which is how queued keys, focus changes and removals take effect. The
 * tests cover placement, editing events, visibility, removal and bad arguments.
 */
#include "native/DesktopHostTextFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "native/DesktopHost.h"
#include "native/NativeBridge.h"
#include "tests/support/TempFolder.h"

namespace native {
namespace {

const std::string CLASS = "com.quorvane.mobileinput.Plugin";

// The desktop host on an engine, its replies taken from its outbox.
class DesktopTextFieldsTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the folder exists for the engine and
    // the queue exists for the host.
    DesktopTextFieldsTest() {
        engine::EngineOptions options;
        options.dataDir = _folder / "data";
        options.cacheDir = _folder / "cache";
        _engine = std::make_unique<engine::Engine>(options);
        host.SetOutbox(queue);
    }
    // The engine goes first, while the host, the queue and the folder it works with are still
    // alive.
    ~DesktopTextFieldsTest() override { _engine.reset(); }

    // The id travels as a 32-bit integer and the message as JSON text. The last test passes a
    // string as the id and gets NativeCallError, so the cast matters.
    void Execute(int id, nlohmann::json message) {
        host.CallStatic(CLASS, "execute", {static_cast<std::int32_t>(id), message.dump()});
    }
    void Create(int id) {
        Execute(id, {{"msg", "CREATE_EDIT"},
                     {"x", "0.25"},
                     {"y", "0.5"},
                     {"width", "0.5"},
                     {"height", "0.1"},
                     {"character_limit", 0},
                     {"multiline", false},
                     {"placeholder", "Say"}});
    }
    // The messages a field sent back, as "id msg [text]".
    std::vector<std::string> Messages() {
        // TakeAll empties the queue, so a result holds just what arrived since the previous call.
        // Tests also call this to throw away the READY reply.
        std::vector<std::string> out;
        for (auto& m : queue->TakeAll()) {
            auto reply = nlohmann::json::parse(m.text);
            EXPECT_EQ(reply["name"], "mobileinput");
            // The reply is JSON inside JSON: "data" is a string that has to be parsed a second
            // time.
            auto data = nlohmann::json::parse(reply["data"].get<std::string>());
            std::string line =
                std::to_string(data["id"].get<int>()) + " " + data["msg"].get<std::string>();
            if (data.contains("text"))
                line += " " + data["text"].get<std::string>();
            out.push_back(line);
        }
        return out;
    }
    void Frame() { _engine->Step(0.02f); }

    DesktopHost host;
    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();

private:
    TempFolder _folder{"textfields"};
    std::unique_ptr<engine::Engine> _engine;
};

// Messages measure y downwards from the top, while anchors measure upwards from the bottom. With y
// 0.5 and height 0.1 the top anchor is 1 - 0.5 = 0.5 and the bottom one 0.5 - 0.1 = 0.4. SET_RECT
// with y 0 and height 0.2 gives 1.0 and 0.8.
TEST_F(DesktopTextFieldsTest, AFieldIsMadeOverItsRectangleAndAnswersReady) {
    Create(3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"3 READY"});
    auto* input = host.TextFields().Field(3);
    ASSERT_NE(input, nullptr);
    auto* rect = input->gameObject()->TransformAs<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect->anchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(rect->anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.4f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.5f);
    Execute(3, {{"msg", "SET_RECT"}, {"x", "0"}, {"y", "0"}, {"width", "1"}, {"height", "0.2"}});
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.8f);
}

TEST_F(DesktopTextFieldsTest, TypingFocusAndEndEditGoBackAsThePhonesMessages) {
    Create(1);
    Messages();
    Execute(1, {{"msg", "SET_TEXT"}, {"text", "ab"}});
    EXPECT_TRUE(Messages().empty()) << "a text set by the plug-in is not reported back";
    Execute(1, {{"msg", "SET_FOCUS"}, {"is_focus", true}});
    // Focus needs a frame to settle before the key is queued, or the field would not be the one
    // that receives it.
    Frame();
    auto* keys = engine::Services::Get<engine::Input>();
    keys->QueueText("c");
    Frame();
    keys->QueueReturn();
    Frame();
    Frame();
    // The typed "c" lands behind the "ab" set earlier, and return ends the edit before the focus
    // is reported lost.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"1 ON_FOCUS", "1 TEXT_CHANGE abc",
                                                    "1 TEXT_END_EDIT abc", "1 ON_UNFOCUS"}));
}

TEST_F(DesktopTextFieldsTest, VisibilityRemovalAndUnknownIds) {
    Create(2);
    Messages();
    auto* object = host.TextFields().Field(2)->gameObject();
    Execute(2, {{"msg", "SET_VISIBLE"}, {"is_visible", false}});
    EXPECT_FALSE(object->activeSelf());
    Execute(2, {{"msg", "SET_VISIBLE"}, {"is_visible", true}});
    EXPECT_TRUE(object->activeSelf());
    // No field has id 9, so the message is ignored without an exception or a reply.
    Execute(9, {{"msg", "SET_TEXT"}, {"text", "x"}});
    Execute(2, {{"msg", "REMOVE_EDIT"}});
    // The object pointer taken above must not be used after this frame, since the field has been
    // removed.
    Frame();
    EXPECT_EQ(host.TextFields().Field(2), nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_THROW(host.CallStatic(CLASS, "execute", {std::string("x"), std::string("{}")}),
                 NativeCallError);
}

}  // namespace
}  // namespace native
