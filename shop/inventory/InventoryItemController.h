#pragma once
// One item row of the inventory: the item's icon, name and pieces, and whether it is in use.
// A tap selects an owned item or leads to the shop for one the player lacks.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class InventoryScreen;
class Navigator;
class Sounds;
class Stats;

class InventoryItemView : public engine::Component {};

class InventoryItemController : public engine::Component {
public:
    static constexpr const char* RADIO_ON_ICON = "radio-on";
    static constexpr const char* RADIO_OFF_ICON = "radio-off";
    static constexpr const char* CHECKBOX_ON_ICON = "checkbox-on";
    static constexpr const char* CHECKBOX_OFF_ICON = "checkbox-off";
    static constexpr const char* BUY_ICON = "buy-icon";

    void SetData(InventoryScreen* controller, const Json& data);
    void Action() { Select(); }
    void Select();
    void Preview();

    const Json& Data() const { return _data; }
    bool IsCanSelect() const { return _isCanSelect; }
    bool IsExists() const { return _isExists; }

private:
    void OpenProducts();

    engine::Weak<InventoryItemView> _view;
    engine::Weak<InventoryScreen> _controller;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Navigator* _navigator = nullptr;
    Stats* _stats = nullptr;
    Sounds* _sounds = nullptr;
    engine::Weak<DataBindContext> _context;
    bool _isCanSelect = false;
    bool _isExists = false;
    std::shared_ptr<engine::Sprite> _defaultIcon;
};
