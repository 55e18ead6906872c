/*
 * Binds one pooled list row to a friend's record and fills it in two steps. SetData shows the icon
 * and a placeholder at once, then asks the caches for the player's info, which replaces the
 * placeholder when it arrives. A tap goes back through the weak controller reference to the popup,
 * which sends the invitation and later marks the shared record as sent.
 */
#include "lobby/tables/InviteContactItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Tools.h"
#include "lobby/PlayerAvatar.h"
#include "lobby/tables/InviteAvatar.h"
#include "lobby/tables/InvitesListPopupController.h"
#include "lobby/tables/TableRecord.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"

void InviteContactItemController::Prepare(InvitesListPopupController* controller) {
    // SetData calls this on each fill, so the services and the avatar are set up once; later calls
    // keep the first controller.
    if (_prepared)
        return;
    _prepared = true;
    _controller = engine::Weak<InvitesListPopupController>(controller);
    _user = engine::Services::Get<User>();
    _client = engine::Services::Get<Client>();
    _caches = engine::Services::Get<Caches>();
    _context = GetComponent<DataBindContext>();
    if (auto avatar = Avatar.Lock())
        avatar->Prepare(_client->Config().SmallAvatar());
}

void InviteContactItemController::SetData(InvitesListPopupController* controller,
                                          const Json& data) {
    Prepare(controller);
    // An unchanged record returns here, so a repeated fill neither resets the name to the
    // placeholder nor asks for the info again.
    if (Tools::IsDataMatch(_data, data))
        return;
    // The popup sets "sent" on the shared record itself. A clone keeps the old state, so the next
    // fill sees the difference and changes the icon.
    _data = Tools::Clone(data);
    ClearUserInfo();
    (*_context)["icon"] = _caches->GetSprite(data.Has("sent") ? SENT_ICON : DEFAULT_ICON,
                                             _client->Config().RuntimeAtlas());
    Json id = data.Find("id");
    // Without a numeric id the row stays on the placeholder name and the cleared avatar.
    if (!id || !id.IsNumber())
        return;
    auto weak = WeakThis<InviteContactItemController>();
    std::int64_t user = id.AsInt64();
    _caches->GetUserInfo(user, [weak, user](Json info) {
        auto self = weak.Lock();
        // A pooled row may show another friend by the time the info comes.
        if (!self || !self->_data || self->_data.Find("id").AsInt64() != user)
            return;
        self->SetUserInfo(info);
    });
}

void InviteContactItemController::ClearUserInfo() {
    (*_context)["name"] = UNKNOWN_NAME;
    if (auto avatar = Avatar.Lock())
        lobby::ClearAvatar(*avatar);
}

void InviteContactItemController::SetUserInfo(const Json& info) {
    (*_context)["name"] = EmojiHelper::ParseEmojiSequence(TableRecord::Text(info, "n"));
    if (auto avatar = Avatar.Lock())
        tables::ShowInviteAvatar(*avatar, info);
}

void InviteContactItemController::Invite() {
    // A row that was never filled, or whose friend is already marked as sent, ignores the tap.
    if (!_data || _data.Has("sent"))
        return;
    if (auto controller = _controller.Lock())
        controller->Invite(_data["id"].AsInt64());
}
