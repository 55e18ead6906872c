/*
 * Serves scripted line traffic from one io thread. An accepted socket becomes a session, whose
 * bytes are cut at LF and handed to OnLine, which records the line, looks up its script and queues
 * the answer on the same session. Once the thread runs, the acceptor, the holder and the session
 * list belong to it, so public calls that need them go through OnIo and wait. Scripts, handlers,
 * records and the fault plan are shared under one mutex, which is released before a responder or
 * handler runs; flags and counters are atomics. HangingListener stands apart: it has no thread and
 * just keeps its own accept queue full.
 */
#include "tests/support/LineServer.h"

#include <openssl/ssl.h>
#include <asio.hpp>

#include <asio/ssl.hpp>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <sys/socket.h>

#include "tests/support/TestCertificates.h"

// Sections: sessions, the server's state, accepting, line handling, public operations.

namespace {
using asio::ip::tcp;
const std::string HOST = "127.0.0.1";
}  // namespace

struct LineServer::Impl {
    // One connection. Pending asynchronous operations hold a shared_ptr to it, so it outlives its
    // removal from the session list until their handlers have run. Its methods run on the io
    // thread, which is why its fields need no lock.
    struct Session : std::enable_shared_from_this<Session> {
        Session(Impl& owner, int id, tcp::socket s)
            : impl(owner), number(id), socket(std::move(s)) {}

        Impl& impl;
        int number;
        tcp::socket socket;
        // Wraps `socket` by reference, so it is declared after it and destroyed before it. Null
        // means a plain connection, and Read and WriteNext choose their stream by that.
        std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls;
        // Bytes received but not yet ended by LF; a line may arrive spread over several reads.
        std::string pending;
        char chunk[4096];
        // Texts waiting to be sent. The front one is the buffer of the write in progress and must
        // stay in place until that write completes; push_back on a deque leaves references to its
        // elements valid.
        std::deque<std::string> out;
        bool writing = false;
        bool open = true;
        bool ready = false;  // plain, or the TLS handshake is done; writes wait for it

        // Counts the session as open, sends what was queued during the handshake, then starts the
        // read loop. The count goes up here rather than at accept, so a session seen in
        // OpenSessions can already exchange lines.
        void Ready() {
            ready = true;
            impl.openSessions++;
            WriteNext();
            Read();
        }

        // Needs the session to be owned by a shared_ptr already, because shared_from_this is used
        // here and in Read. Without a TLS context the session is ready at once; otherwise Ready
        // waits for the handshake.
        void Start() {
            if (!impl.sslContext) {
                Ready();
                return;
            }
            tls = std::make_unique<asio::ssl::stream<tcp::socket&>>(socket, *impl.sslContext);
            tls->async_handshake(asio::ssl::stream_base::server,
                                 [self = shared_from_this()](const std::error_code& ec) {
                                     if (ec) {
                                         self->impl.handshakeFailures++;
                                         self->Close();
                                         return;
                                     }
                                     self->Ready();
                                 });
        }

        // Starts one read; its handler cuts out the complete lines and starts the next one, so a
        // single read is outstanding at a time and `chunk` is not overwritten while in use.
        void Read() {
            auto handler = [self = shared_from_this()](const std::error_code& ec, std::size_t n) {
                if (ec || !self->open) {
                    self->Close();
                    return;
                }
                self->pending.append(self->chunk, n);
                std::size_t start = 0;
                // One read can hold several lines or part of one. With "A.1\nB" pending, "A.1" is
                // handled, `start` becomes 4, and the erase below leaves "B" for the next read to
                // complete.
                for (std::size_t lf; (lf = self->pending.find('\n', start)) != std::string::npos;
                     start = lf + 1) {
                    self->impl.OnLine(*self, self->pending.substr(start, lf - start));
                    // OnLine may have closed this session, through a Drop fault or a handler that
                    // calls the server. The remaining lines are then discarded and no new read
                    // starts.
                    if (!self->open)
                        return;
                }
                self->pending.erase(0, start);
                self->Read();
            };
            if (tls)
                tls->async_read_some(asio::buffer(chunk), std::move(handler));
            else
                socket.async_read_some(asio::buffer(chunk), std::move(handler));
        }

