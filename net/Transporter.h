#pragma once
// Moves the bytes of one server connection: optional TLS over the connected socket, one write in
// flight at a time, and reads cut into lines at LF. Every operation on the socket runs on the
// socket's executor (the connection's strand); the line handler and the disconnect handler run
// there too, so lines are handed over strictly in order and never concurrently.
//
// Sections: settings, the transporter.

#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

enum class TransportState { READ = 0, CLOSED = 1 };

enum class LineDirection { SENT = 0, RECEIVED = 1 };

struct TransportSettings {
    static constexpr std::size_t DEFAULT_MAX_LINE_LENGTH = 16u << 20;

    // A line (LF excluded) longer than this is discarded up to its LF; the link stays.
    std::size_t MaxLineLength = DEFAULT_MAX_LINE_LENGTH;
    // Lowest TLS version offered: "1.2" or "1.3"; anything older is raised to "1.2".
    std::string MinTlsVersion = "1.2";
    // The server record's own lowest version ("1.0" to "1.3") by connection name: on that
    // connection it takes the place of MinTlsVersion, and only there may it go below 1.2.
    std::map<std::string, std::string> ServerMinTlsVersions;
    // Password of the client certificate file.
    std::string Pkcs12Password;
    // Folder of the certificate files (the persistent-data folder).
    std::string CertificateFolder;
    // Where the reasons for dropped links and refused handshakes go; may be empty.
    std::function<void(const std::string&)> Log;
    // Sees every line (LF excluded) as it is written or read, on the link's strand, in order;
    // may be empty. For diagnostics only: it must not block and must not throw.
    std::function<void(const std::string& connection, LineDirection, std::string_view line)>
        LineObserver;
};

class Transporter : public std::enable_shared_from_this<Transporter> {
public:
    using Socket = asio::ip::tcp::socket;
    using MessageProcessor = std::function<void(std::string_view line)>;
    // Gets the first bytes (at most OVERSIZED_HEAD_BYTES) of a line that was discarded for its
    // length, once its LF has arrived, so that the request it answers can be failed.
    using OversizedLineHandler = std::function<void(std::string_view head)>;
    // Empty text on success, otherwise why the start failed.
    using StartCallback = std::function<void(const std::string& error)>;

    static constexpr std::size_t READ_CHUNK = 512;
    // Enough for the longest reply head ("-2147483648") and its TAB.
    static constexpr std::size_t OVERSIZED_HEAD_BYTES = 32;

    // `socket` is connected and owned by the connection; the transporter never closes it.
    Transporter(std::string name, std::shared_ptr<Socket> socket, MessageProcessor messageProcessor,
                std::function<void()> disconnectCallback, bool isUseSSL,
                TransportSettings settings = {}, OversizedLineHandler oversizedLine = {});
    ~Transporter();
    Transporter(const Transporter&) = delete;
    Transporter& operator=(const Transporter&) = delete;

    // Runs the TLS handshake when asked for, then issues the first read. `started` runs on the
    // socket's executor before any line is handed over.
    void Start(StartCallback started);
    // Queues one whole line for writing; does nothing once closed.
    void Send(std::string bytes);
    // Stops reading and writing for good. The socket stays open; its owner closes it.
    void Close();

    TransportState State() const { return _state.load(); }
    const std::string& Name() const { return _connectionName; }

private:
    struct Tls;

    void BeginTls(StartCallback started);
    void ReadNext();
    void OnRead(const std::error_code& ec, std::size_t count);
    void ProcessBytes(const char* data, std::size_t count);
    void HandOver(std::string_view line);
    void BeginDiscard(std::string_view start);
    void EndDiscard();
    void WriteNext();
    void ReportDisconnect(const std::string& reason);
    void Log(const std::string& text) const;
    void Observe(LineDirection direction, std::string_view line) const;

    std::string _connectionName;
    std::shared_ptr<Socket> _socket;
    MessageProcessor _messageProcessor;
    std::function<void()> _onDisconnect;
    OversizedLineHandler _oversizedLine;
    bool _isUseSSL;
    TransportSettings _settings;

    std::atomic<TransportState> _state{TransportState::CLOSED};
    std::atomic<bool> _closed{false};
    std::atomic<bool> _disconnectReported{false};
    std::unique_ptr<Tls> _tls;

    // Touched on the socket's executor only.
    std::string _allData;  // bytes of the unfinished line, at most MaxLineLength + READ_CHUNK
    // While an oversized line is skipped: its first bytes and how many bytes it has so far.
    bool _discarding = false;
    std::string _discardHead;
    std::size_t _discarded = 0;
    char _receiveBuffer[READ_CHUNK];
    std::deque<std::string> _writeQueue;
    bool _writing = false;
};
