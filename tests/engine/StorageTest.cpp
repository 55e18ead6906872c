/*
 * Exercises two key-value stores that live in files, one for preferences and one for protected
 * values, through restarts, failed writes, damaged files and a killed process. The usual path is
 * to change a value, save it or let the engine shut down, start a new engine and read the value
 * back. Several tests also plant or read the files directly, to check what is on disk and not just
 * what the store remembers. Where a damaged preferences file is planted, the engine is stopped
 * first so that its own shutdown cannot overwrite it.
 */
#include "engine/Storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "CoreFixture.h"
#include "engine/Engine.h"

using namespace engine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

void WriteRaw(const fs::path& file, const std::string& text) {
    // The parent may not exist yet, and opening the stream would not create it. Binary mode keeps
    // the planted bytes unchanged.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadRaw(const fs::path& file) {
    // When no content can be read the result is "", so an empty string does not prove that the
    // file exists.
    return detail::ReadWholeFile(file.string()).value_or("");
}

mode_t ModeOf(const fs::path& file) {
    // Zeroed first, so a failed stat yields mode 0, which does not match the expected 0600.
    struct stat st {};
    ::stat(file.c_str(), &st);
    // Keeps the nine permission bits and drops the file type, so the result compares directly with
    // 0600.
    return st.st_mode & 0777;
}

class PreferencesTest : public EngineTest {
protected:
    // Asks the current engine on each call, so it must not be used while engine_ is reset. The
    // test for broken files spells the path out for that reason.
    fs::path PrefsFile() { return fs::path(eng().preferences().file()); }
};

TEST_F(PreferencesTest, TypedValuesPersistAcrossARestart) {
    Preferences& p = eng().preferences();
    EXPECT_EQ(PrefsFile(), dir / "data" / "prefs.json");
    // The quotes must be escaped in the JSON file, and the two bytes of the accented letter must
    // come back as they were.
    p.SetString("user_data", "{\"id\":7,\"name\":\"\xc3\xa9\"}");
    p.SetInt("rejoin", -1);
    p.SetFloat("volume", 0.1f);
    p.SetFloat("whole", 3.0f);
    p.SetString("empty", "");
    p.Save();
    RestartEngine();
    // The restart destroyed the object behind p, so the reference has to be fetched again.
    Preferences& q = eng().preferences();
    EXPECT_EQ(q.GetString("user_data"), "{\"id\":7,\"name\":\"\xc3\xa9\"}");
    EXPECT_EQ(q.GetInt("rejoin"), -1);
    // 0.1f has no exact binary form, so the file must hold enough digits to give back the same
    // float.
    EXPECT_EQ(q.GetFloat("volume"), 0.1f);  // exact, not merely close
    EXPECT_EQ(q.GetFloat("whole"), 3.0f);
    EXPECT_EQ(q.GetInt("whole", 9), 9);  // still a float after the round trip
    EXPECT_TRUE(q.HasKey("empty"));
    // A stored empty string is a value and is not replaced by the fallback.
    EXPECT_EQ(q.GetString("empty", "x"), "");
}

