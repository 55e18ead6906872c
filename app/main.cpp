// The ruveve client. Flags: see AppUsage() (app/AppOptions.cpp) or run with --help.

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"

namespace {

// Set by SIGINT/SIGTERM; the frame loop looks at it once a frame and ends cleanly, so that the
// preferences are saved.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptionsResult parsed = ParseAppOptions(args);
    if (parsed.Help) {
        std::cout << AppUsage();
        return 0;
    }
    if (!parsed.Ok()) {
        std::cerr << "ruveve: " << parsed.Error << "\n" << AppUsage();
        return 2;
    }

    try {
        App app(parsed.Options);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        app.SetStopFlag(&g_stop);
        app.Start();
        return app.Run();
    } catch (const AppUsageError& e) {
        std::cerr << "ruveve: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "ruveve: " << e.what() << "\n";
        return 1;
    }
}
