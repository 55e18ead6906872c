#pragma once
// What a client sent a scripted lobby, read as JSON: each request's fields as one array.

#include <string>
#include <vector>

#include "foundation/Json.h"
#include "tests/support/LineServer.h"

namespace testsupport {

// The request's fields as the one array the client sent.
inline Json FieldsArray(const LineServer::Request& request) {
    std::string text = "[";
    for (std::size_t i = 0; i < request.Fields.size(); ++i)
        text += (i ? "," : "") + request.Fields[i];
    return Json::Parse(text + "]");
}

// The requests with that code so far, each one's fields as one array.
inline std::vector<Json> SentArrays(const LineServer& server, const std::string& code) {
    std::vector<Json> sent;
    for (const auto& request : server.Requests())
        if (request.Code == code)
            sent.push_back(FieldsArray(request));
    return sent;
}

}  // namespace testsupport
