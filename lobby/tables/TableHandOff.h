#pragma once
// The one road from the lobby onto a table: the cookie and the table server's address of a reply
// become Config.GameServer, and Game.Enter loads the table scene, where the table connection
// logs in with that cookie.
//
//   if (TableHandOff::IsAddress(reply[1]))
//       TableHandOff::Enter(reply[0], reply[1]);

#include <functional>

#include "foundation/Json.h"

class TableHandOff {
public:
    TableHandOff() = delete;

    // Whether a reply element is an address object (a captcha take-over carries none).
    static bool IsAddress(const Json& element);
    // An address without "host" or "port" throws JsonError before anything is stored. When
    // beforeEnter is given it runs after the record is stored and before the table scene loads.
    static void Enter(const Json& cookie, const Json& address,
                      const std::function<void()>& beforeEnter = {});
};
