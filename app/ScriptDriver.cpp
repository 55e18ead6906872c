/*
 * Turns script text into a list of commands and works through them from a frame hook on the
 * engine. Parse checks the whole text first, so a bad line is reported before any command of that
 * script runs. Advance starts a command and calls Run on it once a frame until Run returns true;
 * wait, tap and play may take many frames, the others end in the frame they start. Failures,
 * thrown or passed to Fail, end up in _error, and once that is set Advance does nothing more.
 */
#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/UiDump.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelMarkup.h"
#include "engine/ui/RectTransform.h"
#include "table/CommandsQueue.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UserHandController.h"

namespace {

// Strips '\r' along with blanks, so scripts with Windows line ends parse the same. For " ab " the
// first kept index is 1 and the last is 2, which gives a length of 2 - 1 + 1 = 2.
std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Start times and timeouts are all taken from this one clock, so their differences can be compared
// directly.
double Now() {
    return engine::Engine::Current().time().unscaledTime;
}

// The first object, in hierarchy order, that matches the name: its path, else its name, else
// the text of its label. Active objects win over inactive ones.
engine::GameObject* FindTarget(const std::string& name, bool& foundInactive) {
    foundInactive = false;
    auto roots = engine::detail::AllRootObjects();
    using Match = std::function<bool(const engine::GameObject&)>;
    const Match matches[] = {
        [&](const engine::GameObject& o) { return o.Path() == name; },
        [&](const engine::GameObject& o) { return o.name() == name; },
        [&](const engine::GameObject& o) {
            // The text as a reader sees it, so markup around a button's caption does not matter.
            auto* label = o.GetComponent<engine::Label>();
            return label &&
                   (Trim(label->text()) == name ||
                    Trim(engine::StripMarkup(label->richText ? label->text() : "")) == name);
        },
    };
    // The kind of match is the outer loop, so a path match under the last root still beats a name
    // match under the first one.
    for (const Match& match : matches) {
        const engine::GameObject* found = nullptr;
        for (engine::GameObject* root : roots) {
            root->VisitTree(true, [&](const engine::GameObject& o) {
                if (!match(o))
                    return true;
                // An inactive match is only noted, for the error text in Tap, and the walk goes
                // on: a later active object with the same name can still be found.
                if (!o.activeInHierarchy()) {
                    foundInactive = true;
                    return true;
                }
                found = &o;
                return false;
            });
            // The walk hands out const references, but the roots were given as mutable pointers,
            // so the cast only takes off the const that the visitor added.
            if (found)
                return const_cast<engine::GameObject*>(found);
        }
    }
    return nullptr;
}

// True when the two are the same object or one is an ancestor of the other. A ray that hits
// "Canvas/Ok/Text" while the target is "Canvas/Ok" therefore does not count as covered, while a
// hit on a sibling such as "Canvas/Shade" does.
bool IsSelfOrRelative(const engine::GameObject* a, const engine::GameObject* b) {
    for (const engine::GameObject* o = a; o; o = o->parent())
        if (o == b)
            return true;
    for (const engine::GameObject* o = b; o; o = o->parent())
        if (o == a)
            return true;
    return false;
}

// Taps the centre of the object as a finger would; returns what the log says about it.
std::string TapAt(engine::GameObject* target) {
    auto* events = engine::Services::Get<engine::EventSystem>();
    std::string path = target->Path();
    // Something drawn over the target takes the tap, as it would take a finger's.
    std::string cover;
    if (auto* rect = target->TransformAs<engine::RectTransform>()) {
        engine::Rect r = rect->rect();
        // The ray has to be cast before the tap, because the tap may change what is on the screen.
        // The centre is worked out in local coordinates and then converted: x = -50 with width 100
        // gives 0.
        engine::GameObject* hit =
            events->RaycastAt(rect->LocalToWorldPoint({r.x + r.width / 2, r.y + r.height / 2}));
        if (hit && !IsSelfOrRelative(hit, target))
            cover = hit->Path();
    }
    // The tap is made whether or not a cover was found; the cover only goes into the returned
    // text. The path was read earlier, so the target is not touched again after its handlers ran.
    events->Tap(target);
    return path + (cover.empty() ? "" : " (covered by " + cover + ")");
}

// Accepts null, so the loops in Play can pass pointers from lists and weak references without a
// check of their own.
bool Shown(const engine::Component* component) {
    return component && component->gameObject()->activeInHierarchy();
}

}  // namespace

