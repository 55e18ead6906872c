/*
 * Stores and reads typed values through the preferences of the current engine, looked up again on
 * every call, so no reference outlives an engine. Each Save sets one value and then flushes; each
 * Load tests for the key first, and a missing key gives the caller's default. Flags and integers
 * share the integer form.
 */
#include "foundation/Settings.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Storage.h"

namespace {
engine::Preferences& Store() {
    return engine::Engine::Current().preferences();
}
}  // namespace

template <>
void Settings::Save<std::string>(const std::string& key, const std::string& data) {
    Store().SetString(key, data);
    Store().Save();
}

template <>
void Settings::Save<float>(const std::string& key, const float& data) {
    Store().SetFloat(key, data);
    Store().Save();
}

template <>
void Settings::Save<int>(const std::string& key, const int& data) {
    Store().SetInt(key, data);
    Store().Save();
}

template <>
void Settings::Save<bool>(const std::string& key, const bool& data) {
    Store().SetInt(key, data ? 1 : 0);
    Store().Save();
}

void Settings::Save(const std::string& key, const char* data) {
    if (!data)
        throw std::invalid_argument("Settings.Save: no value for \"" + key + "\"");
    // The std::string argument selects the template; passing data itself would call this overload
    // again without end.
    Save(key, std::string(data));
}

template <>
std::string Settings::Load<std::string>(const std::string& key, const std::string& def) {
    if (!Store().HasKey(key))
        return def;
    return Store().GetString(key, def);
}

template <>
float Settings::Load<float>(const std::string& key, const float& def) {
    if (!Store().HasKey(key))
        return def;
    return Store().GetFloat(key, def);
}

template <>
int Settings::Load<int>(const std::string& key, const int& def) {
    if (!Store().HasKey(key))
        return def;
    return Store().GetInt(key, def);
}

template <>
bool Settings::Load<bool>(const std::string& key, const bool& def) {
    if (!Store().HasKey(key))
        return def;
    // A stored 2 reads as true and -1 as false. def plays no part here, since the key is known to
    // exist.
    return Store().GetInt(key, 0) > 0;
}

std::string Settings::Load(const std::string& key, const char* def) {
    return Load(key, def ? std::string(def) : std::string());
}
