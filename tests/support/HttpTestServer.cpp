/*
 * Answers HTTP or HTTPS requests on loopback with one thread that accepts connections and one
 * worker thread per accepted connection. A worker reads a single request, picks a handler or a
 * stored route, records the request, sends the answer and lets the connection close. The routes,
 * handlers, recorded requests, open connections and the stop flag are shared under _mutex, and
 * _changed signals both a new request and the stop. Stopping shuts the open sockets, wakes the
 * accept thread and joins it before the workers, so no worker can be added while they are joined.
 * With TLS, a self-signed certificate is made first and loaded from its PEM files.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>

// Sections: certificate, connection I/O, request parsing, server.

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return "";
    auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Reports the oldest entry of the calling thread's OpenSSL error queue, so call it right after the
// step that failed.
[[noreturn]] void OpenSslFail(const char* what) {
    char buffer[256] = {0};
    ERR_error_string_n(ERR_get_error(), buffer, sizeof buffer);
    throw std::runtime_error(std::string(what) + ": " + buffer);
}

bool IsIpAddress(const std::string& host) {
    // 16 bytes hold the larger of the two results, an IPv6 address; IPv4 fills 4 of them.
    unsigned char out[16];
    return inet_pton(AF_INET, host.c_str(), out) == 1 ||
           inet_pton(AF_INET6, host.c_str(), out) == 1;
}

}  // namespace

// ---- certificate

TestCertificate::TestCertificate(const std::vector<std::string>& hosts) {
    // The common name below reads hosts[0], so an empty list has to be refused first.
    if (hosts.empty())
        throw std::invalid_argument("TestCertificate needs at least one host");
    std::random_device random;
    _certFile = _folder / "cert.pem";
    _keyFile = _folder / "key.pem";

    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key)
        OpenSslFail("key generation");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    // The mask keeps 31 bits, so the serial number is never negative.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(random() & 0x7fffffff));
    // Valid from an hour ago until 24 hours from now, so a slightly late clock on the checking
    // side does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(hosts[0].c_str()), -1, -1, 0);
    // Issuer and subject are the same name and the key signs its own certificate, which is what
    // makes it self-signed.
    X509_set_issuer_name(cert, name);

    std::string san;
    for (const auto& host : hosts) {
        if (!san.empty())
            san += ",";
        san += (IsIpAddress(host) ? "IP:" : "DNS:") + host;
    }
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // CA:TRUE with keyCertSign lets the same file act as the trusted root on the client, while
    // serverAuth and the alternative names let it act as the server's certificate.
    const std::pair<int, std::string> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_alt_name, san},
    };
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (!extension)
            OpenSslFail("certificate extension");
        // X509_add_ext stores a copy, so the extension made here is still ours to free.
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers the fields and extensions set above; a later
    // change would invalidate it.
    if (!X509_sign(cert, key, EVP_sha256()))
        OpenSslFail("certificate signing");

    FILE* certOut = std::fopen(_certFile.c_str(), "wb");
    FILE* keyOut = std::fopen(_keyFile.c_str(), "wb");
    // The && chain skips the writes when either file did not open. The key is written without a
    // cipher, so loading it asks for no passphrase.
    bool written = certOut && keyOut && PEM_write_X509(certOut, cert) &&
                   PEM_write_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (certOut)
        std::fclose(certOut);
    if (keyOut)
        std::fclose(keyOut);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!written)
        throw std::runtime_error("cannot write the test certificate");
}

TestCertificate::~TestCertificate() = default;

// ---- connection I/O

struct HttpTestServer::Connection {
    // Owned by this object, like Ssl. Both are released when the last shared_ptr goes, which may
    // be the one in _open or the one held by the worker.
    int Fd = -1;
    SSL* Ssl = nullptr;
    std::string Buffer;  // bytes read but not yet used

    // SSL_set_fd leaves closing the socket to its caller, so the descriptor is closed here
    // separately, after the SSL object that uses it.
    ~Connection() {
        if (Ssl)
            SSL_free(Ssl);
        if (Fd >= 0)
            ::close(Fd);
    }
    // Reads some bytes into Buffer; false at the end of the stream or on an error.
    bool ReadMore() {
        char chunk[4096];
        long n = Ssl ? SSL_read(Ssl, chunk, sizeof chunk) : ::recv(Fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        Buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // Either call may take only part of the data, so the loop goes on from done until all of it is
    // sent. Empty data succeeds without a call.
    bool Write(const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            long n = Ssl ? SSL_write(Ssl, data.data() + done, static_cast<int>(data.size() - done))
                         : ::send(Fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
};

std::string HttpTestServer::Request::Header(const std::string& name) const {
    auto wanted = Lower(name);
    for (const auto& [key, value] : Headers)
        if (Lower(key) == wanted)
            return value;
    return "";
}

// ---- server

HttpTestServer::HttpTestServer() : HttpTestServer(Options{}) {}

HttpTestServer::HttpTestServer(Options options) : _options(std::move(options)) {
    // MSG_NOSIGNAL covers only the plain send; SSL_write reaches the socket without that flag. The
    // setting holds for the whole process and is not restored.
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not kill the test process
    if (_options.Tls) {
        _certificate = std::make_unique<TestCertificate>(_options.CertificateHosts);
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (!context)
            OpenSslFail("SSL_CTX_new");
        // The certificate is loaded before the key, so OpenSSL can check that the key belongs to
        // it.
        if (SSL_CTX_use_certificate_file(context, _certificate->CertFile().c_str(),
                                         SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, _certificate->KeyFile().c_str(),
                                        SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(context);
            OpenSslFail("loading the test certificate");
        }
        _sslContext = context;
    }

    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0)
        throw std::runtime_error("socket failed");
    int yes = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Lets the holder of Stop bind the port while the listener still has it.
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below reads back the one it chose.
    address.sin_port = 0;
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listenFd, 64) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // AcceptLoop polls this pipe beside the listener, which gives Stop a way to end a poll that
    // has no timeout.
    if (::pipe2(_wakeFd, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Started last, since the loop uses the listener, the pipe and the TLS context at once.
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    // Has to come first: it joins the workers, which still use the TLS context freed below.
    Stop();
    if (_holdFd >= 0)
        ::close(_holdFd);
    if (_sslContext)
        SSL_CTX_free(static_cast<SSL_CTX*>(_sslContext));
}

void HttpTestServer::Stop() {
    {
        std::lock_guard lock(_mutex);
        // Makes a repeated call harmless, such as the destructor's after a test has called Stop
        // itself.
        if (_stopping)
            return;
        _stopping = true;
        // Shutdown makes a blocked read return, but leaves the descriptor to its Connection.
        // Closing it here would free the number for reuse while a worker still holds it.
        for (auto& connection : _open)
            ::shutdown(connection->Fd, SHUT_RDWR);
    }
    // Wakes workers that wait in a stalled or dripping answer; they see _stopping and leave.
    _changed.notify_all();
    char byte = 1;
    [[maybe_unused]] auto written = ::write(_wakeFd[1], &byte, 1);
    // Once the accept thread has ended, _workers can no longer grow, so the swap below catches
    // every worker.
    if (_acceptThread.joinable())
        _acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_mutex);
        // The threads are moved out so that they are joined without the lock. Workers take _mutex
        // in finish, and joining them while holding it would deadlock.
        workers.swap(_workers);
    }
    for (auto& worker : workers)
        worker.join();
    // Bound before the listener closes, so the port is never free for another server.
    _holdFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_holdFd >= 0) {
        int yes = 1;
        ::setsockopt(_holdFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(_holdFd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(_port);
        if (::bind(_holdFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(_holdFd);
            // Keeps the destructor from closing the same descriptor again.
            _holdFd = -1;
        }
    }
    ::close(_listenFd);
    ::close(_wakeFd[0]);
    ::close(_wakeFd[1]);
    _listenFd = _wakeFd[0] = _wakeFd[1] = -1;
}

void HttpTestServer::Route(const std::string& path, Response response) {
    std::lock_guard lock(_mutex);
    // Serve looks at the handlers first, so a handler left for this path would hide the new route.
    _handlers.erase(path);
    _routes[path] = std::move(response);
}

void HttpTestServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard lock(_mutex);
    _routes.erase(path);
    _handlers[path] = std::move(handler);
}

void HttpTestServer::Route(const std::string& path, std::string body, std::string contentType) {
    Response response;
    response.Body = std::move(body);
    response.ContentType = std::move(contentType);
    Route(path, std::move(response));
}

std::string HttpTestServer::Url(const std::string& path) const {
    return std::string(_options.Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) +
           path;
}

// The certificate is self-signed, so the same file serves as the client's CA file.
std::string HttpTestServer::CaFile() const {
    return _certificate ? _certificate->CertFile() : "";
}

std::vector<HttpTestServer::Request> HttpTestServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

bool HttpTestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_mutex);
    // The lock is released while waiting, so workers can add requests. The result is false only if
    // the count is still too low at the timeout; a count of 0 is true at once.
    return _changed.wait_for(lock, timeout, [&] { return _requests.size() >= count; });
}

// Returns a copy, so the answer can be sent without the lock while a test replaces the route.
HttpTestServer::Response HttpTestServer::Lookup(const std::string& path) const {
    std::lock_guard lock(_mutex);
    auto it = _routes.find(path);
    if (it != _routes.end())
        return it->second;
    Response missing;
    missing.Status = 404;
    missing.Body = "not found";
    return missing;
}

void HttpTestServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakeFd[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the listener, so a connection pending at the stop is not accepted any
        // more. The byte is never read, so the pipe stays readable.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counted before the TLS handshake and before any request is read, so Connections() can be
        // larger than the number of requests.
        ++_connections;
        auto connection = std::make_shared<Connection>();
        connection->Fd = fd;
        // Stop sets _stopping and shuts down the connections in _open under this same lock. A new
        // connection is therefore either in the list when Stop walks it or dropped here.
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;  // the connection closes with its last reference
        _open.push_back(connection);
        _workers.emplace_back([this, connection] { Serve(connection); });
    }
}

namespace {

// Other codes get a filler text: 503 is sent as "HTTP/1.1 503 Status". Clients go by the number.
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

void HttpTestServer::Serve(std::shared_ptr<Connection> connection) {
    // Needed on each way out: a reference left in _open would keep the socket open, and a client
    // reading until the close would wait on. It takes _mutex, so the caller must not hold it.
    auto finish = [&] {
        std::lock_guard lock(_mutex);
        _open.erase(std::remove(_open.begin(), _open.end(), connection), _open.end());
    };
    if (_sslContext) {
        connection->Ssl = SSL_new(static_cast<SSL_CTX*>(_sslContext));
        SSL_set_fd(connection->Ssl, connection->Fd);
        if (SSL_accept(connection->Ssl) != 1) {  // e.g. the client refused our certificate
            ERR_clear_error();
            finish();
            return;
        }
    }

    // Head.
    std::size_t headEnd;
    while ((headEnd = connection->Buffer.find("\r\n\r\n")) == std::string::npos) {
        // The size is tested before each read of up to 4096 bytes, so the buffer can reach 65536 +
        // 4096 bytes before an unfinished head is given up.
        if (connection->Buffer.size() > 64 * 1024 || !connection->ReadMore()) {
            finish();
            return;
        }
    }
    Request request;
    std::string head = connection->Buffer.substr(0, headEnd);
    // Drops the head and its 4-byte end mark; what stays is the start of the body, if it came
    // along in the same read.
    connection->Buffer.erase(0, headEnd + 4);
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // "GET /a?x=1 HTTP/1.1" has its spaces at 3 and 10, so the target is the 10 - 3 - 1 = 6
    // characters "/a?x=1" and the path is "/a".
    auto firstSpace = requestLine.find(' ');
    auto secondSpace = requestLine.find(' ', firstSpace + 1);
    request.Method = requestLine.substr(0, firstSpace);
    request.Target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.Path = request.Target.substr(0, request.Target.find('?'));
    // lineEnd is the end of the line before. The last header has no line end, as the head was cut
    // before it, so the search gives npos; the rest is taken and the loop ends.
    while (lineEnd != std::string::npos) {
        std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        request.Headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }

    // Body (requests with Content-Length only; our client never sends chunked bodies).
    if (Lower(request.Header("Expect")) == "100-continue")
        connection->Write("HTTP/1.1 100 Continue\r\n\r\n");
    std::size_t length = 0;
    if (auto text = request.Header("Content-Length"); !text.empty())
        length = std::stoul(text);
    while (connection->Buffer.size() < length) {
        if (!connection->ReadMore()) {
            finish();
            return;
        }
    }
    request.Body = connection->Buffer.substr(0, length);

    // Copied out so that it runs without the lock: it may call Route or Requests on this server,
    // and a slow one does not hold up other workers.
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _handlers.find(request.Path); it != _handlers.end())
            handler = it->second;
    }
    Response response = handler ? handler(request) : Lookup(request.Path);
    {
        std::lock_guard lock(_mutex);
        // Recorded after the handler has returned but before the answer is sent, so a test that
        // has its answer also finds the request in Requests().
        _requests.push_back(request);
    }
    _changed.notify_all();

    if (response.Mode == Behavior::Stall) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _stopping; });
        // finish locks _mutex itself, so holding it here would deadlock.
        lock.unlock();
        finish();
        return;
    }

    std::string out =
        "HTTP/1.1 " + std::to_string(response.Status) + " " + Reason(response.Status) + "\r\n";
    out += "Content-Type: " + response.ContentType + "\r\n";
    if (!response.OmitLength)
        out += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    for (const auto& [name, value] : response.Headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    bool written = true;
    if (response.Mode == Behavior::SlowDrip) {
        written = connection->Write(out);
        for (std::size_t i = 0; written && i < response.Body.size(); ++i) {
            std::unique_lock lock(_mutex);
            // Waits before each byte, the first included: "abc" at 50 ms takes at least 150 ms. A
            // wake-up for another request goes on waiting; a stop ends the drip at once.
            if (_changed.wait_for(lock, response.DripInterval, [&] { return _stopping; }))
                break;
            lock.unlock();
            written = connection->Write(response.Body.substr(i, 1));
        }
    } else {
        written = connection->Write(out + response.Body);
    }
    // Sends the TLS close notice, by which the client can tell a complete body from a cut one.
    // This matters most when no length was sent.
    if (written && connection->Ssl)
        SSL_shutdown(connection->Ssl);
    finish();
}
