#pragma once
// Where the engine's dispatchers (pointer events, tween and fade callbacks, audio) send the
// exceptions thrown by the handlers they call. The system installs its analytics sink; until then
// the description and message go to stderr.

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Services.h"

namespace engine {

class ErrorReporter : public Service<ErrorReporter> {
public:
    using Handler = std::function<void(const std::string& description, const std::exception& e)>;
    void SetHandler(Handler handler) { _handler = std::move(handler); }

    // Reports through the service when an engine exists, else to stderr. Never throws.
    static void Report(const std::string& description, const std::exception& e) noexcept;

    void OnServiceCreate() override;

private:
    Handler _handler;
};

// Runs fn, reporting an exception instead of letting it through.
template <class F>
void CallGuarded(const char* description, F&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        ErrorReporter::Report(description, e);
    } catch (...) {
        ErrorReporter::Report(description, std::runtime_error("unknown exception"));
    }
}

}  // namespace engine
