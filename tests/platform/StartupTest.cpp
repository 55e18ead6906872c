// The platform calls of the client's start-up, run headless against the auto-answering host.
#include "platform/Plugins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Device.h"
#include "engine/Storage.h"
#include "platform/GoogleSignIn.h"
#include "platform/Hardware.h"
#include "platform/Images.h"
#include "platform/MobileInput.h"
#include "platform/Push.h"
#include "tests/platform/PluginFixture.h"

namespace {

// Every test sets the host's answers and the config's folders first, calls Start() and then checks
// the calls the host recorded. The host, the plugins and the report list come from the base
// fixture.
class StartupTest : public PluginFixture {
protected:
    // The client's one-time start-up order.
    void Start() {
        // The config is handed over before Init, and the plug-in list is taken from that same
        // object.
        plugins->SetConfig(config);
        plugins->Init(config->PluginsList());
        MobileInput::Init();
        Images::Init();
        Hardware::Init();
        GoogleSignIn::Init();
        Hardware::SaveDeviceSettings("language", "en");
    }
    // Shared with the plugins, so a test that wants other folders sets them on this object before
    // it calls Start().
    std::shared_ptr<Config> config = std::make_shared<Config>();
};

TEST_F(StartupTest, AWholeStartUpRunsHeadless) {
    host->AutoAnswer();
    Start();
    std::vector<std::string> order;
    for (const auto& call : host->Calls())
        order.push_back(call.plugin + "." + call.method);
    // The whole list is compared, so an extra, missing or swapped native call fails the test.
    // Neither SetConfig nor plugins->Init shows up in it.
    EXPECT_EQ(order,
              (std::vector<std::string>{"mobileinput.init", "images.init", "hardware.init",
                                        "googlesignin.init", "hardware.saveDeviceSettings"}));
    EXPECT_EQ(host->Last("images", "init")->args, (native::NativeArgs{std::string("ruveve")}));

    // Empty means no answer yet, which keeps a callback that never ran apart from one that brought
    // false.
    std::optional<bool> online;
    std::vector<std::optional<std::string>> tokens;
    Hardware::CheckInternetConnection([&](bool status) { online = status; });
    Push::Instance().OnToken.Add([&](std::optional<std::string> t) { tokens.push_back(t); });
    Push::GetCurrentToken();
    // Both answers have to reach their callbacks by the end of this single frame.
    Engine().Step(1.0f / 60);
    EXPECT_EQ(online, true);
    // Collecting into a vector also catches a token delivered twice.
    EXPECT_EQ(tokens, (std::vector<std::optional<std::string>>{"fake-push-token"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StartupTest, OfflineAtStartIsAnsweredAsOffline) {
    FakeNativeHost::AutoAnswers answers;
    answers.online = false;
    host->AutoAnswer(answers);
    Start();
    // Starts empty, so a missing answer cannot pass for offline.
    std::optional<bool> online;
    Hardware::CheckInternetConnection([&](bool status) { online = status; });
    Engine().Step(1.0f / 60);
    EXPECT_EQ(online, false);
}

TEST_F(StartupTest, TheTextFieldFontsAreCopiedOnceEver) {
    auto root = std::filesystem::path(Engine().device().persistentDataPath);
    auto package = root / "package";
    std::filesystem::create_directories(package / "StreamingAssets");
    std::ofstream(package / "StreamingAssets" / "Field.ttf") << "font";
    // A second file type in the source folder shows that the copy picks out fonts and does not
    // take the whole folder.
    std::ofstream(package / "StreamingAssets" / "notes.txt") << "not a font";
    config->SetDataFolder(package.string());
    config->SetAssetsFolder((root / "assets").string());
    Start();
    EXPECT_TRUE(std::filesystem::exists(root / "assets" / "Field.ttf"));
    EXPECT_FALSE(std::filesystem::exists(root / "assets" / "notes.txt"));
    EXPECT_EQ(Engine().preferences().GetInt("mobileinput_init"), 1);

    // With the copy deleted, a second Init must not bring it back: the decision does not rest on
    // whether the font is there. The native init call is still made, once in Start() and once
    // here, hence the count of 2.
    std::filesystem::remove(root / "assets" / "Field.ttf");
    MobileInput::Init();
    EXPECT_FALSE(std::filesystem::exists(root / "assets" / "Field.ttf"));
    EXPECT_EQ(host->Count("mobileinput", "init"), 2);
}

}  // namespace
