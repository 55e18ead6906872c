/*
 * Runs the table's heads-up display: it passes the context and table on to the slots, bank, panel
 * and deck, and shows buttons, texts and icons by writing keys into a binding context. Button
 * presses go to the game server as requests, and a button disappears only once the reply is
 * accepted. SetUserMode decides what the user can do now, including the count-down that passes for
 * them. Routines and replies hold the controller weakly, and the ids of running routines are kept
 * so that they can be stopped, with -1 for none.
 */
#include "table/UIController.h"

#include <cmath>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/BankController.h"
#include "table/DeckController.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TableState.h"
#include "ui/CustomPopupController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/PopupTransition.h"

namespace {

std::string Text(const char* key) {
    return engine::Services::Get<Localization>()->Get(key);
}

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

void ShowWaiter() {
    engine::Services::Get<Loader>()->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
}

void HideWaiter() {
    if (auto* loader = engine::Services::Find<Loader>())
        loader->Hide(nullptr);
}

// Halves go to the even neighbour: 2.5 seconds count down from 2.
int RoundHalfEven(float value) {
    // Relies on the default floating-point rounding mode; 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

// ---- set-up ------------------------------------------------------------------------------------

void UIController::Awake() {
    Find();
}

// Looks up only the references that are still empty, so it may run repeatedly; Awake, SetContext
// and SetTable all call it, in whatever order they come. The slots and the panel are introduced to
// each other on each call, once they are there. Deck is not searched for here.
void UIController::Find() {
    if (!_bind)
        _bind = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    if (!_slotsManager)
        _slotsManager = engine::Weak<SlotsManager>(GetComponentInChildren<SlotsManager>(true));
    if (!_bank)
        _bank = engine::Weak<BankController>(GetComponentInChildren<BankController>(true));
    if (!_panel)
        _panel = engine::Weak<PanelController>(GetComponentInChildren<PanelController>(true));
    auto* slots = _slotsManager.Get();
    auto* panel = _panel.Get();
    if (slots)
        slots->SetPanel(_panel);
    if (panel) {
        panel->SetSlots(_slotsManager);
        panel->SetHud(WeakThis<UIController>());
    }
}

SlotsManager* UIController::GetSlotsManager() const {
    return _slotsManager.Get();
}

BankController* UIController::Bank() const {
    return _bank.Get();
}

PanelController* UIController::Panel() const {
    return _panel.Get();
}

DeckController* UIController::Bazaar() const {
    return Deck.Get();
}

void UIController::SetContext(std::weak_ptr<ITableContext> context) {
    // The context may arrive before Awake, and the parts have to be found before it can be handed
    // to them.
    Find();
    _context = context;
    if (auto* slots = _slotsManager.Get())
        slots->SetContext(context);
    if (auto* bank = _bank.Get())
        bank->SetContext(context);
    if (auto* panel = _panel.Get())
        panel->SetContext(context);
    if (auto* deck = Deck.Get())
        deck->SetContext(context);
}

void UIController::SetTable(engine::Weak<TableController> table) {
    Find();
    _table = table;
    if (auto* slots = _slotsManager.Get())
        slots->SetTable(table);
    if (auto* panel = _panel.Get())
        panel->SetTable(table);
}

void UIController::Store(const std::string& key, const std::string& text) {
    if (auto* bind = _bind.Get())
        bind->Set(key, text);
}

void UIController::Store(const std::string& key, bool value) {
    if (auto* bind = _bind.Get())
        bind->Set(key, value);
}

void UIController::StoreSprite(const std::string& key, const std::string& name) {
    if (auto* bind = _bind.Get())
        bind->Set(key,
                  engine::Services::Get<Caches>()->GetSprite(name, ClientConfig().RuntimeAtlas()));
}

// ---- buttons -----------------------------------------------------------------------------------

void UIController::SendButtonRequest(const char* code, const char* hideKey, bool showPanel) {
    // The code and hideKey pointers are kept until the reply arrives, so they must point to text
    // that lives that long, such as literals or constants.
    ShowWaiter();
    auto weak = WeakThis<UIController>();
    engine::Services::Get<Connector>()
        ->Use(Connector::GAME)
        ->SendRequest(
            code,
            [weak, code, hideKey, showPanel](Json result) {
                if (auto self = weak.Lock())
                    self->OnButtonReply(code, hideKey, showPanel, result);
            },
            true);
}

// Takes the first reply and also any that the check hands back through its callback, so both go
// through the same steps. Only an accepted reply hides the button and, for showPanel, brings up
// the points and the panel.
void UIController::OnButtonReply(const char* code, const char* hideKey, bool showPanel,
                                 const Json& result) {
    HideWaiter();
    auto weak = WeakThis<UIController>();
    const RequestCheck check = engine::Services::Get<Connector>()->IsRequestValidated(
        result,
        [weak, code, hideKey, showPanel](Json again) {
            if (auto self = weak.Lock())
                self->OnButtonReply(code, hideKey, showPanel, again);
        },
        false);
    // Nothing is decided yet: the button stays and the callback above will bring the next result.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::ERROR) {
        // The error code is the first element of an array reply; any other shape gives an empty
        // code in the message.
        const std::string error =
            result.IsArray() && result.Size() > 0 ? result[0].AsString() : std::string();
        engine::Services::Get<Popup>()->Error(
            engine::Services::Get<Localization>()->Get(
                Utils::Format(BaseLocalizations::Common::ERROR_MASK, {Connector::GAME, error})),
            nullptr);
        return;
    }
    Store(hideKey, false);
    if (!showPanel)
        return;
    ShowUserBank(0);
    if (auto* panel = _panel.Get())
        panel->Show();
}

void UIController::Ready() {
    SendButtonRequest(READY, "ready-button", true);
}

// Called by the count-down as well. Stopping the counter first keeps it from sending a second pass
// while this request is under way; the button itself stays until the reply.
void UIController::Skip() {
    Store("skip-counter", std::string());
    StopSkipCounter();
    SendButtonRequest(SKIP, "skip-button", false);
}

void UIController::OpenGame() {
    auto weak = WeakThis<UIController>();
    engine::Services::Get<Popup>()->Dialog(
        Text(BaseLocalizations::Headers::CONFIRM), Text(Localizations::Game::OPEN_CONFIRM),
        Text(BaseLocalizations::Buttons::NO_YES), [weak](int index) {
            // The choices are ordered no, yes: 0 is a refusal, and a negative index is treated the
            // same way.
            if (index <= 0)
                return;
            if (auto self = weak.Lock())
                self->SendButtonRequest(PUBLISH, "open-button", false);
        });
}

// Leaves without asking when the game is over for the user or they have no seat (a negative slot);
// otherwise a dialog asks first. The slots manager's idea of the user's seat goes before the
// context's.
void UIController::Back() {
    auto context = Context();
    if (!context)
        return;
    auto* slots = _slotsManager.Get();
    const int userSlot = slots ? slots->UserSlot() : context->UserSlot();
    if (context->State().IsGameOver(userSlot) || userSlot < 0) {
        context->Exit();
        return;
    }
    // The dialog may outlast the table, so it must not keep the context alive.
    std::weak_ptr<ITableContext> weakContext = _context;
    engine::Services::Get<Popup>()->Dialog(
        Text(BaseLocalizations::Headers::CONFIRM), Text(Localizations::Game::EXIT_CONFIRM),
        Text(BaseLocalizations::Buttons::NO_YES), [weakContext](int index) {
            if (index <= 0)
                return;
            if (auto c = weakContext.lock())
                c->Exit();
        });
}

void UIController::ShowListForInvite() {
    _invitesPopup = engine::Weak<CustomPopupController>(engine::Services::Get<Popup>()->Custom(
        ClientConfig().InvitesListPopup, PopupTransition::DEFAULT, true, nullptr));
}

void UIController::HideListForInvite() {
    // The popup is held weakly, so nothing happens if it was never opened or is already gone.
    if (auto* popup = _invitesPopup.Get())
        popup->Hide();
}

// ---- the user's mode ---------------------------------------------------------------------------

void UIController::SetUserMode(int mode) {
    auto* deck = Deck.Get();
    const auto state = static_cast<PlayerModeState>(mode);
    // A count-down belongs to one pass: any other mode ends it, so it never passes later.
    StopSkipCounter();
    Store("skip-counter", std::string());
    if (state == PlayerModeState::TAKE) {
        if (deck)
            deck->Open();
        return;
    }
    if (deck)
        deck->OffUserMode();
    switch (state) {
        case PlayerModeState::WAIT_OTHERS:
        case PlayerModeState::WAIT_STEP:
            Store("ready-button", false);
            break;
        case PlayerModeState::WAIT_READY:
            Store("ready-button", true);
            break;
        case PlayerModeState::SKIP: {
            auto context = Context();
            const float animation =
                context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
            auto weak = WeakThis<UIController>();
            // The button waits for the length of three tile moves, scaled by the table's animation
            // factor. The id is kept so that a change of mode in the meantime cancels it.
            _skipDelayId = engine::Services::Get<Exec>()->RunAfterDelay(
                GameConsts::TILE_MOVE_TIME * 3 * animation, [weak] {
                    auto self = weak.Lock();
                    if (!self)
                        return;
                    // Cleared before StartSkipCounter, which begins by stopping whatever the ids
                    // name and would otherwise stop the very call that is running.
                    self->_skipDelayId = -1;
                    self->Store("skip-button", true);
                    self->StartSkipCounter();
                });
            break;
        }
        default:
            break;
    }
}

// With a SkipTimer of 5 and a factor of 0.5 the product 2.5 rounds to 2 seconds.
int UIController::SkipSeconds() const {
    auto context = Context();
    float animation = GameConsts::ANIMATION_NORMAL;
    if (context) {
        animation = context->State().Animation;
        // A table being rebuilt runs its motions instantly; the count-down still gives the user
        // the table's own time, or the client would pass for the user at once.
        if (animation < GameConsts::ANIMATION_FAST)
            animation = context->State().GameSpeed != 0 ? GameConsts::ANIMATION_FAST
                                                        : GameConsts::ANIMATION_NORMAL;
    }
    const int seconds = RoundHalfEven(static_cast<float>(ClientConfig().SkipTimer) * animation);
    // A start of 0 would make SkipCounter pass on its first step, before the user saw a number.
    return seconds < 1 ? 1 : seconds;
}

void UIController::StartSkipCounter() {
    StopSkipCounter();
    _skipId =
        engine::Services::Get<Exec>()->Run(SkipCounter(WeakThis<UIController>(), SkipSeconds()));
}

// Covers both stages of a pass, the delay before the button and the count-down itself, since
// either could be pending. Without an Exec service only the ids are reset.
void UIController::StopSkipCounter() {
    auto* exec = engine::Services::Find<Exec>();
    if (exec && _skipId >= 0)
        exec->Stop(_skipId);
    if (exec && _skipDelayId >= 0)
        exec->Stop(_skipDelayId);
    _skipId = -1;
    _skipDelayId = -1;
}

// Started with 3 it shows 3, 2 and 1 for a second each and then passes, three seconds after the
// start. It waits in real time, so a changed time scale does not stretch the count.
engine::Routine UIController::SkipCounter(engine::Weak<UIController> self, int counter) {
    for (;;) {
        {
            // Locked in an inner block so that the lock is released before the wait; held across
            // it, the lock would keep the controller alive.
            auto hud = self.Lock();
            if (!hud)
                co_return;
            if (counter <= 0) {
                // The routine ends here; Skip must not stop it from inside.
                hud->_skipId = -1;
                hud->Skip();
                co_return;
            }
            hud->Store("skip-counter", std::to_string(counter));
            --counter;
        }
        co_await engine::WaitForSecondsRealtime{1};
    }
}

// ---- points display and buttons ----------------------------------------------------------------

void UIController::ShowUserBank(int mode) {
    if (mode < 0 || mode > 3)
        return;
    Store("user-bank", true);
    RefreshUserBank();
}

void UIController::RefreshUserBank() {
    Store("user-bank-value", Utils::FormatNumber(engine::Services::Get<User>()->Points()));
}

// A seated user keeps the buttons; they go only for an observer or when there is no slots manager
// to ask. The points, panel and deck are put away in either case.
void UIController::OffUserMode() {
    auto* slots = _slotsManager.Get();
    if (!slots || slots->IsUserObserver())
        HideButtons();
    Store("user-bank", false);
    if (auto* panel = _panel.Get())
        panel->Hide();
    HideDeck();
}

void UIController::HideButtons() {
    // Without this a hidden skip button would leave its count-down running, and the client would
    // still pass for the user.
    StopSkipCounter();
    Store("skip-counter", std::string());
    Store("ready-button", false);
    Store("skip-button", false);
    Store("invite-button", false);
    Store("open-button", false);
}

void UIController::HideDeck() {
    if (auto* deck = Deck.Get())
        deck->OffUserMode();
}

void UIController::ActivateDeck() {
    if (auto* deck = Deck.Get())
        deck->Activate();
}

void UIController::SwitchInviteButton(bool value) {
    Store("invite-button", value);
}

void UIController::SwitchBackButton(bool value) {
    Store("back-button", value);
}

void UIController::SwitchOpenButton(bool value) {
    Store("open-button", value);
}

// Any speed but 0 counts as fast, while blitz must be exactly 1. An empty pin selects the icon of
// a table that is not private.
void UIController::SetGameStatus(int type, int speed, int blitz, const std::string& pin) {
    StoreSprite("type-icon", Utils::Format(ClientConfig().GameTypeMask, {std::to_string(type)}));
    StoreSprite("speed-icon", speed != 0 ? "speed-fast-icon" : "speed-icon");
    StoreSprite("private-icon", pin.empty() ? "private-no-icon" : "private-icon");
    Store("blitz-on", blitz == 1);
    Store("type-on", true);
    Store("speed-on", true);
    Store("private-on", true);
}

// ---- table background --------------------------------------------------------------------------

void UIController::ApplyNow(const std::shared_ptr<engine::Sprite>& frame,
                            const std::shared_ptr<engine::Sprite>& material) {
    if (auto* bind = _bind.Get())
        bind->Set("table-frame", frame);
    if (auto* background = TableBackground.Get())
        background->sprite = material;
}

// Without animation the new skin is set at once. With it the sprites wait in the pending members
// until the fade has covered the table; a further call replaces them and restarts the fade, so the
// latest skin wins.
void UIController::ApplyTable(std::shared_ptr<engine::Sprite> frame,
                              std::shared_ptr<engine::Sprite> material, bool isAnimaded) {
    if (!isAnimaded) {
        ApplyNow(frame, material);
        return;
    }
    _pendingFrame = std::move(frame);
    _pendingMaterial = std::move(material);
    auto* exec = engine::Services::Get<Exec>();
    if (_fadeId >= 0)
        exec->Stop(_fadeId);
    _fadeId = exec->Run(Fade(WeakThis<UIController>(), true, GameConsts::TABLE_FADE_DURATION));
}

void UIController::SetTableFade(float alpha, bool on) {
    auto* group = TableFadeGroup.Get();
    if (!group)
        return;
    group->alpha = alpha;
    group->gameObject()->SetActive(on);
}

// Raises the cover from 0 to 1, holds it, swaps the skin and lowers it again; the lowering pass
// runs only when isIn is set. Each step takes a fresh lock and ends the routine if the controller
// is gone. It uses unscaled time, so a slowed or paused game does not hold it up.
engine::Routine UIController::Fade(engine::Weak<UIController> self, bool isIn, float duration) {
    auto dt = [] { return engine::Engine::Current().time().unscaledDeltaTime; };
    for (bool fadeIn : {true, false}) {
        if (!fadeIn && !isIn)
            break;
        {
            auto hud = self.Lock();
            if (!hud)
                co_return;
            hud->SetTableFade(fadeIn ? 0.0f : 1.0f, true);
        }
        float timer = 0;
        while (timer <= 1) {
            co_await engine::NextFrame{};
            // The timer is a share of the duration, not seconds: a frame of 0.02 s in a 0.5 s fade
            // adds 0.04. The duration must therefore not be 0.
            timer += dt() / duration;
            auto hud = self.Lock();
            if (!hud)
                co_return;
            hud->SetTableFade(fadeIn ? timer : 1 - timer, true);
        }
        if (fadeIn) {
            // Hold the covered table before swapping the skin under it.
            timer = 0;
            while (timer <= 1) {
                co_await engine::NextFrame{};
                timer += dt() / GameConsts::TABLE_FADE_DELAY;
            }
            auto hud = self.Lock();
            if (!hud)
                co_return;
            // The pending sprites are read only now, under the full cover, so the change itself is
            // not seen; clearing them afterwards gives up this controller's extra hold on them.
            hud->ApplyNow(hud->_pendingFrame, hud->_pendingMaterial);
            hud->_pendingFrame.reset();
            hud->_pendingMaterial.reset();
        }
    }
    if (auto hud = self.Lock()) {
        // Switches the cover object off, not just transparent, and frees the id so that the next
        // ApplyTable does not stop a finished routine.
        hud->SetTableFade(0, false);
        hud->_fadeId = -1;
    }
}

// Ends the count-down and the fade with the controller; Exec is looked up leniently because it may
// already be gone.
void UIController::OnDestroy() {
    StopSkipCounter();
    if (auto* exec = engine::Services::Find<Exec>(); exec && _fadeId >= 0)
        exec->Stop(_fadeId);
}
