#include "lobby/contacts/ContactFindItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Tools.h"
#include "lobby/contacts/ContactFindItemView.h"
#include "lobby/contacts/ContactsCommon.h"
#include "lobby/contacts/ContactsFindScreen.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"

void ContactFindItemController::SetData(ContactsFindScreen* controller, const Json& data) {
    if (!_isPrepared) {
        _isPrepared = true;
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _user = engine::Services::Get<User>();
        _view = engine::Weak<ContactFindItemView>(GetComponent<ContactFindItemView>());
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
        _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
        if (auto avatar = _avatar.Lock())
            avatar->Prepare(_client->Config().SmallAvatar());
    }
    _controller = engine::Weak<ContactsFindScreen>(controller);
    if (Tools::IsDataMatch(_data, data))
        return;
    _data = Tools::Clone(data);

    if (auto context = _context.Lock()) {
        (*context)["name"] = UNKNOWN_NAME;
        (*context)["request-button"] = false;
        (*context)["chat-button"] = false;
    }
    SetIcon(DEFAULT_ICON);
    if (auto avatar = _avatar.Lock()) {
        avatar->SetPhoto("");
        avatar->SetRating(0);
        avatar->SetFrame(-1);
    }
    const std::int64_t id = Id();
    auto weak = WeakThis<ContactFindItemController>();
    _caches->GetUserInfo(id, [weak, id](Json info) {
        if (auto self = weak.Lock())
            self->OnUserInfo(id, info);
    });
}

void ContactFindItemController::SetIcon(const char* name) {
    if (auto context = _context.Lock())
        context->Set("icon", _caches->GetSprite(name, _client->Config().RuntimeAtlas()));
}

void ContactFindItemController::OnUserInfo(std::int64_t id, const Json& info) {
    if (Id() != id || !info.IsObject())
        return;
    const bool contacted = IsContacted(id);
    if (auto context = _context.Lock()) {
        if (Json name = info.Find("n"); name.IsString())
            (*context)["name"] = EmojiHelper::ParseEmojiSequence(name.AsString());
        (*context)["request-button"] = !contacted;
        (*context)["chat-button"] = contacted;
    }
    SetIcon(_data.Has("sent") ? SENT_ICON : DEFAULT_ICON);
    if (auto avatar = _avatar.Lock()) {
        if (Json photo = info.Find("a"); photo.IsString())
            avatar->SetPhoto(photo.AsString());
        if (Json rating = info.Find("r"); rating.IsNumber())
            avatar->SetRating(rating.AsInt64());
        if (Json frame = info.Find("f"); frame.IsInt())
            avatar->SetFrame(frame.AsInt());
    }
}

bool ContactFindItemController::IsContacted(std::int64_t id) const {
    Json list = _user ? _user->ContactsList() : Json();
    if (!list.IsArray())
        return false;
    for (const Json& record : list.Elements())
        if (contacts::IdOf(record) == id && contacts::IntOf(record, "t", 0) == 3)
            return true;
    return false;
}

std::int64_t ContactFindItemController::Id() const {
    return contacts::IdOf(_data);
}

void ContactFindItemController::Request() {
    if (!_data || _data.Has("sent") || Id() < 0)
        return;
    if (auto screen = _controller.Lock())
        screen->Request(Id());
}

void ContactFindItemController::Chat() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Chat(Id());
}

void ContactFindItemController::GetUserInfo() {
    if (Id() >= 0)
        User::GetInfo(Id(), nullptr);
}
