/*
 * Loads the stored table filters, turns them into the filter object for the list request, and runs
 * the popup that edits them. The bets and groups are kept as indexes, and GetData converts the bet
 * range to amounts and the player indexes to seat counts on the way out. While the popup is shown,
 * listeners on the slider and groups write each change straight to the preferences, so the next
 * GetData sees it without help from the popup object. _filters is a snapshot taken in OnShowed;
 * later changes do not update it, and its ladder serves the bet labels. OnShowed attaches the
 * listeners and OnHided must detach them.
 */
#include "lobby/tables/FiltersPopupController.h"

#include <cmath>
#include <stdexcept>

#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "ui/DataBindContext.h"
#include "ui/GroupController.h"
#include "ui/TwinSlider.h"

// Sections: loading, the filter object, the popup, changes.

namespace {

// The static loaders run without a popup instance, so the configuration is fetched from the
// services on each use instead of being held in a member.
const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

Json Numbers(std::initializer_list<int> values) {
    Json list = Json::Array();
    for (int v : values)
        list.Add(v);
    return list;
}

// A stored list: absent (or "") gives the default; an unreadable one is reported and stays
// empty.
void LoadList(Json& list, const std::string& key, const Json& fallback, const char* description) {
    std::string text = Settings::Load(key, "");
    if (text.empty()) {
        list = fallback;
        return;
    }
    // The text is parsed into a local first, so the caller's list receives nothing but an array.
    // Valid JSON of another kind, such as a bare 5, takes the same path as broken text.
    try {
        Json parsed = Json::Parse(text);
        if (!parsed.IsArray())
            throw JsonError("not a list");
        list = parsed;
    } catch (const std::exception& e) {
        // An unreadable text does not bring the default back. For a group this means that
        // ApplyFilters activates nothing and that GetData sends an empty list.
        list = Json::Array();
        engine::Services::Get<Stats>()->LogException(Utils::Format(description, {text}), e);
    }
}

// Returns a list, not text; StoreGroup turns it into text. The indexes 0 and 2 end up stored as
// [0,2], the form LoadList reads back.
Json IndexText(const std::vector<int>& indexes) {
    Json list = Json::Array();
    for (int i : indexes)
        list.Add(i);
    return list;
}

// Rebuilds the list with integers, so what GetData sends does not depend on how the stored numbers
// were written.
Json IntegerCopy(const Json& list) {
    Json copy = Json::Array();
    for (const Json& value : list.Elements())
        copy.Add(value.AsInt());
    return copy;
}

}  // namespace

// ---- loading ----

FiltersPopupController::Filters FiltersPopupController::LoadFilters() {
    const Config& config = ClientConfig();
    Filters filters;
    // The ladder has to be loaded first, because the default bet range below depends on its
    // length. Without a stored ladder it has two steps, the configured minimum and maximum.
    LoadList(filters.betsValues, config.BetsKey,
             Numbers({config.BetMinDefault, config.BetMaxDefault}),
             "Filters parse temp bets crash: {0}");
    // The default range ends at step 3 or at the last step of a shorter ladder: 10 steps give
    // [0,3], 3 steps give [0,2] and the two-step fallback gives [0,1].
    int steps = static_cast<int>(filters.betsValues.Size());
    LoadList(filters.bets, BETS_KEY, steps >= 4 ? Numbers({0, 3}) : Numbers({0, steps - 1}),
             "Filters parse bets crash: {0}");
    // The group lists hold the positions of the active buttons, not the values behind them.
    LoadList(filters.players, PLAYERS_KEY, Numbers({0, 1, 2}), "Filters parse players crash: {0}");
    LoadList(filters.types, TYPES_KEY, Numbers({0, 1, 2}), "Filters parse types crash: {0}");
    LoadList(filters.privates, PRIVATE_KEY, Numbers({0, 1}), "Filters parse private crash: {0}");
    LoadList(filters.blitz, BLITZ_KEY, Numbers({0, 1}), "Filters parse blitz crash: {0}");
    LoadList(filters.full, FULL_KEY, Numbers({0}), "Filters parse full crash: {0}");
    LoadList(filters.speeds, SPEED_KEY, Numbers({0, 1}), "Filters parse speed crash: {0}");
    return filters;
}

// ---- the filter object ----