std::vector<ScriptDriver::Command> ScriptDriver::Parse(const std::string& text) {
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // one an editor shows.
        ++lineNumber;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        auto space = line.find_first_of(" \t");
        std::string word = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        auto bad = [&](const std::string& why) {
            return std::invalid_argument("script line " + std::to_string(lineNumber) + ": " + why);
        };
        Command c;
        c.Line = lineNumber;
        c.Argument = rest;
        if (word == "wait") {
            c.Type = Command::Kind::Wait;
            double seconds = -1;
            // from_chars stops at the first character it cannot use, so the end is compared too:
            // "2s" reads 2 but is refused. It also accepts "inf" and "nan", which is why isfinite
            // is asked; an infinite wait would never finish.
            auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
            if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() ||
                !std::isfinite(seconds) || seconds < 0)
                throw bad("wait needs a number of seconds, not '" + rest + "'");
            c.Seconds = seconds;
        } else if (word == "tap" || word == "dump" || word == "screenshot") {
            c.Type = word == "tap"    ? Command::Kind::Tap
                     : word == "dump" ? Command::Kind::Dump
                                      : Command::Kind::Screenshot;
            if (rest.empty())
                throw bad(word + (word == "tap" ? " needs a name" : " needs a file"));
        } else if (word == "type") {
            c.Type = Command::Kind::Type;
            // The text is the rest of the raw line after one blank, so inner blanks stay.
            auto at = raw.find(word) + word.size();
            // Cuts from the raw line, not the trimmed one: "type  hi" with two blanks gives " hi",
            // and blanks at the end stay as well. The check on the size keeps at + 1 within the
            // range substr allows. Only the '\r' of a Windows line end is removed.
            c.Argument = at < raw.size() ? raw.substr(at + 1) : std::string();
            if (!c.Argument.empty() && c.Argument.back() == '\r')
                c.Argument.pop_back();
            if (c.Argument.empty())
                throw bad("type needs a text");
        } else if (word == "play") {
            c.Type = Command::Kind::Play;
            if (!rest.empty()) {
                // 0 is refused here because Moves == 0 stands for the whole game, which is written
                // as "play" without a number. A number too large for int sets ec and is refused
                // too.
                int moves = 0;
                auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), moves);
                if (ec != std::errc() || end != rest.data() + rest.size() || moves < 1 ||
                    moves > MAX_MOVES)
                    throw bad("play takes a number of moves from 1 to " +
                              std::to_string(MAX_MOVES) + ", not '" + rest + "'");
                c.Moves = moves;
            }
        } else if (word == "back" || word == "quit") {
            c.Type = word == "back" ? Command::Kind::Back : Command::Kind::Quit;
            if (!rest.empty())
                throw bad(word + " takes nothing after it");
        } else {
            throw bad("unknown command '" + word + "'");
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

// An empty file is no error: it gives an empty list, and a driver built from it is finished at
// once.
std::vector<ScriptDriver::Command> ScriptDriver::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

ScriptDriver::ScriptDriver(std::vector<Command> commands, LogFunction log)
    : _commands(std::move(commands)), _log(std::move(log)) {
    // The hook captures this, so the driver must stay at its address, hence no copying, and must
    // remove the hook before it goes away.
    _hook = engine::Engine::Current().AddFrameHook(engine::FramePhase::AfterUpdate,
                                                   [this](float) { Advance(); });
}

// The engine may be gone before the driver; then there is no hook left to remove.
ScriptDriver::~ScriptDriver() {
    if (_hook >= 0 && engine::Engine::HasCurrent())
        engine::Engine::Current().RemoveFrameHook(_hook);
}

void ScriptDriver::Advance() {
    if (Failed())
        return;
    if (!_running) {
        if (_next >= _commands.size())
            return;
        // _next moves on at the start of a command, not at its end, so the running one is
        // _commands[_next - 1], and Finished() needs _running as well to tell the last command's
        // start from its end.
        ++_next;
        _running = true;
        _startedAt = Now();
        _tableSeenAt = _startedAt;
        _moved = false;
        _moves = 0;
    }
    const Command& command = _commands[_next - 1];
    bool finished = false;
    try {
        finished = Run(command);
    } catch (const std::exception& e) {
        Fail(command, e.what());
        return;
    }
    // Run also returns true after Fail, so the second test keeps a failed command out of _done.
    if (finished && !Failed()) {
        _running = false;
        ++_done;
    }
}

bool ScriptDriver::Run(const Command& command) {
    using Kind = Command::Kind;
    // False means that the same command is run again in the next frame. "wait 0" ends in the frame
    // it starts.
    switch (command.Type) {
        case Kind::Wait:
            // Small float steps must not leave a wait one frame short.
            return Now() - _startedAt >= command.Seconds - 1e-6;
        case Kind::Tap:
            return Tap(command);
        case Kind::Back:
            engine::Services::Get<engine::Input>()->QueueBack();
            Log("back");
            return true;
        case Kind::Type:
            engine::Services::Get<engine::Input>()->QueueText(command.Argument);
            Log("type " + std::to_string(command.Argument.size()) + " bytes");
            return true;
        case Kind::Dump:
            UiDump::Write(command.Argument);
            Log("dump " + command.Argument);
            return true;
        case Kind::Screenshot: {
            // Without a screenshot function the command is logged and counts as done, so the same
            // script also runs where there is no picture to take.
            if (!_screenshot) {
                Log("screenshot " + command.Argument + ": not available yet (no renderer)");
                return true;
            }
            std::string error = _screenshot(command.Argument);
            if (!error.empty())
                Fail(command, error);
            else
                Log("screenshot " + command.Argument);
            return true;
        }
        case Kind::Quit:
            Log("quit");
            engine::Engine::Current().Quit();
            return true;
        case Kind::Play:
            return Play(command);
    }
    return true;
}

// Searches again each frame until an active match appears or TAP_TIMEOUT has passed since the
// command started. The error tells an object that exists but is inactive from one that was not
// found at all.
bool ScriptDriver::Tap(const Command& command) {
    bool inactive = false;
    engine::GameObject* target = FindTarget(command.Argument, inactive);
    if (!target) {
        if (Now() - _startedAt < TAP_TIMEOUT)
            return false;  // the screen may still be on its way
        Fail(command, inactive ? "'" + command.Argument + "' is not active"
                               : "nothing named '" + command.Argument + "'");
        return true;
    }
    // TapAt makes the tap while the log text is being built, so it happens even when no log
    // function is set. The same holds for the taps in Play.
    Log("tap " + TapAt(target));
    return true;
}

// Looks at the table afresh each frame and makes at most one tap. The order matters: end of game,
// then waiting for the queue, then settling the previous move, and only then a new one.
bool ScriptDriver::Play(const Command& command) {
    const double now = Now();
    if (now - _startedAt >= PLAY_TIMEOUT) {
        Fail(command, "the game did not end in time");
        return true;
    }
    auto* game = engine::Services::Find<Game>();
    GameManager* manager = game ? game->Manager() : nullptr;
    TableController* table = manager ? manager->Table() : nullptr;
    if (!table) {
        // Counts from the last frame that had a table, or from the start if there was none yet. A
        // table last seen at 12.0 s makes this fail from 17.0 s on.
        if (now - _tableSeenAt < TAP_TIMEOUT)
            return false;  // the table scene may still be loading
        Fail(command, "no table to play at");
        return true;
    }
    _tableSeenAt = now;
    // Comes before the count of moves, so "play 10" also succeeds when the game ends after 4.
    if (manager->State().IsFullGameOver()) {
        Log("play: the game is over");
        return true;
    }
    if (CommandsQueue* queue = manager->Queue(); queue && (queue->IsBusy() || queue->Count() > 0))
        return false;
    auto* hand = engine::FindObjectOfType<UserHandController>();
    // -1 keeps a missing hand apart from an empty one, which has 0.
    const int handCount = hand ? hand->Count() : -1;
    const int mode = static_cast<int>(manager->UserMode());
    // A move counts once the table answered it: the turn went on, the mode changed or the drawn
    // tile came. A move left unanswered past MOVE_TIMEOUT is made again and counts once.
    auto answered = [&] {
        _moved = false;
        ++_moves;
        if (command.Moves == 0 || _moves < command.Moves)
            return false;
        Log("play: " + std::to_string(_moves) + " moves made");
        return true;
    };
    if (!manager->IsUserStep())
        return _moved && answered();
    // A play takes its tile from the hand at once; a draw's tile comes with the table's answer.
    const bool drawn =
        _movedMode == static_cast<int>(PlayerModeState::TAKE) && handCount != _movedHand;
    // A draw may leave the mode at TAKE, so a hand that went from 5 to 6 tiles is the sign there.
    // When the count is not reached yet, control falls through and the next move can be made in
    // this same frame.
    if (_moved && (mode != _movedMode || drawn) && answered())
        return true;
    if (_moved && now - _movedAt < MOVE_TIMEOUT)
        return false;
    _moved = false;
    // Called after the tap, but mode and handCount were read before it, so a tap that changes
    // either at once still shows as a difference in the next frame.
    auto moved = [&] {
        _moved = true;
        _movedAt = now;
        _movedMode = mode;
        _movedHand = handCount;
    };

    // End 0 is the first half of the pair, any other index the second; the drop zones' Index is
    // passed in as the end.
    auto fits = [table](const TileController& tile, int end) {
        auto [x, y] = tile.Values();
        auto ends = table->CheckDropAvailable(x, y);
        return end == 0 ? ends.first : ends.second;
    };
    switch (manager->UserMode()) {
        case PlayerModeState::STEP: {
            // Playing a tile takes two taps in different frames: one selects the tile, a later one
            // hits the drop zone. Only the second calls moved(), so selecting is not counted.
            if (TileController* selected = manager->SelectedTile()) {
                for (auto* zone : engine::FindObjectsOfType<DropZoneController>())
                    if (Shown(zone) && zone->IsActive() && fits(*selected, zone->Index)) {
                        Log("play: tile " + std::to_string(selected->Value()) + " to end " +
                            std::to_string(zone->Index) + ", tap " + TapAt(zone->gameObject()));
                        moved();
                        return false;
                    }
            }
            for (TileController* tile : hand ? hand->Controllers() : std::vector<TileController*>{})
                if (Shown(tile) && tile != manager->SelectedTile() &&
                    (fits(*tile, 0) || fits(*tile, 1))) {
                    Log("play: tap " + TapAt(tile->gameObject()));
                    return false;
                }
            return false;
        }
        case PlayerModeState::TAKE: {
            // When nothing can be drawn yet, play just looks again next frame; only PLAY_TIMEOUT
            // limits that. The same goes for a missing button in the SKIP case.
            DeckController* deck = table->GetDeckController();
            if (!deck || !deck->CanTake())
                return false;
            for (const auto& weak : table->AllTiles()) {
                TileController* tile = weak.Get();
                if (Shown(tile) && !tile->IsPlayed && !tile->IsTaken) {
                    Log("play: draw, tap " + TapAt(tile->gameObject()));
                    moved();
                    return false;
                }
            }
            return false;
        }
        case PlayerModeState::SKIP: {
            bool inactive = false;
            engine::GameObject* button = FindTarget("SkipButton", inactive);
            if (!button)
                return false;
            Log("play: pass, tap " + TapAt(button));
            moved();
            return false;
        }
        default:
            return false;
    }
}
// A non-empty _error is what Failed() tests, so this stops the script for good. Finished() can be
// true as well if the last command failed, so it does not mean success by itself.
void ScriptDriver::Fail(const Command& command, const std::string& why) {
    _error = "script line " + std::to_string(command.Line) + ": " + why;
    _running = false;
    Log(_error);
}

void ScriptDriver::Log(const std::string& line) const {
    if (_log)
        _log(line);
}
