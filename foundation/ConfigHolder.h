#pragma once
// The one configuration object, for the code below the client service. The client service
// builds it (`Client.Config`) and hands it over here when it is created. A read made before
// the client service exists builds it here instead, and the client service then takes that
// one, so a run never has two.

#include <memory>

#include "engine/Services.h"

class Config;

class ConfigHolder : public engine::Service<ConfigHolder> {
public:
    // The held configuration, built with its defaults when none is held yet.
    Config& Get();
    // Holds config unless one is held already; returns the one held.
    std::shared_ptr<Config> Adopt(std::shared_ptr<Config> config);
    // Puts config in place of the held one.
    void Replace(std::shared_ptr<Config> config);

    void OnServiceCreate() override;

private:
    std::shared_ptr<Config> _config;
};
