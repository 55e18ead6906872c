#pragma once
// Base of the asset announcement cards (templates "Prefabs/Asset", "Prefabs/Gift",
// "Prefabs/Achievement"). The announcement queue calls Init once per card object, then SetData
// and Show for each item, and relies on Show calling its callback exactly once per show. The
// operations do nothing here; each card overrides what it plays.

#include <functional>

#include "account/AssetData.h"
#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}

class Caches;
class Client;
class DataBindContext;

class BaseAssetController : public engine::Component {
public:
    // Binds the card's view; called once per card object.
    virtual void Init(engine::GameObject* asset) { (void)asset; }
    // Plays the card and calls callback when it has finished.
    virtual void Show(std::function<void()> callback) { (void)callback; }
    // Hides at once.
    virtual void Hide() {}
    // Fills the card before each Show.
    virtual void SetData(const AssetData& data) { (void)data; }

protected:
    void Awake() override;

    // The card's own binding context (null when the card has none) and services, taken when the
    // card object is made.
    engine::Weak<DataBindContext> _context;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
};
