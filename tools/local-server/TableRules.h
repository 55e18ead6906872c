#pragma once
// The rules of the local table as pure code: the 28 double-six tiles, the chain and its two
// ends, one round (deal, turns, drawing, passing, a blocked round) and one game (round scores
// and the end of the game) for the three game types. No sockets, clocks or randomness here:
// the server hands in the shuffled set and drives the turns.
//
// A tile value is (a << 3) | b with halves 0 to 6. Hands and the boneyard keep each tile with
// its larger half first; the chain keeps every tile turned to read from the head (end 0) to the
// tail (end 1).
//
// Rules where the game types differ:
//   CLASSIC  the draw game: a player who cannot play draws from the boneyard until a tile fits,
//            and passes only when the boneyard is empty. The round's winner scores the pips
//            left in the other hands; the game ends when a score reaches the game's score.
//   BLOCK    the same without drawing: a player who cannot play passes.
//   GOAT     drawing as in CLASSIC, but every player scores the pips left in the own hand and
//            the players who reach the game's score lose (the goats).
// Each player gets 7 tiles (5 each in a 4-player CLASSIC or GOAT game, so that a boneyard
// remains). The round ends when a hand is empty or when every player has passed in a row (a
// blocked round); then the lowest hand wins.

#include <optional>
#include <utility>
#include <vector>

namespace localtable {

enum GameType { CLASSIC = 0, BLOCK = 1, GOAT = 2 };
enum Mode { WAIT_READY = -2, WAIT_OTHERS = -1, WAIT_STEP = 0, STEP = 1, TAKE = 2, SKIP = 3 };

constexpr int TILES_MAX = 28;

constexpr int High(int value) {
    return value >> 3;
}
constexpr int Low(int value) {
    return value & 7;
}
constexpr int Tile(int a, int b) {
    return (a << 3) | b;
}
constexpr int Reverse(int value) {
    return (value >> 3) | ((value & 7) << 3);
}
// The value with the larger half first, as hands keep it.
constexpr int Canonical(int value) {
    return High(value) >= Low(value) ? value : Reverse(value);
}
constexpr int Pips(int value) {
    return High(value) + Low(value);
}
// A value of a real tile: both halves 0 to 6 and nothing above them.
constexpr bool IsTile(int value) {
    return value >= 0 && value < 64 && High(value) <= 6 && Low(value) <= 6;
}

// The 28 tiles, larger half first, 0:0 first and 6:6 last.
std::vector<int> FullSet();
int HandSize(int type, int players);
int DefaultGameScore(int type);

class Chain {
public:
    bool Empty() const { return _tiles.empty(); }
    const std::vector<int>& Tiles() const { return _tiles; }
    // The value of the round's first tile as it lies, -1 before it.
    int First() const { return _first; }
    int Head() const { return High(_tiles.front()); }
    int Tail() const { return Low(_tiles.back()); }
    // `tile` (either way round) turned to lie at `end`, or -1 when it does not fit there. The
    // first tile goes to end 1 as it is given.
    int Orient(int tile, int end) const;
    // Lays an oriented value at `end`; false when it does not fit there as given.
    bool Add(int value, int end);

private:
    std::vector<int> _tiles;
    int _first = -1;
};

// One play a player can make: the value turned to the chain and the end.
struct Move {
    int Value = -1;
    int End = 1;
};

class Round {
public:
    enum class Refusal { NONE, NOT_YOUR_TURN, ILLEGAL };

    // Deals from `shuffled` (the 28 tiles in dealing order: each hand in seat order, the rest
    // is the boneyard). `starter` -1: the holder of the highest double starts (without one,
    // the holder of the heaviest tile).
    Round(int type, int players, const std::vector<int>& shuffled, int starter = -1);

    int Type() const { return _type; }
    int Players() const { return _players; }
    const std::vector<int>& Hand(int seat) const { return _hands.at(seat); }
    std::size_t BoneyardCount() const { return _boneyard.size(); }
    const localtable::Chain& Chain() const { return _chain; }
    int Turn() const { return _turn; }
    int Passes() const { return _passes; }
    bool Over() const { return _over; }
    // Whether the round ended with every player passing in a row.
    bool Blocked() const { return _over && _passes >= _players; }

    // STEP, TAKE or SKIP for the player whose turn it is, WAIT_STEP for the others (and for
    // everyone once the round is over).
    int ModeOf(int seat) const;
    // The legal plays of a hand, in hand order, end 1 before end 0.
    std::vector<Move> Moves(int seat) const;
    // The move a scripted player makes: the heaviest tile that fits.
    std::optional<Move> BestMove(int seat) const;

    // `value` must be a tile of the hand turned to lie at `end`.
    Refusal Play(int seat, int value, int end);
    // In TAKE: the drawn tile (larger half first); nothing otherwise.
    std::optional<int> Draw(int seat);
    // In SKIP, or `forced` (the turn timer ran out): the turn goes on.
    Refusal Pass(int seat, bool forced = false);

    struct Result {
        std::vector<int> Pips;     // left in each hand
        std::vector<int> Winners;  // the emptied hand, or the lowest hands; seat order
        std::vector<int> Gains;    // added to each player's game score
    };
    Result Score() const;

private:
    void Next();

    int _type;
    int _players;
    std::vector<std::vector<int>> _hands;
    std::vector<int> _boneyard;
    localtable::Chain _chain;
    int _turn = 0;
    int _passes = 0;
    bool _over = false;
};

class Game {
public:
    Game(int type, int players, int gameScore);

    int Type() const { return _type; }
    int GameScore() const { return _gameScore; }
    const std::vector<int>& Scores() const { return _scores; }
    // Who starts the next round: -1 before the first (the deal decides).
    int NextStarter() const { return _nextStarter; }

    // Adds a finished round; returns the "ps" pairs (seat, new score) in sending order: the
    // winners under CLASSIC and BLOCK, every seat under GOAT.
    std::vector<std::pair<int, int>> AddRound(const Round::Result& result);
    bool Over() const;
    // The players who won the game (once it is over).
    std::vector<int> Winners() const;
    // Each player's points change: the losers' stakes shared by the winners.
    std::vector<long long> Changes(long long bet) const;

private:
    int _type;
    int _players;
    int _gameScore;
    std::vector<int> _scores;
    int _nextStarter = -1;
};

}  // namespace localtable
