#pragma once
// How long a test waits for what must come. Only a failing test waits it out; a sanitizer build
// on a loaded machine runs many times slower than a plain one, so the margin is wide.

#include <chrono>

namespace testsupport {

inline constexpr std::chrono::seconds PATIENCE{60};

}  // namespace testsupport
