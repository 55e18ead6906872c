/*
 * Reads values out of lobby JSON, testing for absence before converting, so a missing member gives
 * false, an empty text or an absent Json.
 */
#include "lobby/tables/TableRecord.h"

namespace TableRecord {

bool Truth(const Json& value) {
    if (!value || value.IsNull())
        return false;
    if (value.IsBool())
        return value.AsBool();
    if (value.IsNumber())
        return value.AsDouble() != 0;
    return false;
}

bool IsPrivate(const Json& record) {
    Json code = record.Find("p");
    return code && code.IsString() && !code.AsString().empty();
}

std::string Text(const Json& record, const char* key) {
    Json value = record.Find(key);
    if (!value || value.IsNull())
        return "";
    return value.AsString();
}

std::string ErrorCode(const Json& reply) {
    Json code = At(reply, 0);
    if (!code || code.IsNull())
        return "";
    // A text code is taken as it is; a code of another type, such as a number, goes through
    // ToString instead.
    return code.IsString() ? code.AsString() : code.ToString();
}

Json At(const Json& reply, std::size_t index) {
    if (!reply || !reply.IsArray() || index >= reply.Size())
        return Json();
    return reply[index];
}

}  // namespace TableRecord
