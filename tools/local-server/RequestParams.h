#pragma once
// How the local servers read a request: its fields as one JSON array.

#include <string>

#include "foundation/Json.h"
#include "tests/support/LineServer.h"

namespace localserver {

// Absent when a field is not JSON.
inline Json Params(const LineServer::Request& request) {
    Json params = Json::Array();
    for (const std::string& field : request.Fields) {
        Json value = Json::TryParse(field);
        if (!value)
            return Json();
        params.Add(value);
    }
    return params;
}

}  // namespace localserver
