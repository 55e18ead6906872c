/*
 * Sends the two commands through the shared plug-in instance and turns its text replies into
 * events, one event for each known text. Other texts raise nothing.
 */
#include "platform/ads/HuaweiAdsKit.h"

#include "account/User.h"
#include "engine/Services.h"

void HuaweiAdsKit::Init() {
    Instance().Call("init");
}

void HuaweiAdsKit::Show(const std::string& unit, bool isPersonalized) {
    Instance().Call("show", {unit, engine::Services::Get<User>()->ID(), isPersonalized});
}

void HuaweiAdsKit::HandleData(const Json& reply) {
    const auto data = DataText(reply);
    if (data == SHOWED)
        OnShowed.Raise();
    else if (data == CLOSED)
        OnClosed.Raise();
    else if (data == LOADED)
        OnLoaded.Raise();
}

// The code picks the event and the message travels with it; an unknown code is dropped silently.
void HuaweiAdsKit::HandleError(const Json&, const Json& error) {
    const auto code = OptionalText(error, "code");
    if (code == LOAD_FAIL)
        OnLoadFailed.Raise(OptionalText(error, "message"));
    else if (code == SHOW_FAIL)
        OnShowFailed.Raise(OptionalText(error, "message"));
}
