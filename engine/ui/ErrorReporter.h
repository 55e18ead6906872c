#pragma once
// The UI, tween and audio dispatchers call handlers through CallGuarded: an exception is passed
// to the engine's exception handler (Engine::ReportException) and the dispatch goes on.

#include <cstdio>
#include <exception>

#include "engine/Engine.h"

namespace engine {

template <class F>
void CallGuarded(const char* description, F&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        if (Engine::HasCurrent())
            Engine::Current().ReportException(description, std::current_exception());
        else
            std::fprintf(stderr, "%s: exception without an engine\n", description);
    }
}

}  // namespace engine
