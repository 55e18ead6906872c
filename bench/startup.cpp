// Start-up of the client: from spawning `ruveve --headless` until its main screen begins to slide
// in, against a lobby and a web server on 127.0.0.1, with an account stored in its data folder.
//
// The start-up waits on purpose: the splash logo fades in for 0.3 s after a delay of 0.3 s, and
// the connection starts when the fade is done; the main screen then slides in for 0.25 s. The
// figure that matters is "excess_ms": the time to the main screen beyond the 0.6 s the splash
// waits (the slide's 0.25 s comes on top of both, so it is left out of both). "exit_ms" is the
// time from there until the process has quit and been reaped. Read the median row: every
// repetition is one launch.
//
// The client's script taps "Main" as soon as it is active (the driver logs the tap) and quits;
// the time is taken when that log line arrives on the pipe.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/User.h"
#include "bench/Loopback.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Json.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

#ifndef RUVEVE_CLIENT
#define RUVEVE_CLIENT "ruveve"
#endif

constexpr double SPLASH_WAIT = 0.3 + 0.3;  // the logo's delay and fade

using Clock = std::chrono::steady_clock;

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The loopback peers, the config file that names them and a data folder holding an account.
struct Peers {
    Peers() {
        bench::ServeStart(lobby, http);
        WriteText(config, ConfigJson());
        WriteText(script, "tap Main\nquit\n");
    }
    ~Peers() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string ConfigJson() const { return bench::LoopbackConfigJson(lobby, http); }

    // A data folder with the account stored, as a returning player's device has it.
    std::string StoreAccount() const {
        std::filesystem::path data = dir / "data";
        engine::EngineOptions options;
        options.dataDir = data.string();
        options.cacheDir = (data / "cache").string();
        engine::Engine engine(options);
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}}));
        return data.string();  // the engine saves the preferences as it shuts down
    }

    TempFolder dirFolder{"bench-startup"};

    std::filesystem::path dir = dirFolder.Path();
    std::filesystem::path config = dir / "config.json";
    std::filesystem::path script = dir / "main.script";
    LineServer lobby;
    HttpTestServer http;
};

struct Run {
    double MainSeconds = -1;  // spawn to the tap on "Main"
    double ExitSeconds = 0;   // spawn to the reaped process
    int Status = -1;
};

Run Launch(const Peers& peers, const std::string& data) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> args = {RUVEVE_CLIENT, "--headless",         "--data-dir",
                                     data,          "--config",           peers.config.string(),
                                     "--script",    peers.script.string()};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    Run run;
    const auto start = Clock::now();
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start ") + RUVEVE_CLIENT);
    }
    // Lines are scanned as they come; a run that never shows the main screen ends by the
    // script driver's own tap timeout.
    std::string pending;
    char buffer[4096];
    while (true) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        if (run.MainSeconds < 0 && pending.find("script: tap ") != std::string::npos)
            run.MainSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (auto end = pending.rfind('\n'); end != std::string::npos)
            pending.erase(0, run.MainSeconds < 0 ? end + 1 : pending.size());
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ExitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// One set of peers and one data folder for every repetition; the first launch, not timed, leaves
// the folder as any earlier run of the client would.
struct Device {
    Peers peers;
    std::string data = peers.StoreAccount();
    Run warmUp = Launch(peers, data);
};

void BM_StartUpToMain(benchmark::State& state) {
    static Device device;
    if (device.warmUp.Status != 0 || device.warmUp.MainSeconds < 0) {
        state.SkipWithError("the client did not reach the main screen");
        return;
    }
    for (auto _ : state) {
        Run run = Launch(device.peers, device.data);
        if (run.Status != 0 || run.MainSeconds < 0) {
            state.SkipWithError("the client did not reach the main screen");
            break;
        }
        state.SetIterationTime(run.MainSeconds);
        state.counters["excess_ms"] = 1000 * (run.MainSeconds - SPLASH_WAIT);
        state.counters["exit_ms"] = 1000 * (run.ExitSeconds - run.MainSeconds);
    }
}
BENCHMARK(BM_StartUpToMain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
