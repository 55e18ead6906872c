#pragma once
// Reply handling shared by the shop's screens and popups.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "net/Connector.h"

class Config;
class Popup;

namespace shopreplies {

// The error code of a refused reply (its first element as text); "" when there is none.
std::string Code(const Json& reply);
// The error popup with the text of "errors.{0}-{1}" for "user" and the reply's code.
void ShowError(const Json& reply);
void ShowError(const std::string& code);

// A captcha's repeated reply goes back to the method, and only while its owner lives.
template <class T, class... Args>
Connector::Callback Again(engine::Weak<T> weak, void (T::*method)(const Json&, Args...),
                          std::type_identity_t<Args>... args) {
    return [weak, method, args...](Json again) {
        if (auto self = weak.Lock())
            (self.get()->*method)(again, args...);
    };
}

// A push of the lobby goes to the method, and only while its owner lives.
template <class T>
Connector::Callback Push(engine::Weak<T> weak, void (T::*method)(const Json&)) {
    return Again(weak, method);
}

// Whether the reply can be used: false while a captcha repeats the request, and after an
// error, whose popup it shows.
bool Accept(Connector& connector, const Json& reply, const Connector::Callback& again);

// The preview popup of an asset of the group (frames, smileys, bones, tables); others have none.
void PreviewGroupAsset(Popup& popup, const Config& config, std::int64_t userId, int group,
                       int asset);

}  // namespace shopreplies
