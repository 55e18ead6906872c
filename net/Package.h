#pragma once
// One decoded incoming line, as PackageProtocol::Decode builds it.

#include <optional>
#include <string>

#include "foundation/Json.h"

struct Package {
    int Length = 0;                      // bytes of the line, LF excluded
    std::string Body;                    // the line's bytes as received, LF excluded
    std::optional<std::string> Command;  // the push code; absent for replies and ignored heads
    int Id = 0;                          // the reply id, negative for an error reply; 0 for a push
    Json Data;  // the fields as one array; absent when there is none or one failed to parse

    // "command = {0}, id = {1}, data = {2}", the data as compact JSON or "data is null".
    std::string ToString() const;
};
