#pragma once
// The one door to the platform's persistent preferences. A key passed in is the key stored.
// Exactly four value types are stored: text, 32-bit float, 32-bit integer and flag (a flag as
// the integer 1 or 0, read back as true when the stored integer is greater than 0). Any other
// type (64-bit integers, doubles, JSON values) does not compile, so nothing is dropped silently:
// convert it first (time stamps to a 32-bit integer, JSON to its text). Every Save flushes the
// store to disk: at once between frames, and once at the end of the frame for all the saves
// made during it (engine/Storage.h).
//
//   Settings::Save("rejoin", false);
//   bool rejoin = Settings::Load("rejoin", false);     // or Settings::Load<bool>(...)
//
// Main thread only.

#include <concepts>
#include <string>

template <class T>
concept StoredSetting = std::same_as<T, std::string> || std::same_as<T, float> ||
    std::same_as<T, int> || std::same_as<T, bool>;

class Settings {
public:
    Settings() = delete;

    template <StoredSetting T>
    static void Save(const std::string& key, const T& data);
    static void Save(const std::string& key, const char* data);  // null: std::invalid_argument

    // The stored value, or def when the key holds nothing.
    template <StoredSetting T>
    static T Load(const std::string& key, const T& def);
    static std::string Load(const std::string& key, const char* def);  // null def reads as ""
};

template <>
void Settings::Save<std::string>(const std::string& key, const std::string& data);
template <>
void Settings::Save<float>(const std::string& key, const float& data);
template <>
void Settings::Save<int>(const std::string& key, const int& data);
template <>
void Settings::Save<bool>(const std::string& key, const bool& data);

template <>
std::string Settings::Load<std::string>(const std::string& key, const std::string& def);
template <>
float Settings::Load<float>(const std::string& key, const float& def);
template <>
int Settings::Load<int>(const std::string& key, const int& def);
template <>
bool Settings::Load<bool>(const std::string& key, const bool& def);
