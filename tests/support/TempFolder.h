#pragma once
// A new, empty folder under the system's temporary folder, unique to the caller (mkdtemp), so
// suites running in parallel never share data, caches or stored preferences.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

inline std::filesystem::path MakeTempDir(std::string_view tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("ruveve-" + std::string(tag) + "-XXXXXX"))
            .string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace testsupport
