/*
 * Writes records through a file sink with a small cap and reads the JSON lines back, to check when
 * the file is rotated, what is kept and what happens to a record that cannot fit. The sink works
 * on one current file and one older file beside it, both in a temporary folder owned by the
 * fixture. Reading the older file before the current one gives the records in the order they were
 * written.
 */
#include "foundation/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FileSinkRotation : public ::testing::Test {
protected:
    ~FileSinkRotation() override {
        // The error code overload keeps a failed removal from throwing out of a destructor, which
        // would end the program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Expects one JSON value on each line. A file that does not exist gives an empty list, because
    // the stream fails to open and the loop never runs.
    static std::vector<Json> Records(const fs::path& file) {
        std::vector<Json> records;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            records.push_back(Json::Parse(line));
        return records;
    }
    static std::uintmax_t Size(const fs::path& file) {
        std::error_code ec;
        auto size = fs::file_size(file, ec);
        // A missing file counts as 0 bytes, so sizes can be added up whether or not a rotation has
        // happened.
        return ec ? 0 : size;
    }

    static constexpr std::uintmax_t CAP = 4096;
    // Members are initialised in the order they are declared, so the temporary folder must stay
    // above the paths built from it.
    TempFolder folderFolder{"sink"};
    fs::path folder = folderFolder.Path();
    fs::path file = folder / "analytics.jsonl";
    fs::path older = folder / "analytics.jsonl.1";
};

TEST_F(FileSinkRotation, TheFileIsRotatedAtItsCapKeepingOneOlderFile) {
    EXPECT_EQ(FileAnalyticsSink::MAX_FILE_BYTES, 8u << 20);
    FileAnalyticsSink sink(file.string(), CAP);
    // Each record holds at least 100 bytes of padding, so 200 of them exceed 20,000 bytes and
    // force several rotations at a cap of 4096.
    for (int i = 0; i < 200; ++i)
        sink.Event("E" + std::to_string(i), Json::Object({{"pad", std::string(100, 'p')}}));
    EXPECT_LE(Size(file), CAP);
    EXPECT_LE(Size(older), CAP);
    EXPECT_GT(Size(older), CAP / 2);
    EXPECT_FALSE(fs::exists(folder / "analytics.jsonl.2"));
    // The newest record is last in the current file, and the older file ends where it begins.
    auto current = Records(file);
    auto previous = Records(older);
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(current.back()["name"].AsString(), "E199");
    // Dropping the leading E leaves the record's number. Consecutive numbers across the two files
    // show that no record was lost or written twice at the rotation.
    int firstCurrent = std::stoi(current.front()["name"].AsString().substr(1));
    int lastPrevious = std::stoi(previous.back()["name"].AsString().substr(1));
    EXPECT_EQ(lastPrevious + 1, firstCurrent);
}

TEST_F(FileSinkRotation, AFileLeftFullByAnEarlierRunIsRotatedBeforeTheFirstRecord) {
    {
        std::ofstream out(file);
        // With the newline the file holds 4087 bytes, leaving 9, which is too few for the record
        // that follows.
        out << std::string(CAP - 10, 'x') << '\n';
    }
    FileAnalyticsSink sink(file.string(), CAP);
    sink.Event("first", Json::Object());
    ASSERT_EQ(Records(file).size(), 1u);
    EXPECT_EQ(Records(file)[0]["name"].AsString(), "first");
    EXPECT_EQ(Size(older), CAP - 9);
}

TEST_F(FileSinkRotation, ARecordLargerThanTheCapIsReplacedByANoteOfItsSize) {
    FileAnalyticsSink sink(file.string(), CAP);
    sink.Event("small", Json::Object());
    // The message alone is 12,288 bytes, so the record could not fit even in an empty file. A
    // short note takes its place, naming the kind and the size of what was dropped.
    sink.Error(std::string(3 * CAP, 'd'), "std::runtime_error", "huge");
    sink.Event("after", Json::Object());
    EXPECT_LE(Size(file) + Size(older), 2 * CAP);
    std::vector<Json> all = Records(older);
    for (const Json& record : Records(file))
        all.push_back(record);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["name"].AsString(), "small");
    EXPECT_EQ(all[1]["kind"].AsString(), "dropped");
    EXPECT_EQ(all[1]["of"].AsString(), "error");
    EXPECT_GT(all[1]["bytes"].AsInt64(), static_cast<std::int64_t>(3 * CAP));
    EXPECT_EQ(all[2]["name"].AsString(), "after");
}

}  // namespace
