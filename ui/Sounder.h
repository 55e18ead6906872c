#pragma once
// The table's sounds, one service per table scene. Catalogue (text resource "GameSounds", read
// by Init each time a table scene is loaded): one JSON object, a sound type or name to
//   {"path": clip folder, "channel": 0..4, "count": variants, "mask": clip name with {0}}
// PlayRandom(type) picks variant 1..count of the mask at a random pitch in [0.7, 1.3); Play(name)
// plays "<path>/<name>" at pitch 1. Both cut off what plays on the channel. Without a catalogue,
// or for a type or name it lacks, nothing plays.

#include <chrono>
#include <random>
#include <string>

#include "engine/Services.h"
#include "foundation/Json.h"

class Sounder : public engine::Service<Sounder> {
public:
    static constexpr const char* JSON_FILE = "GameSounds";
    static constexpr float MIN_PITCH = 0.7f;
    static constexpr float MAX_PITCH = 1.3f;

    void Init();
    void PlayRandom(const std::string& type);
    void Play(const std::string& name);

    // Tests fix the sequence of variants and pitches.
    void SetSeed(unsigned seed) { _rng.seed(seed); }
    const Json& Catalogue() const { return _data; }

private:
    // Seeded from the clock when the table scene makes the service, so two tables in a row do
    // not repeat the same choices.
    std::mt19937 _rng{
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    Json _data;
};
