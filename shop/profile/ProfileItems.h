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

// What the two cells share: the services, the context they bind into and the data on show.
class ProfileItemCell : public engine::Component {
public:
    const Json& Data() const { return _data; }

protected:
    // The context to bind data into; null when the cell shows that data already or has none.
    DataBindContext* Take(const Json& data);

    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Json _data;

private:
    engine::Weak<DataBindContext> _context;
    bool _isPrepared = false;
};

class ProfileAssetItemController : public ProfileItemCell {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ProfileAssetItem";

    void SetData(ProfilePopupController* controller, const Json& data);

private:
    engine::Weak<ProfilePopupController> _controller;
};

class ProfileAchievementItemController : public ProfileItemCell {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ProfileAchievementItem";
    static constexpr const char* ACHIEVEMENT_ICON_MASK = "a-{0}-0";

    void SetData(const Json& data);
};
