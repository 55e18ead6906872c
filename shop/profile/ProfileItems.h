#pragma once
// The two cells of the profile popup's lists: an owned item with its count, and a reached
// achievement stage with its threshold.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class ProfilePopupController;

class ProfileAssetItemView : public engine::Component {};
class ProfileAchievementItemView : public engine::Component {};

class ProfileAssetItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ProfileAssetItem";

    void SetData(ProfilePopupController* controller, const Json& data);
    const Json& Data() const { return _data; }

private:
    void Prepare();

    engine::Weak<ProfileAssetItemView> _view;
    engine::Weak<ProfilePopupController> _controller;
    engine::Weak<DataBindContext> _context;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Json _data;
    bool _isPrepared = false;
};

class ProfileAchievementItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ProfileAchievementItem";
    static constexpr const char* ACHIEVEMENT_ICON_MASK = "a-{0}-0";

    void SetData(const Json& data);
    const Json& Data() const { return _data; }

private:
    void Prepare();

    engine::Weak<ProfileAchievementItemView> _view;
    engine::Weak<DataBindContext> _context;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Json _data;
    bool _isPrepared = false;
};
