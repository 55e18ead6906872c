// The local lobby's gems store: the catalogue's gems packs and special offer, the payment-link
// service and the payment pages. A page's confirmation credits the pack's gems to the account
// the links were made for, once per link, and tells its open sessions with an "A" push.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/local-server/LocalLobby.h"

namespace {

// Sells gems packs without a real store. A catalogue filter puts the packs into the shop's reply,
// an HTTP service turns an account's "rid" into one numbered payment per pack, and the payment
// pages look that number up. Confirming removes the payment, adds the gems, saves, and then pushes
// the new balance to the account's open sessions. Payments and accounts are shared between these
// handlers under _lock, and the store key ties catalogue, link and payment together.
struct Pack {
    int id;
    const char* name;
    // The key of a pack: sent as "p" in the catalogue and as the link's "id", and kept in the
    // payment to find the pack again. It must be unique among PACKS, as FindPack returns the first
    // match.
    const char* store;
    // Both the amount shown in the catalogue and the amount credited on confirmation.
    long long gems;
    const char* bonus;
    int sort;
};

// The gems packs (listed under 10) and the special offer (listed under 40).
constexpr Pack PACKS[] = {
    {6001, "100 gems", "gems_100", 100, "", 1},
    {6002, "550 gems", "gems_550", 550, "+10% more", 2},
    {6003, "1200 gems", "gems_1200", 1200, "+20% more", 3},
};
constexpr Pack SPECIAL = {8001, "A mountain of gems, now only", "special_5000", 5000, "90", 1};

// Compares the text, not the pointers. The result points into the constant table, so it stays
// valid after a payment is erased; an unknown key gives nullptr.
const Pack* FindPack(std::string_view store) {
    for (const Pack& pack : PACKS)
        if (store == pack.store)
            return &pack;
    return nullptr;
}

// The listed argument becomes the only entry of "r": the 550 gems pack with 10 gives id 6002,
// "product-6002" and "r" [10].
Json Product(const Pack& pack, int listed) {
    return Json::Object(
        {{"id", pack.id},
         {"n", pack.name},
         {"u", "product-" + std::to_string(pack.id)},
         {"d", pack.bonus},
         {"a",
          Json::Array({Json::Object({{"id", 10}, {"ct", pack.gems}, {"c", pack.gems}, {"t", 0}})})},
         {"r", Json::Array({listed})},
         {"s", pack.sort},
         {"p", pack.store}});
}

// Splits a reply line "id<TAB>field<TAB>..." into its parts.
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        // For the last field tab is npos, and the huge count is cut by substr to the rest of the
        // line. Empty fields are kept, so positions stay right: two TABs in a row give an empty
        // part.
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

// The value of key in a query string of plain letters, digits and '_' (anything else: "").
std::string QueryValue(std::string_view target, std::string_view key) {
    std::size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return "";
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        std::string_view part = query.substr(0, query.find('&'));
        // The extra 1 drops the '&'. The last part has none, and without the minimum remove_prefix
        // would go past the end: for "payment=7" it removes 9, not 10.
        query.remove_prefix(std::min(query.size(), part.size() + 1));
        std::size_t eq = part.find('=');
        if (eq == std::string_view::npos || part.substr(0, eq) != key)
            continue;
        std::string_view value = part.substr(eq + 1);
        // The first part with the key decides, even when its value is refused. Percent escapes are
        // not decoded, so a value containing '%' gives "".
        for (char c : value)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return "";
        return std::string(value);
    }
    return "";
}

// Title and body are inserted as they are, so callers must pass finished HTML text.
HttpTestServer::Response Html(int status, const std::string& title, const std::string& body) {
    HttpTestServer::Response response;
    response.Status = status;
    response.ContentType = "text/html; charset=utf-8";
    response.Body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                    "</title></head>\n<body>\n<h1>" + title + "</h1>\n" + body + "</body></html>\n";
    return response;
}

}  // namespace

