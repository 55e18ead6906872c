#pragma once
// The real client, headless, on a test's own folder: its data below "data" and its config file
// "config.json" there.

#include <fstream>
#include <string>

#include "app/AppOptions.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

// The options of a headless client on dir, with the config file written with this text.
inline AppOptions HeadlessAppOptions(const TempFolder& dir, const std::string& configJson) {
    AppOptions options;
    options.Headless = true;
    options.DataDir = dir / "data";
    options.ConfigFile = dir / "config.json";
    std::ofstream(options.ConfigFile, std::ios::binary | std::ios::trunc) << configJson;
    return options;
}

}  // namespace testsupport