Json FiltersPopupController::GetData() {
    // One try covers the loading and every conversion, so a single bad value replaces the whole
    // object with the default filters, never just one field.
    try {
        Filters filters = LoadFilters();
        // Player indexes count from the smallest table size: with a minimum of 2, the indexes
        // [0,2] become the seat counts [2,4].
        int minCount = ClientConfig().PlayersMinCount;
        Json seats = Json::Array();
        for (const Json& index : filters.players.Elements())
            seats.Add(index.AsInt() + minCount);
        // A range stored for a longer ladder than the current one fails here.
        Json low = filters.betsValues[filters.bets[0].AsInt()];
        Json high = filters.betsValues[filters.bets[1].AsInt()];
        // "l" and "h" carry amounts, not ladder positions: with a ladder of [100,500,1000] and a
        // range of [0,2] they are 100 and 1000. "o" has no preference behind it and is the same in
        // each request.
        Json object = Json::Object({{"u", seats},
                                    {"l", low.AsInt64()},
                                    {"h", high.AsInt64()},
                                    {"p", IntegerCopy(filters.privates)},
                                    {"s", IntegerCopy(filters.speeds)},
                                    {"f", IntegerCopy(filters.full)},
                                    {"bl", IntegerCopy(filters.blitz)},
                                    {"t", IntegerCopy(filters.types)},
                                    {"o", Numbers({0, 1})}});
        // The object is wrapped in an array because the result is used directly as the parameters
        // of the "L" request.
        return Json::Array({object});
    } catch (const std::exception& e) {
        engine::Services::Get<Stats>()->LogException(
            Utils::Format("Filters GetData fail: {0}", {e.what()}), e);
        return GetDefaultFilters();
    }
}

// Reads no preference and does no ladder lookup, so the fault that made GetData fail cannot repeat
// here. The values are already in their final form: "u" holds seat counts and "l" and "h" hold
// amounts.
Json FiltersPopupController::GetDefaultFilters() {
    const Config& config = ClientConfig();
    return Json::Array({Json::Object({{"u", Numbers({2, 3, 4})},
                                      {"l", config.BetMinDefault},
                                      {"h", config.BetMaxDefault},
                                      {"p", Numbers({0, 1})},
                                      {"s", Numbers({0, 1})},
                                      {"f", Numbers({0})},
                                      {"bl", Numbers({0})},
                                      {"t", Numbers({0, 1, 2})},
                                      {"o", Numbers({0, 1})}})});
}

// ---- the popup ----

void FiltersPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _context = GetComponent<DataBindContext>();
    if (auto slider = BetSlider.Lock())
        slider->Border = BET_BORDER;
}

void FiltersPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Filters");
    // The listeners hold a weak reference, so a change raised after the popup is gone does nothing
    // instead of reaching a dead object.
    auto weak = WeakThis<FiltersPopupController>();
    if (auto slider = BetSlider.Lock())
        _sliderHandler = slider->OnSliderChange.AddListener([weak](float one, float two) {
            if (auto self = weak.Lock())
                self->OnBetChange(one, two);
        });
    using Handler = void (FiltersPopupController::*)(const std::vector<int>&);
    // Pairs each group with the method that stores it. ApplyFilters has a matching table of groups
    // and lists, so a new group needs an entry in both.
    const std::pair<engine::Weak<GroupController>*, Handler> groups[] = {
        {&PlayersGroup, &FiltersPopupController::OnPlayersChange},
        {&FullGroup, &FiltersPopupController::OnFullChange},
        {&PrivateGroup, &FiltersPopupController::OnPrivateChange},
        {&SpeedGroup, &FiltersPopupController::OnSpeedChange},
        {&BlitzGroup, &FiltersPopupController::OnBlitzChange},
        {&TypeGroup, &FiltersPopupController::OnTypeChange}};
    for (const auto& [group, handler] : groups) {
        auto held = group->Lock();
        if (!held)
            continue;
        // The handler is copied into the lambda under its own name because a structured binding
        // cannot be captured directly before C++20.
        int id = held->OnStateChange.AddListener(
            [weak, handler = handler](const std::vector<int>& indexes) {
                if (auto self = weak.Lock())
                    ((*self).*handler)(indexes);
            });
        // The group is kept beside its listener id because an id is only useful with the group
        // that issued it.
        _handlers.push_back({*group, id});
    }
    // Initialisation is a second pass, run when all the groups have their listeners.
    for (const auto& [group, handler] : groups)
        if (auto held = group->Lock())
            held->Init();
    // ApplyFilters and SetRange read _filters, so the load must come before them.
    _filters = LoadFilters();
    ApplyFilters();
}

