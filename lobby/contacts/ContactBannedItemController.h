#pragma once
// One blocked player: photo, badge, frame and name, and the unblock control.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class AvatarController;
class Caches;
class Client;
class ContactBannedItemView;
class ContactsBannedScreen;
class DataBindContext;

class ContactBannedItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ContactBannedItem";
    static constexpr const char* UNKNOWN_NAME = "Unknown";

    void SetData(ContactsBannedScreen* controller, const Json& data);
    // The row's controls.
    void Unban();
    void GetUserInfo();

    const Json& Data() const { return _data; }

private:
    void OnUserInfo(std::int64_t id, const Json& info);
    std::int64_t Id() const;

    engine::Weak<AvatarController> _avatar;
    engine::Weak<ContactBannedItemView> _view;
    engine::Weak<ContactsBannedScreen> _controller;
    engine::Weak<DataBindContext> _context;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    bool _isPrepared = false;
};