        // Queues the text and starts sending if nothing is in progress. Before the handshake is
        // done it only queues, and Ready sends it later; after Close the text is dropped.
        void Write(std::string bytes) {
            if (!open)
                return;
            out.push_back(std::move(bytes));
            if (!writing && ready)
                WriteNext();
        }

        // Sends the front of the queue and calls itself on completion until the queue is empty.
        // Two overlapping async_write calls on one stream could mix their bytes, so `writing`
        // keeps Write from starting a second one.
        void WriteNext() {
            if (out.empty() || !open) {
                writing = false;
                return;
            }
            writing = true;
            auto handler = [self = shared_from_this()](const std::error_code& ec, std::size_t) {
                // The buffer is released only now, since the write that used it has ended, with or
                // without an error.
                self->out.pop_front();
                if (ec) {
                    self->Close();
                    return;
                }
                self->WriteNext();
            };
            if (tls)
                asio::async_write(*tls, asio::buffer(out.front()), std::move(handler));
            else
                asio::async_write(socket, asio::buffer(out.front()), std::move(handler));
        }

        // Runs its effects once, however many handlers and callers reach it. Closing the socket
        // ends the pending read and write with an error, and their handlers then find `open`
        // false.
        void Close() {
            if (!open)
                return;
            open = false;
            std::error_code ec;
            socket.shutdown(tcp::socket::shutdown_both, ec);
            socket.close(ec);
            // A session closed before it was ready was not counted as open, so it is neither
            // subtracted nor reported to the OnClosed handler.
            if (!ready)
                return;
            impl.openSessions--;
            // Told later from the io thread, so no caller's loop over the sessions is re-entered.
            asio::post(impl.io, [owner = &impl, id = number] { owner->TellClosed(id); });
        }
    };

    Options options;
    // Declared before the sockets built on it, so it is destroyed after them.
    asio::io_context io;
    // Keeps the io thread alive while nothing listens (after Stop).
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::unique_ptr<asio::ssl::context> sslContext;
    tcp::acceptor acceptor{io};
    // Holds the port while stopped: bound, never listening, so connects are refused and no
    // other test's server (in this or another process) can be given the port meanwhile.
    tcp::socket holder{io};
    int port = 0;
    std::thread thread;

    // Io thread only.
    std::vector<std::shared_ptr<Session>> sessions;
    int nextSession = 1;

    // Any thread.
    mutable std::mutex mutex;
    // Keyed by request code; the empty code is the ping. Commands have a map of their own, so one
    // code can have both a script and a command handler.
    std::map<std::string, Responder> scripts;
    std::map<std::string, std::function<void(const Request&)>> commands;
    std::function<void(int)> closed;
    std::vector<Line> lines;
    std::vector<Request> requests;
    std::atomic<bool> refuse{false};
    std::atomic<int> accepted{0};
    // Counts sessions between Ready and Close; those still in the handshake are left out.
    std::atomic<int> openSessions{0};
    std::atomic<int> handshakeFailures{0};

    // Faults: the plan under `mutex`; the stall and the newest session read from any thread.
    struct Plan {
        Fault what = Fault::Drop;
        int step = 0;
        std::string code, error;
        int seen = 0;
        bool met = false;
    };
    std::optional<Plan> plan;
    std::atomic<int> stallUpTo{0};  // sessions numbered up to it stay silent
    std::atomic<int> newestSession{0};
    // Weak, so a held answer does not keep a dropped session alive.
    std::weak_ptr<Session> lateSession;
    std::vector<std::string> lateLines;
    std::atomic<bool> holdsLate{false};

