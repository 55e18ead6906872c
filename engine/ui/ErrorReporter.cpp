/*
 * Passes a described exception to the reporter's handler, or prints it to stderr when there is no
 * current engine, reporter or handler.
 */
#include "engine/ui/ErrorReporter.h"

#include <cstdio>
#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

void ErrorReporter::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
}

void ErrorReporter::Report(const std::string& description, const std::exception& e) noexcept {
    try {
        if (Engine::HasCurrent()) {
            if (auto* reporter = Services::Get<ErrorReporter>(); reporter && reporter->_handler) {
                reporter->_handler(description, e);
                return;
            }
        }
        std::fprintf(stderr, "%s: %s\n", description.c_str(), e.what());
    } catch (...) {
        // A throw from the handler ends here, since one leaving a noexcept function would
        // terminate the program.
        std::fprintf(stderr, "%s: %s\n", description.c_str(), e.what());
    }
}

}  // namespace engine
