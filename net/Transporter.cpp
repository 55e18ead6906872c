/*
 * Carries one server link on its socket's executor, plain or over TLS, and cuts the incoming bytes
 * into lines. Start opens reading directly or goes through BeginTls, which loads the certificates
 * and completes the handshake first. After that ReadNext, OnRead and ProcessBytes form the reading
 * loop, while Send and WriteNext drain a queue one write at a time. _state gates both directions,
 * and pending steps stop at their next check once it is CLOSED. _closed separately records a
 * deliberate Close, which ReportDisconnect must tell from a broken link. The object must be owned
 * by a shared_ptr before Start, because pending handlers keep it alive through shared_from_this.
 */
#include "net/Transporter.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <asio/post.hpp>
#include <asio/ssl.hpp>
#include <asio/write.hpp>
#include <exception>
#include <stdexcept>

#include "foundation/CertificateFiles.h"

// Sections: certificate loading, TLS start, reading and framing, writing, closing.

namespace {

std::string OpenSslError(const std::string& what) {
    // Takes the oldest queued error and clears the rest, so that a later failure does not report
    // them. An empty queue gives 0, and the caller's text then stands alone.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return what + ": " + text;
}

struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// The pinned certificate may be stored as PEM or DER.
X509Ptr ParseCertificate(const std::string& bytes) {
    // The BIO reads the bytes in place without copying them, so it must be freed before they go
    // away.
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!cert) {
        // The failed PEM attempt leaves errors queued; if they stayed, OpenSslError would report
        // them instead of the DER failure. d2i_X509 advances the pointer it is given, hence the
        // local p.
        ERR_clear_error();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
        cert = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
    }
    return X509Ptr(cert);
}

void UseClientCertificate(SSL_CTX* ctx, const std::string& bytes, const std::string& password) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size()));
    if (!p12)
        throw std::runtime_error(OpenSslError("client certificate file is not PKCS#12"));
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    // On success key, cert and chain belong to this function. They are raw pointers, so they have
    // to be freed by hand before every throw; the free functions accept null.
    int parsed = PKCS12_parse(p12, password.c_str(), &key, &cert, &chain);
    PKCS12_free(p12);
    if (!parsed || !key || !cert) {
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(chain, X509_free);
        throw std::runtime_error(OpenSslError("client certificate file cannot be opened"));
    }
    // The context takes its own references to the certificate and the key, which is why both can
    // be released right after this.
    bool used = SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1 &&
                SSL_CTX_check_private_key(ctx) == 1;
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(chain, X509_free);
    if (!used)
        throw std::runtime_error(OpenSslError("client certificate cannot be used"));
}

// 0 for a text that names no version this client offers.
int ProtocolVersion(const std::string& setting, bool allowDeprecated) {
    if (setting == "1.3")
        return TLS1_3_VERSION;
    if (setting == "1.2")
        return TLS1_2_VERSION;
    // A server record of "1.1" is accepted here, while the same text in MinTlsVersion falls
    // through to 0 and BeginTls raises it to 1.2.
    if (allowDeprecated && setting == "1.1")
        return TLS1_1_VERSION;
    if (allowDeprecated && setting == "1.0")
        return TLS1_VERSION;
    return 0;
}

}  // namespace

struct Transporter::Tls {
    // The context is set up before the stream is made: the stream takes its settings from it.
    Tls(Socket& socket, asio::ssl::context&& ctx)
        : context(std::move(ctx)), stream(socket, context) {}

    asio::ssl::context context;
    // Refers to the socket without owning it. The class declares _socket before _tls, so this
    // stream is destroyed first; keep that order.
    asio::ssl::stream<Socket&> stream;
    X509Ptr pinned;
};

Transporter::Transporter(std::string name, std::shared_ptr<Socket> socket,
                         MessageProcessor messageProcessor,
                         std::function<void()> disconnectCallback, bool isUseSSL,
                         TransportSettings settings, OversizedLineHandler oversizedLine)
    : _connectionName(std::move(name)),
      _socket(std::move(socket)),
      _messageProcessor(std::move(messageProcessor)),
      _onDisconnect(std::move(disconnectCallback)),
      _oversizedLine(std::move(oversizedLine)),
      _isUseSSL(isUseSSL),
      _settings(std::move(settings)) {}

