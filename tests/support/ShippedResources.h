#pragma once
// The package's own resources (resources/ of the source tree) for harnesses that draw with them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/UiHarness.h"

namespace testsupport {

inline std::string ShippedRoot() {
    return std::string(RUVEVE_SOURCE_DIR) + "/resources/";
}

// The bytes of the shipped resource at this path below resources/.
inline std::vector<std::uint8_t> ShippedBytes(const std::string& name) {
    std::ifstream in(ShippedRoot() + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes every file of these shipped folders into the harness's resources, at the same paths.
inline void CopyShippedFolders(uitest::UiHarness& ui, std::initializer_list<const char*> folders) {
    const std::string root = ShippedRoot();
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + folder))
            if (entry.is_regular_file()) {
                const std::string name = entry.path().string().substr(root.size());
                ui.WriteResource(name, ShippedBytes(name));
            }
}

}  // namespace testsupport
