/*
 * Fills one leaderboard row in two passes. SetData writes at once what the record itself holds,
 * with placeholders for the rest, and asks the caches for the player's details. OnUserInfo adds
 * the name, the avatar and, on the rating board, the rating when they arrive. Rows are reused for
 * other players while a request is under way, so the answer carries the id it was asked for and is
 * dropped if _data has moved on.
 */
#include "lobby/menu/LeaderItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/PlayerAvatar.h"
#include "lobby/menu/LeaderItemView.h"
#include "lobby/menu/LeadersScreen.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"

void LeaderItemController::SetData(LeadersScreen* controller, const Json& data, LeadersType type) {
    if (!_isPrepared) {
        _isPrepared = true;
        _controller = engine::Weak<LeadersScreen>(controller);
        _user = engine::Services::Get<User>();
        _client = engine::Services::Get<Client>();
        _caches = engine::Services::Get<Caches>();
        _view = engine::Weak<LeaderItemView>(GetComponent<LeaderItemView>());
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
        _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
        if (auto avatar = _avatar.Lock())
            avatar->Prepare(_client->Config().SmallAvatar());
    }
    // The same record of the same board shows nothing new.
    if (type == _type && Tools::IsDataMatch(_data, data))
        return;
    // The row keeps its own clone, which the check above compares with the next record it is
    // given.
    _data = Tools::Clone(data);
    _type = type;

    // The placeholders go in before GetUserInfo is called, so an answer, even an immediate one,
    // replaces them and is not overwritten by them.
    auto context = _context.Lock();
    auto avatar = _avatar.Lock();
    if (context) {
        (*context)["name"] = UNKNOWN_NAME;
        (*context)["rating"] = NO_RATING;
    }
    if (avatar)
        lobby::ClearAvatar(*avatar);

    const std::int64_t id = _data["id"].AsInt64();
    const std::int64_t place = _data["p"].AsInt64();
    auto weak = WeakThis<LeaderItemController>();
    _caches->GetUserInfo(id, [weak, id](Json info) {
        if (auto self = weak.Lock())
            self->OnUserInfo(id, info);
    });

    if (!context)
        return;
    (*context)["place"] = "#" + std::to_string(place);
    (*context)["highlight"] = id == _user->ID();
    (*context)["top-points"] = false;
    (*context)["top-rating"] = false;
    // The points board has its number in the record, under "c". On the rating board "rating" must
    // be left alone here: it shows the placeholder, or already the value from OnUserInfo. Place 1
    // sets the mark of its own board, and both marks were cleared above because the row may have
    // shown a first place before.
    if (_type == LeadersType::POINTS) {
        (*context)["top-points"] = place == 1;
        (*context)["rating"] = Utils::FormatWithSpaces(_data["c"].AsInt64());
    } else {
        (*context)["top-rating"] = place == 1;
    }
}

void LeaderItemController::OnUserInfo(std::int64_t id, const Json& info) {
    // A download may finish after the row was reused for another player.
    if (!_data || !_data.Has("id") || _data["id"].AsInt64() != id || !info.IsObject())
        return;
    if (auto context = _context.Lock()) {
        if (Json name = info.Find("n"); name.IsString())
            (*context)["name"] = EmojiHelper::ParseEmojiSequence(name.AsString());
        // Limited to the rating board; on the points board this would replace the points won with
        // the player's rating.
        if (Json rating = info.Find("r"); _type == LeadersType::RATING && rating.IsNumber())
            (*context)["rating"] = Utils::FormatWithSpaces(rating.AsInt64());
    }
    if (auto avatar = _avatar.Lock())
        lobby::ShowAvatar(*avatar, info);
}

void LeaderItemController::GetUserInfo() {
    if (_data && _data.Has("id"))
        User::GetInfo(_data["id"].AsInt64(), nullptr);
}