// Defined here because the header only declares Tls, and destroying the unique_ptr needs the
// complete type.
Transporter::~Transporter() = default;

// ---------------------------------------------------------------------------------------------
// TLS start

void Transporter::Start(StartCallback started) {
    // _closed is tested rather than _state, because _state is also CLOSED before the first start.
    // READ is set before started runs, so a Send made inside that callback is accepted, and
    // reading begins only after it returns.
    asio::post(_socket->get_executor(), [self = shared_from_this(), started = std::move(started)] {
        if (self->_closed) {
            started("closed before start");
            return;
        }
        if (!self->_isUseSSL) {
            self->_state = TransportState::READ;
            started("");
            self->ReadNext();
            return;
        }
        self->BeginTls(started);
    });
}

void Transporter::BeginTls(StartCallback started) {
    try {
        auto pfx =
            CertificateFiles::GetCertData(_settings.CertificateFolder, _connectionName, "pfx");
        if (!pfx)
            throw std::runtime_error("client certificate file missing");
        auto crt =
            CertificateFiles::GetCertData(_settings.CertificateFolder, _connectionName, "crt");
        if (!crt)
            throw std::runtime_error("server certificate file missing");
        X509Ptr pinned = ParseCertificate(*crt);
        if (!pinned)
            throw std::runtime_error(OpenSslError("server certificate file unreadable"));

        asio::ssl::context context(asio::ssl::context::tls_client);
        SSL_CTX* ctx = context.native_handle();
        std::string wanted = _settings.MinTlsVersion;
        bool serverRecord = false;
        // An empty record counts as none and leaves MinTlsVersion in force. A record of "1.0" sets
        // serverRecord, which lets ProtocolVersion return TLS1_VERSION and leads to the lowered
        // security level below.
        if (auto found = _settings.ServerMinTlsVersions.find(_connectionName);
            found != _settings.ServerMinTlsVersions.end() && !found->second.empty()) {
            wanted = found->second;
            serverRecord = true;
        }
        int minimum = ProtocolVersion(wanted, serverRecord);
        if (minimum == 0) {
            Log("TLS minimum version '" + wanted + "' not supported, using 1.2");
            minimum = TLS1_2_VERSION;
        }
        SSL_CTX_set_min_proto_version(ctx, minimum);
        if (minimum < TLS1_2_VERSION) {
            // The deployment's server list allows an old version for this one server. The
            // system's default security level refuses TLS 1.0 and 1.1 even when they are asked
            // for, so it is lowered for this context alone; every other link keeps it.
            SSL_CTX_set_security_level(ctx, 0);
        }
        UseClientCertificate(ctx, *pfx, _settings.Pkcs12Password);
        // Without peer verification a client handshake would continue even after the callback
        // below returned false.
        context.set_verify_mode(asio::ssl::verify_peer);
        _tls = std::make_unique<Tls>(*_socket, std::move(context));
        _tls->pinned = std::move(pinned);
    } catch (const std::exception& e) {
        started(std::string("TLS setup failed: ") + e.what());
        return;
    }

    // Only the pinned server certificate is accepted; the chain and the trust store are not
    // consulted, which is sound because the handshake proves the server holds its key.
    X509* pinned = _tls->pinned.get();
    // The stream stores this callback and the transporter owns the stream, so a shared pointer
    // here would be a cycle that keeps both alive for good.
    std::weak_ptr<Transporter> weak = weak_from_this();
    _tls->stream.set_verify_callback([pinned, weak](bool, asio::ssl::verify_context& vc) {
        X509_STORE_CTX* store = vc.native_handle();
        // Depth 0 is the server's own certificate and higher depths are its issuers. Issuers pass
        // whatever the library found, and the comparison at depth 0 decides.
        if (X509_STORE_CTX_get_error_depth(store) > 0)
            return true;
        X509* presented = X509_STORE_CTX_get_current_cert(store);
        bool same = presented && X509_cmp(presented, pinned) == 0;
        if (!same)
            if (auto self = weak.lock())
                self->_state = TransportState::CLOSED;
        return same;
    });

    _tls->stream.async_handshake(
        asio::ssl::stream_base::client,
        [self = shared_from_this(), started](const std::error_code& ec) {
            // Close only sets flags and does not cancel the handshake, so this handler still runs
            // afterwards. It is tested before ec so that a deliberate close is reported as such
            // and not as a handshake error.
            if (self->_closed) {
                started("closed during the TLS handshake");
                return;
            }
            if (ec) {
                started("TLS handshake failed: " + ec.message());
                return;
            }
            // This call returns a reference of its own, which must be freed. A missing certificate
            // counts as a mismatch, and READ is entered only after this second comparison.
            X509* peer = SSL_get1_peer_certificate(self->_tls->stream.native_handle());
            bool pinnedPeer = peer && X509_cmp(peer, self->_tls->pinned.get()) == 0;
            X509_free(peer);
            if (!pinnedPeer) {
                started("TLS server certificate differs from the pinned one");
                return;
            }
            self->_state = TransportState::READ;
            started("");
            self->ReadNext();
        });
}

