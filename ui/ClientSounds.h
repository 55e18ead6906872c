#pragma once
// Names of the interface sounds in the "Sounds" catalogue, played through Sounds::PlaySound.

class ClientSounds {
public:
    ClientSounds() = delete;
    static constexpr const char* TAP = "tap";
    static constexpr const char* SPEND = "spend";
    static constexpr const char* GEMS = "gems";
    static constexpr const char* MESSAGE = "message";
    static constexpr const char* SELECT = "select";
    static constexpr const char* CREDITS = "credits";
    static constexpr const char* TIMER = "timer";
    static constexpr const char* GIFT = "gift";
    static constexpr const char* ACHIEVEMENT = "achievement";
};
