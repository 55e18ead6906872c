#include "lobby/contacts/ContactBannedItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Tools.h"
#include "lobby/contacts/ContactBannedItemView.h"
#include "lobby/contacts/ContactsBannedScreen.h"
#include "lobby/contacts/ContactsCommon.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"

void ContactBannedItemController::SetData(ContactsBannedScreen* controller, const Json& data) {
    if (!_isPrepared) {
        _isPrepared = true;
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _view = engine::Weak<ContactBannedItemView>(GetComponent<ContactBannedItemView>());
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
        _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
        if (auto avatar = _avatar.Lock())
            avatar->Prepare(_client->Config().SmallAvatar());
    }
    _controller = engine::Weak<ContactsBannedScreen>(controller);
    if (Tools::IsDataMatch(_data, data))
        return;
    _data = Tools::Clone(data);
    if (auto context = _context.Lock())
        (*context)["name"] = UNKNOWN_NAME;
    if (auto avatar = _avatar.Lock()) {
        avatar->SetPhoto("");
        avatar->SetRating(0);
        avatar->SetFrame(-1);
    }
    const std::int64_t id = Id();
    auto weak = WeakThis<ContactBannedItemController>();
    _caches->GetUserInfo(id, [weak, id](Json info) {
        if (auto self = weak.Lock())
            self->OnUserInfo(id, info);
    });
}

void ContactBannedItemController::OnUserInfo(std::int64_t id, const Json& info) {
    if (Id() != id || !info.IsObject())
        return;
    if (auto context = _context.Lock())
        if (Json name = info.Find("n"); name.IsString())
            (*context)["name"] = EmojiHelper::ParseEmojiSequence(name.AsString());
    if (auto avatar = _avatar.Lock()) {
        if (Json photo = info.Find("a"); photo.IsString())
            avatar->SetPhoto(photo.AsString());
        if (Json rating = info.Find("r"); rating.IsNumber())
            avatar->SetRating(rating.AsInt64());
        if (Json frame = info.Find("f"); frame.IsInt())
            avatar->SetFrame(frame.AsInt());
    }
}

std::int64_t ContactBannedItemController::Id() const {
    return contacts::IdOf(_data);
}

void ContactBannedItemController::Unban() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Unban(Id());
}

void ContactBannedItemController::GetUserInfo() {
    if (Id() >= 0)
        User::GetInfo(Id(), nullptr);
}
