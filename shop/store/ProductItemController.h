#pragma once
// One product row of the shop and the gift popup: a single item (SetData) or a bundle with its
// strip of contents (SetBundleData). Its controls call the owner through IProductItem.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "foundation/Json.h"
#include "shop/store/IProductItem.h"

class Caches;
class Client;
class DataBindContext;
class ImageLoadController;
class ProductItemView;
class Scroller;

namespace engine {
class GameObject;
}

class ProductItemController : public engine::Component {
public:
    static constexpr int ITEM_WIDTH = 128;
    static constexpr const char* EXPIRED_FORMAT = "%d.%m.%Y %H:%M";

    // owner is the component that implements IProductItem.
    void SetData(IProductItem* owner, const Json& data);
    void SetBundleData(IProductItem* owner, const Json& data);
    void Buy();
    void Gift();
    void Preview();
    void Preview(int asset);

    const Json& Data() const { return _data; }

private:
    bool Prepare(IProductItem* owner, const Json& data);
    void BindCommon();
    void OnFillAsset(int index, engine::GameObject* view);
    IProductItem* Owner() const;

    engine::Weak<ProductItemView> _view;
    engine::Weak<ImageLoadController> _icon;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    engine::Weak<Scroller> _list;
    Json _listData = Json::Array();
    engine::Weak<DataBindContext> _context;
    std::shared_ptr<engine::Sprite> _defaultIcon;
    IProductItem* _product = nullptr;
    engine::Weak<engine::Component> _productOwner;  // keeps _product from dangling
};

// One cell of a bundle's strip: an asset with its amounts.
class ProductAssetItemController : public engine::Component {
public:
    void SetData(ProductItemController* row, const Json& entry);
    void Preview();

private:
    engine::Weak<ProductItemController> _controller;
    engine::Weak<DataBindContext> _context;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    std::shared_ptr<engine::Sprite> _defaultIcon;
};
