/*
 * Deals a round of dominoes, checks and applies each step, scores the round and adds the rounds up
 * into a game with its bets. A Round holds the hands, the boneyard, the chain and whose turn it
 * is; Chain decides how a tile fits, and ModeOf decides whether the seat to move must play, draw
 * or pass. When a round is over, Score gives a Result, which AddRound puts on the game's totals;
 * Winners and Changes are then read from those totals. Nothing here locks or keeps time.
 */
#include "tools/local-server/TableRules.h"

#include <algorithm>
#include <stdexcept>

namespace localtable {

// Must stay in ascending order, since the Round constructor sorts a deal and compares it with this
// list.
std::vector<int> FullSet() {
    std::vector<int> tiles;
    for (int a = 0; a <= 6; ++a)
        for (int b = 0; b <= a; ++b)
            tiles.push_back(Tile(a, b));
    return tiles;
}

// Four players get 5 tiles each, which leaves 8 to draw, but 7 each in BLOCK, which deals out all
// 28.
int HandSize(int type, int players) {
    return players == 4 && type != BLOCK ? 5 : 7;
}

int DefaultGameScore(int) {
    return 101;
}

// ---- the chain ----

int Chain::Orient(int tile, int end) const {
    // End 1 is the tail, touched by the tile's High side; end 0 is the head, touched by its Low
    // side. The result is the tile as it must lie, reversed if need be, or -1. The first tile goes
    // to end 1 only, unturned.
    if (!IsTile(tile) || (end != 0 && end != 1))
        return -1;
    if (_tiles.empty())
        return end == 1 ? tile : -1;
    if (end == 1) {
        if (High(tile) == Tail())
            return tile;
        return Low(tile) == Tail() ? Reverse(tile) : -1;
    }
    if (Low(tile) == Head())
        return tile;
    return High(tile) == Head() ? Reverse(tile) : -1;
}

bool Chain::Add(int value, int end) {
    // Accepts only a tile already turned the right way, because Orient gives such a value back
    // unchanged.
    if (Orient(value, end) != value)
        return false;
    if (_tiles.empty())
        _first = value;
    if (end == 1)
        _tiles.push_back(value);
    else
        _tiles.insert(_tiles.begin(), value);
    return true;
}

// ---- a round ----

Round::Round(int type, int players, const std::vector<int>& shuffled, int starter)
    : _type(type), _players(players) {
    if (type < CLASSIC || type > GOAT || players < 2 || players > 4)
        throw std::invalid_argument("no such table");
    std::vector<int> check;
    for (int value : shuffled)
        check.push_back(Canonical(value));
    std::sort(check.begin(), check.end());
    if (check != FullSet())
        throw std::invalid_argument("a deal needs the 28 tiles once each");

    const int size = HandSize(type, players);
    _hands.resize(players);
    std::size_t next = 0;
    for (int seat = 0; seat < players; ++seat)
        for (int i = 0; i < size; ++i)
            _hands[seat].push_back(Canonical(shuffled[next++]));
    // Draw takes from the back, so the last shuffled tile is drawn first.
    for (; next < shuffled.size(); ++next)
        _boneyard.push_back(Canonical(shuffled[next]));

    if (starter >= 0 && starter < players) {
        _turn = starter;
        return;
    }
    // The highest double starts; without any, the heaviest tile.
    int best = -1;
    for (int seat = 0; seat < players; ++seat)
        for (int tile : _hands[seat]) {
            // The 100 puts any double above all other tiles: 6-5 ranks 11 * 8 + 6 = 94, while 0-0
            // ranks 100. Among equal pips the higher side decides, so 6-3 (78) beats 5-4 (77).
            int rank = (High(tile) == Low(tile) ? 100 : 0) + Pips(tile) * 8 + High(tile);
            if (rank > best) {
                best = rank;
                _turn = seat;
            }
        }
}

int Round::ModeOf(int seat) const {
    if (_over || seat != _turn)
        return WAIT_STEP;
    if (!Moves(seat).empty())
        return STEP;
    // BLOCK never draws, even with tiles left in the boneyard.
    if (_type != BLOCK && !_boneyard.empty())
        return TAKE;
    return SKIP;
}

std::vector<Move> Round::Moves(int seat) const {
    std::vector<Move> moves;
    for (int tile : _hands.at(seat)) {
        if (int value = _chain.Orient(tile, 1); value >= 0)
            moves.push_back({value, 1});
        if (int value = _chain.Orient(tile, 0); value >= 0)
            moves.push_back({value, 0});
    }
    return moves;
}

std::optional<Move> Round::BestMove(int seat) const {
    std::optional<Move> best;
    // The strict comparison keeps the first of equally heavy moves, so a tile that fits both ends
    // goes to end 1.
    for (const Move& move : Moves(seat))
        if (!best || Pips(move.Value) > Pips(best->Value))
            best = move;
    return best;
}

Round::Refusal Round::Play(int seat, int value, int end) {
    if (_over || seat != _turn)
        return Refusal::NOT_YOUR_TURN;
    if (!IsTile(value) || _chain.Orient(value, end) != value)
        return Refusal::ILLEGAL;
    std::vector<int>& hand = _hands[seat];
    // Hands hold canonical tiles while the value may be reversed, so the search needs the
    // canonical form.
    auto it = std::find(hand.begin(), hand.end(), Canonical(value));
    if (it == hand.end())
        return Refusal::ILLEGAL;
    hand.erase(it);
    _chain.Add(value, end);
    _passes = 0;
    if (hand.empty())
        _over = true;
    else
        Next();
    return Refusal::NONE;
}

// The turn stays with the seat, which may then have to play, draw again or pass.
std::optional<int> Round::Draw(int seat) {
    if (ModeOf(seat) != TAKE)
        return std::nullopt;
    int tile = _boneyard.back();
    _boneyard.pop_back();
    _hands[seat].push_back(tile);
    return tile;
}

Round::Refusal Round::Pass(int seat, bool forced) {
    if (_over || seat != _turn)
        return Refusal::NOT_YOUR_TURN;
    // A forced pass skips this check and goes through even when the seat could play or draw.
    if (!forced && ModeOf(seat) != SKIP)
        return Refusal::ILLEGAL;
    // Play resets the count, so the round is blocked only after as many passes in a row as there
    // are players.
    if (++_passes >= _players)
        _over = true;
    else
        Next();
    return Refusal::NONE;
}

void Round::Next() {
    _turn = (_turn + 1) % _players;
}

Round::Result Round::Score() const {
    Result result;
    for (const auto& hand : _hands) {
        int pips = 0;
        for (int tile : hand)
            pips += Pips(tile);
        result.Pips.push_back(pips);
    }
    // An emptied hand wins alone; in a blocked round every seat with the lowest pips wins.
    int lowest = *std::min_element(result.Pips.begin(), result.Pips.end());
    bool emptied = false;
    for (int seat = 0; seat < _players; ++seat)
        if (_hands[seat].empty() && !emptied) {
            result.Winners = {seat};
            emptied = true;
        }
    if (!emptied)
        for (int seat = 0; seat < _players; ++seat)
            if (result.Pips[seat] == lowest)
                result.Winners.push_back(seat);

    result.Gains.assign(_players, 0);
    // In GOAT points count against a seat, so each one takes its own pips.
    if (_type == GOAT) {
        result.Gains = result.Pips;
        return result;
    }
    int lost = 0;
    for (int seat = 0; seat < _players; ++seat)
        if (std::find(result.Winners.begin(), result.Winners.end(), seat) == result.Winners.end())
            lost += result.Pips[seat];
    // Each winner gets the losers' whole sum, not a share: pips of 4, 9 and 4 give seats 0 and 2
    // nine points each.
    for (int seat : result.Winners)
        result.Gains[seat] = lost;
    return result;
}

// ---- a game ----

Game::Game(int type, int players, int gameScore)
    : _type(type), _players(players), _gameScore(gameScore), _scores(players, 0) {}

std::vector<std::pair<int, int>> Game::AddRound(const Round::Result& result) {
    for (int seat = 0; seat < _players; ++seat)
        _scores[seat] += result.Gains.at(seat);
    // After a tie the lowest winning seat starts the next round.
    if (!result.Winners.empty())
        _nextStarter = result.Winners.front();
    std::vector<std::pair<int, int>> scores;
    if (_type == GOAT) {
        for (int seat = 0; seat < _players; ++seat)
            scores.emplace_back(seat, _scores[seat]);
    } else {
        for (int seat : result.Winners)
            scores.emplace_back(seat, _scores[seat]);
    }
    return scores;
}

bool Game::Over() const {
    return *std::max_element(_scores.begin(), _scores.end()) >= _gameScore;
}

std::vector<int> Game::Winners() const {
    const int top = *std::max_element(_scores.begin(), _scores.end());
    std::vector<int> winners;
    if (_type != GOAT) {
        for (int seat = 0; seat < _players; ++seat)
            if (_scores[seat] == top)
                winners.push_back(seat);
        return winners;
    }
    // The goats are those who reached the game's score; when that is everyone, the highest.
    bool everyone =
        std::all_of(_scores.begin(), _scores.end(), [&](int score) { return score >= _gameScore; });
    // With a game score of 101, totals of 105, 40 and 101 leave seat 1 as the only winner; 105 and
    // 101 make only the 105 a goat.
    for (int seat = 0; seat < _players; ++seat) {
        bool goat = everyone ? _scores[seat] == top : _scores[seat] >= _gameScore;
        if (!goat)
            winners.push_back(seat);
    }
    return winners;
}

std::vector<long long> Game::Changes(long long bet) const {
    std::vector<int> winners = Winners();
    std::vector<long long> changes(_players, 0);
    // Happens in GOAT when all reach the game score with equal totals; no bet changes hands.
    if (winners.empty())
        return changes;
    const long long losers = _players - static_cast<long long>(winners.size());
    for (int seat = 0; seat < _players; ++seat)
        changes[seat] = -bet;
    // The division rounds down: one loser and three winners at a bet of 100 give 33 each. If
    // everyone wins, all changes are 0.
    for (int seat : winners)
        changes[seat] = losers * bet / static_cast<long long>(winners.size());
    return changes;
}

}  // namespace localtable
