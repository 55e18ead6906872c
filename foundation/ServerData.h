#pragma once
// Address record of one server: host, port, TLS flag and the cookie that admits the client.
// A plain value: copies are independent, so a record read from the configuration changes
// nothing there until it is written back.

#include <cstddef>
#include <string>

#include "foundation/Json.h"

struct ServerData {
    std::string Host;
    int Port = 0;
    std::string Cookie;  // the table cookie for a table server; empty for the lobby server
    bool IsUseSSL = false;
    // The lowest TLS version this server needs ("1.0" to "1.3"); empty: the client's own
    // minimum. Only a deployment's server list sets it, for a server that speaks nothing newer.
    std::string MinTlsVersion;

    ServerData() = default;
    // The TLS flag comes before the cookie.
    ServerData(std::string host, int port, bool isUseSSL, std::string cookie);

    // {"host", "port", "secure", "cookie"}, keys in that order, then "tls_min" when set.
    Json MakeJson() const;
    Json ToJson() const { return MakeJson(); }
    std::string ToJsonString() const { return MakeJson().ToString(); }

    // Host "", Port -1, IsUseSSL false, Cookie "", no TLS minimum.
    void Clear();

    // Reads an address object {"host", "port", "secure" (optional, false when absent),
    // "tls_min" (optional)}. Throws JsonError when "host" or "port" is missing or of the wrong
    // kind, "port" is outside 1..65535, or "tls_min" is not one of "1.0", "1.1", "1.2", "1.3".
    static ServerData FromAddress(const Json& address, std::string cookie);

    // Reads a table hand-off record: the cookie at `cookieIndex` and the address object right
    // after it. Replies to "J", "C", "O" and the push "R" use index 0; the "GA" error reply to
    // "L" carries the pair one place later (index 1, after the error code).
    static ServerData FromTableRecord(const Json& record, std::size_t cookieIndex = 0);

    friend bool operator==(const ServerData&, const ServerData&) = default;
};
