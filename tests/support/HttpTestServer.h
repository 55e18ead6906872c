#pragma once
// A loopback HTTP/1.1 server for tests. It listens on 127.0.0.1 on a port the system picks,
// answers routes by path and records every request with its headers in the order they arrived.
// Each answer closes its connection, so a test never depends on keep-alive.
//
// Behaviours of a route (Response::Mode):
//   Normal    the status, headers and body as given
//   SlowDrip  the head at once, then the body one byte every DripInterval
//   Stall     reads the request and never answers (until the server stops)
// A 404 or an empty body is a Normal route with that status or body; paths without a route get a
// 404 with the text "not found".
//
// With Tls set the server speaks HTTPS with a certificate made when it starts (TestCertificate),
// issued for the host names and addresses in CertificateHosts. Point the client's CA file at
// CaFile() to trust it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/Patience.h"
#include "tests/support/TempFolder.h"

// A self-signed certificate and its key, written as PEM files into a temporary folder of its own.
class TestCertificate {
public:
    // hosts: DNS names or IP addresses for the subject alternative names; the first is also the
    // common name.
    explicit TestCertificate(const std::vector<std::string>& hosts);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    const std::string& CertFile() const { return _certFile; }
    const std::string& KeyFile() const { return _keyFile; }
    const std::string& Folder() const { return _folder.Path(); }

private:
    TempFolder _folder{"cert"};
    std::string _certFile;
    std::string _keyFile;
};

class HttpTestServer {
public:
    enum class Behavior { Normal, SlowDrip, Stall };

    struct Response {
        int Status = 200;
        std::string Body;
        std::string ContentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> Headers;  // extra response headers
        Behavior Mode = Behavior::Normal;
        std::chrono::milliseconds DripInterval{50};
        // No Content-Length: the body ends where the connection closes.
        bool OmitLength = false;
    };

    struct Request {
        std::string Method;
        std::string Target;                                        // path and query as sent
        std::string Path;                                          // without the query
        std::vector<std::pair<std::string, std::string>> Headers;  // in arrival order
        std::string Body;

        // First header of that name (case-insensitive); empty when missing.
        std::string Header(const std::string& name) const;
    };

    struct Options {
        bool Tls = false;
        std::vector<std::string> CertificateHosts{"127.0.0.1", "localhost"};
    };

    HttpTestServer();
    explicit HttpTestServer(Options options);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Sets (or replaces) the answer for a path ("/config.json"). Safe while running.
    void Route(const std::string& path, Response response);
    void Route(const std::string& path, std::string body, std::string contentType = "text/plain");
    // Answers a path by calling handler on the server's thread with each request (replacing a
    // route of that path). The handler must be safe to call from that thread.
    using Handler = std::function<Response(const Request&)>;
    void Handle(const std::string& path, Handler handler);

    std::uint16_t Port() const { return _port; }
    // "http://127.0.0.1:<port><path>" (https with Tls).
    std::string Url(const std::string& path) const;
    // The PEM file of the server's certificate; empty without Tls.
    std::string CaFile() const;

    std::vector<Request> Requests() const;
    // Waits until at least count requests were fully read, up to timeout.
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = testsupport::PATIENCE) const;
    // Connections accepted so far (a stalled client that sent nothing still counts).
    std::size_t Connections() const { return _connections.load(); }

    // Closes the listener and every open connection, stalled ones included; joins all threads.
    // The port stays reserved until destruction: later connects are refused, and no other
    // test's server is given the port.
    void Stop();

private:
    struct Connection;
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);
    Response Lookup(const std::string& path) const;

    Options _options;
    std::unique_ptr<TestCertificate> _certificate;
    void* _sslContext = nullptr;  // SSL_CTX*, kept out of the header
    int _listenFd = -1;
    int _holdFd = -1;  // bound, never listening: keeps the port after Stop
    int _wakeFd[2] = {-1, -1};
    std::uint16_t _port = 0;
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::map<std::string, Response> _routes;
    std::map<std::string, Handler> _handlers;
    std::vector<Request> _requests;
    std::vector<std::shared_ptr<Connection>> _open;
    std::vector<std::thread> _workers;
    std::atomic<std::size_t> _connections{0};
    bool _stopping = false;
};
