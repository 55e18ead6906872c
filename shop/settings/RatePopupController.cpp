/*
 * Takes one star rating, stores it and sends the player on after the popup has closed. Rate lights
 * the stars and saves, then chains two delayed steps on Exec: the first hides the popup, the
 * second opens the support mail or the store review. The second step captures no popup, which is
 * why SendSupportMail is static and looks up its own services.
 */
#include "shop/settings/RatePopupController.h"

#include <string>

#include "account/Client.h"
#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "platform/Mail.h"
#include "platform/Review.h"
#include "ui/DataBindContext.h"

namespace {
constexpr const char* SUBJECT_MASK = "{0} {1}, user: {2}";
}

void RatePopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _client = engine::Services::Get<Client>();
    _user = engine::Services::Get<User>();
    _exec = engine::Services::Get<Exec>();
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
    // With -1 no index passes i <= lit, so all the stars start disabled.
    ShowStars(-1);
}

void RatePopupController::OnShowed() {
    _stats->LogEvent("Popups", "Rate");
    Settings::Save(_client->Config().RateShowKey, false);
}

void RatePopupController::ShowStars(int lit) {
    auto context = _context.Lock();
    if (!context)
        return;
    // For lit = 2 stars 0, 1 and 2 get the enabled icon, 3 and 4 the disabled one. A null icon
    // leaves its binding as it was.
    for (int i = 0; i < STARS; ++i)
        if (const auto& icon = i <= lit ? EnabledIcon : DisabledIcon)
            context->Set(Utils::Format(ICON_MASK, {std::to_string(i)}), icon);
}

void RatePopupController::Rate(int index) {
    // A second tap while the popup slides out would send the player twice.
    if (_isRated || index < 0 || index >= STARS)
        return;
    _isRated = true;
    ShowStars(index);
    const Config& config = _client->Config();
    Settings::Save(config.RatedKey, true);
    // The stored value is the zero-based index: a tap on the third star saves 2.
    Settings::Save(config.RatedValueKey, index);
    _stats->LogEvent("Rate", "Confirm", std::to_string(index), 0);
    auto weak = WeakThis<RatePopupController>();
    // Copied out of the member so that the inner step can be scheduled without reading the popup
    // again.
    Exec* exec = _exec;
    _exec->RunAfterDelay(HIDE_DELAY, [weak, exec, index] {
        auto self = weak.Lock();
        if (!self)
            return;
        // Runs 0.35 s after the tap, which leaves the lit stars in view; the step below follows
        // 0.35 s later, 0.7 s after the tap.
        self->Hide();
        // The popup is gone after its exit; what follows must not need it.
        exec->RunAfterDelay(HIDE_DELAY, [index] {
            // Index 2 still goes to support; 3 and 4 go to the review, or to the market when no
            // review is available.
            if (index <= SUPPORT_MAX) {
                RatePopupController::SendSupportMail();
            } else if (Review::IsAvailable()) {
                Review::Open();
            } else {
                Review::OpenMarket();
            }
        });
    });
}

void RatePopupController::SendToSupport() {
    SendSupportMail();
}

void RatePopupController::SendSupportMail() {
    engine::Services::Get<Stats>()->LogEvent("Rate", "Send to support");
    const Config& config = engine::Services::Get<Client>()->Config();
    const User& user = *engine::Services::Get<User>();
    const engine::Device& device = engine::Engine::Current().device();
    const std::string id = std::to_string(user.ID());
    const std::string subject =
        Utils::Format(SUBJECT_MASK, {config.GameName(), config.Platform(), id});
    const std::string body =
        Utils::Format(Frontend::Text(Localizations::Settings::SUPPORT_MASK),
                      {user.Name(), id, device.model, config.Platform(), device.operatingSystem,
                       device.appVersion, engine::Services::Get<Localization>()->Language()});
    Mail::Send(config.SupportMail(), subject, body, "");
}

void RatePopupController::DontShow() {
    _stats->LogEvent("Rate", "Dont show");
    Settings::Save(_client->Config().RateNoShowKey, true);
    Hide();
}
