#pragma once
// The command line of the client. Parsing never exits or prints: it returns the options or a
// message, and main() turns a message into exit code 2.

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool Headless = false;                   // --headless: no window
    std::optional<int> Frames;               // --frames N: stop after N frames
    std::optional<double> Seconds;           // --seconds S: stop after S seconds of game time
    std::string DataDir;                     // --data-dir DIR: preferences, protected store, cache
    std::string ConfigFile;                  // --config FILE: replaces the packaged "Default"
    bool LogLines = false;                   // --log-lines: print protocol lines, secrets masked
    std::string ScriptFile;                  // --script FILE: commands that drive the client
    std::string ScreenshotFile;              // --screenshot FILE: the picture after --seconds
    std::optional<std::string> SignInToken;  // --signin-token TOKEN: the desktop sign-in token
    std::optional<std::string> PickImage;  // --pick-image FILE: what the picture picker hands over
};

struct AppOptionsResult {
    AppOptions Options;
    bool Help = false;  // --help was asked for
    std::string Error;  // empty when the command line is good
    bool Ok() const { return Error.empty(); }
};

// `args` are the arguments after the program name. Both "--flag value" and "--flag=value" work.
AppOptionsResult ParseAppOptions(const std::vector<std::string>& args);

// The usage text printed for --help and after a bad command line.
std::string AppUsage();
