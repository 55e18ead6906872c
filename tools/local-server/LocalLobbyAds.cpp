// The local lobby's rewarded ads: one ad item in the catalogue, the ad check before a video and
// the points granted when no video can run. A desktop has no ad network, so the client always
// ends at "ADFS" here; the cooldown keeps a player from collecting points in a loop.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/local-server/LocalLobby.h"

namespace {

constexpr int AD_PRODUCT = 8001;
constexpr int ADS_LISTING = 30;

long long NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Json AdProduct(long long points) {
    return Json::Object(
        {{"id", AD_PRODUCT},
         {"n", std::to_string(points) + " points"},
         {"u", "product-" + std::to_string(AD_PRODUCT)},
         {"d", ""},
         {"a", Json::Array({Json::Object({{"id", 0}, {"ct", points}, {"c", points}, {"t", 0}})})},
         {"r", Json::Array({ADS_LISTING})},
         {"s", 0},
         {"p", ""}});
}

// The fields of a line, split at its TABs.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The catalogue reply with the ad item added to its products; other lines as they are.
std::string WithAdProduct(const std::string& line, const std::string& replyId, long long points) {
    std::vector<std::string> fields = Split(line);
    if (fields.size() < 4 || fields[0] != replyId)
        return line;
    Json products = Json::TryParse(fields[3]);
    if (!products || !products.IsArray())
        return line;
    products.Add(AdProduct(points));
    fields[3] = products.ToString();
    std::string joined = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i)
        joined += "\t" + fields[i];
    return joined;
}

}  // namespace

void LocalLobby::InstallAds() {
    _assetsFilters.push_back([](const LineServer::Request& r, Lines& lines) {
        for (std::string& line : lines)
            line = WithAdProduct(line, std::to_string(r.Id), ADS_POINTS);
    });
    auto check = [this](const LineServer::Request& r, bool grant) -> Lines {
        Lines refusal;
        if (!Admit(r, true, refusal))
            return refusal;
        if (r.Fields.size() < 2)
            return {LineServer::ErrorLine(r, "I")};
        std::lock_guard lock(_lock);
        Account* account = SignedIn(r);
        if (!account)
            return {LineServer::ErrorLine(r, "NA")};
        const long long now = NowSeconds();
        auto last = _adsGrantedAt.find(account->Id);
        if (last != _adsGrantedAt.end() && now < last->second + ADS_COOLDOWN_SECONDS)
            return {LineServer::ErrorLine(r, "ADC",
                                          {std::to_string(last->second + ADS_COOLDOWN_SECONDS)})};
        if (!grant)
            return {LineServer::ReplyLine(r, {})};
        _adsGrantedAt[account->Id] = now;
        account->Points += ADS_POINTS;
        Save();
        return {LineServer::ReplyLine(r, {}), "A\t0\t" + std::to_string(account->Points)};
    };
    _lobby->Respond("ADS", [check](const LineServer::Request& r) { return check(r, false); });
    _lobby->Respond("ADFS", [check](const LineServer::Request& r) { return check(r, true); });
}
