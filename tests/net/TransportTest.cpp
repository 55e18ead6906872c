/*
 * Tests a Transporter, which cuts a byte stream into lines and writes lines out, over loopback
 * sockets with and without TLS. Open connects a socket and builds a transporter with callbacks
 * that record lines, log text, oversized heads and disconnects in the fixture; Start or StartReady
 * must then run before data can flow. The callbacks run on the pool, so the recorded vectors share
 * one mutex and the disconnect count is atomic. The TLS tests put certificate files in a temporary
 * folder before starting, because the handshake depends on them, and one separate test covers how
 * those files are named and read.
 */
#include "net/Transporter.h"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/strand.hpp>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/CertificateFiles.h"
#include "foundation/Utils.h"
#include "net/IoPool.h"
#include "tests/support/LineServer.h"
#include "tests/support/TestCertificates.h"

namespace {

// One transporter over a loopback socket, recording the lines and disconnects it reports.
class TransportFixture : public ::testing::Test {
protected:
    // Returns a transporter that is connected but not started. The settings come by value, and
    // their CertificateFolder and Log are overwritten here, so a test can choose only the other
    // values. The connection name is fixed to "user", which is why the TLS tests have to install
    // their files under that name.
    std::shared_ptr<Transporter> Open(LineServer& server, bool tls = false,
                                      TransportSettings settings = {}) {
        auto socket = std::make_shared<Transporter::Socket>(asio::make_strand(_pool.Context()));
        socket->connect(
            {asio::ip::make_address(server.Host()), static_cast<unsigned short>(server.Port())});
        settings.CertificateFolder = _folder.Path();
        settings.Log = [this](const std::string& text) {
            std::lock_guard lock(_mutex);
            _log.push_back(text);
        };
        auto transporter = std::make_shared<Transporter>(
            "user", socket,
            [this](std::string_view line) {
                std::lock_guard lock(_mutex);
                // Stores a copy, so the record does not depend on the view staying valid after the
                // callback.
                _lines.emplace_back(line);
            },
            [this] { ++_disconnects; }, tls, settings,
            [this](std::string_view head) {
                std::lock_guard lock(_mutex);
                _heads.emplace_back(head);
            });
        // Kept for TearDown, because the transporters are local to the tests and are released
        // before it runs.
        _sockets.push_back(socket);
        return transporter;
    }

    // Starts and waits for the outcome: empty text on success.
    std::string Start(Transporter& transporter) {
        // The callback shares ownership of the promise. If the start finishes only after the
        // ten-second limit below, this function has returned, but the callback still has a live
        // promise to set.
        auto promise = std::make_shared<std::promise<std::string>>();
        transporter.Start([promise](const std::string& error) { promise->set_value(error); });
        auto future = promise->get_future();
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            return "start did not finish";
        return future.get();
    }

    // Starts and waits until the server's side is ready too.
    void StartReady(Transporter& transporter, LineServer& server, int sessions = 1) {
        ASSERT_EQ(Start(transporter), "");
        // Waits for the server's session as well, so that a push sent right after this has
        // somewhere to go.
        ASSERT_TRUE(server.WaitForSessions(sessions));
    }

