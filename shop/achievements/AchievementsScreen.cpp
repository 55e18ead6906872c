/*
 * Fills the achievements screen from the player's cached catalogue. OnStartShow looks up the
 * components and services and has to run before OnShowed, which relies on them. Each show hooks
 * the scroller up to OnFill, then Load builds _listData and hands the scroller its row count, so
 * an index passed to OnFill is a place in _listData. OnHide undoes the hook, which lets the next
 * show set it up afresh.
 */
#include "shop/achievements/AchievementsScreen.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "shop/achievements/AchievementItemController.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

void AchievementsScreen::OnStartShow(Json) {
    if (_isPrepared)
        return;
    _isPrepared = true;
    _view = engine::Weak<AchievementsView>(GetComponent<AchievementsView>());
    _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _user = engine::Services::Get<User>();
    _stats = engine::Services::Get<Stats>();
    _popup = engine::Services::Get<Popup>();
}

void AchievementsScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::ACHIEVEMENTS);
    if (auto* list = _list.Get()) {
        // The scroller keeps this callback, so it holds the screen weakly: a fill that comes after
        // the screen is gone does nothing.
        auto weak = WeakThis<AchievementsScreen>();
        _fillListener = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
    }
    Load();
}

void AchievementsScreen::OnHide() {
    if (auto* list = _list.Get()) {
        // A zero id means OnShowed added no listener.
        if (_fillListener)
            list->OnFill.RemoveListener(_fillListener);
        list->OnHeight = nullptr;
        list->RecycleAll();
    }
    _fillListener = 0;
}

Json AchievementsScreen::Listed(const Json& catalogue) {
    Json listed = Json::Array();
    Json achieves = catalogue.IsObject() ? catalogue.Find("achieves") : Json();
    if (!achieves || !achieves.IsArray())
        return listed;
    std::vector<Json> kept;
    for (const Json& achievement : achieves.Elements()) {
        // Only a boolean true hides an entry; a missing "hidden" or one of another type leaves it
        // listed.
        Json hidden = achievement.IsObject() ? achievement.Find("hidden") : Json();
        if (hidden && hidden.IsBool() && hidden.AsBool())
            continue;
        kept.push_back(achievement.Clone());
    }
    // A missing or non-numeric "sort" counts as 0, so entries with 5, none and 2 come out as none,
    // 2, 5.
    auto sortOf = [](const Json& a) {
        Json sort = a.IsObject() ? a.Find("sort") : Json();
        return sort && sort.IsNumber() ? sort.AsInt64() : 0;
    };
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const Json& a, const Json& b) { return sortOf(a) < sortOf(b); });
    for (Json& achievement : kept)
        listed.Add(achievement);
    return listed;
}

void AchievementsScreen::Load() {
    Json catalogue = _user->Achievements();
    // Without a catalogue the player gets a message, and both _listData and the scroller's count
    // stay as they were.
    if (!catalogue || !catalogue.IsObject() || catalogue.Empty()) {
        _popup->Error(Frontend::Text(BaseLocalizations::Common::ACHIEVEMENTS_EMPTY), nullptr);
        return;
    }
    _listData = Listed(catalogue);
    if (auto* list = _list.Get())
        list->InitData(static_cast<int>(_listData.Size()), false);
}

void AchievementsScreen::OnFill(int index, engine::GameObject* view) {
    try {
        auto* row = view ? view->GetComponent<AchievementItemController>() : nullptr;
        if (row)
            row->SetData(this, _listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        // A malformed achievement leaves its row as it was; the others fill.
    }
}