    // Builds the TLS context from the options, or leaves it null for a plain server. Must run
    // before the first session starts, since Start reads the context to choose between plain and
    // TLS.
    void MakeTls() {
        if (!options.Tls)
            return;
        if (!options.Certificates)
            throw std::logic_error("LineServer: TLS needs certificates");
        sslContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        const auto& server = options.Certificates->Server();
        sslContext->use_certificate(asio::buffer(server.CertPem), asio::ssl::context::pem);
        sslContext->use_private_key(asio::buffer(server.KeyPem), asio::ssl::context::pem);
        if (!options.TlsMaxVersion.empty()) {
            const std::map<std::string, int> versions = {{"1.0", TLS1_VERSION},
                                                         {"1.1", TLS1_1_VERSION},
                                                         {"1.2", TLS1_2_VERSION},
                                                         {"1.3", TLS1_3_VERSION}};
            auto found = versions.find(options.TlsMaxVersion);
            if (found == versions.end())
                throw std::logic_error("LineServer: unknown TLS version " + options.TlsMaxVersion);
            SSL_CTX* ctx = sslContext->native_handle();
            SSL_CTX_set_max_proto_version(ctx, found->second);
            // For "1.1" both limits become 1.1, so the server speaks that version alone. For "1.2"
            // or "1.3" only the upper limit is set and the library's lower one stays.
            if (found->second < TLS1_2_VERSION) {
                // The library's default security level refuses the old versions outright.
                SSL_CTX_set_security_level(ctx, 0);
                SSL_CTX_set_min_proto_version(ctx, found->second);
            }
        }
        if (options.RequireClientCertificate) {
            sslContext->add_certificate_authority(
                asio::buffer(options.Certificates->Client().CertPem));
            // verify_peer alone would let a client without a certificate through; the second flag
            // makes the handshake fail in that case.
            sslContext->set_verify_mode(asio::ssl::verify_peer |
                                        asio::ssl::verify_fail_if_no_peer_cert);
        }
    }

