#pragma once
// The table filters: bet range on the bet ladder, table sizes, game types, privacy, speed,
// blitz timing and fullness. The choices live in seven preferences, written the moment they
// change; the open-table list turns them into the filter object of its "L" with GetData, whether
// or not the popup was ever opened.
//
// Every load reads all lists afresh from the preferences, so nothing of an earlier load (or of
// an unreadable preference) carries over into the next one.

#include <string>
#include <vector>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/CustomPopupController.h"

class DataBindContext;
class GroupController;
class Stats;
class TwinSlider;

class FiltersPopupController : public CustomPopupController {
public:
    static constexpr int BET_BORDER = 3;
    static constexpr const char* BETS_KEY = "filters_bets";
    static constexpr const char* SPEED_KEY = "filters_speed";
    static constexpr const char* PLAYERS_KEY = "filters_players";
    static constexpr const char* FULL_KEY = "filters_full";
    static constexpr const char* BLITZ_KEY = "filters_blitz";
    static constexpr const char* PRIVATE_KEY = "filters_private";
    static constexpr const char* TYPES_KEY = "filters_types";

    // What one load read: index lists of the groups, the bet range and the bet ladder.
    struct Filters {
        Json players = Json::Array();
        Json bets = Json::Array();
        Json full = Json::Array();
        Json privates = Json::Array();
        Json speeds = Json::Array();
        Json blitz = Json::Array();
        Json types = Json::Array();
        Json betsValues = Json::Array();
    };

    // Set in the template.
    engine::Weak<TwinSlider> BetSlider;
    engine::Weak<GroupController> PlayersGroup, FullGroup, PrivateGroup, SpeedGroup, BlitzGroup,
        TypeGroup;

    // [filter object] from freshly loaded preferences; the default filters on any failure.
    static Json GetData();
    static Json GetDefaultFilters();
    // Reads the eight lists; an unreadable preference is reported and leaves its list empty.
    static Filters LoadFilters();

    void ApplyFilters();
    void OnBetChange(float value1, float value2);
    void OnPlayersChange(const std::vector<int>& indexes);
    void OnFullChange(const std::vector<int>& indexes);
    void OnPrivateChange(const std::vector<int>& indexes);
    void OnSpeedChange(const std::vector<int>& indexes);
    void OnBlitzChange(const std::vector<int>& indexes);
    void OnTypeChange(const std::vector<int>& indexes);

    const Filters& Loaded() const { return _filters; }

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;

private:
    struct Attached {
        engine::Weak<GroupController> group;
        int id = 0;
    };
    void StoreGroup(const char* key, const char* action, const std::vector<int>& indexes);
    void SetRange(int lower, int upper);

    Filters _filters;
    DataBindContext* _context = nullptr;
    Stats* _stats = nullptr;
    int _sliderHandler = 0;
    std::vector<Attached> _handlers;
};
