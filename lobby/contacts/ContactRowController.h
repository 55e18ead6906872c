#pragma once
// What every row of the contacts screens shows of the other player: photo, badge, frame and
// name, filled from the cached player info once it arrives.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class AvatarController;
class Caches;
class Client;
class DataBindContext;

class ContactRowController : public engine::Component {
public:
    static constexpr const char* UNKNOWN_NAME = "Unknown";

    // Opens the player's profile.
    void GetUserInfo();

    const Json& Data() const { return _data; }

protected:
    // Takes the services and the row's parts; true only on the first call.
    bool PrepareRow();
    // Keeps a copy of the record; false when the row shows that record already.
    bool TakeData(const Json& data);
    // Shows no player until the info arrives, then asks the caches for it.
    void ClearPlayer();
    void LoadPlayer();
    // What a row shows besides the player once the info is there.
    virtual void OnPlayerInfo(std::int64_t id, const Json& info);
    std::int64_t Id() const;

    engine::Weak<AvatarController> _avatar;
    engine::Weak<DataBindContext> _context;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;

private:
    void OnUserInfo(std::int64_t id, const Json& info);

    bool _isPrepared = false;
};
