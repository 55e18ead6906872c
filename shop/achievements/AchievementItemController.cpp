/*
 * Fills one achievement row from its stages and the user's count. SetData() prepares the row,
 * skips data it already shows, and works out the reached stage, from which ApplyData() picks the
 * stage whose title, icon and done state appear. The stage bar gets its number of stages and their
 * labels first, then the progress is calculated, and the reached stages are switched on last. The
 * view animates the filler towards the calculated value.
 */
#include "shop/achievements/AchievementItemController.h"

#include <algorithm>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "foundation/Config.h"
#include "foundation/Signals.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "shop/achievements/AchievementsScreen.h"
#include "shop/achievements/StagesController.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

// ---- the view ---------------------------------------------------------------------------------

void AchievementItemView::SetProgress(float value) {
    // Kept even when there is no filler image to animate.
    _target = value;
    engine::Image* fill = FillerImage.Get();
    if (!fill)
        return;
    // A row can get new data while its last animation still runs; two tweens would then write the
    // same fill amount. The new one starts from zero, not from the value shown.
    engine::Tweens::Kill(fill, false);
    fill->SetFillAmount(0);
    engine::Tweens::Fill(*fill, value, DURATION)->SetDelay(DELAY)->SetEase(engine::Ease::OutExpo);
}

// ---- the row ----------------------------------------------------------------------------------

void AchievementItemController::Prepare(AchievementsScreen* screen) {
    // The lookups and the signal subscription happen once per row, however often SetData() is
    // called. Only the default icon is set again each time.
    if (!_isPrepared) {
        _isPrepared = true;
        _controller = engine::Weak<AchievementsScreen>(screen);
        _user = engine::Services::Get<User>();
        _client = engine::Services::Get<Client>();
        _caches = engine::Services::Get<Caches>();
        _view = engine::Weak<AchievementItemView>(GetComponent<AchievementItemView>());
        _icon =
            engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        _stages = engine::Weak<StagesController>(GetComponentInChildren<StagesController>(true));
        const Config& config = _client->Config();
        _defaultIcon = _caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas());
        Signals::Subscribe(this);
    }
    if (auto* icon = _icon.Get())
        icon->SetDefault(_defaultIcon);
}

// Searches the user's list from the start and takes the first entry with this id. An id that is
// not listed, or an entry without "count", gives 0.
std::int64_t AchievementItemController::ProgressOf(std::int64_t id) const {
    Json progress = _user->AchievementsList();
    for (const Json& entry : progress.Elements())
        if (entry.IsObject() && entry.Has("id") && entry["id"].AsInt64() == id)
            return entry.Has("count") ? entry["count"].AsInt64() : 0;
    return 0;
}

int AchievementItemController::ShownStage(int stages, int reached) {
    // The stage after the reached one is shown, held at the last. With 3 stages, reached -1 gives
    // 0, reached 0 gives 1, and reached 2 gives 2 instead of 3. Zero stages would give -1, so
    // ApplyData() leaves before calling this.
    return std::min(reached < 0 ? 0 : reached + 1, stages - 1);
}

void AchievementItemController::SetData(AchievementsScreen* screen, const Json& achievement) {
    Prepare(screen);
    // Equal data leaves the row untouched, so the filler animation does not start over.
    if (Tools::IsDataMatch(_data, achievement))
        return;
    // The row keeps its own copy, so later changes to the caller's data cannot alter what the next
    // comparison sees.
    _data = Tools::Clone(achievement);
    Json stages = _data["stages"];
    auto* bar = _stages.Get();
    const int size = static_cast<int>(stages.Size());
    if (bar) {
        bar->SetStages(size);
        for (int i = 0; i < size; ++i)
            bar->SetValueStage(
                i, Utils::FormatNumber(stages[static_cast<std::size_t>(i)]["value"].AsInt64()));
    }
    const std::int64_t count = ProgressOf(_data["id"].AsInt64());
    const int reached = StagesController::ReachedStage(stages, count);
    ApplyData(stages, reached, count);
    if (bar)
        for (int i = 0; i <= reached; ++i)
            bar->SwitchStage(i, true);
}

void AchievementItemController::ApplyData(const Json& stages, int reached, std::int64_t count) {
    auto* context = _context.Get();
    if (!context)
        return;
    auto* view = _view.Get();
    const int size = static_cast<int>(stages.Size());
    // Both icon flags are cleared first because the row may have shown the other kind before. With
    // stages present, exactly one of them is set again below.
    context->Set("local", false);
    context->Set("remote", false);
    // Without stages there is nothing to reach, so nothing to show.
    if (size == 0) {
        context->Set("current", "");
        context->Set("title", "");
        context->Set("done", false);
        if (view)
            view->SetProgress(0);
        return;
    }
    Json shown = stages[static_cast<std::size_t>(ShownStage(size, reached))];
    context->Set("current", Utils::FormatNumber(count));
    context->Set("title", shown["name"].AsString());
    // The count is compared with the shown stage, not the reached one. For values 10 and 50, count
    // 20 with reached 0 shows stage 1 and is not done; count 60 with reached 1 still shows stage
    // 1, now done.
    if (count < shown["value"].AsInt64()) {
        context->Set("done", false);
    } else {
        context->Set("done", true);
        // A finished achievement shows no count, so the text set above is blanked.
        context->Set("current", "");
    }
    const std::string url = shown["url"].AsString();
    // An address containing "http" is loaded by the icon's loader; any other text is taken as a
    // sprite name in the achievements atlas.
    if (url.find("http") != std::string::npos) {
        context->Set("remote", true);
        if (auto* icon = _icon.Get())
            icon->Set(url, true);
    } else {
        context->Set("local", true);
        context->Set("local-icon", _caches->GetSprite(url, _client->Config().AchievementsAtlas));
    }
    // Needs both the view and the stage bar, since the bar turns the count into the fill value;
    // without either the filler stays as it was.
    if (view)
        if (auto* bar = _stages.Get())
            view->SetProgress(bar->CalcProgress(stages, count));
}
