#pragma once
// One row of the points store: the rewarded-ad item or a points pack. Its button calls the
// screen: the ad item starts the ad flow, a pack is bought.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class ImageLoadController;
class PointsScreen;

class PointItemView : public engine::Component {};

class PointItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/PointItem";

    void SetData(PointsScreen* controller, const Json& data);
    void Buy();

    const Json& Data() const { return _data; }
    bool IsAds() const { return _isAds; }

private:
    engine::Weak<ImageLoadController> _icon;
    engine::Weak<PointItemView> _view;
    engine::Weak<PointsScreen> _controller;
    Json _data;
    Client* _client = nullptr;
    Caches* _caches = nullptr;
    engine::Weak<DataBindContext> _context;
    std::shared_ptr<engine::Sprite> _defaultIcon;
    bool _isAds = false;
};
