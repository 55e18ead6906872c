/*
 * Checks that Utils::ClientConfig and Client::Config lead to one object, whichever is used first
 * and also after a replacement. Addresses are compared, since two objects with equal values would
 * drift apart at the next change.
 */
#include "account/Client.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Device.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Utils.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

// The one configuration as the layers below the client service reach it.
class ClientConfigTest : public foundationtest::EngineTest {};

TEST_F(ClientConfigTest, TheLayersBelowReadTheClientServicesConfiguration) {
    Client* client = engine::Services::Get<Client>();
    EXPECT_EQ(&Utils::ClientConfig(), &client->Config());
}

TEST_F(ClientConfigTest, AReadBeforeTheClientServiceExistsIsTheConfigurationItThenUses) {
    Config& early = Utils::ClientConfig();
    early.SetHttpTimeout(1234);
    // Changed after the early read, so 2160 shows that the object made before the client still
    // gets the client's screen height.
    eng().device().screenHeight = 2160;

    Client* client = engine::Services::Get<Client>();
    EXPECT_EQ(&client->Config(), &early);
    EXPECT_EQ(client->Config().HttpTimeout(), 1234);
    EXPECT_EQ(client->Config().ScreenPixelHeight(), 2160.0f) << "the client's screen sources";
}

TEST_F(ClientConfigTest, AReplacedConfigurationIsTheOneReadBelow) {
    Client* client = engine::Services::Get<Client>();
    auto other = std::make_shared<Config>();
    client->ReplaceConfig(other);
    EXPECT_EQ(&Utils::ClientConfig(), other.get());
}

}  // namespace
