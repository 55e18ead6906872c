#include "account/Client.h"

#include "engine/GameObject.h"

Client::Client() : _config(std::make_shared<::Config>()) {}

Client::~Client() = default;

void Client::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}