    std::vector<std::string> Lines() {
        // Returns a copy made under the lock, so tests can poll and compare without holding up the
        // callbacks. It must not be called with _mutex already held.
        std::lock_guard lock(_mutex);
        return _lines;
    }
    bool Logged(const std::string& part) {
        std::lock_guard lock(_mutex);
        for (auto& line : _log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    TempFolder _folder;
    TestCertificates _certificates;
    std::mutex _mutex;
    std::vector<std::string> _lines;
    std::vector<std::string> _log;
    std::vector<std::string> _heads;  // of oversized lines
    std::atomic<int> _disconnects{0};
    // Declared after the mutex and the records, so it is destroyed before them and callbacks that
    // still run while it stops find them alive. The sockets are declared after it and released
    // first, as they belong to its context.
    IoPool _pool;
    std::vector<std::shared_ptr<Transporter::Socket>> _sockets;

    void TearDown() override {
        for (auto& socket : _sockets) {
            // Each close runs on the socket's own strand, away from the test thread, because a
            // read may still be pending there. The captured shared_ptr keeps the socket alive
            // until then.
            asio::post(socket->get_executor(), [socket] {
                std::error_code ignored;
                socket->close(ignored);
            });
        }
    }
};

// The file name depends on both the connection name and the extension, so "user" and "game" can
// keep their files in one folder without overwriting each other.
TEST(CertificateFiles, NamesAreBase64OfTheConnectionNameAndExtension) {
    EXPECT_EQ(CertificateFiles::FileName("user", "crt"), "tmp_dXNlci5jcnQ=");
    EXPECT_EQ(CertificateFiles::FileName("user", "pfx"), "tmp_dXNlci5wZng=");
    EXPECT_EQ(CertificateFiles::FileName("game", "crt"), "tmp_Z2FtZS5jcnQ=");
    EXPECT_EQ(CertificateFiles::FileName("game", "pfx"), "tmp_Z2FtZS5wZng=");
    TempFolder folder;
    // A missing file gives an empty result, not an exception.
    EXPECT_FALSE(CertificateFiles::GetCertData(folder.Path(), "user", "crt"));
    TestCertificates::WriteFile(folder.Path(), "user", "crt", "bytes");
    EXPECT_EQ(CertificateFiles::GetCertData(folder.Path(), "user", "crt"), "bytes");

    // Utils reads the same files from the engine's persistent-data folder.
    engine::EngineOptions options;
    // The engine's folders lie below the temporary one, so a file that Utils finds cannot be the
    // one written to its root above.
    options.dataDir = folder.Path() + "/data";
    options.cacheDir = folder.Path() + "/cache";
    options.resourcesDir = folder.Path() + "/resources";
    engine::Engine engine(options);
    // Nothing is in the engine's data folder yet, so the first lookup is empty. The same lookup
    // succeeds once the file is written, which shows that a miss is not remembered.
    EXPECT_FALSE(Utils::GetCertData("game", "pfx"));
    TestCertificates::WriteFile(engine.device().persistentDataPath, "game", "pfx", "p12");
    EXPECT_EQ(Utils::GetCertData("game", "pfx"), (std::vector<std::uint8_t>{'p', '1', '2'}));
}

TEST_F(TransportFixture, LinesAreHandedOverAsSoonAsTheyAreCompleteWhateverTheReads) {
    LineServer server;
    auto transporter = Open(server);
    StartReady(*transporter, server);

    server.SendRaw("A\nB\n");
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 2; }));
    // A complete line is not held back by the partial line behind it.
    server.SendRaw("par");
    // Finishes "partial" and opens the next line, so the count stops at 3: the C has no LF yet.
    server.SendRaw("tial\nC");
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 3; }));
    // The first LF ends C, the next two are blank lines, and D follows, which makes five lines in
    // all.
    server.SendRaw("\n\n\nD\n");  // blank lines hand nothing over
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 5; }));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A", "B", "partial", "C", "D"}));
    EXPECT_EQ(_disconnects, 0);
}

TEST_F(TransportFixture, ManyLinesInOneBurstArriveInOrder) {
    LineServer server;
    auto transporter = Open(server);
    StartReady(*transporter, server);
    std::string burst;
    std::vector<std::string> expected;
    // The number in each line makes a lost, repeated or swapped line show up in the comparison.
    for (int i = 0; i < 500; ++i) {
        expected.push_back("I\t{\"n\":" + std::to_string(i) + "}");
        burst += expected.back() + "\n";
    }
    server.SendRaw(burst);
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == expected.size(); }));
    EXPECT_EQ(Lines(), expected);
}

TEST_F(TransportFixture, SendsWholeLinesInOrder) {
    LineServer server;
    auto transporter = Open(server);
    StartReady(*transporter, server);
    // The loop does not wait between sends, so a line may be queued while an earlier one is still
    // being written. Bytes of two lines must not mix, and the long filling would show it if they
    // did.
    for (int i = 0; i < 100; ++i)
        transporter->Send("L." + std::to_string(i) + "\t" + std::string(300, 'x') + "\n");
    ASSERT_TRUE(server.WaitForLines(100));
    auto lines = server.LineTexts();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(lines[i], "L." + std::to_string(i) + "\t" + std::string(300, 'x'));
}