void LocalLobby::InstallPayments() {
    // The catalogue as the shop serves it, with the gems store's products and web payment on.
    _assetsFilters.push_back([this](const LineServer::Request& request, Lines& lines) {
        // Only the last line is taken for the catalogue. An empty one, or one starting with '-',
        // passes through untouched.
        if (lines.empty() || lines.back().empty() || lines.back()[0] == '-')
            return;
        std::vector<std::string> parts = SplitLine(lines.back());
        // Five parts are the id and four fields. The fourth part holds the products, and the last
        // is replaced by "true" below.
        if (parts.size() != 5)
            return;
        Json products = Json::Parse(parts[3]);
        Json kept = Json::Array();
        // Products that carry a pack's store key are dropped first, so adding the packs does not
        // list them twice.
        for (const Json& product : products.Elements())
            if (!FindPack(product["p"].AsString()))
                kept.Add(product);
        for (const Pack& pack : PACKS)
            kept.Add(Product(pack, 10));
        kept.Add(Product(SPECIAL, 40));
        lines.back() =
            LineServer::ReplyLine(request, {parts[1], parts[2], kept.ToString(), "true"});
    });
    // A store order cannot be checked without a store.
    _lobby->ReplyError("PG", "PF");
    // The links of the account named by "rid", one payment each.
    _http->Handle("/shop/purchases/", [this](const HttpTestServer::Request& request) {
        HttpTestServer::Response response;
        response.ContentType = "application/json";
        Json body = Json::TryParse(request.Body);
        Json rid = body.IsObject() ? body.Find("rid") : Json();
        // Stays -1 unless the request is a POST with a well-formed "rid"; the check under the lock
        // turns that into a 400.
        long long account = -1;
        if (request.Method == "POST" && rid && rid.IsString()) {
            const std::string text = rid.AsString();
            // Accepts 'P' and 1 to 18 digits, so "P42" means account 42. Eighteen digits always
            // fit a long long, which keeps std::stoll from throwing.
            if (text.size() > 1 && text.size() < 20 && text[0] == 'P' &&
                text.find_first_not_of("0123456789", 1) == std::string::npos)
                account = std::stoll(text.substr(1));
        }
        std::lock_guard lock(_lock);
        if (account < 0 || !_accounts.count(account)) {
            response.Status = 400;
            response.Body = "[]";
            return response;
        }
        Json links = Json::Array();
        for (const Pack& pack : PACKS) {
            // Every call takes new numbers and leaves older payments in place, so links handed out
            // before still work until they are used.
            const long long payment = _nextPayment++;
            _payments[payment] = {account, pack.store};
            links.Add(Json::Object(
                {{"id", pack.store},
                 {"link", StaticUrl() + "/shop/pay?payment=" + std::to_string(payment)}}));
        }
        response.Body = links.ToString();
        return response;
    });
    // A payment's page, and its confirmation that credits the gems.
    auto page = [this](const HttpTestServer::Request& request, bool confirm) {
        const std::string id = QueryValue(request.Target, "payment");
        // These are filled under the lock and used after it is released, so they are copies and
        // not references into the shared maps.
        std::vector<int> sessions;
        long long gems = 0;
        std::string name;
        {
            std::lock_guard lock(_lock);
            // std::stoll throws on empty or oversized input, so the text must be 1 to 12 digits
            // before it is converted. Anything else is treated like an unknown payment.
            const bool number = !id.empty() && id.size() <= 12 &&
                                id.find_first_not_of("0123456789") == std::string::npos;
            auto it = number ? _payments.find(std::stoll(id)) : _payments.end();
            if (it == _payments.end())
                return Html(404, "Payment", "<p>This payment link is not known or was used.</p>\n");
            const Pack* pack = FindPack(it->second.second);
            auto account = _accounts.find(it->second.first);
            if (!pack || account == _accounts.end())
                return Html(404, "Payment", "<p>This payment link is not known.</p>\n");
            name = pack->name;
            // Opening the page changes nothing and can be repeated; only the confirm path goes
            // further.
            if (!confirm)
                return Html(200, "Payment",
                            "<p>" + name + " for account " + std::to_string(account->first) +
                                ".</p>\n<p><a href=\"/shop/pay/confirm?payment=" + id +
                                "\">Pay</a></p>\n");
            // Each link pays once.
            _payments.erase(it);
            // Takes the new balance, not the amount added: 200 gems plus a pack of 550 makes it
            // 750, and that is what the push carries.
            gems = account->second.Gems += pack->gems;
            for (const auto& [session, state] : _sessions)
                if (state.AccountId == account->first)
                    sessions.push_back(session);
            // Still under the lock, so the saved state has both the payment's removal and the gems
            // in memory before another request can change them.
            Save();
        }
        // An account may have several sessions open, and each is told. With none open the loop
        // does nothing, and the gems are credited all the same.
        for (int session : sessions)
            _lobby->Push("A", {"10", std::to_string(gems)}, session);
        return Html(200, "Paid", "<p>" + name + " were added to your account.</p>\n");
    };
    _http->Handle("/shop/pay", [page](const HttpTestServer::Request& r) { return page(r, false); });
    _http->Handle("/shop/pay/confirm",
                  [page](const HttpTestServer::Request& r) { return page(r, true); });
}
