#pragma once
// Base of the asset announcement cards (templates "Prefabs/Asset", "Prefabs/Gift",
// "Prefabs/Achievement"). The announcement queue relies on Show calling its callback exactly
// once per show.

#include <functional>

#include "account/AssetData.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}

class BaseAssetController : public engine::Component {
public:
    // Binds the card's view; called once per card object.
    virtual void Init(engine::GameObject* asset) = 0;
    // Plays the card and calls callback when it has finished.
    virtual void Show(std::function<void()> callback) = 0;
    // Hides at once.
    virtual void Hide() = 0;
    // Fills the card before each Show.
    virtual void SetData(const AssetData& data) = 0;
};
