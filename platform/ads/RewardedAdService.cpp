/*
 * Holds the parts of the rewarded-ad services that do not depend on the service type: the stored
 * consent, the server's check and short ways to the loader, statistics and texts. SendCheck()
 * passes the raw reply on, and ReadCheck() sorts it into permission, a cooldown or no result. The
 * functions keep no state of their own and look up the engine services on each call.
 */
#include "platform/ads/RewardedAdService.h"

#include <utility>

#include "account/Client.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"

namespace adservice {

namespace {

// The code is the first element, so ["ADC", 1700000000] gives "ADC". A reply that is no array, or
// an empty one, gives an empty code, which ReadCheck() handles as an ordinary error.
std::string CodeOf(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    const Json code = reply[0];
    return code.IsString() || code.IsNumber() ? code.AsString() : code.ToString();
}

}  // namespace

const char* ConsentName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::PERSONALIZED:
            return "PERSONALIZED";
        case ConsentStatus::NOT_PERSONALIZED:
            return "NOT_PERSONALIZED";
        default:
            return "NOT_SELECTED";
    }
}

ConsentStatus LoadConsent() {
    // A missing key or an unknown number counts as not selected, so the question is asked again.
    const int value = Settings::Load<int>(CONSENT_KEY, 0);
    if (value == 1)
        return ConsentStatus::PERSONALIZED;
    if (value == 2)
        return ConsentStatus::NOT_PERSONALIZED;
    return ConsentStatus::NOT_SELECTED;
}

void StoreConsent(ConsentStatus status) {
    // The enum's number is what gets stored, and LoadConsent() compares it with 1 and 2.
    // Renumbering the enum would change the meaning of answers already saved.
    Settings::Save<int>(CONSENT_KEY, static_cast<int>(status));
}

void SendCheck(const std::string& id, const std::string& network,
               std::function<void(const Json& reply)> onReply) {
    engine::Services::Get<Connector>()
        ->Use(Connector::USER)
        ->SendRequest(
            BaseCommands::ADS_VIEW_VALIDATE, Json::Array({id, network}),
            [onReply = std::move(onReply)](Json reply) { onReply(reply); }, true);
}

std::optional<std::int64_t> ReadCheck(const Json& reply,
                                      const std::function<void(const Json&)>& again) {
    auto* connector = engine::Services::Get<Connector>();
    // The handler goes along so that a repeated request is read the same way as the first one.
    const RequestCheck check = connector->IsRequestValidated(
        reply, [again](Json repeated) { again(repeated); }, false);
    if (check == RequestCheck::SUCCESS)
        return -1;
    // The repeated request's reply comes back to the same handler.
    if (check == RequestCheck::CAPTCHA)
        return std::nullopt;
    const std::string code = CodeOf(reply);
    // The cooldown's end is read whole: Unix seconds outgrow 32 bits in 2038.
    if (code == BaseErrors::ADS_COOLDOWN && reply.Size() > 1 && reply[1].IsNumber())
        return reply[1].AsInt64();
    HideLoader();
    engine::Services::Get<Popup>()->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
    return std::nullopt;
}

void LogEvent(const std::string& action, const std::string& label) {
    engine::Services::Get<Stats>()->LogEvent(CATEGORY, action, label, 0);
}

void HideLoader() {
    engine::Services::Get<Loader>()->Hide(nullptr);
}

void ShowWaitLoader() {
    engine::Services::Get<Loader>()->Loading(Text(BaseLocalizations::Common::WAIT), true, false);
}

std::string Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

bool IsGameScene() {
    auto* navigator = engine::Services::Get<Navigator>();
    return navigator->CurrentScene() == engine::Services::Get<Client>()->Config().GameScene();
}

void AskConsent(std::function<void(int index)> answer) {
    // The button order matters: the handler in the header takes index 0 as a refusal and any other
    // index as agreement. Swapping the button texts would turn the answers round.
    engine::Services::Get<Popup>()->Dialog(
        Text(BaseLocalizations::Headers::CONFIRM), Text(BaseLocalizations::Common::ADS_CONFIRM),
        Text(BaseLocalizations::Buttons::NO_YES), std::move(answer));
}

}  // namespace adservice
