#include "lobby/contacts/ContactItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Tools.h"
#include "lobby/contacts/ContactItemView.h"
#include "lobby/contacts/ContactsCommon.h"
#include "lobby/contacts/ContactsScreen.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"

namespace {

constexpr const char* BUTTONS[] = {"request-button", "delete-button", "ban-button", "chat-button",
                                   "action-button"};

}  // namespace

void ContactItemController::SetData(ContactsScreen* controller, const Json& data,
                                    ContactsListType type) {
    if (!_isPrepared) {
        _isPrepared = true;
        _controller = engine::Weak<ContactsScreen>(controller);
        _user = engine::Services::Get<User>();
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _view = engine::Weak<ContactItemView>(GetComponent<ContactItemView>());
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
        _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
        if (auto avatar = _avatar.Lock())
            avatar->Prepare(_client->Config().SmallAvatar());
        if (auto view = _view.Lock())
            view->SetNameOffset(1);
    }
    _controller = engine::Weak<ContactsScreen>(controller);
    if (Tools::IsDataMatch(_data, data))
        return;
    _data = Tools::Clone(data);

    auto context = _context.Lock();
    auto view = _view.Lock();
    if (context) {
        (*context)["name"] = UNKNOWN_NAME;
        for (const char* button : BUTTONS)
            (*context)[button] = false;
    }
    if (auto avatar = _avatar.Lock()) {
        avatar->SetPhoto("");
        avatar->SetRating(0);
        avatar->SetFrame(-1);
    }

    std::string info;
    int buttons = -1;
    switch (type) {
        case ContactsListType::INVITE:
            info = Frontend::Text(Localizations::Contacts::REQUEST_FRIENDSHIP);
            if (context) {
                (*context)["request-button"] = true;
                (*context)["delete-button"] = true;
                (*context)["ban-button"] = true;
            }
            buttons = 3;
            break;
        case ContactsListType::REQUEST:
            info = Frontend::Text(Localizations::Contacts::YOUR_REQUEST);
            if (context)
                (*context)["delete-button"] = true;
            buttons = 1;
            break;
        case ContactsListType::FRIEND: {
            // "n" counts the messages from this contact that the player has not read.
            const std::int64_t unread = contacts::IntOf(_data, "n", 0);
            if (unread > 0) {
                auto* localization = engine::Services::Get<Localization>();
                info = Frontend::Format(
                    "{0} {1}",
                    {std::to_string(unread),
                     localization->GetPlural(unread, Localizations::Contacts::NEW_MESSAGES)});
            }
            if (context) {
                (*context)["chat-button"] = true;
                (*context)["delete-button"] = true;
                (*context)["action-button"] = true;
            }
            buttons = 2;
            break;
        }
        default:
            break;
    }
    if (context)
        (*context)["info"] = info;
    if (view && buttons >= 0)
        view->SetNameOffset(buttons);

    const std::int64_t id = Id();
    auto weak = WeakThis<ContactItemController>();
    _caches->GetUserInfo(id, [weak, id](Json result) {
        if (auto self = weak.Lock())
            self->OnUserInfo(id, result);
    });
}

void ContactItemController::OnUserInfo(std::int64_t id, const Json& info) {
    // A download may finish after the row was reused for another player.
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

std::int64_t ContactItemController::Id() const {
    return contacts::IdOf(_data);
}

void ContactItemController::Request() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Request(Id());
}

void ContactItemController::Delete() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Delete(Id());
}

void ContactItemController::Ban() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Ban(Id());
}

void ContactItemController::Chat() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Chat(Id());
}

void ContactItemController::GetUserInfo() {
    if (Id() >= 0)
        User::GetInfo(Id(), nullptr);
}
