/*
 * Checks what the device object reports, from the stored identifier and the folder paths to the
 * language and the filter for web addresses, and how an engine picks its folders from the
 * environment. The identifier lives in a file under the data folder, so restarting the engine
 * shows whether it was really kept. Environment variables belong to the whole process, so the
 * tests that change them save the old values first and put them back at the end.
 */
#include "engine/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "CoreFixture.h"
#include "engine/Engine.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class DeviceTest : public EngineTest {};

// 32 lower-case hex digits.
bool IsDeviceId(std::string_view id) {
    // The length is checked first, so "not-an-id" with its 9 characters fails before a digit is
    // looked at.
    if (id.size() != 32)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

TEST_F(DeviceTest, DeviceIdIsMadeOnceAndKept) {
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "device_id"));  // made on first use only
    std::string id = eng().device().deviceUniqueIdentifier();
    EXPECT_TRUE(IsDeviceId(id)) << id;
    EXPECT_EQ(eng().device().deviceUniqueIdentifier(), id);
    // The new engine has no identifier in memory, so an equal value must come from the file.
    RestartEngine();
    EXPECT_EQ(eng().device().deviceUniqueIdentifier(), id);
    // A damaged id file yields a new valid id.
    engine_.reset();
    // Written while no engine is running. The temporary stream closes at the end of the statement,
    // so the text is in the file before the next engine starts.
    std::ofstream(dir / "data" / "device_id") << "not-an-id";
    StartEngine();
    std::string fresh = eng().device().deviceUniqueIdentifier();
    EXPECT_TRUE(IsDeviceId(fresh)) << fresh;
    EXPECT_NE(fresh, id);
}

TEST_F(DeviceTest, FoldersVersionAndSystemQueries) {
    Device& d = eng().device();
    EXPECT_EQ(d.persistentDataPath, (dir / "data").string());
    EXPECT_EQ(d.temporaryCachePath, (dir / "cache").string());
    EXPECT_EQ(d.appVersion, "1.0.0");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and the rest of the model name is free.
    EXPECT_EQ(d.model.rfind("Desktop", 0), 0u);
    EXPECT_FALSE(d.operatingSystem.empty());
    EXPECT_EQ(d.sleepTimeout, -2);
    EXPECT_EQ(d.targetFrameRate, 60);
}

TEST_F(DeviceTest, LanguageComesFromLang) {
    const char* saved = std::getenv("LANG");
    // Copied because a later setenv may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    struct Case {
        const char* lang;
        const char* expected;
    };
    // The part before the underscore counts, in lower case: "RU_ru" gives "ru". "C", "POSIX", an
    // empty value and a code without letters such as "12_34" fall back to "en".
    for (const Case& c :
         {Case{"de_DE.UTF-8", "de"}, Case{"RU_ru", "ru"}, Case{"fr", "fr"}, Case{"C", "en"},
          Case{"POSIX", "en"}, Case{"", "en"}, Case{"C.UTF-8", "en"}, Case{"12_34", "en"}}) {
        SCOPED_TRACE(c.lang);
        ::setenv("LANG", c.lang, 1);
        // A new Device is built for each value, so the answer cannot be one worked out from an
        // earlier LANG.
        EXPECT_EQ(Device((dir / "data").string()).systemLanguage, c.expected);
    }
    ::unsetenv("LANG");
    EXPECT_EQ(Device((dir / "data").string()).systemLanguage, "en");
    // If LANG was not set at the start, the unsetenv above has already restored that state.
    if (saved)
        ::setenv("LANG", keep.c_str(), 1);
}

TEST_F(DeviceTest, OpenUrlAcceptsOnlyWebAddresses) {
    Device& d = eng().device();
    EXPECT_FALSE(d.allowSystemOpen);  // nothing leaves the process unless the app allows it
    struct Case {
        const char* url;
        bool accepted;
    };
    for (const Case& c :
         {Case{"https://example.invalid/page?a=1", true}, Case{"HTTP://example.invalid", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
          Case{"mailto:a@b.c", false}, Case{"https://", false}, Case{"https:///path", false},
          Case{"https://host/a b", false}, Case{"https://host/\n", false}, Case{"", false},
          Case{"-https://x", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(d.OpenURL(c.url), c.accepted);
    }
    // Accepted addresses are recorded in their original spelling even with allowSystemOpen off,
    // which lets the test see them without opening a browser.
    EXPECT_EQ(d.openedUrls, (std::vector<std::string>{"https://example.invalid/page?a=1",
                                                      "HTTP://example.invalid"}));
}

TEST(EngineFolders, EnvironmentOverridesAndXdgDefaults) {
    TempFolder folder("engine");
    const std::filesystem::path dir = folder.Path();
    // An unset variable is kept as nullopt and an empty one as "", because the two are restored
    // differently.
    auto keep = [](const char* n) {
        const char* v = std::getenv(n);
        return std::make_pair(std::string(n), v ? std::optional<std::string>(v) : std::nullopt);
    };
    std::vector<std::pair<std::string, std::optional<std::string>>> saved = {
        keep("RUVEVE_DATA_DIR"), keep("RUVEVE_CACHE_DIR"), keep("XDG_DATA_HOME"),
        keep("XDG_CACHE_HOME"), keep("HOME")};
    ::setenv("RUVEVE_DATA_DIR", (dir / "d").c_str(), 1);
    ::unsetenv("RUVEVE_CACHE_DIR");
    ::setenv("XDG_CACHE_HOME", (dir / "xc").c_str(), 1);
    {
        // The data variable is used as it stands. The cache variable is unset, so XDG_CACHE_HOME
        // applies with a "ruveve" folder added. The inner scope ends this engine before the
        // environment changes again.
        Engine e;
        EXPECT_EQ(e.device().persistentDataPath, (dir / "d").string());
        EXPECT_EQ(e.device().temporaryCachePath, (dir / "xc" / "ruveve").string());
    }
    ::unsetenv("RUVEVE_DATA_DIR");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", dir.c_str(), 1);
    {
        Engine e;
        // With neither data variable set, the path is built from HOME.
        EXPECT_EQ(e.device().persistentDataPath, (dir / ".local/share/ruveve").string());
    }
    for (auto& [name, value] : saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

}  // namespace
