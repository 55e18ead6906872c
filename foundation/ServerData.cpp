/*
 * Turns server addresses held as JSON into records and writes records back as JSON.
 * FromTableRecord only picks the cookie and address out of an array; FromAddress does the range
 * and version checks. The constructor and the public fields check nothing themselves.
 */
#include "foundation/ServerData.h"

#include <string>
#include <utility>

ServerData::ServerData(std::string host, int port, bool isUseSSL, std::string cookie)
    : Host(std::move(host)), Port(port), Cookie(std::move(cookie)), IsUseSSL(isUseSSL) {}

Json ServerData::MakeJson() const {
    Json json =
        Json::Object({{"host", Host}, {"port", Port}, {"secure", IsUseSSL}, {"cookie", Cookie}});
    if (!MinTlsVersion.empty())
        json.Set("tls_min", MinTlsVersion);
    return json;
}

void ServerData::Clear() {
    Host.clear();
    Port = -1;
    IsUseSSL = false;
    Cookie.clear();
    MinTlsVersion.clear();
}

// A "cookie" key inside the address is ignored: the record takes the cookie argument, so JSON made
// by MakeJson needs its cookie passed in separately.
ServerData ServerData::FromAddress(const Json& address, std::string cookie) {
    if (!address.IsObject())
        throw JsonError("server address is not a JSON object");
    Json secure = address.Find("secure");
    ServerData server(address["host"].AsString(), address["port"].AsInt(),
                      secure ? secure.AsBool() : false, std::move(cookie));
    // The resolver would take a port beyond 16 bits modulo 65536, to a server never named.
    if (server.Port < 1 || server.Port > 65535)
        throw JsonError("server address port " + std::to_string(server.Port) +
                        " is outside 1..65535");
    if (Json tlsMin = address.Find("tls_min")) {
        // A value that is not a string becomes "" here and fails the check below, so it throws
        // instead of passing for "no minimum".
        std::string version = tlsMin.IsString() ? tlsMin.AsString() : "";
        if (version != "1.0" && version != "1.1" && version != "1.2" && version != "1.3")
            throw JsonError("server address has an unknown \"tls_min\": " + version);
        server.MinTlsVersion = std::move(version);
    }
    return server;
}

ServerData ServerData::FromTableRecord(const Json& record, std::size_t cookieIndex) {
    if (!record.IsArray())
        throw JsonError("table record is not a JSON array");
    // With cookieIndex 1, record[1] is the cookie and record[2] the address.
    return FromAddress(record[cookieIndex + 1], record[cookieIndex].AsString());
}