// ---------------------------------------------------------------------------------------------
// Reading and framing

void Transporter::ReadNext() {
    if (_state != TransportState::READ)
        return;
    // The captured pointer keeps _receiveBuffer alive while the read is pending.
    auto handler = [self = shared_from_this()](const std::error_code& ec, std::size_t count) {
        self->OnRead(ec, count);
    };
    if (_tls)
        _tls->stream.async_read_some(asio::buffer(_receiveBuffer), std::move(handler));
    else
        _socket->async_read_some(asio::buffer(_receiveBuffer), std::move(handler));
}

void Transporter::OnRead(const std::error_code& ec, std::size_t count) {
    if (_state != TransportState::READ)
        return;
    if (ec || count == 0) {
        // Plain and TLS read errors both end the stream, so the link is reported down.
        ReportDisconnect(ec ? "read failed: " + ec.message() : "stream ended");
        return;
    }
    // The lines handed over may point into _receiveBuffer, so all of them must be processed before
    // the next read overwrites it.
    ProcessBytes(_receiveBuffer, count);
    ReadNext();
}

// An oversized line is skipped rather than dropping the link: a server that resends the same
// answer after a reconnect would otherwise drop it again, endlessly. Only its first bytes are
// kept, so skipping costs no memory however long it is.
void Transporter::ProcessBytes(const char* data, std::size_t count) {
    std::string_view rest(data, count);
    // The state is checked again for each line, so a handler that calls Close stops the remaining
    // lines of the same read.
    while (!rest.empty() && _state == TransportState::READ) {
        // With a limit of 10, "12345678" kept in _allData and a read of "abcd\nxy", lf is 4 and
        // the joined line has 12 bytes. It is discarded and reported at once, and "xy" then waits
        // in _allData for its LF.
        const std::size_t lf = rest.find('\n');
        if (_discarding) {
            _discarded += lf == std::string_view::npos ? rest.size() : lf;
            if (lf == std::string_view::npos)
                return;
            rest.remove_prefix(lf + 1);
            EndDiscard();
            continue;
        }
        if (lf == std::string_view::npos) {
            _allData.append(rest);
            if (_allData.size() > _settings.MaxLineLength)
                BeginDiscard(_allData);
            return;
        }
        // A line that came whole in this read is handed over from the read buffer itself.
        std::string_view line = rest.substr(0, lf);
        // From here line may be a view of _allData, so that string must not be changed or cleared
        // until HandOver has returned.
        if (!_allData.empty()) {
            _allData.append(line);
            line = _allData;
        }
        rest.remove_prefix(lf + 1);
        if (line.size() > _settings.MaxLineLength) {
            BeginDiscard(line);
            EndDiscard();
            continue;
        }
        // Empty lines are dropped silently. Only the LF is cut off, so a CR before it stays in the
        // line.
        if (!line.empty())
            HandOver(line);
        _allData.clear();
    }
}

