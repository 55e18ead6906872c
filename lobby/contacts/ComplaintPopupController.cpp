/*
 * Sends a complaint about one player and reports the outcome. Showing the popup blanks the avatar
 * and text, then fills them from the downloaded player info; Complaint sends the id with the typed
 * reason. The reply goes to a static handler that works from a captured id and looks the services
 * up again, so it needs no live popup. The keyboard subscription made on show is dropped on hide
 * or on destroy, whichever comes first.
 */
#include "lobby/contacts/ComplaintPopupController.h"

#include <exception>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "lobby/contacts/ComplaintPopupView.h"
#include "lobby/contacts/ContactsCommon.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "platform/MobileInputField.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"

namespace {

constexpr const char* CATEGORY = "Complaint";

}  // namespace

void ComplaintPopupController::OnInit() {
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _popup = engine::Services::Get<Popup>();
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _notice = engine::Services::Get<Notice>();
    _stats = engine::Services::Get<Stats>();
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _currentView = engine::Weak<ComplaintPopupView>(GetComponent<ComplaintPopupView>());
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
    if (auto avatar = _avatar.Lock())
        avatar->Prepare(_client->Config().BigAvatar());
    _reasonInput = engine::Weak<MobileInputField>(GetComponentInChildren<MobileInputField>(true));
    // The id is read from Data here, not when the complaint is sent, so Data must already name the
    // player when OnInit runs.
    _onComplaint = MakeCallback(WeakThis<ComplaintPopupController>(), Id());
}

Connection::Callback ComplaintPopupController::MakeCallback(
    engine::Weak<ComplaintPopupController> weak, std::int64_t id) {
    // Holds the popup weakly and the id by value, so a pending request does not keep the popup
    // alive. Each reply gets a new callback with the same pair as its retry, so a repeated request
    // answers through this same path.
    return [weak, id](Json reply) {
        auto self = weak.Lock();
        OnComplaint(self.get(), id, reply, MakeCallback(weak, id));
    };
}

std::int64_t ComplaintPopupController::Id() const {
    return contacts::IdOf(Data);
}

void ComplaintPopupController::OnShowed() {
    // A negative _keyboard means no subscription; testing it keeps a second show without a hide
    // from adding a second handler.
    if (auto* hardware = Hardware::TryInstance(); hardware && _keyboard < 0) {
        auto weak = WeakThis<ComplaintPopupController>();
        _keyboard = hardware->OnKeyboardAction.Add([weak](bool isShow, int height) {
            if (auto self = weak.Lock())
                self->OnKeyboardAction(isShow, height);
        });
    }
    _stats->LogEvent("Popups", "Complaint");
    // The blanks are set before the download is requested, so they cannot overwrite the info even
    // if the callback runs at once.
    if (auto avatar = _avatar.Lock()) {
        avatar->SetPhoto("");
        avatar->SetFrame(-1);
    }
    if (auto context = _context.Lock())
        (*context)["info"] = "";
    const std::int64_t id = Id();
    auto weak = WeakThis<ComplaintPopupController>();
    _caches->DownloadUserInfo(id, [weak, id](Json info) {
        if (auto self = weak.Lock())
            self->OnUserInfo(id, info);
    });
}

void ComplaintPopupController::OnUserInfo(std::int64_t, const Json& info) {
    try {
        if (auto avatar = _avatar.Lock()) {
            // Photo and frame are checked separately: info with a photo but no frame shows the
            // photo and keeps the frame at the -1 set in OnShowed.
            if (Json photo = info.Find("a"); photo.IsString())
                avatar->SetPhoto(photo.AsString());
            if (Json frame = info.Find("f"); frame.IsInt())
                avatar->SetFrame(frame.AsInt());
        }
        Json name = info.Find("n");
        if (auto context = _context.Lock(); context && name.IsString())
            (*context)["info"] =
                Frontend::Format(Frontend::Text(Localizations::Profile::COMPLAINT_CONFIRM),
                                 {EmojiHelper::ParseEmojiSequence(name.AsString())});
    } catch (const std::exception&) {
        // A player's info that cannot be shown leaves the popup as it was.
    }
}

void ComplaintPopupController::EnterReason() {
    if (auto context = _context.Lock()) {
        (*context)["reason-button"] = false;
        (*context)["reason-input"] = true;
    }
    if (auto field = _reasonInput.Lock())
        field->SetFocus(true);
}

void ComplaintPopupController::OnKeyboardAction(bool isShow, int) {
    // The reported keyboard height is ignored; the view moves by its own fixed distance.
    if (auto view = _currentView.Lock())
        view->Move(isShow);
}

void ComplaintPopupController::Complaint() {
    _stats->LogEvent(CATEGORY, "Attempt");
    _loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT), false, true);
    auto field = _reasonInput.Lock();
    // A missing field or a blank text gives "", and the request still goes out as [id, ""]. A text
    // of "  spam \n" is sent as "spam".
    std::string reason = field ? contacts::Trim(field->Text()) : std::string();
    _connector->Use(Connector::USER)
        ->SendRequest("Com", Json::Array({Id(), reason}), _onComplaint, true);
}

// The popup may be gone: the captcha prompt replaces it while the complaint is repeated.
void ComplaintPopupController::OnComplaint(ComplaintPopupController* popup, std::int64_t id,
                                           const Json& reply, const Connection::Callback& retry) {
    // Find is used in place of the popup's stored pointers, because popup may be null here.
    // Without the connector or the stats the reply is dropped.
    auto* connector = engine::Services::Find<Connector>();
    auto* stats = engine::Services::Find<Stats>();
    if (!connector || !stats)
        return;
    // Hidden before the reply is judged, so the wait indicator does not stay up over the captcha
    // prompt or the error dialog.
    if (auto* loader = engine::Services::Find<Loader>())
        loader->Hide(nullptr);
    RequestCheck check = connector->IsRequestValidated(reply, retry, false);
    // Handed to the captcha: the repeated request answers here again, and only that answer
    // says whether the complaint went through.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::ERROR) {
        // The same code chooses the dialog's text and labels the "Fail" event.
        const std::string code = contacts::ErrorCode(reply);
        if (auto* dialogs = engine::Services::Find<Popup>())
            dialogs->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
        stats->LogEvent(CATEGORY, "Fail", code, 0);
        return;
    }
    // Only the closing depends on the popup; the event, the notice and the signal follow without
    // it.
    if (popup)
        popup->Hide();
    stats->LogEvent(CATEGORY, "Success");
    if (auto* notice = engine::Services::Find<Notice>())
        notice->Info(Frontend::Text(Localizations::Profile::COMPLAINT_INFO), nullptr);
    Signals::Send<IProfileAction>([id](IProfileAction& s) { s.ComplaintSent(id); });
}

void ComplaintPopupController::OnHided() {
    DetachKeyboard();
}

// A popup destroyed by its replacement never reaches OnHided.
void ComplaintPopupController::OnDestroy() {
    DetachKeyboard();
    CustomPopupController::OnDestroy();
}

void ComplaintPopupController::DetachKeyboard() {
    // OnHided and OnDestroy both come here. The first call resets _keyboard to -1, so the second
    // does nothing.
    if (_keyboard < 0)
        return;
    if (auto* hardware = Hardware::TryInstance())
        hardware->OnKeyboardAction.Remove(_keyboard);
    // Reset even when Hardware is already gone, so that a later show can subscribe anew.
    _keyboard = -1;
}
