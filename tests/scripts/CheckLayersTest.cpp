// scripts/check-layers run over small trees of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

// The status stays -1 unless the script exits normally, so a run killed by a signal matches
// neither the 0 nor the 1 the tests expect.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;  // what it printed, sorted
};

// Each test writes a small source tree under root, runs the script on it through Check() and
// compares the exit status and the printed lines.
class CheckLayersTest : public ::testing::Test {
protected:
    void SetUp() override { root = folder.Path(); }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The path is relative to root and missing parent folders are made. The temporary stream
    // closes at the end of its statement, so the text is on disk before the script runs.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }

    Outcome Check() {
        // The quotes keep paths with spaces in one piece. popen reads standard output only, so
        // 2>&1 brings error messages into the checked lines too.
        std::string command = std::string("bash '") + RUVEVE_SOURCE_DIR +
                              "/scripts/check-layers' '" + root.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            throw std::runtime_error("popen failed");
        std::string output;
        std::array<char, 512> buffer{};
        // The buffer is not null-terminated, so exactly the n bytes read are appended; a read of
        // zero ends the loop.
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), n);
        Outcome run;
        // Closed only after the output is drained, as a script still writing to a closed pipe
        // could be killed by it. pclose waits for the script and returns a wait status, which has
        // to be unpacked to get the exit code.
        int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            run.lines.push_back(line);
        // Sorting makes the result independent of the order in which the script visits the files.
        std::sort(run.lines.begin(), run.lines.end());
        return run;
    }

    TempFolder folder{"layers"};
    std::filesystem::path root;
};

// Covers the allowed cases, among them account and ui including each other, engine/sdl using
// engine, and a header named without a folder. Many of the included headers are never written, so
// the script has to judge by the path in the include alone.
TEST_F(CheckLayersTest, IncludesDownwardAndInsideALayerPass) {
    Write("engine/Core.h", "#pragma once\n#include <vector>\n");
    Write("engine/sdl/Window.cpp", "#include \"engine/Core.h\"\n");
    Write("native/Host.cpp", "#include \"engine/Core.h\"\n");
    Write("foundation/Json.cpp", "#include \"native/Host.h\"\n#include \"engine/Core.h\"\n");
    Write("net/Link.cpp", "#include \"foundation/Json.h\"\n");
    Write("account/Client.cpp",
          "#include \"ui/Popup.h\"\n#include \"platform/Mail.h\"\n#include \"net/Link.h\"\n");
    Write("ui/Popup.cpp", "#include \"account/Client.h\"\n");
    Write("table/Table.cpp", "#include \"account/Client.h\"\n#include \"table/Seat.h\"\n");
    Write("lobby/List.cpp", "#include \"ui/Popup.h\"\n#include \"table/Game.h\"\n");
    Write("shop/Shop.cpp", "#include \"lobby/List.h\"\n#include \"table/Game.h\"\n");
    Write("app/Main.cpp",
          "#include \"shop/Shop.h\"\n#include \"engine/sdl/Window.h\"\n#include \"Local.h\"\n");

    Outcome run = Check();
    EXPECT_EQ(run.status, 0);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(run.lines.empty()) << run.lines.front();
}

TEST_F(CheckLayersTest, EveryIncludeAgainstTheOrderIsNamedWithItsLine) {
    Write("foundation/Utils.cpp",
          "#include \"foundation/Json.h\"\n\n#include \"account/Client.h\"\n");
    // Spaces around the hash and a trailing comment must not hide the include; the expected line
    // shows it in its plain form.
    Write("net/Link.h", "#pragma once\n  #  include \"ui/Popup.h\"  // spaced\n");
    // Neither an include in angle brackets nor a commented-out one is reported, so this file is
    // absent from the expected list.
    Write("native/Host.cpp", "#include <account/Client.h>\n// #include \"app/App.h\"\n");
    Write("table/Table.cpp", "#include \"lobby/List.h\"\n");
    Write("lobby/List.cpp", "#include \"account/Client.h\"\n#include \"shop/Shop.h\"\n");
    Write("ui/Popup.cpp", "#include \"app/Theme.h\"\n");
    // The reverse of the engine/sdl include that passes in the test above: engine itself may not
    // reach up into engine/sdl.
    Write("engine/Core.cpp", "#include \"engine/sdl/Window.h\"\n");
    Write("engine/sdl/Window.cpp", "#include \"foundation/Json.h\"");  // no final newline

    Outcome run = Check();
    EXPECT_EQ(run.status, 1);
    // Kept in sorted order, because Check() sorts what it returns.
    const char* expected[] = {
        "engine/Core.cpp:1: #include \"engine/sdl/Window.h\"",
        "engine/sdl/Window.cpp:1: #include \"foundation/Json.h\"",
        "foundation/Utils.cpp:3: #include \"account/Client.h\"",
        "lobby/List.cpp:2: #include \"shop/Shop.h\"",
        "net/Link.h:2: #include \"ui/Popup.h\"",
        "table/Table.cpp:1: #include \"lobby/List.h\"",
        "ui/Popup.cpp:1: #include \"app/Theme.h\"",
    };
    std::vector<std::string> named;
    // Lines starting with the script's own name are skipped. The others are cut just after the
    // quote that closes the include, dropping the explanation that follows the colon. A line
    // without that quote and colon becomes empty, since npos + 1 is 0, and so fails the
    // comparison.
    for (const std::string& line : run.lines)
        if (line.rfind("check-layers:", 0) != 0)
            named.push_back(line.substr(0, line.find("\":") + 1));
    EXPECT_EQ(named, std::vector<std::string>(std::begin(expected), std::end(expected)));
}

}  // namespace
