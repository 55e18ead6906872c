/*
 * Keeps one shared configuration: Get and Adopt fill the slot only while it is empty, Replace
 * always overwrites it, and a reference from Get lasts only while that object lives.
 */
#include "foundation/ConfigHolder.h"

#include <utility>

#include "engine/GameObject.h"
#include "foundation/Config.h"

void ConfigHolder::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

Config& ConfigHolder::Get() {
    if (!_config)
        _config = std::make_shared<Config>();
    return *_config;
}

std::shared_ptr<Config> ConfigHolder::Adopt(std::shared_ptr<Config> config) {
    if (!_config)
        _config = std::move(config);
    return _config;
}

void ConfigHolder::Replace(std::shared_ptr<Config> config) {
    _config = std::move(config);
}