    // Opens the acceptor on `atPort`, with 0 leaving the choice to the system, and begins
    // accepting. Used at construction and again by Resume, which passes the port stored here the
    // first time.
    void Listen(int atPort) {
        tcp::endpoint endpoint(asio::ip::make_address(HOST), static_cast<unsigned short>(atPort));
        acceptor.open(endpoint.protocol());
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        // Must be set before bind: on Resume the holder is still bound to this port, and both
        // sockets need the option to share it.
        acceptor.set_option(ReusePort(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        // Read back from the socket, because `atPort` may have been 0.
        port = acceptor.local_endpoint().port();
        std::error_code ignored;
        // Let go only after the acceptor is bound, so the port has no moment without an owner. On
        // the first call the holder is not open and this does nothing.
        holder.close(ignored);
        Accept();
    }

    using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

    // Closes the listener, keeping its port bound by the holder (bound first, so the port is
    // never free in between).
    void StopListening() {
        std::error_code ec;
        // A repeated Stop finds the acceptor closed and leaves the existing holder alone.
        if (acceptor.is_open() && !holder.is_open()) {
            tcp::endpoint endpoint(asio::ip::make_address(HOST), static_cast<unsigned short>(port));
            holder.open(endpoint.protocol(), ec);
            if (!ec)
                holder.set_option(tcp::socket::reuse_address(true), ec);
            if (!ec)
                holder.set_option(ReusePort(true), ec);
            if (!ec)
                holder.bind(endpoint, ec);
            if (ec)
                holder.close(ec);
        }
        acceptor.close(ec);
    }

    // Takes one connection and then calls itself for the next. Closing the acceptor completes the
    // pending accept with an error, which ends the chain until Listen starts it again.
    void Accept() {
        acceptor.async_accept([this](const std::error_code& ec, tcp::socket socket) {
            if (ec)
                return;  // closed by Stop
            // Counted before the refuse check, so refused connections appear in Accepted. They get
            // no session number, and so do not end a stall either.
            accepted++;
            if (refuse) {
                std::error_code ignored;
                socket.close(ignored);
            } else {
                std::error_code ignored;
                // Turns off Nagle's algorithm, so small answers go out without waiting for earlier
                // data to be acknowledged.
                socket.set_option(tcp::no_delay(true), ignored);
                auto session = std::make_shared<Session>(*this, nextSession++, std::move(socket));
                newestSession = session->number;
                sessions.push_back(session);
                session->Start();
            }
            Accept();
        });
    }

    // Parses and records one line under the mutex, then acts on it with the mutex released.
    // "CR.17<TAB>a<TAB>b" gives code "CR", id 17 and fields "a" and "b"; ".5" is a ping with id 5;
    // a head without a point is a one-way command.
    void OnLine(Session& session, std::string text) {
        // Copies taken under the lock and called after it. Responders and handlers may call Reply,
        // Lines and the like, which lock the same non-recursive mutex and would otherwise
        // deadlock.
        Responder responder;
        std::function<void(const Request&)> command;
        Request request;
        std::optional<Fault> fault;
        std::string error;
        {
            std::lock_guard lock(mutex);
            lines.push_back({text, session.number});
            std::string head = text.substr(0, text.find('\t'));
            std::size_t point = head.find('.');
            request.Code = head.substr(0, point);
            request.Session = session.number;
            // `start` stands on the tab before a field, so empty fields are kept: "E<TAB>" yields
            // one empty field, while "E" yields none.
            for (std::size_t start = text.find('\t'); start != std::string::npos;) {
                std::size_t next = text.find('\t', start + 1);
                request.Fields.push_back(text.substr(
                    start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
                start = next;
            }
            if (point == std::string::npos) {
                auto found = commands.find(request.Code);
                command = found != commands.end() ? found->second : nullptr;
            } else {
                try {
                    request.Id = std::stoi(head.substr(point + 1));
                } catch (const std::exception&) {
                    // An id that is not a number or does not fit an int becomes 0; the request is
                    // still recorded and answered.
                    request.Id = 0;
                }
                requests.push_back(request);
                // Comes after recording, so tests can see requests sent into a stall. Commands
                // take the other branch and still reach their handlers.
                if (session.number <= stallUpTo)
                    return;  // stalled: heard, never answered
                auto found = scripts.find(request.Code);
                if (found != scripts.end())
                    responder = found->second;
                // The order of the tests decides what counts as a step: pings, codes without a
                // script and requests of another code stop before `++plan->seen`. A silenced code
                // does count, as its responder exists and merely returns no lines. With step 2 and
                // code "CR", the second scripted CR request meets the fault.
                if (responder && !request.Code.empty() && plan && !plan->met &&
                    (plan->code.empty() || plan->code == request.Code) &&
                    ++plan->seen == plan->step) {
                    plan->met = true;
                    fault = plan->what;
                    error = plan->error;
                }
            }
        }
        if (command)
            command(request);
        if (!responder)
            return;
        // Drop, Stall and Error return before the responder is called, so its side effects do not
        // happen for them. Late, Twice and Stray call it once.
        if (fault == Fault::Drop) {
            session.Close();
            return;
        }
        if (fault == Fault::Stall) {
            // Covers this session and those with lower numbers; a session accepted later has a
            // higher number and is answered normally.
            stallUpTo = session.number;
            return;
        }
        if (fault == Fault::Error) {
            session.Write(ErrorLine(request, error) + "\n");
            return;
        }
        std::vector<std::string> answer = responder(request);
        if (fault == Fault::Late) {
            // Only one answer is held: a second Late fault before ReleaseLate replaces the first
            // one's lines.
            std::lock_guard lock(mutex);
            lateSession = session.shared_from_this();
            lateLines = std::move(answer);
            holdsLate = true;
            return;
        }
        if (fault == Fault::Stray)
            for (const auto& line : answer)
                for (const auto& stray : StrayLines(line))
                    session.Write(stray + "\n");
        // Twice sends the whole answer and then all of it again, so a two-line answer goes out as
        // 1, 2, 1, 2.
        for (int times = fault == Fault::Twice ? 2 : 1; times > 0; --times)
            for (auto& line : answer)
                session.Write(line + "\n");
    }

    // Calls a copy of the handler outside the lock, so the handler may itself call the server,
    // even OnClosed.
    void TellClosed(int number) {
        std::function<void(int)> handler;
        {
            std::lock_guard lock(mutex);
            handler = closed;
        }
        if (handler)
            handler(number);
    }

    // Searches from the back, where the newest sessions are, because numbers grow as sessions are
    // appended. Closed sessions can stay in the list until Drop or Stop, hence the `open` test.
    // Null means no match.
    std::shared_ptr<Session> Pick(int number) {
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
            if ((*it)->open && (number == 0 || (*it)->number == number))
                return *it;
        return nullptr;
    }

    // Runs `work` on the io thread and waits for it; its failure is raised here.
    void OnIo(std::function<void()> work) {
        // Responders and handlers already run on the io thread. Posting from there and waiting
        // would block the one thread that could do the work, so it runs directly.
        if (std::this_thread::get_id() == thread.get_id()) {
            work();
            return;
        }
        std::promise<void> done;
        // Capturing locals by reference works because the caller stays below until the promise is
        // fulfilled, by a value or by an exception.
        asio::post(io, [&] {
            try {
                work();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
        done.get_future().get();
    }
};

LineServer::LineServer() : LineServer(Options{}) {}

// Listening starts before the thread does, so these steps need neither OnIo nor the lock. Clients
// that connect in between wait in the accept queue. A failure in MakeTls or Listen is thrown to
// the caller before a thread exists.
LineServer::LineServer(Options options) : _impl(std::make_unique<Impl>()) {
    _impl->options = options;
    _impl->MakeTls();
    _impl->Listen(options.Port);
    _impl->scripts[""] = [](const Request& request) {
        return std::vector<std::string>{ReplyLine(request, {})};
    };
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

// The handler is removed first, because Stop closes sessions and so posts TellClosed calls, which
// then find nothing to call.
LineServer::~LineServer() {
    OnClosed(nullptr);
    Stop();
    _impl->OnIo([&] {
        std::error_code ignored;
        _impl->holder.close(ignored);
    });
    // The work guard would keep run() going for good, so the context is stopped explicitly before
    // the join.
    _impl->io.stop();
    _impl->thread.join();
}

const std::string& LineServer::Host() const {
    return HOST;
}
int LineServer::Port() const {
    return _impl->port;
}

// ---------------------------------------------------------------------------------------------
// Scripting

void LineServer::Reply(const std::string& code, std::vector<std::string> fields) {
    Respond(code, [fields](const Request& request) {
        return std::vector<std::string>{ReplyLine(request, fields)};
    });
}

void LineServer::ReplyError(const std::string& code, const std::string& error,
                            std::vector<std::string> fields) {
    Respond(code, [error, fields](const Request& request) {
        return std::vector<std::string>{ErrorLine(request, error, fields)};
    });
}

// Registers a responder that returns no lines, which differs from having no script: the request
// still counts as a step for InjectFault.
void LineServer::Silence(const std::string& code) {
    Respond(code, [](const Request&) { return std::vector<std::string>{}; });
}

void LineServer::Respond(const std::string& code, Responder responder) {
    std::lock_guard lock(_impl->mutex);
    _impl->scripts[code] = std::move(responder);
}

void LineServer::OnCommand(const std::string& code, std::function<void(const Request&)> handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->commands[code] = std::move(handler);
}

void LineServer::OnClosed(std::function<void(int session)> handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->closed = std::move(handler);
}

// Request 17 with fields "a" and "b" gives "17<TAB>a<TAB>b"; without fields it is just "17".
// Fields are not escaped, so a tab inside one would read as a separator.
std::string LineServer::ReplyLine(const Request& request, const std::vector<std::string>& fields) {
    std::string line = std::to_string(request.Id);
    for (auto& field : fields)
        line += "\t" + field;
    return line;
}

std::string LineServer::ErrorLine(const Request& request, const std::string& error,
                                  const std::vector<std::string>& fields) {
    std::string line = "-" + std::to_string(request.Id) + "\t" + error;
    for (auto& field : fields)
        line += "\t" + field;
    return line;
}

// ---------------------------------------------------------------------------------------------
// Sending and dropping

void LineServer::Push(const std::string& code, std::vector<std::string> fields, int session) {
    std::string line = code;
    for (auto& field : fields)
        line += "\t" + field;
    SendRaw(line + "\n", session);
}

// Waits until the bytes are queued, not until they are sent. If no open session matches, they are
// dropped without an error.
void LineServer::SendRaw(std::string bytes, int session) {
    _impl->OnIo([&] {
        if (auto target = _impl->Pick(session))
            target->Write(std::move(bytes));
    });
}

// Closes sessions still in their handshake too. The listener is untouched, so clients can
// reconnect at once.
void LineServer::Drop() {
    _impl->OnIo([&] {
        for (auto& session : _impl->sessions)
            session->Close();
        _impl->sessions.clear();
    });
}

void LineServer::SetRefuse(bool refuse) {
    _impl->refuse = refuse;
}

// Returns after the listener and the sessions are closed. Calling it again is harmless, as
// StopListening skips the holder when the acceptor is already closed.
void LineServer::Stop() {
    _impl->OnIo([&] {
        _impl->StopListening();
        for (auto& session : _impl->sessions)
            session->Close();
        _impl->sessions.clear();
    });
}

void LineServer::Resume() {
    _impl->OnIo([&] {
        // Does nothing while the server is listening. Scripts, records, counters and session
        // numbering carry on from before the stop.
        if (!_impl->acceptor.is_open())
            _impl->Listen(_impl->port);
    });
}

// ---------------------------------------------------------------------------------------------
// Faults

const char* LineServer::FaultName(Fault fault) {
    switch (fault) {
        case Fault::Drop:
            return "drop";
        case Fault::Stall:
            return "stall";
        case Fault::Error:
            return "error";
        case Fault::Twice:
            return "twice";
        case Fault::Late:
            return "late";
        case Fault::Stray:
            return "stray";
    }
    return "?";
}

// Replaces the plan as a whole, so counting restarts at zero and FaultMet is false again. `step`
// must be at least 1: the counter is raised before it is compared, so 0 is never matched.
void LineServer::InjectFault(Fault fault, int step, std::string code, std::string error) {
    std::lock_guard lock(_impl->mutex);
    _impl->plan = Impl::Plan{fault, step, std::move(code), std::move(error)};
}

void LineServer::ClearFault() {
    std::lock_guard lock(_impl->mutex);
    _impl->plan.reset();
}

bool LineServer::FaultMet() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->plan && _impl->plan->met;
}

// With sessions 1 to 3 accepted, the limit becomes 3. Session 4 is then answered normally, and
// Stalled turns false as soon as it is accepted.
void LineServer::Stall() {
    _impl->stallUpTo = _impl->newestSession.load();
}

bool LineServer::Stalled() const {
    return _impl->stallUpTo > 0 && _impl->newestSession <= _impl->stallUpTo;
}

bool LineServer::HoldsLate() const {
    return _impl->holdsLate;
}

// Takes the held lines out under the lock and queues them on the io thread. Nothing is sent when
// no answer is held or the session is gone, and Write ignores a session that has closed.
void LineServer::ReleaseLate() {
    _impl->OnIo([&] {
        std::shared_ptr<Impl::Session> session;
        std::vector<std::string> lines;
        {
            std::lock_guard lock(_impl->mutex);
            session = _impl->lateSession.lock();
            lines = std::move(_impl->lateLines);
            _impl->lateLines.clear();
            _impl->holdsLate = false;
        }
        if (session)
            for (auto& line : lines)
                session->Write(line + "\n");
    });
}

// Keeps the answer's fields but swaps its id: "17<TAB>true" gives "9999990<TAB>true" and
// "-9999991<TAB>XX".
std::vector<std::string> LineServer::StrayLines(const std::string& answer) {
    const std::size_t tab = answer.find('\t');
    const std::string fields = tab == std::string::npos ? "" : answer.substr(tab);
    return {std::to_string(STRAY_ID) + fields, "-" + std::to_string(STRAY_ID + 1) + "\tXX"};
}

// ---------------------------------------------------------------------------------------------
// Observing

std::vector<LineServer::Line> LineServer::Lines() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->lines;
}

std::vector<std::string> LineServer::LineTexts() const {
    std::lock_guard lock(_impl->mutex);
    std::vector<std::string> texts;
    for (auto& line : _impl->lines)
        texts.push_back(line.Text);
    return texts;
}

std::vector<LineServer::Request> LineServer::Requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

int LineServer::Accepted() const {
    return _impl->accepted;
}
int LineServer::OpenSessions() const {
    return _impl->openSessions;
}
int LineServer::NewestSession() const {
    return _impl->newestSession;
}
bool LineServer::IsOpen(int session) const {
    bool open = false;
    // The check for a positive number matters because Pick takes 0 to mean the newest open
    // session.
    _impl->OnIo([&] { open = session > 0 && _impl->Pick(session) != nullptr; });
    return open;
}

// Runs `condition` on the calling thread about every 2 ms, and once more after the limit, so a
// change during the last sleep still counts. Calling it from a responder or handler would hold up
// the io thread and the very events it waits for.
bool LineServer::WaitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds limit) const {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool LineServer::WaitForLines(std::size_t count, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return Lines().size() >= count; }, limit);
}

bool LineServer::WaitForLine(const std::string& text, std::chrono::milliseconds limit) const {
    return WaitFor(
        [&] {
            for (auto& line : Lines())
                if (line.Text == text)
                    return true;
            return false;
        },
        limit);
}

bool LineServer::WaitForAccepted(int count, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return Accepted() >= count; }, limit);
}

// Looks at the sessions open now, so the number can fall again, unlike the total behind
// WaitForAccepted.
bool LineServer::WaitForSessions(int count, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return OpenSessions() >= count; }, limit);
}

