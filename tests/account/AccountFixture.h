/*
 * Replaces the frontend with a port that stores each request as plain data, so a test can inspect
 * what the account code asked for and decide when, or whether, its callback runs. The fixture
 * installs that port and the recording analytics whenever an engine starts and keeps raw pointers
 * to them for the test body. Tests then drive the engine frame by frame until a condition holds.
 */
#pragma once
// Shared fixture of the connector and user-data tests: an Engine on a fresh temporary folder
// with a manual clock, the client configuration behind Utils::ClientConfig, recorded analytics,
// and a recording frontend (dialogs, custom popups, notices, sounds, screens) whose callbacks
// the test runs by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Utils.h"
#include "tests/foundation/FoundationFixture.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/Patience.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"

namespace accounttest {

// Nothing here answers by itself: a callback is moved into its record and stays there until the
// test calls it, so code waiting for a dialog stays waiting.
class RecordingFrontend : public FrontendPort {
public:
    struct Custom {
        std::string path;
        Json data;
        std::function<void(Json)> callback;
    };
    struct Dialog {
        std::string title, content, buttons;
        std::function<void(int)> callback;
    };
    // Errors, infos and successes share one list, which keeps their order relative to each other;
    // kind tells them apart.
    struct Message {
        std::string kind;  // "error", "info", "success"
        std::string content;
        std::function<void()> callback;
    };

    void PopupError(const std::string& content, std::function<void()> callback) override {
        messages.push_back({"error", content, std::move(callback)});
    }
    void PopupDialog(const std::string& title, const std::string& content,
                     const std::string& buttons, std::function<void(int)> callback) override {
        dialogs.push_back({title, content, buttons, std::move(callback)});
    }
    void PopupCustom(const std::string& path, Json data,
                     std::function<void(Json)> callback) override {
        customs.push_back({path, std::move(data), std::move(callback)});
    }
    void NoticeInfo(const std::string& content, std::function<void()> callback) override {
        messages.push_back({"info", content, std::move(callback)});
    }
    void NoticeSuccess(const std::string& content, std::function<void()> callback) override {
        messages.push_back({"success", content, std::move(callback)});
    }
    // The scene and screen reported are the fields below, which a test may set. A call to Screen
    // is recorded but doesn't change the current screen.
    std::string CurrentScene() override { return scene; }
    std::string CurrentScreen() override { return screen; }
    void Screen(const std::string& name, Json data) override {
        screens.push_back({name, std::move(data)});
    }
    void PlaySound(const std::string& name) override { sounds.push_back(name); }
    void Connect() override { ++connects; }
    void AdMobInit() override { ++admob; }
    void VendraAdsInit() override { ++vendra; }

    // Returns copies in the order the messages came. A callback can be run from a copy, but
    // changing the copy leaves the recorded message as it was.
    std::vector<Message> Of(const std::string& kind) const {
        std::vector<Message> out;
        for (auto& m : messages)
            if (m.kind == kind)
                out.push_back(m);
        return out;
    }

    std::vector<Custom> customs;
    std::vector<Dialog> dialogs;
    std::vector<Message> messages;
    std::vector<std::pair<std::string, Json>> screens;
    std::vector<std::string> sounds;
    std::string scene = "Menu";
    std::string screen = "Main";
    int connects = 0;
    int admob = 0;
    int vendra = 0;
};

class AccountTest : public foundationtest::EngineTest {
protected:
    void OnEngineStarted() override {
        auto* client = engine::Services::Get<Client>();
        // The replacement comes before the address is taken below, so config points at the
        // configuration the client really uses.
        if (customConfig)
            client->ReplaceConfig(customConfig);
        config = &client->Config();
        analytics = RecordingAnalytics::Install();
        auto port = std::make_unique<RecordingFrontend>();
        // The raw pointer has to be taken before the move, which hands the port to the Frontend
        // service. The test only borrows it, so it mustn't be used after that service drops the
        // port.
        frontend = port.get();
        engine::Services::Get<Frontend>()->SetPort(std::move(port));
    }
    // Steps frames until the condition holds or PATIENCE of real time passes.
    bool StepUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = testsupport::PATIENCE) {
        // Each frame moves the engine on by 0.01, so a hundred frames make 1, while the limit
        // counts real time. Work on other threads thus gets real time to finish.
        return testsupport::StepUntil([this] { engine_->Step(0.01f); }, condition, limit);
    }
    // The name may hold subfolders, which are created on the way: "a/b.json" makes the folder "a"
    // first. An existing file is replaced, and binary mode writes the text byte for byte, without
    // newline conversion.
    void WriteResource(const std::string& name, const std::string& text) {
        auto path = dir / "resources" / name;
        std::filesystem::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Only builds the path; the folder isn't created here.
    std::filesystem::path CacheDir() const { return dir / "cache"; }

    Config* config = nullptr;              // the client service's, new with every engine
    std::shared_ptr<Config> customConfig;  // installed into every engine when set
    // Both pointers are set anew at each engine start, so a copy kept from before a restart no
    // longer refers to the current recorder.
    RecordingAnalytics* analytics = nullptr;
    RecordingFrontend* frontend = nullptr;
};

}  // namespace accounttest
