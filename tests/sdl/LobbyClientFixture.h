#pragma once
// Fixture of the render tests that run the real client headless against the local lobby: the
// lobby on its own accounts, the client on the lobby's config with the package fonts measuring
// its texts, signed in as account 1001, stepped frame by frame and drawn offscreen on the
// 1920x1080 screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "account/User.h"
#include "app/App.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "native/NativeBridge.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/KeepPicture.h"
#include "tests/sdl/NotBlank.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/Navigator.h"

namespace sdltest {

constexpr int WIDTH = 1920, HEIGHT = 1080;

// Unrounded screen rectangle, y from the top; Contains allows a pixel of slack.
struct Area {
    float x0, y0, x1, y1;
    bool Contains(const Area& b, float slack = 1) const {
        return b.x0 >= x0 - slack && b.y0 >= y0 - slack && b.x1 <= x1 + slack && b.y1 <= y1 + slack;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Area& b) {
    return os << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
}
inline Area ScreenArea(engine::GameObject* object) {
    engine::Rect r = object->TransformAs<engine::RectTransform>()->ScreenRect();
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// A label cut by the mask of a list it is scrolled partly out of, by design.
inline bool Clipped(engine::GameObject* object) {
    engine::GameObject* mask = object->parent();
    while (mask && !mask->GetComponent<engine::RectMask>())
        mask = mask->parent();
    return mask && !ScreenArea(mask).Contains(ScreenArea(object));
}

// Every shown, unclipped text fits its rectangle, on screen and inside the object it is written
// on, unless overflows says that object writes past itself by design.
inline void ExpectTextsFit(engine::GameObject* root,
                           const std::function<bool(engine::GameObject*)>& overflows = nullptr) {
    const Area screen{0, 0, WIDTH, HEIGHT};
    int texts = 0;
    for (auto* label : root->GetComponentsInChildren<engine::Label>(false)) {
        if (label->text().empty() || Clipped(label->gameObject()))
            continue;
        ++texts;
        SCOPED_TRACE(label->gameObject()->name() + " \"" + label->text() + "\"");
        Area rect = ScreenArea(label->gameObject());
        EXPECT_TRUE(screen.Contains(rect)) << rect;
        EXPECT_LE(label->preferredHeight(), rect.y1 - rect.y0 + 1) << rect;
        engine::GameObject* parent = label->gameObject()->parent();
        if (parent && !(overflows && overflows(parent))) {
            EXPECT_TRUE(ScreenArea(parent).Contains(rect)) << rect << " in " << ScreenArea(parent);
        }
    }
    EXPECT_GT(texts, 0);
}

class LobbyClientTest : public ::testing::Test {
protected:
    explicit LobbyClientTest(std::string_view folder) : dir(folder) {}

    void TearDown() override {
        client.reset();
        lobby.reset();
    }

    // The lobby on these accounts, and the client started on its config; with nativeHost the
    // fake host answers every native call, else the desktop's own native side stays.
    void Launch(const std::string& accounts, bool nativeHost = true) {
        LocalLobby::Options options;
        options.AccountsFile = dir / "accounts.json";
        apptest::WriteText(options.AccountsFile, accounts);
        lobby = std::make_unique<LocalLobby>(options);
        AppOptions app;
        app.Headless = true;
        app.DataDir = dir / "data";
        app.ConfigFile = dir / "config.json";
        apptest::WriteText(app.ConfigFile, lobby->ConfigJson());
        client = std::make_unique<App>(app, false);
        fonts = engine::InstallTextMeasurer(client->Engine());
        client->Start();
        if (nativeHost) {
            engine::Services::Get<native::NativeBridge>()->SetHost(host);
            host->AutoAnswer({});
        }
    }
    // Signs in with these user data; true once the main screen shows and ready holds.
    bool SignIn(Json user, const std::function<bool()>& ready) {
        engine::Services::Get<User>()->SetData(std::move(user));
        return StepUntil([&] {
            auto* navigator = engine::Services::Find<Navigator>();
            return navigator && navigator->CurrentScreen() == "Main" && ready();
        });
    }

    bool StepUntil(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { client->Step(App::FRAME_TIME); }, condition);
    }
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += App::FRAME_TIME)
            client->Step(App::FRAME_TIME);
    }
    std::shared_ptr<engine::Texture> Shot(const std::string& name) {
        auto picture = engine::OffscreenRenderer(client->Engine(), WIDTH, HEIGHT).Render();
        KeepPicture(*picture, name);
        return picture;
    }

    // The accounts file: account 1001, "Tester", then the more given.
    static std::string Accounts(std::string_view more = {}) {
        return R"({"accounts":[{"id":1001,"pwd":"cookie-1001","provider":"GOOGLE",)"
               R"("token_sha256":"x","n":"Tester"})" +
               std::string(more) + "]}";
    }

    TempFolder dir;
    std::unique_ptr<LocalLobby> lobby;
    std::unique_ptr<App> client;
    std::shared_ptr<engine::FontCache> fonts;
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
};

}  // namespace sdltest
