#include "net/PackageProtocol.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

// Sections: UTF-8 repair, head parsing, encoding, decoding.

namespace {

// ---- UTF-8 repair ----

// Length of the valid UTF-8 sequence starting at `i`, or 0 with `bad` set to the length of the
// maximal ill-formed subpart (each such subpart becomes one U+FFFD, as the platform decoders do).
std::size_t SequenceLength(std::string_view text, std::size_t i, std::size_t& bad) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= text.size() || byte(i + k) < low || byte(i + k) > high) {
            bad = k;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return need + 1;
}

// Returns true and leaves `out` untouched when `text` is valid UTF-8 (the common case, no copy);
// otherwise fills `out` with the text where every ill-formed subpart is U+FFFD.
bool IsValidUtf8(std::string_view text, std::string& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t bad = 0;
        std::size_t length = SequenceLength(text, i, bad);
        if (length) {
            i += length;
            continue;
        }
        out.assign(text.substr(0, i));
        while (i < text.size()) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                out += text[i++];
                continue;
            }
            length = SequenceLength(text, i, bad);
            if (length) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                out += "\xEF\xBF\xBD";
                i += bad;
            }
        }
        return false;
    }
    return true;
}

// ---- head parsing ----

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A signed decimal that fits 32 bits, with blanks allowed around it.
bool ParseInt32(std::string_view text, int& out) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::int64_t value = 0;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
}

}  // namespace

PackageProtocol::Command PackageProtocol::ParseCommand(std::string_view command) {
    Command result;
    if (command.find('.') != std::string_view::npos)
        return result;
    int id = 0;
    if (ParseInt32(command, id) && id != 0)
        result.Id = id;
    else
        result.Name = std::string(command);
    return result;
}

// ---- encoding ----

std::string PackageProtocol::Encode(std::string_view command, const Json& data) {
    if (command.find_first_of("\t\n") != std::string_view::npos)
        throw std::invalid_argument("line head holds a TAB or an LF");
    std::string line(command);
    if (data) {
        for (const Json& item : data.Elements()) {
            line += '\t';
            line += item.ToString();
        }
    }
    line += '\n';
    return line;
}

std::string PackageProtocol::Encode(int command, const Json& data) {
    return Encode(std::to_string(command), data);
}

// ---- decoding ----

Package PackageProtocol::Decode(std::string_view body) {
    Package package;
    package.Length = static_cast<int>(body.size());
    package.Body = std::string(body);

    std::string repaired;
    std::string_view text = IsValidUtf8(body, repaired) ? body : std::string_view(repaired);

    std::size_t tab = text.find('\t');
    Command head = ParseCommand(text.substr(0, tab));
    package.Id = head.Id;
    package.Command = std::move(head.Name);
    if (tab == std::string_view::npos)
        return package;

    Json data = Json::Array();
    std::size_t start = tab + 1;
    bool first = true;
    while (true) {
        std::size_t end = text.find('\t', start);
        std::string_view field =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (first && package.Id < 0) {
            data.Add(Json(field));  // the error code, unquoted
        } else {
            Json value = Json::TryParse(field);
            if (!value)
                return package;  // one bad field drops the whole array
            data.Add(std::move(value));
        }
        first = false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    package.Data = std::move(data);
    return package;
}
