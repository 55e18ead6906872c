#pragma once
// One gems pack of the gems store: its icon, the gems it gives, the store's price, a bonus line.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class GemItemView;
class GemsScreen;
class ImageLoadController;
class Stats;

namespace engine {
struct Sprite;
}

class GemItemController : public engine::Component {
public:
    void SetData(GemsScreen* screen, const Json& data);
    // Bound to the row's buy control.
    void Buy();
    const Json& Data() const { return _data; }

private:
    void Bind();

    engine::Weak<ImageLoadController> _icon;
    engine::Weak<GemItemView> _view;
    engine::Weak<GemsScreen> _controller;
    engine::Weak<DataBindContext> _context;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Stats* _stats = nullptr;
    std::shared_ptr<engine::Sprite> _defaultIcon;
};
