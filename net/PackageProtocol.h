#pragma once
// The line codec of both server connections. A line is UTF-8 text: TAB-separated fields ended
// by one LF. The first field is the head; each further field is one compact JSON text, except
// the error code right after the head of an error reply, which is plain text.
//
// Outgoing heads: a command code, or "code.id" for a request ("." + id for a ping).
// Incoming heads: a non-zero decimal that fits 32 bits is a reply id (negative: an error reply);
// a head with a point is neither and the line is to be dropped; anything else is a push code.
//
// Lines are bytes held in std::string. The codec keeps no state and may run on any thread.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Json.h"
#include "net/Package.h"

class PackageProtocol {
public:
    PackageProtocol() = delete;

    // The parsed head of an incoming line: exactly one of Id (non-zero) and Name is set, or
    // neither for a head that contains a point.
    struct Command {
        int Id = 0;
        std::optional<std::string> Name;
    };

    // One complete line, LF included. `data` is a JSON array or absent (head only). Throws
    // std::invalid_argument for a head holding a TAB or an LF, which would break the framing,
    // and JsonError when `data` is neither absent nor an array.
    static std::string Encode(std::string_view command, const Json& data = Json());
    static std::string Encode(int command, const Json& data = Json());

    // `body` is one received line without its LF. Bytes that are not valid UTF-8 read as
    // U+FFFD. Never throws for bad input: a field that does not parse leaves Data absent.
    static Package Decode(std::string_view body);

    static Command ParseCommand(std::string_view command);
};
