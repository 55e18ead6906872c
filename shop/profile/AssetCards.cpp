/*
 * Shows the pop-up cards for received assets, gifts and achievements. The controllers put data on
 * a card through its binding context, and the views move it. Init must come first, since it finds
 * the services and hides the card; then SetData fills it and Show starts the entrance. Once the
 * entrance ends, a timer calls Hide, which moves the card out and reports back through the
 * callback given to Show. Delayed steps hold the view weakly and look its rect up again, because
 * the card can be destroyed between them.
 */
#include "shop/profile/AssetCards.h"

#include <cstdlib>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LabelMarkup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Utils.h"
#include "shop/store/BalanceCounter.h"
#include "ui/AvatarController.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/Sounds.h"

// Sections: the views' motion, the cards' controllers, the asset card, the gift card, the
// achievement card.

namespace {

// The title is a localized string whose key is the name mask filled in with the item's id.
std::string AssetTitle(int id) {
    return engine::Services::Get<Localization>()->Get(
        Utils::Format(Localizations::Assets::ASSET_NAME_MASK, {std::to_string(id)}));
}

std::shared_ptr<engine::Sprite> AssetIcon(Caches& caches, const Config& config, int id) {
    return caches.GetSprite(Utils::Format(config.AssetIconMask, {std::to_string(id)}),
                            config.AssetsAtlas());
}

}  // namespace

// ---- the views' motion ------------------------------------------------------------------------

engine::RectTransform* AssetCardView::Rect() const {
    // Null once the card object is gone, so each caller checks the result before moving anything.
    engine::GameObject* card = Card.Get();
    return card ? card->TransformAs<engine::RectTransform>() : nullptr;
}

float AssetCardView::Width() const {
    // One reference screen width is the distance between the resting place at 0 and the hidden
    // places. With a width of 1080, the plain card enters from 1080, rests at 0 and leaves to
    // -1080.
    return _client->Config().ReferenceScreenWidth();
}

// The asset must not be null. The first call stores it and the services; a later call just hides
// the card again. The lookups come before HiddenPose because Width reads the config through
// _client.
void AssetCardView::Init(engine::GameObject* asset) {
    if (!_asset.Get()) {
        _asset = engine::Weak<engine::GameObject>(asset);
        _exec = engine::Services::Get<Exec>();
        _client = engine::Services::Get<Client>();
    }
    HiddenPose();
    asset->SetActive(false);
}

void AssetCardView::HiddenPose() {
    if (auto* rect = Rect())
        rect->SetAnchoredPositionX(-Width());
}

// A gift grows in place, so it waits at the centre with zero scale and not beside the screen.
void GiftView::HiddenPose() {
    if (auto* rect = Rect()) {
        rect->SetAnchoredPositionX(0);
        rect->localScale = {0, 0, 0};
    }
}

void AssetCardView::Show(std::function<void()> callback) {
    // An empty callback leaves the one from an earlier Show in force.
    if (callback)
        _callback = std::move(callback);
    // Arms the callback for this show; the end of Hide clears it again.
    _isShowing = true;
    Enter();
}

void AssetCardView::Enter() {
    auto* rect = Rect();
    if (!rect)
        return;
    auto weak = WeakThis<AssetCardView>();
    // The move of zero duration puts the card at the right edge while it is still inactive. Its
    // completion then reveals the card and starts the visible slide, so the card does not appear
    // at its old position first.
    engine::Tweens::AnchorMoveX(*rect, Width(), 0)->OnComplete([weak] {
        auto self = weak.Lock();
        auto* r = self ? self->Reveal() : nullptr;
        if (!r)
            return;
        engine::Tweens::AnchorMoveX(*r, 0, self->Duration())->OnComplete(self->OnEntered());
    });
}

void GiftView::Enter() {
    auto* rect = Rect();
    if (!rect)
        return;
    auto weak = WeakThis<GiftView>();
    // The position is reset as well as the scale, because Hide leaves the card one screen width to
    // the left.
    engine::Tweens::AnchorMoveX(*rect, 0, 0);
    engine::Tweens::Scale(*rect, 0, 0)->OnComplete([weak] {
        auto self = weak.Lock();
        auto* r = self ? self->Reveal() : nullptr;
        if (!r)
            return;
        auto sequence = engine::Tweens::CreateSequence();
        // The card grows from 0 to SCALE_SIZE, then settles at 1. OnEntered hangs on the whole
        // sequence, so the display time starts after the second step.
        sequence->Append(
            engine::Tweens::Scale(*r, SCALE_SIZE, DURATION)->SetEase(engine::Ease::OutQuart));
        sequence->Append(
            engine::Tweens::Scale(*r, 1, SCALE_DURATION)->SetEase(engine::Ease::InQuart));
        sequence->OnComplete(self->OnEntered());
    });
}