TEST_F(PreferencesTest, MissingKeysAndOtherKindsGiveTheFallback) {
    Preferences& p = eng().preferences();
    p.SetInt("n", 5);
    p.SetString("s", "12");
    // Nothing is converted between kinds: the text "12" is not parsed as an integer, and the
    // integer 5 is not widened to a float.
    EXPECT_EQ(p.GetString("n", "fb"), "fb");
    EXPECT_EQ(p.GetInt("s", 3), 3);
    EXPECT_EQ(p.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(p.GetInt("none", 9), 9);
    EXPECT_FALSE(p.HasKey("none"));
    // JSON has no way to write NaN, so it is refused up front, and the refused call leaves no key
    // behind.
    EXPECT_THROW(p.SetFloat("f", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_FALSE(p.HasKey("f"));
    p.DeleteKey("n");
    EXPECT_FALSE(p.HasKey("n"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("s"));
}

TEST_F(PreferencesTest, ChangesAreSavedWhenTheEngineShutsDown) {
    // No Save() follows; the value reaches the file through the shutdown inside RestartEngine().
    eng().preferences().SetString("last_server", "a");
    RestartEngine();
    EXPECT_EQ(eng().preferences().GetString("last_server"), "a");
}

TEST_F(PreferencesTest, SavesOfOneFrameReachTheDiskOnceWhenTheFrameEnds) {
    Preferences& p = eng().preferences();
    // Between frames a save is written at once.
    p.SetString("before", "x");
    p.Save();
    EXPECT_NE(ReadRaw(PrefsFile()).find("before"), std::string::npos);

    // A burst of pushes drained at the end of the frame, each saving four flags, and an object
    // that saves when the frame destroys it.
    GameObject* saver = GameObject::Create("Saver");
    // This callback runs later in the same frame than the hook below, so its value is in the file
    // only if the write waits for destruction to finish.
    saver->AddComponent<enginetest::Recorder>(&log, "saver")->onDestroy = [&p] {
        p.SetInt("destroyed", 1);
        p.Save();
    };
    std::string duringFrame;
    int hook = eng().AddFrameHook(FramePhase::EndOfFrame, [&](float) {
        // Makes 400 save requests in one frame. The last round sets each flag to 99, the value
        // expected in the file.
        for (int push = 0; push < 100; ++push)
            for (int flag = 0; flag < 4; ++flag) {
                p.SetInt("flag_" + std::to_string(flag), push);
                p.Save();
            }
        // Taken after all the requests but still inside the frame, to show that none of them has
        // touched the file yet.
        duringFrame = ReadRaw(PrefsFile());
        Destroy(saver);
    });
    Step();
    // The hook refers to locals of this test, so it is removed once its frame is over.
    eng().RemoveFrameHook(hook);
    EXPECT_EQ(duringFrame.find("flag_"), std::string::npos) << "written before the frame ended";
    auto stored = nlohmann::json::parse(ReadRaw(PrefsFile()));
    EXPECT_EQ(stored["flag_0"], 99);
    EXPECT_EQ(stored["flag_3"], 99);
    EXPECT_EQ(stored["destroyed"], 1);
    EXPECT_EQ(stored["before"], "x");
}

TEST_F(PreferencesTest, AFrameThatCannotSaveReportsItAndTheValuesStay) {
    Preferences& p = eng().preferences();
    fs::create_directories(dir / "data");
    // A folder where the temporary file should go makes every write fail.
    fs::create_directories(PrefsFile().string() + ".tmp");
    eng().AddFrameHook(FramePhase::EndOfFrame, [&](float) {
        // Lets the hook request a save in the first frame only. The second Step() therefore shows
        // that the earlier failure is not reported again once the obstacle is gone.
        if (!p.HasKey("k")) {
            p.SetString("k", "v");
            p.Save();
        }
    });
    Step();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot create"), std::string::npos) << errors[0];
    errors.clear();
    EXPECT_EQ(p.GetString("k"), "v");
    fs::remove(PrefsFile().string() + ".tmp");
    Step();
    EXPECT_TRUE(errors.empty());
    // Both the second frame and this shutdown have had a chance to write the value; the test does
    // not tell which of them did.
    RestartEngine();
    EXPECT_EQ(eng().preferences().GetString("k"), "v");
}

TEST_F(PreferencesTest, StrayOrTruncatedTempFileNeverReplacesTheOldFile) {
    eng().preferences().SetString("k", "old");
    eng().preferences().Save();
    std::string before = ReadRaw(PrefsFile());
    // A crash in the middle of the next write leaves a partial temp file behind.
    WriteRaw(PrefsFile().string() + ".tmp", "{\"k\": \"ne");
    RestartEngine();
    EXPECT_EQ(eng().preferences().GetString("k"), "old");
    EXPECT_EQ(ReadRaw(PrefsFile()), before);
    // The leftover temp file must not block the next save, which is expected to leave no temp file
    // behind.
    eng().preferences().SetString("k", "new");
    eng().preferences().Save();
    EXPECT_FALSE(fs::exists(PrefsFile().string() + ".tmp"));
    RestartEngine();
    EXPECT_EQ(eng().preferences().GetString("k"), "new");
}

TEST_F(PreferencesTest, BrokenFileIsSetAsideNotOverwritten) {
    // The four cases are a cut-off object, valid JSON that is not an object, bytes that are not
    // UTF-8, and an empty file.
    for (const char* broken : {"{\"k\": \"v\"", "[1, 2]", "\xff\xfe garbage", ""}) {
        SCOPED_TRACE(broken);
        engine_.reset();
        WriteRaw(dir / "data" / "prefs.json", broken);
        // Removes the copy of the previous round, so the one found below must come from this
        // start.
        fs::remove(dir / "data" / "prefs.json.broken");
        StartEngine();
        EXPECT_FALSE(eng().preferences().HasKey("k"));
        EXPECT_EQ(ReadRaw(dir / "data" / "prefs.json.broken"), broken);
        eng().preferences().SetString("k", "fresh");
        eng().preferences().Save();
        // The save writes a new prefs.json and must leave the copy that was set aside alone.
        EXPECT_EQ(ReadRaw(dir / "data" / "prefs.json.broken"), broken);
    }
}

TEST_F(PreferencesTest, KilledInTheMiddleOfWritesLeavesAWholeFile) {
    // A child saves ever-changing large values until it is killed at a random point; the file
    // left behind must be one complete version.
    const std::string file = PrefsFile().string();
    {
        // Version 0 gives the child a complete file to replace. The 262144-byte value makes a
        // write long enough for the kill to have a chance of landing inside one. The scope ends
        // this object before the fork.
        Preferences p(file);
        p.SetInt("version", 0);
        p.SetString("blob", std::string(1 << 18, 'a'));
        p.Save();
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Preferences p(file);
        // The loop has no exit, so the child ends by the signal and does not return into the test
        // runner.
        for (int v = 1;; ++v) {
            p.SetInt("version", v);
            // The letter follows from the version: version 27 gives 27 % 26 = 1, which is 'b'. A
            // file mixing two versions would therefore show a letter that does not fit its number.
            p.SetString("blob", std::string(1 << 18, static_cast<char>('a' + v % 26)));
            p.Save();
        }
    }
    // Kill once a new version went through and another write is under way.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool seen = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // A version of at least 1 proves that the child has replaced the first file, and the temp
        // file hints at a write in progress. A new reader is made on each round so that the file
        // is read again.
        if (fs::exists(file + ".tmp") && Preferences(file).GetInt("version") >= 1) {
            seen = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Asserted only after the child has been killed and collected, so that a timeout does not
    // leave it running.
    ASSERT_TRUE(seen);
    Preferences after(file);
    int version = after.GetInt("version", -1);
    ASSERT_GE(version, 1);
    std::string blob = after.GetString("blob");
    EXPECT_EQ(blob, std::string(1 << 18, static_cast<char>('a' + version % 26)));
    // A file set aside here would mean that some reader, during the polling or now, had met
    // incomplete content.
    EXPECT_FALSE(fs::exists(file + ".broken"));
}

TEST_F(PreferencesTest, SaveIntoAnUnwritableFolderThrowsAndKeepsValues) {
    // A regular file in place of the folder makes the write fail even for root, which permission
    // bits would not.
    WriteRaw(dir / "blocker", "a file where a folder should be");
    Preferences p((dir / "blocker" / "prefs.json").string());
    p.SetString("k", "v");
    EXPECT_THROW(p.Save(), std::runtime_error);
    EXPECT_EQ(p.GetString("k"), "v");
}

class ProtectedStoreTest : public EngineTest {};

TEST_F(ProtectedStoreTest, OwnerOnlyFileSurvivesRestart) {
    mode_t old = ::umask(0);  // even a permissive umask must not widen the file
    // No save call follows: Set must put the value on disk itself, since the mode of the file is
    // read next.
    eng().protectedStore().Set("token", "s3cret");
    ::umask(old);
    fs::path file = eng().protectedStore().file();
    EXPECT_EQ(ModeOf(file), 0600u);
    RestartEngine();
    EXPECT_EQ(eng().protectedStore().Get("token"), "s3cret");
    eng().protectedStore().Delete("token");
    EXPECT_EQ(eng().protectedStore().Get("token"), std::nullopt);
    // The second restart shows that the deletion reached the file too and was not just made in
    // memory.
    RestartEngine();
    EXPECT_EQ(eng().protectedStore().Get("token"), std::nullopt);
}

TEST_F(ProtectedStoreTest, WidenedExistingFileIsTightened) {
    fs::path file = dir / "data" / "protected.json";
    engine_.reset();
    WriteRaw(file, "{\"a\":\"b\"}");
    ::chmod(file.c_str(), 0644);
    StartEngine();
    // Checked before the store is first used, so the mode must have been narrowed while the engine
    // started.
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(eng().protectedStore().Get("a"), "b");
}

TEST_F(ProtectedStoreTest, FailedSaveKeepsTheEarlierValue) {
    WriteRaw(dir / "blocker", "x");
    ProtectedStore store((dir / "blocker" / "protected.json").string());
    EXPECT_THROW(store.Set("a", "1"), std::runtime_error);
    // Unlike Preferences, which keeps a value it could not save, a failed Set is undone: there was
    // no earlier value, so none is found.
    EXPECT_EQ(store.Get("a"), std::nullopt);
}

}  // namespace
