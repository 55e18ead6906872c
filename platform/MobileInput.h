#pragma once
// The native text-field plug-in. Only its start-up call so far: the one-time copy of the fonts
// the native fields draw with, then the native "init".

#include <string>

#include "platform/Plugins.h"

class MobileInput : public PluginOf<MobileInput> {
public:
    static constexpr const char* CLASS_NAME = "MobileInput";
    static constexpr const char* INIT_KEY = "mobileinput_init";
    static constexpr const char* STREAMING_ASSETS = "StreamingAssets";

    // The first time ever (preference "mobileinput_init" not set), copies every ".ttf" file of
    // the package's streaming assets ("<DataFolder>/StreamingAssets") into the persistent-data
    // folder (AssetsFolder); the preference is stored only when every copy succeeded, so a
    // failed copy is tried again at the next start. Then the native "init".
    static void Init();
};
