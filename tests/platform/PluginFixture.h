/*
 * Builds a complete engine over a temporary folder and replaces its outer edges with recorders.
 * Native calls go to the fake host, while analytics, error boxes and dialogs are appended to lists
 * the tests read. A test first creates the plug-ins it needs, then either pushes a reply text
 * directly into the router or lets the host's replies pass through the bridge.
 */
#pragma once
// A bridge on a fresh engine, with the scripted native host and recording hooks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/AnalyticsSink.h"
#include "foundation/Config.h"
#include "foundation/Stats.h"
#include "native/NativeBridge.h"
#include "platform/Plugins.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/TempFolder.h"

class PluginFixture : public ::testing::Test {
protected:
    // The error text joins the type and the message, as in "type: message".
    struct Report {
        std::string description;
        std::string error;
    };
    struct Dialog {
        std::string title, content, buttons;
        // Kept so that a test can answer the dialog itself by calling it with a button index.
        std::function<void(int)> callback;
    };
    struct ErrorDialog {
        std::string text;
        std::function<void()> onClose;
    };

    // Records what reaches analytics.
    class Sink : public AnalyticsSink {
    public:
        explicit Sink(PluginFixture& owner) : _owner(owner) {}
        void Event(const std::string& name, const Json& parameters) override {
            // Flattens an event to category/name, plus the parameter when there is one, as in
            // "Plugins/Plugins inited/2".
            std::string text = parameters["Category"].AsString() + "/" + name;
            if (parameters.Has("Param"))
                text += "/" + parameters["Param"].AsString();
            _owner.events.push_back(text);
        }
        void Error(const std::string& description, const std::string& type,
                   const std::string& message) override {
            _owner.reports.push_back({description, type + ": " + message});
        }
        void Revenue(const AnalyticsRevenue&) override {}
        void SetUserId(const std::string&) override {}
        void PauseSession() override {}
        void ResumeSession() override {}

    private:
        PluginFixture& _owner;
    };

    PluginFixture() {
        engine::EngineOptions options;
        options.dataDir = _folder / "data";
        options.cacheDir = _folder / "cache";
        _engine = std::make_unique<engine::Engine>(options);
        bridge = engine::Services::Get<native::NativeBridge>();
        bridge->SetHost(host);
        plugins = engine::Services::Get<Plugins>();
        engine::Services::Get<Stats>()->SetSink(std::make_unique<Sink>(*this));
        auto& hooks = plugins->Hooks();
        // The key stays visible and the placeholder unfilled, so a test can see which text was
        // asked for and whether anything was put into it.
        hooks.localize = [](const std::string& key) { return "<" + key + ">{0}"; };
        hooks.error = [this](const std::string& text, std::function<void()> onClose) {
            errors.push_back({text, std::move(onClose)});
        };
        hooks.dialog = [this](const std::string& title, const std::string& content,
                              const std::string& buttons, std::function<void(int)> callback) {
            dialogs.push_back({title, content, buttons, std::move(callback)});
        };
    }
    // The engine goes while the lists and the folder of this class still exist. Members of a
    // derived fixture are already destroyed here, so nothing run during the engine's shutdown may
    // touch them.
    ~PluginFixture() override { _engine.reset(); }

    void InitAll() { plugins->Init(Config().PluginsList()); }
    // Hands the host's waiting replies to the bridge, as a frame does.
    void Deliver() { bridge->Deliver(); }
    // Skips the host and the bridge, so the reply is handled before this returns.
    void Receive(const std::string& text) { plugins->OnDataReceive(text); }
    void ReturnToForeground() {
        _engine->SetPause(true);
        _engine->SetPause(false);
    }
    engine::Engine& Engine() { return *_engine; }

    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    native::NativeBridge* bridge = nullptr;
    Plugins* plugins = nullptr;
    std::vector<Report> reports;
    std::vector<std::string> events;
    std::vector<ErrorDialog> errors;
    std::vector<Dialog> dialogs;

private:
    // A fresh folder: a name made from the process id can meet a folder left behind by an
    // earlier process with the same id, and its stored preferences.
    TempFolder _folder{"plugins"};
    // Declared after the folder, so the engine is destroyed before the folder it keeps its data
    // in.
    std::unique_ptr<engine::Engine> _engine;
};
