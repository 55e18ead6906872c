#pragma once
// Fixture of the render tests that draw the menu scene of an SDL engine signed in on the local
// lobby: account 1001 known to the lobby, the client connected on the lobby's config, the menu
// loaded, and helpers that find list rows and tell what a graphic draws on the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Label.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "tests/account/AccountFixture.h"
#include "tests/sdl/LabelPixels.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/RenderFixture.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Scroller.h"
#include "ui/UiTimers.h"

namespace sdltest {

class MenuSceneTest : public RenderTest {
protected:
    static constexpr int WIDTH = 1920, HEIGHT = 1080;
    static constexpr long long ACCOUNT = 1001;

    void SetUp() override {
        RenderTest::SetUp();
        // A local lobby that knows one account, as an earlier run would have left it.
        std::filesystem::path accounts = dir / "accounts.json";
        std::ofstream(accounts) << R"({"accounts":[{"id":1001,"pwd":"cookie-1001",)"
                                << R"("provider":"GOOGLE","token_sha256":"0","n":"Tester"}]})";
        LocalLobby::Options options;
        options.AccountsFile = accounts.string();
        lobby = std::make_unique<LocalLobby>(options);

        InstallNative();
        engine::Services::Get<Frontend>()->SetPort(
            std::make_unique<accounttest::RecordingFrontend>());
        RegisterMenuScene(engine_->scenes());

        auto* client = engine::Services::Get<Client>();
        // The atlases the client's start loads: default avatars, badges, frames.
        for (const std::string& atlas :
             {client->Config().RuntimeAtlas(), client->Config().AssetsAtlas()})
            engine::Services::Get<Caches>()->LoadAtlas(atlas, "Atlases");
        client->Config().SetGameConfig(lobby->StaticUrl() + "/config.json");
        client->Config().SetStaticUrl(lobby->StaticUrl());
        BeforeSignIn(*client);
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", ACCOUNT}, {"pwd", "cookie-1001"}}));
        Settings::Save(Client::LAST_SERVER_KEY, lobby->ConfigJson());
        client->Connect();
        ASSERT_TRUE(StepUntil([&] { return client->IsAuthorized(); }));
        engine_->scenes().LoadSceneAsync("Menu");
        ASSERT_TRUE(StepUntil([&] { return engine_->scenes().ActiveSceneName() == "Menu"; }));
        StepSeconds(0.5f);
    }
    void TearDown() override {
        SdlTest::TearDown();
        lobby.reset();
    }

    // The native side the suite needs, set up before the sign-in; none by default.
    virtual void InstallNative() {}
    // What the suite stores before the client signs in.
    virtual void BeforeSignIn(Client&) {}

    bool StepUntil(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { engine_->Step(1.0f / 30); }, condition);
    }
    void Open(const std::string& screen) {
        engine::Services::Get<Navigator>()->Screen(screen, Json(), ScreenTransition::DEFAULT, true);
        StepSeconds(0.4f);
    }
    // The list of the screen with this name.
    static Scroller* ListOf(const std::string& screen) {
        for (auto* scroller : engine::FindObjectsOfType<Scroller>(true))
            for (auto* o = scroller->gameObject(); o; o = o->parent())
                if (o->name() == screen)
                    return scroller;
        return nullptr;
    }
    // The rows wholly inside the list's viewport, top to bottom.
    static std::vector<engine::GameObject*> VisibleRows(Scroller* list) {
        PixelBox viewport = ScreenBox(testsupport::FindInTree(list->gameObject(), "Viewport"));
        std::vector<engine::GameObject*> rows;
        for (auto* view : list->GetAllViews())
            if (view && view->activeSelf() && viewport.Contains(ScreenBox(view)))
                rows.push_back(view);
        std::sort(rows.begin(), rows.end(),
                  [](auto* a, auto* b) { return ScreenBox(a).y0 < ScreenBox(b).y0; });
        return rows;
    }

    // The screen drawn without the graphic. Only the drawing goes, so a layout around it stays
    // as it is.
    std::shared_ptr<engine::Texture> RenderWithout(engine::Graphic& graphic) {
        graphic.SetEnabled(false);
        auto without = Render();
        graphic.SetEnabled(true);
        return without;
    }
    // What changes when the graphic is not drawn: how many pixels inside box and outside it.
    std::pair<int, int> Footprint(const engine::Texture& picture, engine::Graphic* graphic,
                                  const PixelBox& box) {
        auto without = RenderWithout(*graphic);
        int inside = 0, outside = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (!Near(At(picture, x, y), At(*without, x, y), 8))
                    ++(box.Contains(x, y) ? inside : outside);
        return {inside, outside};
    }
    // The label draws its text inside its own rectangle, which lies inside the backdrop.
    void ExpectTextInside(const engine::Texture& picture, engine::GameObject* object,
                          const PixelBox& backdrop, int minPixels = 100) {
        // Bold glyphs may reach a pixel past the box at a right or left alignment.
        ExpectLabelDrawsInside(picture, object, backdrop, minPixels, 2,
                               [this](engine::Label& label) { return RenderWithout(label); });
    }

    std::unique_ptr<LocalLobby> lobby;
};

}  // namespace sdltest
