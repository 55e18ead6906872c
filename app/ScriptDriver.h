#pragma once
// Drives the running client from a script, one command a line, on the engine's clock: each frame
// the driver runs at most one command, and a command finishes before the next one starts.
//
//   wait SECONDS      waits that long (engine time, unscaled)
//   tap NAME          taps the centre of an object found by path ("Canvas/Popup/Ok"), by name,
//                     or by the text of a label on it; waits up to TAP_TIMEOUT for it to show
//   back              presses the back key
//   type TEXT         types TEXT (the rest of the line) into the focused text field
//   dump FILE         writes the UI tree as JSON (UiDump)
//   screenshot FILE   writes the picture of the screen, when a renderer is installed
//   quit              asks the app to quit
//   play [MOVES]      plays the user's turns at the table until the game is over, or until
//                     MOVES moves were made and answered: taps a hand tile that fits the chain
//                     and then the drop zone it fits, draws from the boneyard when nothing
//                     fits, and passes when the boneyard is empty (each of these is one move);
//                     fails when no table is there for TAP_TIMEOUT or the game runs past
//                     PLAY_TIMEOUT
//
// Blank lines and lines starting with '#' are skipped. A command that fails (no such object, a
// file that cannot be written) ends the script; Failed() then tells why.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScriptDriver {
public:
    static constexpr double TAP_TIMEOUT = 5.0;  // seconds
    static constexpr double PLAY_TIMEOUT = 3600.0;
    // A move waits for the table's pushes before it to be played out. After a move the next
    // one waits until the turn or the mode changed or the drawn tile came, or MOVE_TIMEOUT passed
    // (a tap that did not take is made again), so a move the table has not answered is never
    // repeated.
    static constexpr double MOVE_TIMEOUT = 3.0;
    static constexpr int MAX_MOVES = 1000;  // far more than a whole game takes

    struct Command {
        enum class Kind { Wait, Tap, Back, Type, Dump, Screenshot, Quit, Play };
        Kind Type = Kind::Wait;
        std::string Argument;  // the name, text or file
        double Seconds = 0;    // wait
        int Moves = 0;         // play: the moves to make, 0 for the whole game
        int Line = 0;          // in the script, from 1
    };

    // Writes the picture of the screen to a file; returns an empty text or why it failed.
    using ScreenshotFunction = std::function<std::string(const std::string& path)>;
    using LogFunction = std::function<void(const std::string& line)>;

    // Parses a script; throws std::invalid_argument naming the line of the first bad command.
    static std::vector<Command> Parse(const std::string& text);
    // Reads and parses a file; throws std::invalid_argument when it cannot be read or parsed.
    static std::vector<Command> Load(const std::string& path);

    // Installs a frame hook on the current engine; the script starts in the next frame.
    explicit ScriptDriver(std::vector<Command> commands, LogFunction log = {});
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    void SetScreenshot(ScreenshotFunction screenshot) { _screenshot = std::move(screenshot); }

    bool Finished() const { return _next >= _commands.size() && !_running; }
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // Commands done so far.
    std::size_t Done() const { return _done; }

private:
    void Advance();
    bool Run(const Command& command);  // false while the command is still going on
    bool Tap(const Command& command);
    bool Play(const Command& command);
    void Fail(const Command& command, const std::string& why);
    void Log(const std::string& line) const;

    std::vector<Command> _commands;
    LogFunction _log;
    ScreenshotFunction _screenshot;
    std::size_t _next = 0;
    std::size_t _done = 0;
    bool _running = false;  // the command at _next - 1 has started and not finished
    double _startedAt = 0;
    double _tableSeenAt = 0;  // play: the last frame with a table
    bool _moved = false;      // play: a move was made and is not answered yet
    int _moves = 0;           // play: moves made and answered
    double _movedAt = 0;
    int _movedMode = 0;
    int _movedHand = 0;
    std::string _error;
    int _hook = -1;
};
