#pragma once
// A lobby's answer to "CFG" in tests: the request's field names the key, and every key gets a
// value of its kind.

#include <string>
#include <vector>

#include "tests/support/LineServer.h"

namespace testsupport {

inline std::vector<std::string> ConfigReply(const LineServer::Request& request) {
    std::string key = request.Fields.empty() ? "" : request.Fields[0];
    std::string value = "30000";
    if (key.find("specials_clear") != std::string::npos)
        value = "[]";
    else if (key.find("specials_timeout") != std::string::npos)
        value = "720";
    else if (key.find("specials") != std::string::npos)
        value = "false";
    else if (key.find("url_shop") != std::string::npos)
        value = "\"https://shop.test/\"";
    return {LineServer::ReplyLine(request, {value})};
}

}  // namespace testsupport
