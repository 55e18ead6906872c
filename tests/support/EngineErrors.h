#pragma once
// Fixtures collect the failures their engine catches ("where: what") and assert there were none.

#include <exception>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace testsupport {

inline std::string DescribeEngineError(const std::string& where, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return where + ": " + e.what();
    } catch (...) {
        return where;
    }
}

// `errors` must outlive the engine (fixtures reset their engine first).
inline void CollectEngineErrors(engine::Engine& engine, std::vector<std::string>& errors) {
    engine.SetExceptionHandler([&errors](const std::string& where, std::exception_ptr error) {
        errors.push_back(DescribeEngineError(where, error));
    });
}

}  // namespace testsupport
