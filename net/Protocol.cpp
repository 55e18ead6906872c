/*
 * Carries lines between a transporter and a weakly held listener. Outgoing commands and requests
 * are encoded on the caller's thread and handed to the transporter; incoming lines are decoded and
 * reach the listener as replies or pushes. Traffic passes only while the atomic state is WORKING,
 * which a successful Start sets and Close ends.
 */
#include "net/Protocol.h"

#include <climits>

#include "net/PackageProtocol.h"

Protocol::Protocol(std::weak_ptr<ProtocolListener> connection, const std::string& name,
                   std::shared_ptr<Transporter::Socket> socket, bool isUseSSL,
                   TransportSettings settings)
    : _connection(std::move(connection)),
      _name(name),
      _socket(std::move(socket)),
      _isUseSSL(isUseSSL),
      _settings(std::move(settings)) {}

Protocol::~Protocol() {
    // Only the transporter is closed here, so dropping a protocol without Close does not notify
    // the listener.
    if (_transporter)
        _transporter->Close();
}

void Protocol::Start(Transporter::StartCallback started) {
    // The transporter's handlers hold the protocol weakly: a dropped protocol is not kept alive,
    // nor reached, by its own pending reads.
    std::weak_ptr<Protocol> weak = weak_from_this();
    _transporter = std::make_shared<Transporter>(
        _name, _socket,
        [weak](std::string_view line) {
            if (auto self = weak.lock())
                self->ProcessMessage(line);
        },
        [weak] {
            if (auto self = weak.lock())
                self->OnDisconnect();
        },
        _isUseSSL, _settings,
        [weak](std::string_view head) {
            if (auto self = weak.lock())
                self->ProcessOversizedLine(head);
        });
    _transporter->Start([weak, started = std::move(started)](const std::string& error) {
        auto self = weak.lock();
        if (!self) {
            started("protocol dropped");
            return;
        }
        // Close sets _closed for good, so a success reported after it leaves the state CLOSED.
        if (error.empty() && !self->_closed)
            self->_state = ProtocolState::WORKING;
        started(error);
    });
}

void Protocol::Command(const std::string& command, const Json& data) {
    if (_state != ProtocolState::WORKING || !_transporter)
        return;
    _transporter->Send(PackageProtocol::Encode(command, data));
}

void Protocol::Request(const std::string& request, int id, const Json& data) {
    if (_state != ProtocolState::WORKING || !_transporter)
        return;
    _transporter->Send(PackageProtocol::Encode(request + "." + std::to_string(id), data));
}

void Protocol::Send(std::string line) {
    if (_state != ProtocolState::WORKING || !_transporter)
        return;
    _transporter->Send(std::move(line));
}

void Protocol::ProcessMessage(std::string_view bytes) {
    if (_state != ProtocolState::WORKING)
        return;
    Package package = PackageProtocol::Decode(bytes);
    // Closed while decoding: the line is dropped.
    if (_state != ProtocolState::WORKING)
        return;
    auto connection = Listener();
    if (!connection)
        return;
    // A head with a point has neither id nor command, so it matches no branch and is dropped.
    if (package.Id != 0)
        connection->ProccessRequest(package);
    else if (package.Command)
        connection->ProcessCommand(*package.Command, package.Data);
}

void Protocol::ProcessOversizedLine(std::string_view head) {
    if (_state != ProtocolState::WORKING)
        return;
    std::size_t tab = head.find('\t');
    // A head cut before its TAB, and a push, answer no request: they are only dropped.
    if (tab == std::string_view::npos)
        return;
    PackageProtocol::Command command = PackageProtocol::ParseCommand(head.substr(0, tab));
    // Id 0 is a push or a head with a point. The positive counterpart of INT_MIN does not fit an
    // int, so no request can match it.
    if (command.Id == 0 || command.Id == INT_MIN)
        return;
    // Heads "57" and "-57" both become Id -57 with data ["LL"], the shape of a decoded error
    // reply.
    Package package;
    package.Id = command.Id < 0 ? command.Id : -command.Id;
    package.Data = Json::Array({LINE_TOO_LONG});
    if (auto connection = Listener())
        connection->ProccessRequest(package);
}

void Protocol::Close() {
    if (_transporter)
        _transporter->Close();
    _state = ProtocolState::CLOSED;
    // The exchange returns the old value, so when an explicit Close and an end of stream meet, one
    // caller goes on to notify.
    if (_closed.exchange(true))
        return;
    if (auto connection = Listener())
        connection->OnProtocolClosed(*this);
}

void Protocol::Detach() {
    std::lock_guard lock(_connectionLock);
    _connection.reset();
}

std::shared_ptr<ProtocolListener> Protocol::Listener() const {
    // The lock covers only taking the strong reference. Listener calls run after its release, so a
    // handler may call Detach without deadlock.
    std::lock_guard lock(_connectionLock);
    return _connection.lock();
}
