#pragma once
// The asset announcement cards of the current scene: pushes about changed visual items, gifts
// and reached achievement stages are queued and played one card at a time, each kind on its own
// card template. The service dies with its scene, dropping what still waits.

#include <deque>

#include "account/AssetData.h"
#include "engine/Services.h"
#include "engine/Weak.h"

class BaseAssetController;

namespace engine {
class GameObject;
}

class Assets : public engine::Service<Assets> {
public:
    static constexpr int ASSETS_MAX = 32;
    static constexpr const char* TEMPLATE_ASSET = "Prefabs/Asset";
    static constexpr const char* TEMPLATE_GIFT = "Prefabs/Gift";
    static constexpr const char* TEMPLATE_ACHIEVEMENT = "Prefabs/Achievement";

    // Queues an announcement and starts playing when idle. A push array too short for its kind
    // throws before anything is queued.
    void Show(const Json& raw, AssetTransition transition);
    void ShowAsset();
    void OnShowFinish();
    void Hide();

    bool IsShowing() const { return _isShow; }
    std::size_t Waiting() const { return _queue.size(); }

    void OnServiceDestroy() override;

private:
    static Json BuildData(const Json& raw, AssetTransition transition);

    std::deque<AssetData> _queue;
    engine::Weak<engine::GameObject> _asset;
    engine::Weak<BaseAssetController> _controller;
    AssetTransition _previousTransition = AssetTransition::DEFAULT;
    bool _isShow = false;
};
