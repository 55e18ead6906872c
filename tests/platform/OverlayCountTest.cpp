#include "foundation/Config.h"

#include <gtest/gtest.h>

namespace {

// The overlay flag counts the overlays up: each owner's lowering takes down its own raise only.
TEST(OverlayCount, TheFlagStaysUpUntilEveryRaiseWasLowered) {
    Config config;
    EXPECT_FALSE(config.IsOverlay());
    config.SetIsOverlay(true);  // a picker
    config.SetIsOverlay(true);  // a chat row fetching its picture
    config.SetIsOverlay(false);
    EXPECT_TRUE(config.IsOverlay());
    config.SetIsOverlay(false);
    EXPECT_FALSE(config.IsOverlay());
    config.SetIsOverlay(false);  // a lowering too many does not go below none
    EXPECT_EQ(config.OverlayCount(), 0);
    config.SetIsOverlay(true);
    EXPECT_TRUE(config.IsOverlay());
}

}  // namespace
