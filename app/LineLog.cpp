#include "app/LineLog.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "foundation/Json.h"
#include "foundation/Logger.h"
#include "foundation/Stats.h"
#include "net/PackageProtocol.h"

namespace {

constexpr int ALL = -1;
constexpr std::size_t MAX_PENDING = 4096;

// Positions (in the field array, 0 = the first field after the head) that hold secrets.
using Positions = std::set<int>;

Positions RequestSecrets(const std::string& code) {
    static const std::map<std::string, Positions> table = {
        {"A", {1}},  {"RG", {0}},   {"RH", {0}},   {"RA", {1}},   {"TG", {0}},    {"TA", {0}},
        {"TH", {0}}, {"PG", {ALL}}, {"PA", {ALL}}, {"PH", {ALL}}, {"PHP", {ALL}}, {"ATC", {ALL}},
    };
    auto it = table.find(code);
    return it == table.end() ? Positions{} : it->second;
}

Positions ReplySecrets(const std::string& code) {
    static const std::map<std::string, Positions> table = {
        {"RG", {1}}, {"RA", {1}}, {"RH", {1}}, {"J", {0}}, {"C", {0}}, {"O", {0}},
    };
    auto it = table.find(code);
    return it == table.end() ? Positions{} : it->second;
}

Positions ErrorSecrets(const std::string& error) {
    // The error "GA" hands over a table: [code, cookie, address].
    return error == "GA" ? Positions{1} : Positions{};
}

Positions PushSecrets(const std::string& code) {
    return code == "R" ? Positions{0} : Positions{};
}

std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        auto tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

// A field is shown as an excerpt: JSON is masked whole first, as its secrets may sit anywhere;
// other text is cut first, and the masking copes with a cut string or pair.
std::string MaskField(const std::string& field, bool secret) {
    if (secret)
        return std::string("\"") + Stats::MASK + "\"";
    Json value = Json::TryParse(field);
    if (!value)
        return Stats::MaskSecrets(Excerpt(field));
    if (value.IsObject() || value.IsArray())
        return Excerpt(Stats::MaskJson(value).ToString());
    return Excerpt(field);
}

// The request id an error reply's (negative) head answers; none when the head's magnitude
// does not fit an id.
std::optional<int> RequestIdOf(int id) {
    if (id == std::numeric_limits<int>::min())
        return std::nullopt;
    return id < 0 ? -id : id;
}

}  // namespace

LineLog::LineLog(Sink sink) : _sink(std::move(sink)) {
    if (!_sink)
        _sink = [](const std::string& text) { Logger::Info(text); };
}

std::function<void(const std::string&, LineDirection, std::string_view)> LineLog::Observer() {
    return [this](const std::string& connection, LineDirection direction, std::string_view line) {
        OnLine(connection, direction, line);
    };
}

void LineLog::OnLine(const std::string& connection, LineDirection direction,
                     std::string_view line) {
    std::string text = connection + (direction == LineDirection::SENT ? " > " : " < ") +
                       Mask(connection, direction, line);
    _sink(text);
}

std::string LineLog::Mask(const std::string& connection, LineDirection direction,
                          std::string_view line) {
    std::vector<std::string> fields = Split(line);
    const std::string& head = fields[0];
    Positions secrets;
    std::size_t plain = 0;  // fields [1, plain] are not JSON (the error code)

    if (direction == LineDirection::SENT) {
        auto point = head.find('.');
        std::string code = point == std::string::npos ? head : head.substr(0, point);
        if (point != std::string::npos) {
            int id = std::atoi(head.c_str() + point + 1);
            std::lock_guard lock(_lock);
            // Requests that never got a reply must not pile up for the whole run.
            if (_pending.size() >= MAX_PENDING)
                _pending.erase(_pending.begin());
            _pending[{connection, id}] = code;
        }
        secrets = RequestSecrets(code);
    } else {
        PackageProtocol::Command command = PackageProtocol::ParseCommand(head);
        if (command.Id != 0) {
            std::string code;
            if (auto id = RequestIdOf(command.Id)) {
                std::lock_guard lock(_lock);
                auto it = _pending.find({connection, *id});
                if (it != _pending.end()) {
                    code = it->second;
                    _pending.erase(it);
                }
            }
            if (command.Id > 0) {
                secrets = ReplySecrets(code);
            } else {
                plain = 1;
                secrets = ErrorSecrets(fields.size() > 1 ? fields[1] : std::string());
            }
        } else if (command.Name) {
            secrets = PushSecrets(*command.Name);
        }
    }

    std::string out = head;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        int position = static_cast<int>(i) - 1;
        bool secret = secrets.count(ALL) || secrets.count(position);
        out += '\t';
        out += i <= plain ? Stats::MaskSecrets(Excerpt(fields[i])) : MaskField(fields[i], secret);
    }
    return out;
}
