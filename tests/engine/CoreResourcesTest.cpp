/*
 * Checks how resources are found by path, how templates are registered and instantiated, and how
 * the cache keeps and drops entries. Write puts real files under the resources folder that the
 * fixture's options name, and res() reads them back through the running engine. Templates and
 * cached values need no files, as the tests supply builders and loader functions.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CoreFixture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ResourcesTest : public EngineTest {
protected:
    void Write(const std::string& relative, const std::string& text) {
        auto file = dir / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the bytes unchanged on every platform, and the temporary stream closes
        // at the end of the statement, so the file is complete before a test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    Resources& res() { return eng().resources(); }
};

TEST_F(ResourcesTest, TextByExactPathOrKnownExtensions) {
    Write("Default.json", "{\"servers\":[]}");
    Write("Localization.csv", "key,en");
    Write("Sounds/Ui.txt", "click");
    // The explicit length is needed because the literal starts with a zero byte, which would
    // otherwise end the string at once.
    Write("Atlas.bytes", std::string("\x00\x01\xff", 3));
    Write("Default.txt", "shadowed");
    EXPECT_EQ(res().root(), (dir / "resources").string());
    EXPECT_EQ(res().LoadText("Default"), "{\"servers\":[]}");  // .json before .txt
    EXPECT_EQ(res().LoadText("Default.txt"), "shadowed");
    EXPECT_EQ(res().LoadText("Localization"), "key,en");
    EXPECT_EQ(res().LoadText("Sounds/Ui"), "click");
    EXPECT_EQ(res().LoadBytes("Atlas"), (std::vector<std::uint8_t>{0, 1, 255}));
    EXPECT_EQ(res().LoadText("Missing"), std::nullopt);
    EXPECT_EQ(res().LoadText("Sounds"), std::nullopt);  // a folder is not a text
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRejected) {
    Write("inside.txt", "ok");
    // This file really exists one level above the root, so a lookup that followed "../outside.txt"
    // would find text instead of throwing. "a/../../outside" climbs to the same folder: one step
    // up cancels "a", the second leaves the root.
    std::ofstream(dir / "outside.txt") << "secret";
    for (const char* bad : {"../outside.txt", "../outside", "a/../../outside", "/etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(res().LoadText(bad), std::invalid_argument);
        EXPECT_THROW(res().LoadBytes(bad), std::invalid_argument);
    }
    EXPECT_EQ(res().LoadText("./inside.txt"), "ok");
}

TEST_F(ResourcesTest, TemplatesByExactPath) {
    res().RegisterTemplate("Prefabs/Popup",
                           [](GameObject& root) { GameObject::Create("Body", &root); });
    // Lookup is case-sensitive, and an unknown template gives null rather than an exception.
    EXPECT_EQ(res().LoadTemplate("Prefabs/popup"), nullptr);
    auto prefab = res().LoadTemplate("Prefabs/Popup");
    ASSERT_NE(prefab, nullptr);
    GameObject* a = Instantiate(prefab);
    GameObject* b = Instantiate(prefab);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Popup");
    EXPECT_NE(a->Find("Body"), nullptr);
    EXPECT_EQ(Instantiate(std::shared_ptr<const Prefab>{}), nullptr);
    res().UnregisterTemplate("Prefabs/Popup");
    EXPECT_EQ(res().LoadTemplate("Prefabs/Popup"), nullptr);
    EXPECT_THROW(res().RegisterTemplate("", [](GameObject&) {}), std::invalid_argument);
}

TEST_F(ResourcesTest, CacheLoadsOnceAndReleasesByPath) {
    int loads = 0;
    // The value is the number of the load that made it: 1 from the first load, 2 after the release
    // forces another.
    auto load = [&] { return std::make_shared<int>(++loads); };
    auto first = res().Cached<int>("Atlases/Main", load);
    auto again = res().Cached<int>("Atlases/Main", load);
    EXPECT_EQ(first, again);
    EXPECT_EQ(loads, 1);
    // A path is bound to the type it was cached with; asking for another type throws instead of
    // returning a wrongly typed pointer.
    EXPECT_THROW(
        res().Cached<std::string>("Atlases/Main", [] { return std::make_shared<std::string>(); }),
        std::logic_error);
    // Release drops the entry even though first and again still hold the old value.
    res().Release("Atlases/Main");
    EXPECT_FALSE(res().IsCached("Atlases/Main"));
    EXPECT_EQ(*res().Cached<int>("Atlases/Main", load), 2);
    // A failed load is not remembered.
    EXPECT_EQ(res().Cached<int>("Broken", [] { return std::shared_ptr<int>(); }), nullptr);
    EXPECT_FALSE(res().IsCached("Broken"));
}

}  // namespace
