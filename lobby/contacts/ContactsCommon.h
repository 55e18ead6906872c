#pragma once
// What the contacts, search and blocked-list screens share: reading the ids and codes of
// outside records without trusting their shape, and the one reply check every request runs.

#include <cstdint>
#include <string>

#include "foundation/Json.h"
#include "net/Connection.h"
#include "net/Connector.h"

class Loader;
class Popup;

namespace contacts {

// The "id" of a record (or element 0 of a push) as a user id; -1 when it is none.
std::int64_t IdOf(const Json& record);
std::int64_t IdAt(const Json& push, std::size_t index);
// The index of the first record of the array whose "id" is id; -1 when none.
int IndexOf(const Json& list, std::int64_t id);
// An integer field of a record, fallback when it is missing or no number.
std::int64_t IntOf(const Json& record, const std::string& key, std::int64_t fallback);
// Element 0 of an error reply as text.
std::string ErrorCode(const Json& reply);
// Element 0 of a success reply when it is an array; an empty array otherwise.
Json ListOf(const Json& reply);
// Sorts the records by "d", newest first; equal times keep their order.
void SortNewestFirst(Json& list);

// Hides the loader and checks the reply. A refusal shows the error dialog with the user error
// text of its code; a captcha take-over is left to the repeated request.
RequestCheck CheckReply(const Json& reply, const Connection::Callback& retry, Loader* loader,
                        Popup* popup);

}  // namespace contacts

namespace contacts {
// The text without the white space around it.
std::string Trim(const std::string& text);
}  // namespace contacts
