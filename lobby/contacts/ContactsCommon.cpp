/*
 * Reads loosely typed server records and replies for the contacts screens, and handles the common
 * part of a reply. The readers check the type before each access and return a fallback such as -1,
 * "" or an empty array, so callers can pass a malformed record without a check of their own.
 */
#include "lobby/contacts/ContactsCommon.h"

#include <algorithm>
#include <vector>

#include "engine/Services.h"
#include "foundation/Frontend.h"
#include "ui/Loader.h"
#include "ui/Popup.h"

namespace contacts {

std::int64_t IdOf(const Json& record) {
    if (!record.IsObject())
        return -1;
    Json id = record.Find("id");
    return id.IsInt() ? id.AsInt64() : -1;
}

std::int64_t IdAt(const Json& push, std::size_t index) {
    // The order matters: the size is tested before the element is read.
    if (!push.IsArray() || push.Size() <= index || !push[index].IsInt())
        return -1;
    return push[index].AsInt64();
}

int IndexOf(const Json& list, std::int64_t id) {
    if (!list.IsArray())
        return -1;
    const auto& items = list.Elements();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (IdOf(items[i]) == id)
            return static_cast<int>(i);
    return -1;
}

std::int64_t IntOf(const Json& record, const std::string& key, std::int64_t fallback) {
    if (!record.IsObject())
        return fallback;
    Json value = record.Find(key);
    // Accepts any number, while IdOf insists on an integer.
    return value.IsNumber() ? value.AsInt64() : fallback;
}

std::string ErrorCode(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    // Scalars give their plain text, so ["C"] yields "C"; an array or object is written out as
    // JSON.
    return code.IsString() || code.IsNumber() || code.IsBool() ? code.AsString() : code.ToString();
}

Json ListOf(const Json& reply) {
    if (reply.IsArray() && !reply.Empty() && reply[0].IsArray())
        return reply[0];
    return Json::Array();
}

void SortNewestFirst(Json& list) {
    if (!list.IsArray())
        return;
    std::vector<Json> items(list.Elements().begin(), list.Elements().end());
    // Equal "d" values keep their order: 5, 9, 5 becomes 9, then the two fives as they stood. A
    // missing "d" counts as 0.
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        return IntOf(a, "d", 0) > IntOf(b, "d", 0);
    });
    // The sorted copies go back slot by slot; the count is unchanged, so each index exists.
    for (std::size_t i = 0; i < items.size(); ++i)
        list.SetAt(i, items[i]);
}

RequestCheck CheckReply(const Json& reply, const Connection::Callback& retry, Loader* loader,
                        Popup* popup) {
    if (loader)
        loader->Hide(nullptr);
    RequestCheck check =
        engine::Services::Get<Connector>()->IsRequestValidated(reply, retry, false);
    // Only a plain error opens the dialog; for a captcha the caller just gets the result, and
    // retry receives the later reply.
    if (check == RequestCheck::ERROR && popup)
        popup->Error(Frontend::ErrorText(Connector::USER, ErrorCode(reply)), nullptr);
    return check;
}

}  // namespace contacts

namespace contacts {

std::string Trim(const std::string& text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    std::size_t begin = 0, end = text.size();
    // The begin < end test stops the scan on an all-blank text, which then yields "".
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace contacts
