#pragma once
// --log-lines: prints every protocol line a connection sends and receives, with secrets masked.
// It sits on the transport's line observer (TransportSettings::LineObserver) and runs on the
// links' strands, so it keeps its own lock.
//
// What is masked: the login cookie of "A", the provider tokens of "RG", "RA", "RH", the push
// tokens of "TG", "TA", "TH", the store receipts of "PG", "PA", "PH", "PHP", "ATC", the account
// cookie in the replies to "RG", "RA", "RH", the table cookie in the replies to "J", "C", "O",
// in the push "R" and in the error "GA", and every value under a secret key of any JSON field
// (the keys Stats masks: cookies, passwords, tokens...). Replies are matched to their request
// by id, per connection.
//
// Output: "{connection} > {line}" for a sent line, "{connection} < {line}" for a received one.
// A field longer than an excerpt (foundation/Json.h) is shown as one, with its length.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "net/Transporter.h"

class LineLog {
public:
    using Sink = std::function<void(const std::string& text)>;

    // An empty sink writes through Logger::Info.
    explicit LineLog(Sink sink = {});

    // The observer to put into the connections' transport settings.
    std::function<void(const std::string&, LineDirection, std::string_view)> Observer();

    // Any thread.
    void OnLine(const std::string& connection, LineDirection direction, std::string_view line);
    // The masked form of a line; records requests so that their replies are recognised.
    std::string Mask(const std::string& connection, LineDirection direction, std::string_view line);

private:
    Sink _sink;
    std::mutex _lock;
    // Requests waiting for their reply: (connection, id) -> code.
    std::map<std::pair<std::string, int>, std::string> _pending;
};
