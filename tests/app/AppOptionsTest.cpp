/*
 * Feeds argument lists to ParseAppOptions and checks the result it returns. Accepted lines are
 * paired with a function that inspects the parsed options, refused ones with a piece of the
 * expected message. The last test covers the help flag and the usage text. The lists hold the
 * arguments alone, without a program name in front.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GoodCase {
    std::vector<std::string> args;
    std::function<void(const AppOptions&)> check;
};

TEST(AppOptions, GoodCommandLines) {
    const std::vector<GoodCase> cases = {
        {{},
         [](const AppOptions& o) {
             // Options with a value test false until they are given, so "not given" stays distinct
             // from any value.
             EXPECT_FALSE(o.Headless);
             EXPECT_FALSE(o.Frames);
             EXPECT_FALSE(o.Seconds);
             EXPECT_FALSE(o.SignInToken);
             EXPECT_FALSE(o.LogLines);
         }},
        {{"--headless", "--frames", "120"},
         [](const AppOptions& o) {
             EXPECT_TRUE(o.Headless);
             EXPECT_EQ(o.Frames, 120);
         }},
        {{"--headless", "--seconds=2.5"}, [](const AppOptions& o) { EXPECT_EQ(o.Seconds, 2.5); }},
        {{"--data-dir", "/tmp/x", "--config=c.json", "--log-lines"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.DataDir, "/tmp/x");
             EXPECT_EQ(o.ConfigFile, "c.json");
             EXPECT_TRUE(o.LogLines);
         }},
        {{"--script", "s.txt", "--signin-token", "tok en"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.ScriptFile, "s.txt");
             // The arguments arrive already split, so a space inside a value is kept.
             EXPECT_EQ(o.SignInToken, "tok en");
         }},
        // A value that looks like a flag is still the value of the flag before it.
        {{"--signin-token", "--headless"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.SignInToken, "--headless");
             EXPECT_FALSE(o.Headless);
         }},
        {{"--headless", "--seconds", "3", "--screenshot", "shot.png"},
         [](const AppOptions& o) { EXPECT_EQ(o.ScreenshotFile, "shot.png"); }},
        {{}, [](const AppOptions& o) { EXPECT_FALSE(o.PickImage); }},
        {{"--pick-image=/home/p/cat.png"},
         [](const AppOptions& o) { EXPECT_EQ(o.PickImage, "/home/p/cat.png"); }},
    };
    for (const auto& c : cases) {
        AppOptionsResult r = ParseAppOptions(c.args);
        // Stops the whole test at the first refused line, before its options are inspected.
        ASSERT_TRUE(r.Ok()) << r.Error;
        EXPECT_FALSE(r.Help);
        c.check(r.Options);
    }
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrong) {
    // The number rows cover zero, a minus sign, trailing letters, a value too large for 32 bits,
    // and nan, which is not above 0. The last two rows each lack one of the two flags that a
    // screenshot depends on.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"-h"}, "unknown flag -h"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number above 0"},
        {{"--frames", "-3"}, "--frames needs a whole number above 0"},
        {{"--frames", "12x"}, "--frames needs a whole number above 0"},
        {{"--frames", "99999999999"}, "--frames needs a whole number above 0"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0"},
        {{"--seconds", "0"}, "--seconds needs a number of seconds above 0"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--config="}, "--config needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--screenshot", "a.png", "--seconds", "1"}, "--screenshot needs --headless"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs --seconds"},
    };
    for (const auto& [args, message] : cases) {
        AppOptionsResult r = ParseAppOptions(args);
        // Uses the first argument as the label, so a row must not have an empty list.
        EXPECT_FALSE(r.Ok()) << args[0];
        // Looks for the message anywhere in the error, so further text around it is allowed.
        EXPECT_NE(r.Error.find(message), std::string::npos)
            << "got '" << r.Error << "', want '" << message << "'";
    }
}

TEST(AppOptions, HelpWinsOverOtherChecksAndUsageNamesEveryFlag) {
    // Without the help flag this line would be refused, because a screenshot needs --headless.
    AppOptionsResult r = ParseAppOptions({"--screenshot", "a.png", "--help"});
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.Help);
    // The list is kept by hand, so a new flag has to be added here to be covered.
    for (const char* flag :
         {"--headless", "--frames", "--seconds", "--data-dir", "--config", "--log-lines",
          "--script", "--screenshot", "--signin-token", "--pick-image"})
        EXPECT_NE(AppUsage().find(flag), std::string::npos) << flag;
}

}  // namespace
