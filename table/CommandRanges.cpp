/*
 * Checks the numbers in a table command before it is carried out. Check picks out the fields by
 * command name, ElementAt, IntAt and IntOf read them without failing on a missing field or one of
 * another kind, and Seat, Tile, Tiles and Within compare them with their limits. The first number
 * out of range ends the check with std::out_of_range, thrown by Refuse. Nothing is stored or
 * changed here, and a command name that Check does not list passes without a look at its fields.
 */
#include "table/CommandRanges.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "foundation/GameConsts.h"
#include "net/GameCommands.h"
#include "table/TableState.h"
#include "table/TileUtils.h"

namespace {

using C = GameCommands;

// A number read the way the commands read it (a number written as text counts); nothing when
// it is missing or no number, which the command's own reading then reports.
std::optional<std::int64_t> Number(const Json& value) {
    if (!value)
        return std::nullopt;
    try {
        return value.AsInt64();
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// The array test and the bound come before the element access, so a short or odd list gives
// nothing instead of an error. In a list of two, index 2 is already nothing.
std::optional<std::int64_t> IntAt(const Json& array, std::size_t index) {
    if (!array || !array.IsArray() || index >= array.Size())
        return std::nullopt;
    return Number(array[index]);
}

std::optional<std::int64_t> IntOf(const Json& object, const char* key) {
    return Number(object ? object.Find(key) : Json());
}

Json ElementAt(const Json& array, std::size_t index) {
    if (!array || !array.IsArray() || index >= array.Size())
        return Json();
    return array[index];
}

// Builds the one message form for all the checks. A chain end of 2 reads: chain end 2 is outside
// 0..1, with the command's name in quotes in front.
[[noreturn]] void Refuse(const std::string& name, const std::string& what, std::int64_t value,
                         const std::string& range) {
    throw std::out_of_range("\"" + name + "\" " + what + " " + std::to_string(value) +
                            " is outside " + range);
}

// Both limits belong to the range, and an empty value passes. With 0..1, the values 0 and 1 are
// accepted while -1 and 2 are refused.
void Within(const std::string& name, const char* what, std::optional<std::int64_t> value,
            std::int64_t min, std::int64_t max) {
    if (value && (*value < min || *value > max))
        Refuse(name, what, *value, std::to_string(min) + ".." + std::to_string(max));
}

// Seats count from 0, so a table of 3 accepts 0, 1 and 2 and refuses 3 and -1.
void Seat(const std::string& name, std::optional<std::int64_t> slot,
          const CommandRanges::Table& table) {
    // Before the first game info no table size is known, and no seat exists to be changed.
    if (!slot || table.PlayersCount <= 0 || (*slot >= 0 && *slot < table.PlayersCount))
        return;
    Refuse(name, "seat", *slot,
           "the " + std::to_string(table.PlayersCount) + " seats of the table");
}

void Tile(const std::string& name, std::optional<std::int64_t> value) {
    // The upper limit is the double six, the highest tile value. The message spells out 54 as
    // fixed text, so the two have to change together.
    if (value && (*value < 0 || *value > TileUtils::MakeValue(6, 6)))
        Refuse(name, "tile value", *value, "the tiles 0..54");
}

// A hand or a chain: at most one set of tiles, each a real tile.
void Tiles(const std::string& name, const char* what, const Json& values) {
    if (!values || !values.IsArray())
        return;
    // The length is tested before the elements, so an overlong list is refused without walking
    // through it.
    if (values.Size() > static_cast<std::size_t>(GameConsts::TILES_MAX))
        Refuse(name, std::string(what) + " of", static_cast<std::int64_t>(values.Size()),
               "0.." + std::to_string(GameConsts::TILES_MAX) + " tiles");
    for (std::size_t i = 0; i < values.Size(); ++i)
        Tile(name, IntAt(values, i));
}

void GameInfo(const std::string& name, const Json& info, const CommandRanges::Table& table) {
    if (!info || !info.IsObject())
        return;
    // The size is held against the table sizes the scene knows, not against PlayersCount, because
    // this command itself brings the size.
    Within(name, "table size", IntOf(info, "size"), table.PlayersMinCount, table.PlayersMaxCount);
    Within(name, "tile count", IntOf(info, "tiles"), 0, GameConsts::TILES_MAX);
    Within(name, "stake", IntOf(info, "bet"), 0, INT32_MAX);
    Within(name, "game score", IntOf(info, "score"), 0, INT32_MAX);
    // The chain is looked at only while a round is being played. A missing state is an empty
    // optional, which equals no state, so the chain is then skipped too.
    if (IntOf(info, "state") == static_cast<std::int64_t>(GameState::STATE_PLAYING))
        Tiles(name, "chain", info.Find("table"));
}

}  // namespace

void CommandRanges::CheckSeat(const std::string& name, const Json& param, std::size_t index,
                              const Table& table) {
    Seat(name, IntAt(param, index), table);
}

void CommandRanges::Check(const std::string& name, const Json& param, const Table& table) {
    if (name == C::GAME_INFO) {
        GameInfo(name, ElementAt(param, 0), table);
    } else if (name == C::PLAYER_SELF) {
        CheckSeat(name, param, 0, table);
        const Json data = ElementAt(param, 1);
        // Here "h" is the list of the user's own tiles; in the command for another player the same
        // key holds just their number.
        if (data && data.IsObject())
            Tiles(name, "hand", data.Find("h"));
    } else if (name == C::PLAYER_OTHER) {
        CheckSeat(name, param, 0, table);
        // null: the seat is free.
        const Json data = ElementAt(param, 1);
        if (data && data.IsObject())
            Within(name, "hand count", IntOf(data, "h"), 0, GameConsts::TILES_MAX);
    } else if (name == C::PLAYER_REMOVED || name == C::PLAYER_CONNECTED ||
               name == C::PLAYER_DISCONNECTED || name == C::MODE || name == C::TAKE_TILE ||
               name == C::PLAYER_SKIP || name == C::PLAYER_SCORE || name == C::SWAP ||
               name == C::PUBLISH_GAME) {
        CheckSeat(name, param, 0, table);
    } else if (name == C::PLAYERS_CHANGE_PLACES) {
        CheckSeat(name, param, 0, table);
        // Both seats of the swap must exist, so each is checked on its own.
        CheckSeat(name, param, 1, table);
    } else if (name == C::THROW_TILE) {
        CheckSeat(name, param, 0, table);
        Tile(name, IntAt(param, 1));
        Within(name, "chain end", IntAt(param, 2), 0, 1);
    } else if (name == C::PLAYER_TAKE_TILE) {
        Tile(name, IntAt(param, 0));
    } else if (name == C::TIMER) {
        // A turn of no time would divide the time used by zero.
        Within(name, "turn length", IntAt(param, 0), 1, INT32_MAX);
    } else if (name == C::ROUND_OVER) {
        const Json results = ElementAt(param, 0);
        // The array test sits in the loop condition, so results of another kind mean no passes at
        // all. One bad seat or hand refuses the whole command, even if the entries before it were
        // in order.
        for (std::size_t i = 0; results && results.IsArray() && i < results.Size(); ++i) {
            const Json entry = results[i];
            if (!entry || !entry.IsObject())
                continue;
            Seat(name, IntOf(entry, "p"), table);
            Tiles(name, "hand", entry.Find("h"));
        }
    } else if (name == C::PLAYED) {
        // A missing first element comes back as an empty Json, from which IntOf reads nothing, so
        // the seat check lets it through.
        Seat(name, IntOf(ElementAt(param, 0), "p"), table);
    }
}
