#pragma once
// The inventory ("Inventory"): the item groups with how many of their items the player owns,
// then one group's items. A tap on an owned item asks the lobby to select it ("AS"); the lobby
// announces every change by the pushes "AS" and "AD". An item the player does not own leads to
// the shop on its group. The switch "show_all" chooses whether unowned items are listed.

#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "shop/store/CatalogueScreen.h"
#include "ui/ScreenView.h"

class Scroller;
class ToggleButton;

namespace engine {
class GameObject;
}

class InventoryView : public ScreenView {
public:
    std::string Name() const override;
};

class InventoryScreen : public CatalogueScreen {
public:
    InventoryScreen() : CatalogueScreen(CATEGORY) {}

    static constexpr int ITEM_HEIGHT = 192;
    static constexpr const char* SHOW_ALL = "show_all";
    static constexpr const char* CATEGORY = "Inventory";

    // Set in the screen's template.
    engine::Weak<Scroller> AssetsList;

    void OnShowed() override;
    void OnStartShow(Json data) override;
    void AuthComplete() override;

    void OpenGroup(int id, int type);
    void CustomBack();
    void OnShowAll(int state);
    void Select(int id);
    void Preview(int groupId, int id);
    // Whether the app has the item's icon; otherwise asks to update the app and answers false.
    bool CheckAssetExist(bool isExists);

    int GroupId() const { return _groupId; }

private:
    void UseCatalogue() override;
    Scroller* ItemsList() const override;
    void LoadGroups();
    void OnFill(int index, engine::GameObject* view);
    void OnAssetSelected(const Json& data);
    void OnAssetDeselected(const Json& data);
    void OnSelectReply(const Json& reply, int id);
    void Attach() override;
    void Detach() override;

    engine::Weak<ToggleButton> _allToggle;
    engine::Weak<InventoryView> _view;
    int _groupId = -1;
    int _groupType = -1;
    bool _isShowAll = true;
    bool _isAttached = false;
    int _groupsFill = 0, _assetsFill = 0, _toggleHandler = 0;
};
