#pragma once
// The announcement cards the queue of account/Assets plays over any screen: a changed amount of
// an asset ("Prefabs/Asset"), a gift from another player ("Prefabs/Gift") and a reached
// achievement stage ("Prefabs/Achievement"). Each card is a controller and a view on the
// card's root; the view moves the rectangle Card and calls the kept callback once per show,
// after the card has slid out to the left and gone inactive.

#include <functional>
#include <memory>
#include <string>

#include "account/BaseAssetController.h"
#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class AvatarController;
class Client;
class Exec;
class ImageLoadController;

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// ---- views ------------------------------------------------------------------------------------

class AssetCardView : public engine::Component {
public:
    // The moving rectangle (set in the template).
    engine::Weak<engine::GameObject> Card;

    // Keeps the card object and puts it into its hidden pose, inactive.
    void Init(engine::GameObject* asset);
    // A null callback keeps the one given before.
    void Show(std::function<void()> callback);
    // Ends the card early, as its own end does.
    void Hide();
    bool IsShowing() const { return _isShowing; }

protected:
    virtual float Duration() const { return 0.5f; }
    virtual float Lifetime() const = 0;
    virtual void HiddenPose();
    virtual void Enter();
    // The entrance's second half begins: the card's object shows. Its rectangle; null without.
    engine::RectTransform* Reveal();
    // The callback that ends the entrance, for as long as the card lives.
    std::function<void()> OnEntered();
    // Called when the entrance has completed.
    void Entered();
    engine::RectTransform* Rect() const;
    float Width() const;

    engine::Weak<engine::GameObject> _asset;
    std::function<void()> _callback;
    Exec* _exec = nullptr;
    Client* _client = nullptr;
    int _hideId = -1;
    bool _isShowing = false;
};

class AssetView : public AssetCardView {
public:
    static constexpr float DURATION = 0.5f;
    static constexpr float ASSET_LIFETIME = 1.5f;

protected:
    float Lifetime() const override { return ASSET_LIFETIME; }
};

class GiftView : public AssetCardView {
public:
    static constexpr float DURATION = 0.5f;
    static constexpr float ASSET_LIFETIME = 3.5f;
    static constexpr float SCALE_DURATION = 0.25f;
    static constexpr float SCALE_SIZE = 1.2f;

protected:
    float Lifetime() const override { return ASSET_LIFETIME; }
    void HiddenPose() override;
    void Enter() override;
};

class AchievementView : public AssetCardView {
public:
    static constexpr float DURATION = 0.5f;
    static constexpr float ASSET_LIFETIME = 3.0f;
    static constexpr float BIG_SCALE = 1.2f;
    static constexpr float BIG_DURATION = 0.25f;
    static constexpr float NORMAL_DURATION = 0.15f;

    // The rectangle of the counting number (set in the template).
    engine::Weak<engine::GameObject> Counter;
    // Pulses the number.
    void ScaleCounter();

protected:
    float Lifetime() const override { return ASSET_LIFETIME; }
};

// ---- controllers ------------------------------------------------------------------------------

// What the three cards' controllers share: their view plays the card.
class AssetCardController : public BaseAssetController {
public:
    void Show(std::function<void()> callback) override;
    void Hide() override;

protected:
    // Keeps the card's view (none when null) and puts the card into its hidden pose.
    void InitView(AssetCardView* view, engine::GameObject* asset);

private:
    engine::Weak<AssetCardView> _card;
};

class AssetController : public AssetCardController {
public:
    void Init(engine::GameObject* asset) override;
    void SetData(const AssetData& data) override;
};

class GiftController : public AssetCardController {
public:
    void Init(engine::GameObject* asset) override;
    void Show(std::function<void()> callback) override;
    void SetData(const AssetData& data) override;
    // Opens the sender's profile (the card's tap on the sender).
    void GetUserInfo();

    // The sender's name as the card shows it: markup in it is shown as typed, emoji as sprites.
    static std::string SenderName(const std::string& name);

private:
    engine::Weak<AvatarController> _avatar;
    Json _data;
};

class AchievementController : public AssetCardController {
public:
    void Init(engine::GameObject* asset) override;
    void SetData(const AssetData& data) override;

private:
    void StopCounter();

    Exec* _exec = nullptr;
    engine::Weak<AchievementView> _view;
    engine::Weak<ImageLoadController> _icon;
    std::shared_ptr<int> _counter;  // the running counter's executor id
};
