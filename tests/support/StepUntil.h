#pragma once
// Steps frames until a condition holds, for tests where a real socket or thread must answer.

#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/Patience.h"

namespace testsupport {

// Runs step until done() holds; false once limit of real time has passed without it.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = testsupport::PATIENCE) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // polling pace only
    }
    return true;
}

}  // namespace testsupport