TEST_F(TransportFixture, AnOversizedLineIsDiscardedUpToItsLineFeedAndTheLinkStays) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;  // each write goes out on its own
        std::string head;                 // what the oversized-line handler gets
    };
    const std::string big(5000, 'y');
    const Case cases[] = {
        {"in one read", {"ok\n17\t" + std::string(70, 'x') + "\nnext\n"}, "17\txxxxxxxx"},
        {"over many reads", {"ok\n-4\tUN\t", big, big, big + "\nnext\n"}, "-4\tUN\tyyyyyy"},
        {"unfinished first",
         {"ok\nI\t" + std::string(100, 'z'), big + "\n", "next\n"},
         "I\tzzzzzzzzzz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records belong to the fixture and outlast a case, so the count, the lines and the
        // heads start anew for each row.
        _disconnects = 0;
        {
            std::lock_guard lock(_mutex);
            _lines.clear();
            _heads.clear();
        }
        LineServer server;
        TransportSettings settings;
        // A limit of 64 bytes makes small lines oversized: "17\t" and 70 letters are 73 bytes. The
        // short lines "ok" and "next" on either side must still come through.
        settings.MaxLineLength = 64;
        auto transporter = Open(server, false, settings);
        StartReady(*transporter, server);
        for (const auto& bytes : c.writes)
            server.SendRaw(bytes);
        // The two lines are "ok" and "next". Receiving "next" shows that discarding stopped at the
        // LF of the long line and did not swallow what followed.
        ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 2; }));
        EXPECT_EQ(Lines(), (std::vector<std::string>{"ok", "next"}));
        std::lock_guard lock(_mutex);
        ASSERT_EQ(_heads.size(), 1u);
        // The handler may get more of the line than the row lists, up to OVERSIZED_HEAD_BYTES, so
        // only the beginning is compared. That beginning includes the first TAB, which is what
        // lets a receiver read the id.
        EXPECT_EQ(_heads[0].substr(0, c.head.size()), c.head);
        EXPECT_LE(_heads[0].size(), Transporter::OVERSIZED_HEAD_BYTES);
        EXPECT_EQ(_disconnects, 0);
        EXPECT_EQ(transporter->State(), TransportState::READ);
        // Searches _log directly because Logged would lock _mutex again, and this scope already
        // holds it. The text looked for is the limit itself, 64.
        bool logged = false;
        for (auto& line : _log)
            logged = logged || line.find("64") != std::string::npos;
        EXPECT_TRUE(logged);
        // The server goes with this case: its end must not count in the next one.
        transporter->Close();
    }
}

TEST_F(TransportFixture, ByDefaultALineOfSeveralMebibytesIsHandedOver) {
    // A chat picture's reply is that large.
    LineServer server;
    auto transporter = Open(server);
    StartReady(*transporter, server);
    // 3u << 20 is 3145728, and with the four bytes around the letters the line is 3145732 bytes
    // long. No limit is set here, so this checks the default one.
    const std::string line = "9\t\"" + std::string(3u << 20, 'a') + "\"";
    server.SendRaw(line + "\n");
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 1; }));
    EXPECT_EQ(Lines()[0].size(), line.size());
    EXPECT_EQ(_disconnects, 0);
}

TEST_F(TransportFixture, TheEndOfTheStreamIsReportedOnceAndCloseSilencesEverything) {
    LineServer server;
    auto transporter = Open(server);
    StartReady(*transporter, server);
    server.Drop();
    ASSERT_TRUE(server.WaitFor([&] { return _disconnects == 1; }));

    // A second pair, closed from the client's side, so its silence can be told apart from the
    // disconnect just reported for the first.
    LineServer second;
    auto closed = Open(second);
    StartReady(*closed, second);
    closed->Close();
    // Sent after Close, so the server must not see it; LineTexts is checked for that below.
    closed->Send("E\n");
    second.SendRaw("I\t1\n");
    second.Drop();
    // Nothing reaches either side and no disconnect is reported after Close.
    transporter->Send("X\n");
    LineServer probe;  // gives the pool time to run what was queued, without a fixed sleep
    auto marker = Open(probe);
    StartReady(*marker, probe);
    probe.SendRaw("M\n");
    // The line "I\t1" sent to the closed transporter would land in the same record, so finding M
    // alone shows it was dropped.
    ASSERT_TRUE(probe.WaitFor([&] { return Lines().size() == 1; }));
    EXPECT_EQ(Lines(), std::vector<std::string>{"M"});
    EXPECT_TRUE(second.LineTexts().empty());
    // Still the one disconnect from the first Drop: neither the end of the second server nor the
    // late send adds another.
    EXPECT_EQ(_disconnects, 1);
}

