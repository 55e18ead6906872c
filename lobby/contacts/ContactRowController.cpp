/*
 * Supplies the shared life of a contact row. A derived SetData calls PrepareRow, then TakeData,
 * and goes on to ClearPlayer and LoadPlayer only if the record changed. The info comes back to
 * OnUserInfo, which shows the player and then lets the derived row add its part through
 * OnPlayerInfo.
 */
#include "lobby/contacts/ContactRowController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Tools.h"
#include "lobby/PlayerAvatar.h"
#include "lobby/contacts/ContactsCommon.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"

bool ContactRowController::PrepareRow() {
    // The lookups below are done once; the result also tells the derived row to take its own
    // parts.
    if (_isPrepared)
        return false;
    _isPrepared = true;
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
    if (auto avatar = _avatar.Lock())
        avatar->Prepare(_client->Config().SmallAvatar());
    return true;
}

bool ContactRowController::TakeData(const Json& data) {
    // The comparison is with the row's own clone, so it tests against what was last taken, not
    // against an object the list may still change.
    if (Tools::IsDataMatch(_data, data))
        return false;
    _data = Tools::Clone(data);
    return true;
}

void ContactRowController::ClearPlayer() {
    if (auto context = _context.Lock())
        (*context)["name"] = UNKNOWN_NAME;
    if (auto avatar = _avatar.Lock())
        lobby::ClearAvatar(*avatar);
}

void ContactRowController::LoadPlayer() {
    // The id travels with the request to recognise late answers: if 5 was asked for and the row
    // now shows 9, the answer for 5 is dropped.
    const std::int64_t id = Id();
    auto weak = WeakThis<ContactRowController>();
    _caches->GetUserInfo(id, [weak, id](Json info) {
        if (auto self = weak.Lock())
            self->OnUserInfo(id, info);
    });
}

void ContactRowController::OnUserInfo(std::int64_t id, const Json& info) {
    // A download may finish after the row was reused for another player.
    if (Id() != id || !info.IsObject())
        return;
    if (auto context = _context.Lock())
        if (Json name = info.Find("n"); name.IsString())
            (*context)["name"] = EmojiHelper::ParseEmojiSequence(name.AsString());
    if (auto avatar = _avatar.Lock())
        lobby::ShowAvatar(*avatar, info);
    // Reached only with an object for the current player, so overrides need not check either
    // again.
    OnPlayerInfo(id, info);
}

void ContactRowController::OnPlayerInfo(std::int64_t, const Json&) {}

std::int64_t ContactRowController::Id() const {
    return contacts::IdOf(_data);
}

void ContactRowController::GetUserInfo() {
    if (Id() >= 0)
        User::GetInfo(Id(), nullptr);
}
