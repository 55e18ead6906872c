#pragma once
// How the SDL suite's tests run the client's services on the local lobby (tools/local-server)
// and sign in there over the real connector, as the client does: the hello, a registration by a
// provider token and the login.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/UserTools.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "native/NativeBridge.h"
#include "net/Connection.h"
#include "platform/Plugins.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tools/local-server/LocalLobby.h"

namespace sdltest {

// The client's config on the local lobby's web server, the runtime atlas, the host answering
// every native call under the plug-ins, and an ad offer just made, so that none pops up.
inline Config& UseLocalLobby(const LocalLobby& local, const std::shared_ptr<FakeNativeHost>& host) {
    Config& config = engine::Services::Get<Client>()->Config();
    config.SetStaticUrl(local.StaticUrl());
    config.SetAvatarsUrl(local.StaticUrl());
    engine::Services::Get<Caches>()->LoadAtlas("Runtime", "Atlases");
    host->AutoAnswer();
    engine::Services::Get<native::NativeBridge>()->SetHost(host);
    engine::Services::Get<Plugins>()->Init(config.PluginsList());
    Settings::Save(UserTools::AD_TIME_KEY,
                   static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow())));
    return config;
}

// One request on the connection and its reply (null when none came), stepping frames meanwhile.
// The reply is held by the callback, which a late answer may still reach.
inline Json AskLobby(Connection& connection, const std::string& code, Json params,
                     const std::function<void()>& step) {
    auto reply = std::make_shared<Json>();
    connection.SendRequest(
        code, std::move(params), [reply](Json result) { *reply = result; }, true);
    EXPECT_TRUE(testsupport::StepUntil(step, [&] { return static_cast<bool>(*reply); })) << code;
    return *reply;
}

// Connects to the lobby at 127.0.0.1:port, says hello and registers an account by the token
// into account ([id, cookie]), which beforeLogIn sees before the login with it.
inline void SignInAtLobby(Connection& connection, int port, const std::string& token,
                          const std::function<void()>& step, Json& account,
                          const std::function<void(const Json&)>& beforeLogIn = {}) {
    auto up = std::make_shared<bool>(false);
    connection.Connect(
        "127.0.0.1", port, [up] { *up = true; }, {}, false);
    ASSERT_TRUE(testsupport::StepUntil(step, [&] { return *up; }));
    AskLobby(connection, "ID2", Utils::GetHandshake(), step);
    account = AskLobby(connection, "RG", Json::Array({token}), step);
    ASSERT_TRUE(account[0].IsInt()) << account.ToString();
    if (beforeLogIn)
        beforeLogIn(account);
    AskLobby(connection, "A", Json::Array({account[0], account[1]}), step);
}

}  // namespace sdltest
