/*
 * Fills the two kinds of cells in the profile lists, an owned item and a reached achievement.
 * SetData passes the row to Take, which keeps it in _data and returns the context to bind into, or
 * null when nothing has to be bound. The count and the icon are then set from _data.
 */
#include "shop/profile/ProfileItems.h"

#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Utils.h"
#include "shop/profile/ProfilePopupController.h"
#include "shop/store/RowData.h"
#include "ui/DataBindContext.h"

DataBindContext* ProfileItemCell::Take(const Json& data) {
    // The lookups run on the first bind; later rows given to the same cell reuse their results.
    if (!_isPrepared) {
        _isPrepared = true;
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
    }
    return rowdata::Take(_data, data, _context);
}

void ProfileAssetItemController::SetData(ProfilePopupController* controller, const Json& data) {
    _controller = engine::Weak<ProfilePopupController>(controller);
    auto* context = Take(data);
    if (!context)
        return;
    const std::int64_t count = _data["c"].AsInt64();
    const Config& config = _client->Config();
    // A count of 1 turns the counter off, 2 or more turns it on; the count text is set either way.
    context->Set("counter", count > 1);
    context->Set("count", Utils::FormatNumber(count));
    context->Set("icon", _caches->GetSprite(Utils::Format(config.AssetIconMask,
                                                          {std::to_string(_data["id"].AsInt64())}),
                                            config.AssetsAtlas()));
}

void ProfileAchievementItemController::SetData(const Json& data) {
    auto* context = Take(data);
    if (!context)
        return;
    // The counter stays on even for 1, since "c" here is the reached stage's value written by
    // FilterNoStages.
    context->Set("counter", true);
    context->Set("count", Utils::FormatNumber(_data["c"].AsInt64()));
    context->Set("icon", _caches->GetSprite(Utils::Format(ACHIEVEMENT_ICON_MASK,
                                                          {std::to_string(_data["id"].AsInt64())}),
                                            _client->Config().AchievementsAtlas));
}
