#pragma once
// A connection named "user" on an engine object, with a test host (manual clock), a scripted
// server on loopback and a record of the state changes delivered on the main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "net/Connection.h"
#include "net/ConnectionLink.h"
#include "tests/net/TestHost.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TestCertificates.h"

class ConnectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.dataDir = _folder.Path() + "/data";
        options.cacheDir = _folder.Path() + "/cache";
        options.resourcesDir = _folder.Path() + "/resources";
        _engine = std::make_unique<engine::Engine>(options);
        _host.ChangeTransport([&](TransportSettings& transport) {
            transport.CertificateFolder = _engine->device().persistentDataPath;
        });
        _connection = MakeConnection("user");
        _connection->AddStateChanged([this](ConnectionState state) { _states.push_back(state); });
    }

    void TearDown() override { _engine.reset(); }

    Connection* MakeConnection(const std::string& name) {
        auto* object = engine::GameObject::Create("Connection " + name);
        auto* connection = object->AddComponent<Connection>();
        connection->Init(name, _host);
        return connection;
    }

    // Steps frames (and the executor, unless told not to) until `condition` holds, for up to
    // 10 s of real time; always steps at least once.
    bool Pump(const std::function<bool()>& condition, bool runExec = true) {
        auto step = [&] {
            _engine->Step(1.0f / 60);
            if (runExec)
                _host.RunExec();
        };
        step();
        return testsupport::StepUntil(step, condition);
    }

    // Waits until the link's strand has run everything posted to it so far (timer ticks
    // included), so what the link decided is visible in State() and IsConnected().
    void Settle(Connection* connection = nullptr) {
        auto link = (connection ? connection : _connection)->Link();
        auto done = std::make_shared<std::promise<void>>();
        auto ran = done->get_future();
        link->Post([done] { done->set_value(); });
        ASSERT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }

    // Moves the manual clock (the timers fire) and lets the link handle the ticks.
    void Advance(int milliseconds) {
        _host.Advance(milliseconds);
        Settle();
    }

    // Connects to `server` and waits for the success callback and for the server to have
    // accepted this connection (the client's connect can complete before the server's accept
    // runs, and an earlier session may still be open).
    void ConnectTo(LineServer& server, bool tls = false) {
        _connected = 0;
        int accepted = server.Accepted();
        _connection->Connect(
            server.Host(), server.Port(), [this] { ++_connected; },
            [this](ConnectionState state) { _failures.push_back(state); }, tls);
        ASSERT_TRUE(Pump([&] { return _connected == 1; }));
        ASSERT_TRUE(server.WaitForAccepted(accepted + 1));
        ASSERT_TRUE(server.WaitForSessions(1));
    }

    bool PumpState(ConnectionState state) {
        return Pump([&] { return _connection->State() == state; });
    }

    TempFolder _folder;
    TestHost _host;
    std::unique_ptr<engine::Engine> _engine;  // destroyed first: the connection closes
    Connection* _connection = nullptr;
    std::vector<ConnectionState> _states;
    std::vector<ConnectionState> _failures;
    int _connected = 0;
};
