#pragma once
// One row of the other-games list: the app's icon (downloaded, kept in the file cache) and its
// name in the current language, else in English; its button opens the app's store page.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class ImageLoadController;
class ListGameItemView;

class ListGameItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ListGameItem";
    static constexpr const char* FALLBACK_LANGUAGE = "en";

    void SetData(const Json& data);
    void Install();

    const std::string& App() const { return _app; }

private:
    engine::Weak<ListGameItemView> _view;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    engine::Weak<DataBindContext> _context;
    engine::Weak<ImageLoadController> _icon;
    std::string _app;
    bool _isInited = false;
};
