#pragma once
// The language picker: one row per configured language (its flag and its name in that
// language), in the configuration's order. A row's tap closes the picker with the row's index
// into Config.Languages; a tap outside its panel closes it without a result.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

class Caches;
class Client;
class DataBindContext;
class Scroller;
class Stats;

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine

class LanguagesPopupView : public CustomPopupView {};

class LanguagesPopupController : public CustomPopupController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/LanguagesPopup";
    static constexpr const char* ROW_TEMPLATE = "Prefabs/LanguageItem";
    static constexpr int ITEM_HEIGHT = 128;
    static constexpr const char* LANGUAGE_ICON_MASK = "language-{0}-icon";
    static constexpr const char* LANGUAGE_TITLE_MASK = "languages.{0}";

    void Select(int index) { OnButtonClick(index); }

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;

private:
    void OnFill(int index, engine::GameObject* view);

    engine::Weak<Scroller> _list;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Stats* _stats = nullptr;
    int _fill = 0;
};

class LanguageItemView : public engine::Component {};

class LanguageItemController : public engine::Component {
public:
    // The row of language index: its code, its name and its flag (none when the package has no
    // flag of it: the code then stands alone).
    void SetData(LanguagesPopupController* controller, int index, const std::string& language,
                 const std::string& title, std::shared_ptr<engine::Sprite> icon);
    // The row's tap.
    void Select();
    int Index() const { return _index; }

protected:
    void Awake() override;

private:
    engine::Weak<LanguageItemView> _view;
    engine::Weak<DataBindContext> _context;
    engine::Weak<LanguagesPopupController> _controller;
    int _index = -1;
};
