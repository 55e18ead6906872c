// local-server: a lobby, a table server and a static web server on 127.0.0.1 for trying the
// client on one machine (see LocalLobby.h and LocalTable.h for what they answer). Runs until
// SIGINT or SIGTERM.

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/local-server/LocalLobby.h"

namespace {

// Reads the options, starts the lobby, writes the client's configuration file if asked for and
// then sleeps until a stop signal. The steps depend on their order: the signals are blocked before
// the lobby exists, and the configuration text comes from the running lobby. Leaving the try block
// destroys the lobby. The exit code is 0 after a stop or --help, 1 for an exception and 2 for bad
// arguments.
const char* USAGE =
    "usage: local-server [--port N] [--accounts FILE] [--write-config FILE]\n"
    "  --port N             lobby port on 127.0.0.1 (default 7700, 0: any free port)\n"
    "  --accounts FILE      keep the accounts in FILE across runs\n"
    "  --write-config FILE  write the server list and tuning file that points a client here\n";

int Usage(const std::string& error) {
    std::cerr << "local-server: " << error << "\n" << USAGE;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    LocalLobby::Options options;
    options.Port = 7700;
    options.LiveSeconds = 4;
    std::string configFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << USAGE;
            return 0;
        }
        if (arg != "--port" && arg != "--accounts" && arg != "--write-config")
            return Usage("unknown argument " + arg);
        if (i + 1 >= argc)
            return Usage(arg + " needs a value");
        // The next argument is taken as the value whatever it looks like, so "--accounts --help"
        // names a file "--help". A repeated option keeps its last value.
        std::string value = argv[++i];
        if (arg == "--port") {
            try {
                std::size_t used = 0;
                // stoi stops at the first character that is not a digit: "80x" gives 80 with used
                // 2 of 3 characters and is refused. "70000" parses but is over the range, and
                // "abc" makes stoi itself throw; all three end in the same message.
                options.Port = std::stoi(value, &used);
                if (used != value.size() || options.Port < 0 || options.Port > 65535)
                    throw std::out_of_range(value);
            } catch (const std::exception&) {
                return Usage("--port needs a port number, not '" + value + "'");
            }
        } else if (arg == "--accounts") {
            options.AccountsFile = value;
        } else {
            configFile = value;
        }
    }

    // The servers' threads inherit this mask, so the signals reach sigwait below only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must stay ahead of the lobby: a thread started earlier would leave the signals unblocked,
    // and one could end the process without the lobby's destructor running.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        LocalLobby lobby(options);
        if (!configFile.empty()) {
            // Written beside the target and renamed over it, so a client reading the file does not
            // meet half of it. The inner block closes the stream before the rename.
            std::string temporary = configFile + ".tmp";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out << lobby.ConfigJson() << "\n";
                if (!out)
                    throw std::runtime_error("cannot write " + configFile);
            }
            if (std::rename(temporary.c_str(), configFile.c_str()) != 0)
                throw std::runtime_error("cannot write " + configFile);
        }
        std::cout << "local-server: lobby on 127.0.0.1:" << lobby.LobbyPort()
                  << ", static files on " << lobby.StaticUrl() << "/config.json"
                  << ", tables on 127.0.0.1:" << lobby.Tables().Port() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        std::cout << "local-server: stopping" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "local-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
