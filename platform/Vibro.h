#pragma once
// The vibration plug-in.

#include "platform/Plugins.h"

enum class VibroType { DEFAULT = -1, LIGHT = 0, MEDIUM = 1, HEAVY = 2 };

class Vibro : public PluginOf<Vibro> {
public:
    static constexpr const char* CLASS_NAME = "Vibro";

    // DEFAULT is the platform's own short vibration and makes no native call; the engine has
    // no vibration on this platform, so it does nothing. The other types call "vibrate".
    static void Vibrate(VibroType type);
};