void FiltersPopupController::ApplyFilters() {
    int steps = static_cast<int>(_filters.betsValues.Size());
    if (auto slider = BetSlider.Lock()) {
        // Slider positions are ladder indexes: 5 steps give the range 0 to 4. An empty ladder
        // would give -1, which is raised to 0.
        slider->SetMinMax(0, static_cast<float>(std::max(0, steps - 1)));
        if (_filters.bets.Size() >= 2)
            slider->SetValues(_filters.bets[0].AsFloat(), _filters.bets[1].AsFloat());
    }
    // The labels are set here directly, so they are right even if setting the slider raises no
    // change event.
    if (_filters.bets.Size() >= 2)
        SetRange(_filters.bets[0].AsInt(), _filters.bets[1].AsInt());
    const std::pair<engine::Weak<GroupController>*, Json*> groups[] = {
        {&PlayersGroup, &_filters.players},  {&FullGroup, &_filters.full},
        {&PrivateGroup, &_filters.privates}, {&SpeedGroup, &_filters.speeds},
        {&BlitzGroup, &_filters.blitz},      {&TypeGroup, &_filters.types}};
    for (const auto& [group, stored] : groups) {
        auto held = group->Lock();
        if (!held)
            continue;
        // The old state is cleared before the stored indexes are activated; the other order would
        // wipe out what was just applied.
        held->Disable(-1);
        for (const Json& index : stored->Elements())
            held->Activate(index.AsInt());
    }
}

// Undoes the attaching in OnShowed. If a listener stayed behind, the next showing would add a
// second one and each change would be stored and logged twice.
void FiltersPopupController::OnHided() {
    if (auto slider = BetSlider.Lock())
        slider->OnSliderChange.RemoveListener(_sliderHandler);
    for (auto& [group, id] : _handlers)
        if (auto held = group.Lock())
            held->OnStateChange.RemoveListener(id);
    _handlers.clear();
}

// ---- changes ----

void FiltersPopupController::SetRange(int lower, int upper) {
    if (!_context)
        return;
    int steps = static_cast<int>(_filters.betsValues.Size());
    // A range beyond the ladder shows the labels as they were; the lookup uses the defaults.
    if (lower < 0 || upper < 0 || lower >= steps || upper >= steps)
        return;
    (*_context)["min"] = Utils::FormatNumber(_filters.betsValues[lower].AsInt64());
    (*_context)["max"] = Utils::FormatNumber(_filters.betsValues[upper].AsInt64());
}

void FiltersPopupController::OnBetChange(float value1, float value2) {
    // The slider reports floats, so each end is rounded to the nearest ladder step: 0.4 and 2.6
    // are stored as [0,3].
    int lower = static_cast<int>(std::lround(value1));
    int upper = static_cast<int>(std::lround(value2));
    Settings::Save(BETS_KEY, Json::Array({lower, upper}).ToString());
    SetRange(lower, upper);
    _stats->LogEvent("Filters", "Change bets");
}

void FiltersPopupController::StoreGroup(const char* key, const char* action,
                                        const std::vector<int>& indexes) {
    // The whole list is written each time, replacing the previous one. Deselecting everything
    // stores [], which is not an empty text, so LoadList keeps it as an empty choice and does not
    // apply the default.
    Settings::Save(key, IndexText(indexes).ToString());
    _stats->LogEvent("Filters", action);
}

// The indexes are stored as they come from the group; the smallest table size is added later, in
// GetData.
void FiltersPopupController::OnPlayersChange(const std::vector<int>& indexes) {
    StoreGroup(PLAYERS_KEY, "Change players", indexes);
}
void FiltersPopupController::OnFullChange(const std::vector<int>& indexes) {
    StoreGroup(FULL_KEY, "Change full", indexes);
}
void FiltersPopupController::OnPrivateChange(const std::vector<int>& indexes) {
    StoreGroup(PRIVATE_KEY, "Change private", indexes);
}
void FiltersPopupController::OnSpeedChange(const std::vector<int>& indexes) {
    StoreGroup(SPEED_KEY, "Change speed", indexes);
}
void FiltersPopupController::OnBlitzChange(const std::vector<int>& indexes) {
    StoreGroup(BLITZ_KEY, "Change blitz", indexes);
}
void FiltersPopupController::OnTypeChange(const std::vector<int>& indexes) {
    StoreGroup(TYPES_KEY, "Change type", indexes);
}
