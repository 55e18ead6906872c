#pragma once
// A scripted line-protocol server on 127.0.0.1 for tests: it accepts connections (plain or TLS),
// records every line it receives, answers requests by script, sends pushes and raw bytes, drops
// connections, and refuses connects. It runs on its own thread; every call is thread-safe.
//
//   LineServer server;                        // listens on 127.0.0.1, port chosen by the system
//   server.Reply("CR", {"true"});             // "CR.17<TAB>..." is answered "17<TAB>true"
//   server.ReplyError("J", "GN", {"\"x\""});  // answered "-17<TAB>GN<TAB>\"x\""
//   server.Silence("A");                      // never answered
//   server.Push("I", {"{\"id\":1}"});         // "I<TAB>{...}" to the newest session
//   server.WaitForLine("E");                  // waits (up to PATIENCE) until the line came in
//
// Reply fields are raw texts put on the wire as they are (normally JSON texts). Pings (a request
// with the empty code) are answered with a reply without fields unless Silence("") was called.
// Requests with a code that has no script get no answer.
//
// A fault schedule makes one scripted answer go wrong (InjectFault): the link dropped, the server
// stalled, an error code, the answer twice, the answer late, or replies for requests never made.
//
// Sections: options and records, scripting, sending and dropping, faults, observing.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Patience.h"

class TestCertificates;

class LineServer {
public:
    struct Options {
        // TLS with the server certificate of `Certificates`; the client must present the client
        // certificate of the same set when RequireClientCertificate is set.
        bool Tls = false;
        const TestCertificates* Certificates = nullptr;
        bool RequireClientCertificate = true;
        // The newest TLS version the server speaks: "1.0" to "1.3"; empty: the library's newest.
        // Below 1.2 the server also stops at it from below, like an old server would.
        std::string TlsMaxVersion;
        // 0: the system chooses.
        int Port = 0;

        // TLS with the certificates' server certificate, asking for their client certificate.
        static Options TlsWith(const TestCertificates& certificates) {
            Options options;
            options.Tls = true;
            options.Certificates = &certificates;
            return options;
        }
    };

    struct Request {
        std::string Code;                 // before the point; empty for a ping
        int Id = 0;                       // 0 for a one-way command
        std::vector<std::string> Fields;  // raw fields after the head
        int Session = 0;                  // 1 for the first accepted connection
    };

    struct Line {
        std::string Text;  // LF excluded
        int Session = 0;
    };

    // What a responder sends back: nothing (silence) or whole lines without their LF.
    using Responder = std::function<std::vector<std::string>(const Request&)>;

    LineServer();
    explicit LineServer(Options options);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    const std::string& Host() const;
    int Port() const;

    // ---- Scripting: a later script for the same code replaces the earlier one.
    void Reply(const std::string& code, std::vector<std::string> fields = {});
    void ReplyError(const std::string& code, const std::string& error,
                    std::vector<std::string> fields = {});
    void Silence(const std::string& code);
    void Respond(const std::string& code, Responder responder);
    // One-way commands (lines without a request id) with `code` go to `handler` on the server's
    // thread; they are recorded like every line and never answered.
    void OnCommand(const std::string& code, std::function<void(const Request&)> handler);
    // `handler` hears the number of every session that closes, from either side, on the server's
    // thread after the close; an empty one stops the telling (the destructor does so first).
    void OnClosed(std::function<void(int session)> handler);
    // Helpers for responders: a reply line and an error reply line to `request`.
    static std::string ReplyLine(const Request& request, const std::vector<std::string>& fields);
    static std::string ErrorLine(const Request& request, const std::string& error,
                                 const std::vector<std::string>& fields = {});

    // ---- Sending and dropping. Session 0 means the newest open session.
    void Push(const std::string& code, std::vector<std::string> fields = {}, int session = 0);
    // Exact bytes in one write (nothing appended).
    void SendRaw(std::string bytes, int session = 0);
    // Closes every open session.
    void Drop();
    // While set, every new connection is accepted and closed at once.
    void SetRefuse(bool refuse);
    // Closes the listening socket and every session. The port stays reserved for this server:
    // later connects are refused, and no other server is given the port.
    void Stop();
    // Listens again on the same port.
    void Resume();

    // ---- Faults. One fault waits for its request at a time; a later call replaces it.
    enum class Fault { Drop, Stall, Error, Twice, Late, Stray };
    static const char* FaultName(Fault fault);
    // Reply ids the client never uses (below its wrap-around), for Stray.
    static constexpr int STRAY_ID = 9999990;
    // The `step`-th request from now on (counted from 1, pings not counted; only requests of
    // `code` when it is not empty) meets `fault`. Drop: the link is closed in place of the
    // answer. Stall: no answer, and nothing more on that link (pings neither) until the client
    // connects anew. Error: an error reply with `error` in place of the answer. Twice: the
    // answer goes out twice. Late: the answer is held until ReleaseLate. Stray: a reply and an
    // error reply for ids never used go out before the answer.
    void InjectFault(Fault fault, int step, std::string code = "", std::string error = "XX");
    void ClearFault();
    bool FaultMet() const;  // the fault has met its request
    // Stalls the open sessions now, as Fault::Stall does.
    void Stall();
    // A stall holds: no session newer than the stalled ones has been accepted.
    bool Stalled() const;
    bool HoldsLate() const;
    // Sends the held answer, if its link is still open.
    void ReleaseLate();
    // The lines a Stray fault sends, for an answer line of the server.
    static std::vector<std::string> StrayLines(const std::string& answer);

    // ---- Observing.
    std::vector<Line> Lines() const;
    std::vector<std::string> LineTexts() const;  // all sessions, in arrival order
    std::vector<Request> Requests() const;
    int Accepted() const;  // connections accepted so far (refused ones included)
    int OpenSessions() const;
    int NewestSession() const;  // the number of the newest accepted session, 0 before any
    bool IsOpen(int session) const;
    // Polls `condition` until true or `limit` passes; returns the last result.
    bool WaitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = testsupport::PATIENCE) const;
    bool WaitForLines(std::size_t count,
                      std::chrono::milliseconds limit = testsupport::PATIENCE) const;
    bool WaitForLine(const std::string& text,
                     std::chrono::milliseconds limit = testsupport::PATIENCE) const;
    bool WaitForAccepted(int count, std::chrono::milliseconds limit = testsupport::PATIENCE) const;
    // Waits until `count` sessions are open and ready: send to a session only after that.
    bool WaitForSessions(int count, std::chrono::milliseconds limit = testsupport::PATIENCE) const;
    // The first request with `code` after the first `skip` of them, waiting for it.
    std::optional<Request> WaitForRequest(
        const std::string& code, std::size_t skip = 0,
        std::chrono::milliseconds limit = testsupport::PATIENCE) const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// A port on 127.0.0.1 whose connects neither succeed nor fail: it listens with a full accept
// queue and never accepts, so new connects wait for the peer's SYN retries.
class HangingListener {
public:
    HangingListener();
    ~HangingListener();
    HangingListener(const HangingListener&) = delete;
    HangingListener& operator=(const HangingListener&) = delete;
    int Port() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};