// ---- TLS

class TlsTransport : public TransportFixture {
protected:
    // The server uses the same certificate set that the tests install for the client, so the two
    // sides match unless a test changes the files.
    LineServer::Options TlsOptions() { return LineServer::Options::TlsWith(_certificates); }
};

TEST_F(TlsTransport, WithThePinnedCertificateLinesFlowBothWays) {
    // The files must be in place before Start, since a TLS start without them fails.
    _certificates.Install(_folder.Path(), "user");
    LineServer server(TlsOptions());
    // Scripts an answer for CR: the server replies to "CR.17" under the same id, so "17\ttrue"
    // comes back.
    server.Reply("CR", {"true"});
    auto transporter = Open(server, true);
    StartReady(*transporter, server);
    transporter->Send("CR.17\t12345\n");
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 1; }));
    EXPECT_EQ(server.LineTexts(), std::vector<std::string>{"CR.17\t12345"});
    EXPECT_EQ(Lines(), std::vector<std::string>{"17\ttrue"});
}

TEST_F(TlsTransport, TheHandshakeFailsWithoutTheRightFiles) {
    struct Case {
        const char* name;
        // Puts the folder into the state the row needs. It runs just before the start, after the
        // files of the row before are gone.
        std::function<void()> prepare;
        std::string reason;
    };
    const std::string folder = _folder.Path();
    const Case cases[] = {
        {"wrong pin", [&] { _certificates.Install(folder, "user", "", true); }, "handshake"},
        {"no client certificate",
         [&] {
             _certificates.Install(folder, "user");
             TestCertificates::RemoveFile(folder, "user", "pfx");
         },
         "client certificate file missing"},
        {"no pinned certificate",
         [&] {
             _certificates.Install(folder, "user");
             TestCertificates::RemoveFile(folder, "user", "crt");
         },
         "server certificate file missing"},
        {"wrong password", [&] { _certificates.Install(folder, "user", "secret"); },
         "cannot be opened"},
        {"files of another connection", [&] { _certificates.Install(folder, "game"); },
         "file missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder, so both files are removed first. A leftover file could
        // otherwise let a row succeed that needs it to be missing.
        TestCertificates::RemoveFile(folder, "user", "crt");
        TestCertificates::RemoveFile(folder, "user", "pfx");
        c.prepare();
        LineServer server(TlsOptions());
        auto transporter = Open(server, true);
        std::string error = Start(*transporter);
        // An empty error contains none of the reasons, so a start that succeeds by mistake fails
        // here too.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(transporter->State(), TransportState::CLOSED);
    }
}

TEST_F(TlsTransport, PasswordAndMinimumVersionAreSettings) {
    _certificates.Install(_folder.Path(), "user", "secret");
    LineServer server(TlsOptions());
    TransportSettings settings;
    // Has to equal the password given to Install. The "wrong password" row above shows the start
    // failing when this setting is left at its default.
    settings.Pkcs12Password = "secret";
    // Raises the lowest accepted version to 1.3. The server has no upper limit set in this test,
    // so the two can still agree.
    settings.MinTlsVersion = "1.3";
    auto transporter = Open(server, true, settings);
    StartReady(*transporter, server);
    server.Push("I", {"1"});
    ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 1; }));
}

