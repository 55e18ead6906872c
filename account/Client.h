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

    void OnServiceCreate() override;

private:
    std::unique_ptr<::Config> _config;
};
