#pragma once
// The glue between one connection and its transporter: encodes outgoing commands and requests,
// routes every decoded incoming line to the connection's reply or push dispatch, and turns the
// end of the stream into the connection's disconnect. One Protocol per completed connect.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/Json.h"
#include "net/Package.h"
#include "net/ProtocolState.h"
#include "net/Transporter.h"

class Protocol;

// What a protocol calls on its connection, on the reading thread.
class ProtocolListener {
public:
    virtual ~ProtocolListener() = default;
    // A reply (non-zero id).
    virtual void ProccessRequest(const Package& package) = 0;
    // A push.
    virtual void ProcessCommand(const std::string& command, Json data) = 0;
    // The protocol closed (its own Close, or the end of the stream). Called once per protocol.
    virtual void OnProtocolClosed(Protocol& protocol) = 0;
};

class Protocol : public std::enable_shared_from_this<Protocol> {
public:
    // Client-made error code of a reply that was discarded for its length: its request fails
    // with it, as an error reply from the server would.
    static constexpr const char* LINE_TOO_LONG = "LL";

    // `socket` is connected; its executor is the strand of this link.
    Protocol(std::weak_ptr<ProtocolListener> connection, const std::string& name,
             std::shared_ptr<Transporter::Socket> socket, bool isUseSSL,
             TransportSettings settings = {});
    ~Protocol();
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    // Made with std::make_shared. Start makes and starts the transporter (the TLS handshake
    // first, when asked for), and is called once, before anything else. The state is CLOSED
    // until it has started; `started` gets an empty text or the reason it failed.
    void Start(Transporter::StartCallback started);

    // One-way command; dropped unless WORKING.
    void Command(const std::string& command, const Json& data = Json());
    // Request line "{code}.{id}"; dropped unless WORKING.
    void Request(const std::string& request, int id, const Json& data = Json());
    // A line encoded beforehand (PackageProtocol::Encode); dropped unless WORKING.
    void Send(std::string line);

    // The transporter's line handler.
    void ProcessMessage(std::string_view bytes);
    // The transporter's handler of a discarded oversized line, given its first bytes: a reply
    // whose head can be read reaches its request as the error reply LINE_TOO_LONG.
    void ProcessOversizedLine(std::string_view head);
    // Closes the transporter and tells the connection (once).
    void Close();
    // The transporter's end-of-stream handler: the same as Close.
    void OnDisconnect() { Close(); }
    // Forgets the connection: a later Close tells nobody. For replacing a link quietly.
    void Detach();

    ProtocolState State() const { return _state.load(); }

private:
    std::shared_ptr<ProtocolListener> Listener() const;

    std::weak_ptr<ProtocolListener> _connection;
    mutable std::mutex _connectionLock;
    std::string _name;
    std::shared_ptr<Transporter::Socket> _socket;
    bool _isUseSSL;
    TransportSettings _settings;
    std::shared_ptr<Transporter> _transporter;  // made by Start
    std::atomic<ProtocolState> _state{ProtocolState::CLOSED};
    std::atomic<bool> _closed{false};
};
