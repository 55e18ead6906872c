/*
 * Turns the command-line words into options in one left-to-right pass, then checks the rules that
 * tie flags together, so the order of the flags does not matter. A table gives each flag a kind,
 * and the kind decides whether a value is consumed and how it is parsed. The first problem ends
 * the parse with a message in the result. The usage text is a separate literal that has to be kept
 * in step with the table by hand.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

namespace {

// Count and Duration each write one fixed field, Frames and Seconds, without looking at the flag's
// name. A second flag of either kind would need a branch on the name in the parser.
enum class Kind { Switch, Text, Count, Duration };

struct Flag {
    const char* name;
    Kind kind;
};

// An entry here only makes a flag recognised. A new Text flag also needs a branch in Apply, and a
// new Switch one in the parser's chain; without it the flag is accepted and has no effect.
constexpr Flag FLAGS[] = {
    {"--headless", Kind::Switch}, {"--frames", Kind::Count},    {"--seconds", Kind::Duration},
    {"--data-dir", Kind::Text},   {"--config", Kind::Text},     {"--log-lines", Kind::Switch},
    {"--script", Kind::Text},     {"--screenshot", Kind::Text}, {"--signin-token", Kind::Text},
    {"--pick-image", Kind::Text}, {"--help", Kind::Switch},
};

// Names match exactly, with no abbreviations. The pointer leads into the constant table, so it
// stays valid; null means an unknown flag.
const Flag* FindFlag(const std::string& name) {
    for (const Flag& f : FLAGS)
        if (name == f.name)
            return &f;
    return nullptr;
}

// The whole text must be consumed: "12" gives 12, while "12x" stops at the x and is refused.
// Overflow is reported through ec, and out is untouched on failure.
bool ParseCount(const std::string& text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return false;
    out = value;
    return true;
}

bool ParseDuration(const std::string& text, double& out) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". The finite test is needed because a NaN compares
    // false with 0 and would pass the last check.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0)
        return false;
    out = value;
    return true;
}

void Apply(AppOptions& o, const std::string& name, const std::string& value) {
    if (name == "--data-dir")
        o.DataDir = value;
    else if (name == "--config")
        o.ConfigFile = value;
    else if (name == "--script")
        o.ScriptFile = value;
    else if (name == "--screenshot")
        o.ScreenshotFile = value;
    else if (name == "--signin-token")
        o.SignInToken = value;
    else if (name == "--pick-image")
        o.PickImage = value;
}

}  // namespace

AppOptionsResult ParseAppOptions(const std::vector<std::string>& args) {
    AppOptionsResult result;
    AppOptions& o = result.Options;
    std::set<std::string> seen;
    // Returns a copy of the result as it stands, so Options may be partly filled when Error is
    // set.
    auto fail = [&](std::string message) {
        result.Error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first '=', so "--config=a=b" gives the value "a=b". "--config=" gives
            // an empty value, which the optional keeps distinct from no value at all.
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const Flag* flag = FindFlag(arg);
        if (!flag) {
            if (arg.rfind("-", 0) == 0)
                return fail("unknown flag " + arg);
            return fail("unexpected argument '" + arg + "'");
        }
        // By now arg has lost its inline value, so "--frames=5 --frames 6" counts as a repeat.
        if (!seen.insert(arg).second)
            return fail(arg + " is given more than once");

        if (flag->kind == Kind::Switch) {
            if (inlineValue)
                return fail(arg + " takes no value");
            if (arg == "--headless")
                o.Headless = true;
            else if (arg == "--log-lines")
                o.LogLines = true;
            else if (arg == "--help")
                result.Help = true;
            continue;
        }

        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size())
                return fail(arg + " needs a value");
            // The next word is taken even when it begins with a dash: in "--frames -3" the -3 is
            // consumed here and then refused by ParseCount.
            value = args[++i];
        }
        switch (flag->kind) {
            case Kind::Count: {
                int n = 0;
                if (!ParseCount(value, n))
                    return fail(arg + " needs a whole number above 0, not '" + value + "'");
                o.Frames = n;
                break;
            }
            case Kind::Duration: {
                double s = 0;
                if (!ParseDuration(value, s))
                    return fail(arg + " needs a number of seconds above 0, not '" + value + "'");
                o.Seconds = s;
                break;
            }
            // Only Text flags get here, since switches have already continued the loop. An empty
            // value is refused because an empty field means the flag was not given, as in the
            // screenshot check below.
            default:
                if (value.empty())
                    return fail(arg + " needs a value");
                Apply(o, arg, value);
                break;
        }
    }

    // Help skips the combination checks, so "--help --screenshot x.png" succeeds, but an error
    // found inside the loop still wins over it.
    if (result.Help)
        return result;
    if (!o.ScreenshotFile.empty()) {
        if (!o.Headless)
            return fail("--screenshot needs --headless");
        if (!o.Seconds)
            return fail("--screenshot needs --seconds: the picture is taken when they are over");
    }
    return result;
}

std::string AppUsage() {
    return "usage: ruveve [flags]\n"
           "  --headless            run without a window\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds\n"
           "  --data-dir DIR        keep preferences, protected store and cache under DIR\n"
           "  --config FILE         server list and tuning file used in place of the packaged "
           "\"Default\"\n"
           "  --log-lines           print every protocol line sent and received, secrets masked\n"
           "  --script FILE         drive the client: wait, tap, back, type, dump, screenshot, "
           "quit,\n"
           "                        play (the user's turns until the game ends)\n"
           "  --screenshot FILE     with --headless --seconds S: write the picture after S "
           "seconds\n"
           "  --signin-token TOKEN  the account token the desktop sign-in hands out\n"
           "  --pick-image FILE     the picture the desktop's picture picker hands over\n"
           "  --help                show this text\n";
}