// Activates the asset and returns the rect to animate, or null if the card is gone, in which case
// the entrance stops.
engine::RectTransform* AssetCardView::Reveal() {
    auto* rect = Rect();
    if (!rect)
        return nullptr;
    if (auto* asset = _asset.Get())
        asset->SetActive(true);
    return rect;
}

std::function<void()> AssetCardView::OnEntered() {
    return [weak = WeakThis<AssetCardView>()] {
        if (auto self = weak.Lock())
            self->Entered();
    };
}

void AssetCardView::Entered() {
    auto weak = WeakThis<AssetCardView>();
    // The id is kept so that an early Hide can cancel the timer.
    _hideId = _exec->RunAfterDelay(Lifetime(), [weak] {
        if (auto self = weak.Lock()) {
            // Cleared before Hide, so that Hide does not try to stop the very run that is calling
            // it.
            self->_hideId = -1;
            self->Hide();
        }
    });
}

// Works for the timer and for an early request alike. The pending timer is stopped first so it
// cannot hide the card a second time, and running tweens on the rect are killed so they do not
// compete with the move out.
void AssetCardView::Hide() {
    _exec->Stop(_hideId);
    _hideId = -1;
    auto* rect = Rect();
    if (!rect)
        return;
    engine::Tweens::Kill(rect);
    auto weak = WeakThis<AssetCardView>();
    engine::Tweens::AnchorMoveX(*rect, -Width(), Duration())->OnComplete([weak] {
        auto self = weak.Lock();
        if (!self)
            return;
        if (auto* asset = self->_asset.Get())
            asset->SetActive(false);
        // Once per show, however often it was asked to hide.
        if (!std::exchange(self->_isShowing, false))
            return;
        // The callback is called through a copy, and _isShowing is already cleared. It can
        // therefore call Show with a new callback, which replaces the member, without disturbing
        // the call in progress or losing the new show.
        if (auto callback = self->_callback)
            callback();
    });
}

// Makes the counter swell to BIG_SCALE and return to 1. The achievement card runs it when its
// count reaches the end. The counter is held weakly because it can be destroyed during the first
// half.
void AchievementView::ScaleCounter() {
    engine::GameObject* counter = Counter.Get();
    if (!counter)
        return;
    auto* rect = counter->TransformAs<engine::RectTransform>();
    auto weak = engine::Weak<engine::GameObject>(counter);
    engine::Tweens::Scale(*rect, BIG_SCALE, BIG_DURATION)->OnComplete([weak] {
        if (auto* object = weak.Get())
            engine::Tweens::Scale(*object->TransformAs<engine::RectTransform>(), 1,
                                  NORMAL_DURATION);
    });
}

// ---- the cards' controllers -------------------------------------------------------------------

void AssetCardController::InitView(AssetCardView* view, engine::GameObject* asset) {
    // The view is kept weakly, and Show and Hide do nothing when it is missing.
    _card = engine::Weak<AssetCardView>(view);
    if (view)
        view->Init(asset);
}

void AssetCardController::Show(std::function<void()> callback) {
    if (auto* view = _card.Get())
        view->Show(std::move(callback));
}

void AssetCardController::Hide() {
    if (auto* view = _card.Get())
        view->Hide();
}

// ---- the asset card ---------------------------------------------------------------------------

void AssetController::Init(engine::GameObject* asset) {
    InitView(GetComponent<AssetView>(), asset);
}

void AssetController::SetData(const AssetData& data) {
    auto* context = _context.Get();
    if (!context)
        return;
    context->Set("icon", AssetIcon(*_caches, _client->Config(), data.ID));
    context->Set("title", AssetTitle(data.ID));
    // The sign is written by hand in front of the absolute value: 50 becomes "+50" and -30 becomes
    // "-30".
    const std::int64_t change = data.Data["change"].AsInt64();
    context->Set("info", change > 0 ? "+" + std::to_string(change)
                                    : "-" + std::to_string(std::llabs(change)));
}

// ---- the gift card ----------------------------------------------------------------------------

void GiftController::Init(engine::GameObject* asset) {
    // The avatar is prepared before InitView, which ends by deactivating the asset. The search
    // includes inactive children.
    auto* view = GetComponent<GiftView>();
    if (auto* avatar = GetComponentInChildren<AvatarController>(true)) {
        avatar->Prepare(_client->Config().SmallAvatar());
        _avatar = engine::Weak<AvatarController>(avatar);
    }
    InitView(view, asset);
}

