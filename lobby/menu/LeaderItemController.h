#pragma once
// One leaderboard row: place, name, photo, badge and frame of the player, the rating (or in the
// points board the points won), the first-place mark of its board and the highlight of the
// player's own row. A tap opens the player's profile.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "lobby/menu/LeadersType.h"

class AvatarController;
class Caches;
class Client;
class DataBindContext;
class LeaderItemView;
class LeadersScreen;
class User;

class LeaderItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/LeaderItem";
    static constexpr const char* UNKNOWN_NAME = "Unknown";
    static constexpr const char* NO_RATING = "...";

    void SetData(LeadersScreen* controller, const Json& data, LeadersType type);
    // The row's tap.
    void GetUserInfo();

    const Json& Data() const { return _data; }

private:
    void OnUserInfo(std::int64_t id, const Json& info);

    engine::Weak<AvatarController> _avatar;
    engine::Weak<LeaderItemView> _view;
    engine::Weak<LeadersScreen> _controller;
    engine::Weak<DataBindContext> _context;
    Json _data;
    User* _user = nullptr;
    Client* _client = nullptr;
    Caches* _caches = nullptr;
    LeadersType _type = LeadersType::RATING;
    bool _isPrepared = false;
};
