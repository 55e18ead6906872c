#pragma once
// The client service: owns the one configuration object that every component reaches as
// `Client.Config`. Start-up, server choice and sign-in grow here.

#include <memory>

#include "engine/Services.h"
#include "foundation/Config.h"

class Client : public engine::Service<Client> {
public:
    Client();
    ~Client() override;

    ::Config& Config() { return *_config; }
    const ::Config& Config() const { return *_config; }
#ifdef RUVEVE_TEST_OPERATIONS
    // Tests put a configuration with other deployment values (served addresses) in its place.
    void ReplaceConfig(std::shared_ptr<::Config> config) {
        _config = std::move(config);
    }
#endif

    void OnServiceCreate() override;

private:
    std::shared_ptr<::Config> _config;
};
