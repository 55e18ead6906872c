#pragma once
// The table's heads-up layer: the ready, pass, publish, invite and back buttons, the user's
// points, the table's status icons, the pass count-down, the background with its skin
// cross-fade, and the links to the seats, the pot, the user's panel and the boneyard. Everything
// shown goes through the binding context of its own object.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

namespace engine {
class AlphaGroup;
class GameObject;
class Image;
struct Sprite;
}  // namespace engine
class BankController;
class CustomPopupController;
class DataBindContext;
class DeckController;
class ITableContext;
class PanelController;
class SlotsManager;
class TableController;

class UIController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Hud";
    static constexpr const char* READY = "R";
    static constexpr const char* SKIP = "p";
    static constexpr const char* PUBLISH = "P";

    // Set by the scene.
    engine::Weak<DeckController> Deck;
    engine::Weak<engine::Image> TableBackground;
    engine::Weak<engine::AlphaGroup> TableFadeGroup;

    // Hands the context and the table to the seats, the pot and the panel below it.
    void SetContext(std::weak_ptr<ITableContext> context);
    void SetTable(engine::Weak<TableController> table);

    SlotsManager* GetSlotsManager() const;
    BankController* Bank() const;
    PanelController* Panel() const;
    DeckController* Bazaar() const;

    // Buttons
    void Ready();
    void Skip();
    void OpenGame();
    void Back();
    void ShowListForInvite();
    void HideListForInvite();

    // For the manager and the table
    void SetUserMode(int mode);
    void ShowUserBank(int mode);
    void RefreshUserBank();
    void OffUserMode();
    void HideButtons();
    void HideDeck();
    void ActivateDeck();
    void SwitchInviteButton(bool value);
    void SwitchBackButton(bool value);
    void SwitchOpenButton(bool value);
    void SetGameStatus(int type, int speed, int blitz, const std::string& pin);
    void ApplyTable(std::shared_ptr<engine::Sprite> frame, std::shared_ptr<engine::Sprite> material,
                    bool isAnimaded);

    bool IsSkipCounting() const { return _skipId >= 0 || _skipDelayId >= 0; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<ITableContext> Context() const { return _context.lock(); }
    void Find();
    void Store(const std::string& key, const std::string& text);
    void Store(const std::string& key, bool value);
    void StoreSprite(const std::string& key, const std::string& name);
    void SendButtonRequest(const char* code, const char* hideKey, bool showPanel);
    void OnButtonReply(const char* code, const char* hideKey, bool showPanel, const Json& result);
    void StartSkipCounter();
    void StopSkipCounter();
    int SkipSeconds() const;
    static engine::Routine SkipCounter(engine::Weak<UIController> self, int counter);
    static engine::Routine Fade(engine::Weak<UIController> self, bool isIn, float duration);
    void SetTableFade(float alpha, bool on);
    void ApplyNow(const std::shared_ptr<engine::Sprite>& frame,
                  const std::shared_ptr<engine::Sprite>& material);

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    engine::Weak<SlotsManager> _slotsManager;
    engine::Weak<BankController> _bank;
    engine::Weak<PanelController> _panel;
    engine::Weak<DataBindContext> _bind;
    engine::Weak<CustomPopupController> _invitesPopup;
    std::shared_ptr<engine::Sprite> _pendingFrame;
    std::shared_ptr<engine::Sprite> _pendingMaterial;
    int _skipId = -1;
    int _skipDelayId = -1;
    int _fadeId = -1;
};
