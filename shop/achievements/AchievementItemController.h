#pragma once
// One row of the achievements screen: the next stage to reach (its title and icon), the
// player's count, the progress fill and the bar of stage markers. A row keeps a copy of the
// achievement it drew and skips a fill with the same data; a progress push or a language change
// makes it draw again on its next fill.

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"

namespace engine {
class Image;
struct Sprite;
}  // namespace engine

class AchievementsScreen;
class Caches;
class Client;
class DataBindContext;
class ImageLoadController;
class StagesController;
class User;

class AchievementItemView : public engine::Component {
public:
    static constexpr float DURATION = 0.35f;
    static constexpr float DELAY = 0.25f;

    // The progress fill, filled from 0 to 1 (set in the template).
    engine::Weak<engine::Image> FillerImage;

    // Jumps to 0, then grows to value after DELAY.
    void SetProgress(float value);
    // Where the fill is heading.
    float Target() const { return _target; }

private:
    float _target = 0;
};

class AchievementItemController : public engine::Component,
                                  public IChangeLanguageAction,
                                  public IUpdateAchievement {
public:
    static constexpr const char* TEMPLATE = "Prefabs/AchievementItem";

    void Prepare(AchievementsScreen* screen);
    void SetData(AchievementsScreen* screen, const Json& achievement);

    void SetNewLanguage() override { _data = Json(); }
    void UpdateAchievement() override { _data = Json(); }

    const Json& Data() const { return _data; }
    // The index of the stage shown for reached (the next one, or the last).
    static int ShownStage(int stages, int reached);

private:
    void ApplyData(const Json& stages, int reached, std::int64_t count);
    std::int64_t ProgressOf(std::int64_t id) const;

    engine::Weak<AchievementItemView> _view;
    engine::Weak<ImageLoadController> _icon;
    engine::Weak<AchievementsScreen> _controller;
    engine::Weak<DataBindContext> _context;
    engine::Weak<StagesController> _stages;
    Json _data;
    User* _user = nullptr;
    Client* _client = nullptr;
    Caches* _caches = nullptr;
    std::shared_ptr<engine::Sprite> _defaultIcon;
    bool _isPrepared = false;
};
