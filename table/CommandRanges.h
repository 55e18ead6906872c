#pragma once
// The ranges of the numbers a table command from the server carries: seats of the table, tile
// values 0 to 54, chain end 0 or 1, tile counts of one set, a turn time above zero,
// a table size the scene has seats for. A command holding a number outside its range is refused
// as a whole before any of it takes effect, so a refused command leaves the table as it was.

#include <string>

#include "foundation/Json.h"

class CommandRanges {
public:
    CommandRanges() = delete;

    struct Table {
        int PlayersCount = 0;     // seats of the table now; 0 before the first game info
        int PlayersMinCount = 2;  // the table sizes the scene knows
        int PlayersMaxCount = 4;
    };

    // Throws std::out_of_range naming the command, the field and the value. A field that is
    // missing or of another kind is left to the command's own reading.
    static void Check(const std::string& name, const Json& param, const Table& table);

    // The seat of a command outside the queue ("Sm"); the same rule and reason.
    static void CheckSeat(const std::string& name, const Json& param, std::size_t index,
                          const Table& table);
};
