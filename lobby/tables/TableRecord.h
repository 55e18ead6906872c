#pragma once
// Reading the table records and replies the lobby sends: truth values come as booleans or
// numbers, a private table carries a non-empty code, an error reply starts with its code.

#include <string>

#include "foundation/Json.h"

namespace TableRecord {

// A boolean, or a number that is not zero; anything else (absent included) is false.
bool Truth(const Json& value);
// "p" holds a non-empty text.
bool IsPrivate(const Json& record);
// The member as text, "" when absent or null.
std::string Text(const Json& record, const char* key);
// Element 0 of an error reply as text; "" when it is missing or null.
std::string ErrorCode(const Json& reply);
// Element index of a reply, absent when the reply is shorter or no array.
Json At(const Json& reply, std::size_t index);

}  // namespace TableRecord
