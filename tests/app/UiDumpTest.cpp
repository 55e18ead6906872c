/*
 * Checks the JSON tree that UiDump makes of the running scene's interface. The first test builds a
 * scene, steps the engine and walks the tree in memory from canvas to button to label; the second
 * goes through a file and parses it back; the last has no canvas at all. The expected names, order
 * and sizes come from BuildTestScene, so a change there must be matched here.
 */
#include "app/UiDump.h"

#include <gtest/gtest.h>

#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

class UiDumpTest : public EngineFixture {};

TEST_F(UiDumpTest, ListsCanvasesWithNamesPathsFlagsRectsAndTexts) {
    TestScene scene = BuildTestScene();
    // A canvas nested in another is part of its parent's tree, not a root of its own.
    engine::GameObject* inner = engine::CreateUIObject("Inner", scene.canvas);
    inner->AddComponent<engine::Canvas>();
    // The frame expected below is 1, so a further step before Build would break that check.
    engine->Step(0.1f);

    Json tree = UiDump::Build();
    EXPECT_EQ(tree["scene"].AsString(), "Untitled");
    EXPECT_EQ(tree["frame"].AsInt(), 1);
    EXPECT_EQ(tree["screen"]["width"].AsInt(), 1920);
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(tree["canvases"].Size(), 1u);

    Json canvas = tree["canvases"][0];
    EXPECT_EQ(canvas["name"].AsString(), "Canvas");
    EXPECT_EQ(canvas["path"].AsString(), "Canvas");
    ASSERT_EQ(canvas["children"].Size(), 3u);

    Json button = canvas["children"][0];
    EXPECT_EQ(button["path"].AsString(), "Canvas/Button");
    EXPECT_TRUE(button["active"].AsBool());
    // An object without text of its own has no "text" key at all; the caption belongs to the Label
    // child.
    EXPECT_FALSE(button.Has("text"));
    // 400x200 at the centre of 1920x1080, y from the top.
    EXPECT_FLOAT_EQ(button["rect"]["x"].AsFloat(), 760);
    // Centred means half the space left over: (1920 - 400) / 2 = 760 across and (1080 - 200) / 2 =
    // 440 down.
    EXPECT_FLOAT_EQ(button["rect"]["y"].AsFloat(), 440);
    EXPECT_FLOAT_EQ(button["rect"]["width"].AsFloat(), 400);
    EXPECT_FLOAT_EQ(button["rect"]["height"].AsFloat(), 200);

    Json label = button["children"][0];
    EXPECT_EQ(label["path"].AsString(), "Canvas/Button/Label");
    EXPECT_EQ(label["text"].AsString(), "Press me");
    // A leaf still carries a "children" array, so a reader can loop over it without testing for
    // the key.
    EXPECT_TRUE(label["children"].IsArray());

    Json hidden = canvas["children"][1];
    EXPECT_EQ(hidden["name"].AsString(), "Hidden");
    EXPECT_FALSE(hidden["active"].AsBool());
    EXPECT_FALSE(hidden["activeSelf"].AsBool());

    // Inactive parents make their children inactive in the hierarchy, not in themselves.
    engine::GameObject* child = engine::CreateUIObject("Child", scene.canvas->Find("Hidden"));
    ASSERT_NE(child, nullptr);
    // The first tree was built before Child was added, so the subtree is dumped anew, starting at
    // Hidden itself.
    Json again = UiDump::Node(*scene.canvas->Find("Hidden"));
    EXPECT_FALSE(again["children"][0]["active"].AsBool());
    EXPECT_TRUE(again["children"][0]["activeSelf"].AsBool());
}

TEST_F(UiDumpTest, WritesTheTreeAsOneJsonText) {
    BuildTestScene();
    std::string file = dir / "dump.json";
    UiDump::Write(file);
    Json parsed = Json::Parse(ReadText(file));
    EXPECT_EQ(parsed["canvases"][0]["name"].AsString(), "Canvas");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    // A missing folder is reported by an exception, not created or passed over in silence.
    EXPECT_THROW(UiDump::Write(dir / "missing/dump.json"), std::runtime_error);
}

TEST_F(UiDumpTest, NoCanvasGivesAnEmptyList) {
    engine::GameObject::Create("Plain");
    EXPECT_EQ(UiDump::Build()["canvases"].Size(), 0u);
}

}  // namespace
}  // namespace apptest
