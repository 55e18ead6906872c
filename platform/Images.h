#pragma once
// The picture plug-in (pick, capture, save). Only its start-up call so far.

#include "platform/Plugins.h"

class Images : public PluginOf<Images> {
public:
    static constexpr const char* CLASS_NAME = "Images";

    // "init" with the game's name.
    static void Init();
};
