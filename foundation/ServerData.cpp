#include "foundation/ServerData.h"

#include <utility>

ServerData::ServerData(std::string host, int port, bool isUseSSL, std::string cookie)
    : Host(std::move(host)), Port(port), Cookie(std::move(cookie)), IsUseSSL(isUseSSL) {}

Json ServerData::MakeJson() const {
    return Json::Object({{"host", Host}, {"port", Port}, {"secure", IsUseSSL}, {"cookie", Cookie}});
}

void ServerData::Clear() {
    Host.clear();
    Port = -1;
    IsUseSSL = false;
    Cookie.clear();
}

ServerData ServerData::FromAddress(const Json& address, std::string cookie) {
    if (!address.IsObject())
        throw JsonError("server address is not a JSON object");
    Json secure = address.Find("secure");
    return ServerData(address["host"].AsString(), address["port"].AsInt(),
                      secure ? secure.AsBool() : false, std::move(cookie));
}

ServerData ServerData::FromTableRecord(const Json& record, std::size_t cookieIndex) {
    if (!record.IsArray())
        throw JsonError("table record is not a JSON array");
    return FromAddress(record[cookieIndex + 1], record[cookieIndex].AsString());
}
