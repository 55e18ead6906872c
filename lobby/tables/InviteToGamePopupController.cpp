/*
 * Shows a received table invitation and turns its acceptance into a join request. OnShowed unpacks
 * the push into the inviter, table and password fields, paints the table at once and fills in the
 * inviter when the caches answer. AcceptInvite sends the stored table and password, and OnJoinGame
 * either reports the error or passes the table's address to the hand-off. The popup hides itself
 * only from the hand-off's callback, so a failed join can be tried again.
 */
#include "lobby/tables/InviteToGamePopupController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "lobby/PlayerAvatar.h"
#include "lobby/tables/InviteAvatar.h"
#include "lobby/tables/TableHandOff.h"
#include "lobby/tables/TableRecord.h"
#include "net/Connector.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"

void InviteToGamePopupController::OnInit() {
    _context = GetComponent<DataBindContext>();
    _stats = engine::Services::Get<Stats>();
    _loader = engine::Services::Get<Loader>();
    _connector = engine::Services::Get<Connector>();
    _popup = engine::Services::Get<Popup>();
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    auto weak = WeakThis<InviteToGamePopupController>();
    // The callback is kept as a member because OnJoinGame hands it to the reply check again, for a
    // request resent after a captcha. It holds the popup weakly, so a reply that comes after the
    // popup is gone is dropped.
    _joinCallback = [weak](Json result) {
        if (auto self = weak.Lock())
            self->OnJoinGame(std::move(result));
    };
    if (auto avatar = Avatar.Lock())
        avatar->Prepare(_client->Config().SmallAvatar());
}

void InviteToGamePopupController::OnShowed() {
    _stats->LogEvent("Popups", "Invite to game");
    // For example, [7, 42, info] gives inviter 7 and table 42, with the password taken from the
    // info's "p".
    Json game = Data["game"];
    Json info = game[2];
    _inviterId = game[0].AsInt64();
    _gameId = game[1].AsInt64();
    _password = TableRecord::Text(info, "p");
    // Clearing comes before the request, so info that is delivered at once is not overwritten by
    // the placeholder.
    ClearUserInfo();
    auto weak = WeakThis<InviteToGamePopupController>();
    _caches->GetUserInfo(_inviterId, [weak](Json user) {
        if (auto self = weak.Lock())
            self->SetUserInfo(user);
    });
    SetGameInfo(info);
    SetLazyClose();
}

void InviteToGamePopupController::ClearUserInfo() {
    (*_context)["name"] = UNKNOWN_NAME;
    if (auto avatar = Avatar.Lock())
        lobby::ClearAvatar(*avatar);
}

void InviteToGamePopupController::SetUserInfo(const Json& info) {
    if (auto avatar = Avatar.Lock())
        tables::ShowInviteAvatar(*avatar, info);
    (*_context)["name"] = EmojiHelper::ParseEmojiSequence(TableRecord::Text(info, "n"));
}

void InviteToGamePopupController::SetGameInfo(const Json& data) {
    (*_context)["players"] = TableRecord::Text(data, "mu");
    (*_context)["speed"] = TableRecord::Truth(data.Find("s")) ? SpeedFast : SpeedNormal;
    (*_context)["private"] = TableRecord::IsPrivate(data) ? PrivateOn : PrivateOff;
    // A missing or non-numeric bet is shown as 0.
    Json bet = data.Find("b");
    (*_context)["bet"] = Utils::FormatWithSpaces(bet && bet.IsNumber() ? bet.AsInt64() : 0);
    // The type fills the icon's name: "2" gives "type-2-on", and a record without a type uses
    // "type-0-on".
    Json type = data.Find("t");
    std::string value = type ? type.AsString() : "0";
    const Config& config = _client->Config();
    auto sprite = _caches->GetSprite(Utils::Format(TYPE_ICON, {value}), config.RuntimeAtlas());
    // An atlas without the invitation's own type icons shows the list's, never another type's.
    if (!sprite)
        sprite =
            _caches->GetSprite(Utils::Format(config.GameTypeMask, {value}), config.RuntimeAtlas());
    (*_context)["type"] = sprite;
    // Only the number 1 turns the blitz mark on; a missing field or another kind of value leaves
    // it off.
    Json blitz = data.Find("bl");
    (*_context)["blitz"] = blitz && blitz.IsNumber() && blitz.AsInt64() == 1;
}

void InviteToGamePopupController::AcceptInvite() {
    JoinGame(_gameId, _password);
}

void InviteToGamePopupController::JoinGame(std::int64_t game, const std::string& password) {
    // The loader stays up until OnJoinGame, which hides it before looking at the reply, so errors
    // and captchas do not leave it on screen.
    _loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT), false, true);
    _connector->Use(Connector::USER)
        ->SendRequest("J", Json::Array({game, password}), _joinCallback, true);
}

void InviteToGamePopupController::OnJoinGame(Json result) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(result, _joinCallback, false);
    if (check == RequestCheck::ERROR) {
        _popup->Error(Frontend::ErrorText(Connector::USER, TableRecord::ErrorCode(result)),
                      nullptr);
        return;
    }
    // A captcha take-over carries no address: the resent request answers here again.
    if (check == RequestCheck::CAPTCHA || !TableHandOff::IsAddress(TableRecord::At(result, 1)))
        return;
    auto weak = WeakThis<InviteToGamePopupController>();
    // The first two items of the reply go to the hand-off, the second of them checked above to be
    // an address.
    TableHandOff::Enter(result[0], result[1], [weak] {
        if (auto self = weak.Lock())
            self->Hide();
    });
}