TEST_F(TlsTransport, AnOldServerIsReachedOnlyWhenItsRecordAllowsItsVersion) {
    // serverMax is the newest version the server offers, and serverMinimums maps a connection name
    // to the oldest version accepted for it. The server is reached when the first is not below the
    // second: 1.1 against a minimum of 1.0 works, 1.0 against 1.1 does not. Without an entry for
    // "user" the minimum is 1.2, and an entry for "game" does not change that.
    struct Case {
        const char* name;
        std::string serverMax;
        std::map<std::string, std::string> serverMinimums;
        bool reached;
    };
    const Case cases[] = {
        {"1.2 server by default", "1.2", {}, true},
        {"1.0 server by default", "1.0", {}, false},
        {"1.1 server by default", "1.1", {}, false},
        {"1.0 server allowed", "1.0", {{"user", "1.0"}}, true},
        {"1.1 server, 1.0 allowed", "1.1", {{"user", "1.0"}}, true},
        {"1.0 server, 1.1 allowed", "1.0", {{"user", "1.1"}}, false},
        {"1.0 allowed for the other connection", "1.0", {{"game", "1.0"}}, false},
        {"1.2 server, its record asks for 1.3", "1.2", {{"user", "1.3"}}, false},
    };
    _certificates.Install(_folder.Path(), "user");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The wait further down expects exactly one line, so lines from an earlier row must go
            // first.
            std::lock_guard lock(_mutex);
            _lines.clear();
        }
        LineServer::Options options = TlsOptions();
        options.TlsMaxVersion = c.serverMax;
        LineServer server(options);
        TransportSettings settings;
        settings.ServerMinTlsVersions = c.serverMinimums;
        auto transporter = Open(server, true, settings);
        std::string error = Start(*transporter);
        if (!c.reached) {
            EXPECT_NE(error.find("handshake"), std::string::npos) << error;
            // A refused handshake leaves no session to wait for or push through, so the row ends
            // here.
            continue;
        }
        ASSERT_EQ(error, "");
        ASSERT_TRUE(server.WaitForSessions(1));
        server.Push("I", {"1"});
        ASSERT_TRUE(server.WaitFor([&] { return Lines().size() == 1; }));
        // Closes the client's side before the server is destroyed at the end of this pass.
        transporter->Close();
    }
}

TEST_F(TlsTransport, TheConfigurationAloneCannotGoBelowTls12) {
    _certificates.Install(_folder.Path(), "user");
    LineServer::Options options = TlsOptions();
    options.TlsMaxVersion = "1.0";
    LineServer server(options);
    TransportSettings settings;
    // The general setting is raised from 1.0 to 1.2, so a server that offers at most 1.0 stays out
    // of reach. Only an entry in ServerMinTlsVersions goes lower, as the test before shows, and
    // the log names the version used instead.
    settings.MinTlsVersion = "1.0";
    auto transporter = Open(server, true, settings);
    EXPECT_NE(Start(*transporter).find("handshake"), std::string::npos);
    EXPECT_TRUE(Logged("using 1.2"));
}

TEST_F(TlsTransport, AServerThatDemandsAClientCertificateRefusesOneItDoesNotKnow) {
    // A second, unrelated certificate set. The client pins the right server certificate, so its
    // own check passes, but it presents the stranger's certificate, and that is what the server
    // turns down.
    TestCertificates stranger;
    TestCertificates::WriteFile(_folder.Path(), "user", "crt", _certificates.Server().CertPem);
    TestCertificates::WriteFile(_folder.Path(), "user", "pfx", stranger.ClientPkcs12());
    LineServer server(TlsOptions());
    auto transporter = Open(server, true);
    std::string error = Start(*transporter);
    // TLS 1.3 may finish the client side before the server's refusal arrives: then the refusal
    // ends the stream instead.
    if (error.empty()) {
        // The start succeeded, so the refusal can only show up as a disconnect afterwards. Both
        // branches are valid outcomes, and which one runs depends on timing.
        ASSERT_TRUE(server.WaitFor([&] { return _disconnects == 1; }));
    } else {
        EXPECT_NE(error.find("handshake"), std::string::npos) << error;
    }
}

TEST_F(TlsTransport, AReadErrorReportsTheDisconnect) {
    _certificates.Install(_folder.Path(), "user");
    LineServer server(TlsOptions());
    auto transporter = Open(server, true);
    // The session must be up before the drop, so that the failure hits a running read and not the
    // handshake, which would be reported through the start callback.
    StartReady(*transporter, server);
    // The server closes the socket without a TLS close: the read fails.
    server.Drop();
    ASSERT_TRUE(server.WaitFor([&] { return _disconnects == 1; }));
}

}  // namespace
