#pragma once
// Names of the table sounds in the "GameSounds" catalogue, played through the Sounder: random
// types (PlayRandom) choose among numbered variants, named sounds (Play) have one clip.

class GameSounds {
public:
    GameSounds() = delete;
    // random types
    static constexpr const char* TABLE = "table";
    static constexpr const char* DECK = "deck";
    static constexpr const char* DROP = "drop";
    static constexpr const char* CHECK = "check";
    static constexpr const char* BANK = "bank";
    // named sounds
    static constexpr const char* ROUND = "round";
    static constexpr const char* WIN = "win";
    static constexpr const char* LOSE = "lose";
    static constexpr const char* GOAT = "goat";
    static constexpr const char* FISH = "fish";
};
