#pragma once
// The device's store app. A store link names the game's page there ("market://details?id=...");
// the engine opens web addresses only, so store links go to the native side. A host without a
// store app (a desktop) has no such method, and the call throws NativeCallError.

#include <string>
#include <string_view>

#include "native/NativeHost.h"

namespace native {

class StoreOpener {
public:
    static constexpr const char* CLASS_NAME = "device.StoreOpener";
    static constexpr const char* METHOD = "open";

    // A store scheme (market, appmarket, itms-apps, itms-appss; any case), "://", at least one
    // more character, and no blank or control character anywhere.
    static bool IsStoreLink(std::string_view link);
    // Hands a store link to the host's store app; std::invalid_argument for any other text.
    static void Open(NativeHost& host, const std::string& link);
};

}  // namespace native