void GiftController::Show(std::function<void()> callback) {
    engine::Services::Get<Sounds>()->PlaySound(ClientSounds::GIFT);
    AssetCardController::Show(std::move(callback));
}

// Escaping comes first and sees the raw name, so whatever the emoji step produces is left as it
// is.
std::string GiftController::SenderName(const std::string& name) {
    // The name is the sender's own text: it must not turn into markup on the card.
    return EmojiHelper::ParseEmojiSequence(engine::EscapeMarkup(name));
}

void GiftController::SetData(const AssetData& data) {
    // Stored before the context check, because GetUserInfo needs the sender's id later.
    _data = data.Data;
    auto* context = _context.Get();
    if (!context)
        return;
    auto weakContext = _context;
    auto weakAvatar = _avatar;
    // The sender's details may arrive after the card has gone, so the callback holds the context
    // and avatar weakly and does not touch the controller. The icon, title and count below do not
    // wait for it.
    _caches->GetUserInfo(_data["from"].AsInt64(), [weakContext, weakAvatar](Json info) {
        auto* card = weakContext.Get();
        auto* avatar = weakAvatar.Get();
        if (!card || !avatar || !info.IsObject())
            return;
        // Each field is optional: without a name, rating or frame that part of the card is left
        // alone, while a missing photo is set to an empty string.
        if (info.Has("n"))
            card->Set("name", SenderName(info["n"].AsString()));
        avatar->SetPhoto(info.Has("a") && info["a"].IsString() ? info["a"].AsString() : "");
        if (info.Has("r"))
            avatar->SetRating(info["r"].AsInt64());
        if (info.Has("f"))
            avatar->SetFrame(info["f"].AsInt());
    });
    context->Set("icon", AssetIcon(*_caches, _client->Config(), data.ID));
    context->Set("title", AssetTitle(data.ID));
    const std::int64_t count = _data["count"].AsInt64();
    // The counter is shown for more than one item: a count of 1 hides it, a count of 5 shows it.
    context->Set("counter", count > 1);
    context->Set("count", Utils::FormatNumber(count));
}

void GiftController::GetUserInfo() {
    // Does nothing until SetData has stored a gift that names its sender.
    if (_data && _data.Has("from"))
        User::GetInfo(_data["from"].AsInt64(), nullptr);
}

// ---- the achievement card ---------------------------------------------------------------------

namespace {

// Marks a finished count in the shared number behind _counter. There, -1 means the run has no id
// yet, and zero or more is the id of a run that can be stopped.
constexpr int DONE = -2;

}  // namespace

void AchievementController::Init(engine::GameObject* asset) {
    _exec = engine::Services::Get<Exec>();
    _view = engine::Weak<AchievementView>(GetComponent<AchievementView>());
    _icon = engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
    InitView(_view.Get(), asset);
}

void AchievementController::StopCounter() {
    // Stops a run that has a real id; -1 and DONE have nothing to stop. Dropping the pointer
    // separates the old run from the next one.
    if (_counter && *_counter >= 0 && _exec)
        _exec->Stop(*_counter);
    _counter.reset();
}

void AchievementController::SetData(const AssetData& data) {
    auto* context = _context.Get();
    if (!context)
        return;
    Json stage = data.Data["stage"];
    const std::string url = stage["url"].AsString();
    // Both flags are cleared first because a reused card may still have the other one set from its
    // last stage.
    context->Set("local", false);
    context->Set("remote", false);
    // An address containing "http" is loaded as a remote image; anything else is taken as a
    // sprite's name in the achievements atlas.
    if (url.find("http") != std::string::npos) {
        context->Set("remote", true);
        if (auto* icon = _icon.Get())
            icon->Set(url, true);
    } else {
        context->Set("local", true);
        context->Set("local-icon", _caches->GetSprite(url, _client->Config().AchievementsAtlas));
    }
    context->Set("info", stage["name"].AsString());
    StopCounter();
    // Each run gets a number of its own. The callback holds that number through run, so an old run
    // that ends late writes DONE to its own and not to the new one's.
    _counter = std::make_shared<int>(-1);
    auto view = _view;
    auto run = _counter;
    const int id = _exec->Run(
        BalanceCounter::CountLabel(_context, "count", std::llabs(data.Data["old"].AsInt64()),
                                   std::llabs(data.Data["count"].AsInt64()),
                                   _client->Config().CounterDuration, nullptr, [view, run] {
                                       if (auto* counter = view.Get())
                                           counter->ScaleCounter();
                                       *run = DONE;  // returning frees this run's own executor slot
                                   }));
    // The count can finish inside Run, before the id is returned. DONE is then already set and
    // must stay, or StopCounter would later stop an id whose slot may belong to another run.
    if (*_counter != DONE)
        *_counter = id;
}