// Searches the whole record on each poll, so a request that arrived before the call is found too.
// With `skip` 1 the second request of `code` is returned; on timeout the result is empty.
std::optional<LineServer::Request> LineServer::WaitForRequest(
    const std::string& code, std::size_t skip, std::chrono::milliseconds limit) const {
    std::optional<Request> result;
    WaitFor(
        [&] {
            std::size_t seen = 0;
            for (auto& request : Requests()) {
                if (request.Code != code)
                    continue;
                if (seen++ == skip) {
                    result = request;
                    return true;
                }
            }
            return false;
        },
        limit);
    return result;
}

// ---------------------------------------------------------------------------------------------
// HangingListener

struct HangingListener::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    tcp::socket filler{io};
    int port = 0;
};

HangingListener::HangingListener() : _impl(std::make_unique<Impl>()) {
    tcp::endpoint endpoint(asio::ip::make_address(HOST), 0);
    _impl->acceptor.open(endpoint.protocol());
    _impl->acceptor.bind(endpoint);
    _impl->acceptor.listen(0);  // room for one connection, taken by the filler below
    _impl->port = _impl->acceptor.local_endpoint().port();
    // The system completes this connect without an accept call, so it returns at once. The filler
    // must stay open as long as the listener, since it holds the place in the queue.
    _impl->filler.connect({asio::ip::make_address(HOST), static_cast<unsigned short>(_impl->port)});
}

HangingListener::~HangingListener() = default;

int HangingListener::Port() const {
    return _impl->port;
}