void Transporter::HandOver(std::string_view line) {
    Observe(LineDirection::RECEIVED, line);
    // An exception that escaped would leave ProcessBytes before _allData is cleared and would skip
    // the next read, so it is logged and the link goes on.
    try {
        _messageProcessor(line);
    } catch (const std::exception& e) {
        Log("line handler failed: " + std::string(e.what()));
    } catch (...) {
        Log("line handler failed");
    }
}

void Transporter::BeginDiscard(std::string_view start) {
    _discarding = true;
    // The head and the size are taken before the clear below, since start may be a view of
    // _allData.
    _discardHead = std::string(start.substr(0, OVERSIZED_HEAD_BYTES));
    _discarded = start.size();
    _allData.clear();
    _allData.shrink_to_fit();
}

void Transporter::EndDiscard() {
    _discarding = false;
    Log("connection '" + _connectionName + "': line of " + std::to_string(_discarded) +
        " bytes exceeds the limit of " + std::to_string(_settings.MaxLineLength) +
        " and was discarded");
    // The discard state is reset before the handler runs, so the handler finds the transporter
    // ready for the next line. The head lives in a local and is valid only during the call.
    std::string head = std::move(_discardHead);
    _discardHead.clear();
    _discarded = 0;
    if (!_oversizedLine)
        return;
    try {
        _oversizedLine(head);
    } catch (const std::exception& e) {
        Log("oversized line handler failed: " + std::string(e.what()));
    } catch (...) {
        Log("oversized line handler failed");
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

void Transporter::Send(std::string bytes) {
    if (_state != TransportState::READ)
        return;
    asio::post(_socket->get_executor(),
               [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
                   // Checked again on the executor, because the link may have closed between the
                   // call to Send and this point.
                   if (self->_state != TransportState::READ)
                       return;
                   // Only the observer's view loses the LF; the queued bytes are written as given,
                   // so the caller must supply it. Observing has to come before the move, which
                   // would leave the view dangling.
                   std::string_view line(bytes);
                   if (!line.empty() && line.back() == '\n')
                       line.remove_suffix(1);
                   self->Observe(LineDirection::SENT, line);
                   self->_writeQueue.push_back(std::move(bytes));
                   if (!self->_writing)
                       self->WriteNext();
               });
}

void Transporter::WriteNext() {
    if (_writeQueue.empty() || _state != TransportState::READ) {
        _writing = false;
        return;
    }
    _writing = true;
    // The front string stays queued until its write completes, because the buffer points into it.
    // Appending to a deque does not move existing elements, so Send may add lines meanwhile.
    auto handler = [self = shared_from_this()](const std::error_code& ec, std::size_t) {
        self->_writeQueue.pop_front();
        if (ec) {
            // A failed write is not reported; the reading side sees the broken link.
            self->_writeQueue.clear();
            self->_writing = false;
            return;
        }
        self->WriteNext();
    };
    if (_tls)
        asio::async_write(_tls->stream, asio::buffer(_writeQueue.front()), std::move(handler));
    else
        asio::async_write(*_socket, asio::buffer(_writeQueue.front()), std::move(handler));
}

// ---------------------------------------------------------------------------------------------
// Closing

void Transporter::Close() {
    // Both flags are atomic, so this needs no post to the executor. Nothing pending is cancelled:
    // an outstanding read holds the transporter until the owner closes the socket.
    _closed = true;
    _state = TransportState::CLOSED;
}

void Transporter::ReportDisconnect(const std::string& reason) {
    _state = TransportState::CLOSED;
    // The exchange lets at most one caller through, and after a deliberate Close the disconnect
    // callback is not run.
    if (_disconnectReported.exchange(true) || _closed)
        return;
    Log("connection '" + _connectionName + "' dropped: " + reason);
    if (_onDisconnect)
        _onDisconnect();
}

void Transporter::Observe(LineDirection direction, std::string_view line) const {
    if (!_settings.LineObserver)
        return;
    try {
        _settings.LineObserver(_connectionName, direction, line);
    } catch (...) {
        // An observer is diagnostics; its failure never touches the link.
    }
}

void Transporter::Log(const std::string& text) const {
    if (_settings.Log)
        _settings.Log(text);
}
