/*
 * Checks the Utils helpers by their exact results, mostly through tables of input and expected
 * output that one loop walks, streaming the input so that a failing row can be told apart. The
 * first group needs no running engine: number and date texts, hashing, JSON lookup and sorting,
 * key changes and files in a temporary folder. The second group derives from UtilsEngineTest,
 * whose base supplies the engine, its services and a resource folder, and each test there sets the
 * clock, device, language or resource file before calling the helper. Tests that depend on the
 * local calendar pin the process time zone with ScopedTimeZone.
 */
#include "foundation/Utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "account/Client.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/OrderedDictionaryExtensions.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

using namespace std::chrono;

TEST(UtilsTest, FormatNumber) {
    struct Case {
        std::int64_t value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1001, "1K"},
        {1150, "1.15K"},  // 1.15 is not exact in binary: the cut must not give 1.14
        {1234, "1.23K"},
        {1999, "1.99K"},
        {12345, "12.3K"},
        {10050, "10K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1500000, "1.5M"},
        {99999999, "99.9M"},
        {999999999, "999M"},  // never rounded up to 1000M
        {1234567890123, "1.23T"},
        {5000000000000000, "5000T"},
        {-2500, "-2.5K"},
        {-999, "-999"},
        {INT64_MIN, "-9223372T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::FormatNumber(c.value), c.expected) << c.value;
}

// Replacing {0} and then {1} in turn would fail the third row, because the {1} inside "Ann {1}"
// would be filled with R-7. Doubled braces are no escape here: in "{{0}}" the inner {0} is filled
// and the outer pair stays, which gives "{a}".
TEST(UtilsTest, FormatFillsEveryPlaceholderInOnePass) {
    struct Case {
        const char* mask;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"{0} and {0}", {"a"}, "a and a"},
        {"{1}-{0}", {"a", "b"}, "b-a"},
        {"{0}, user: {1}", {"Ann {1}", "R-7"}, "Ann {1}, user: R-7"},  // values stay as given
        {"{0}{1}", {"{1}", "x"}, "{1}x"},
        {"{2} {x} {} {0:#} {", {"a"}, "{2} {x} {} {0:#} {"},  // no value: kept as written
        {"{{0}}", {"a"}, "{a}"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::Format(c.mask, c.values), c.expected) << c.mask;
}

// Groups of three are counted from the right, so 100000 gets no leading space, and the minus sign
// is not counted as a digit: -1234 gives "-1 234".
TEST(UtilsTest, FormatWithSpaces) {
    struct Case {
        std::int64_t value;
        const char* expected;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1 000"},
                 {100000, "100 000"},
                 {1234567, "1 234 567"},
                 {-1234, "-1 234"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::FormatWithSpaces(c.value), c.expected) << c.value;
}

// Units step by 1024 and the value is rounded, unlike FormatNumber, which cuts. 1300 / 1024 is
// 1.2695 and gives 1.27, and 1536 with no decimals goes from 1.5 to 2. The digits argument is an
// upper limit, since 1.5 is not padded to 1.50. INT64_MAX is one short of 2^63, which is 8 times
// 2^60, hence 8 EB.
TEST(UtilsTest, ConvertToStringBytes) {
    struct Case {
        std::int64_t data;
        int digits;
        const char* expected;
    } cases[] = {
        {0, 2, "0 B"},          {500, 2, "500 B"},      {1536, 2, "1.5 kB"},
        {1536, 1, "1.5 kB"},    {1536, 0, "2 kB"},      {1300, 2, "1.27 kB"},
        {1572864, 2, "1.5 MB"}, {5LL << 30, 2, "5 GB"}, {-1536, 2, "-1.5 kB"},
        {INT64_MAX, 2, "8 EB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ConvertToStringBytes(c.data, c.digits), c.expected) << c.data;
}

// The texts are the shortest that read back as the same float, so 1/3 ends after eight digits. The
// rows also fix where exponent form begins: 1234567 and 0.0001 are still written out, 1e7 and
// 0.00001 are not, and the exponent has a sign and at least two digits.
TEST(UtilsTest, InvariantCultureString) {
    struct Case {
        float value;
        const char* expected;
    } cases[] = {
        {0.0f, "0"},     {0.25f, "0.25"},          {1.5f, "1.5"},
        {0.1f, "0.1"},   {100.0f, "100"},          {1234567.0f, "1234567"},
        {1e7f, "1E+07"}, {0.0001f, "0.0001"},      {0.00001f, "1E-05"},
        {-2.5f, "-2.5"}, {1.0f / 3, "0.33333334"}, {3.5e-12f, "3.5E-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::InvariantCultureString(c.value), c.expected);
}

TEST(UtilsTest, UnixTimesAreExactSeconds) {
    // A local_days value carries no time zone, so the expected number is the same wherever the
    // test runs: the calendar value is counted from 1970 as if it were UTC.
    Utils::DateTime noon = local_days{2024y / March / 5} + 12h;
    // The comparison is exact because a double holds these whole seconds without loss. A float
    // between 2^30 and 2^31 moves in steps of 128, so a result that passed through one would fail
    // here or in the next check.
    EXPECT_EQ(Utils::DateTimeToUnixTime(noon), 1709640000.0);
    // Two instants 30 s apart are 30 s apart, not 0 or 128.
    EXPECT_EQ(Utils::DateTimeToUnixTime(noon + 30s) - Utils::DateTimeToUnixTime(noon), 30.0);
    EXPECT_EQ(Utils::DateTimeToUnixTime(noon + 999ms), 1709640000.0);  // whole seconds, cut
    EXPECT_EQ(Utils::DateTimeToUnixTime(local_days{1970y / 1 / 1}), 0.0);

    // The two conversions undo each other for whole seconds; a fraction would be lost on the way
    // to unix time.
    EXPECT_EQ(Utils::UnixTimeToDateTime(1709640000.0), noon);
    EXPECT_EQ(Utils::UnixTimeToDateTime(Utils::DateTimeToUnixTime(noon + 7s)), noon + 7s);
}

// The digest is written as 32 upper-case hex digits. The non-ASCII rows hash the bytes of the
// literals, so this source has to be stored and compiled as UTF-8 for their expected values to
// hold.
TEST(UtilsTest, CreateMD5HashesUtf8Bytes) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"https://img.example/a.png", "B3A5B855E27E7B3859663F3E7C9D8CED"},
        {"é", "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
        {"Привет", "8A669E9418750C81AB90AE159A8EC410"},  // distinct names for distinct texts
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::CreateMD5(c.text), c.expected) << c.text;
}

TEST(UtilsTest, IsBitSetUsesThePositionModulo32) {
    EXPECT_TRUE(Utils::IsBitSet(5, 0));
    EXPECT_FALSE(Utils::IsBitSet(5, 1));
    EXPECT_TRUE(Utils::IsBitSet(5, 2));
    EXPECT_TRUE(Utils::IsBitSet(1LL << 31, 31));
    // Position 32 wraps to 0, and bit 0 of 1 is set.
    EXPECT_TRUE(Utils::IsBitSet(1, 32));
    // Position 40 wraps to 8, and bit 8 of 2^40 is clear, so the answer is false although bit 40
    // itself is set.
    EXPECT_FALSE(Utils::IsBitSet(1LL << 40, 40));
}

TEST(UtilsTest, JsonRecordSearch) {
    // Id 5 occurs at index 0 and again at index 2, so the search for it also shows that the first
    // match wins. The id 9000000000 does not fit in 32 bits and would be missed if it were
    // narrowed.
    Json records = Json::Parse(R"([{"id":5,"n":"a"},{"id":9000000000,"n":"b"},{"id":5,"n":"c"}])");
    EXPECT_EQ(Utils::FindItem(records, "id", 5), 0);
    EXPECT_EQ(Utils::FindItem(records, "id", 9000000000LL), 1);
    EXPECT_EQ(Utils::FindItem(records, "id", 6), -1);
    EXPECT_EQ(Utils::FindItemByKey(records, "n", "c"), 2);
    EXPECT_EQ(Utils::FindItemByKey(records, "id", "5"), 0);  // a number read as text
    EXPECT_EQ(Utils::FindItemByKey(records, "n", "z"), -1);
    // A record without the field is an error, not a miss: the call throws instead of returning -1.
    EXPECT_THROW(Utils::FindItem(records, "missing", 1), JsonError);

    // Numbers and texts are matched across types in both directions: the number 11 finds the text
    // "11", and the text "7" finds the number 7.
    Json values = Json::Parse(R"([3, 7, "11", 9000000000])");
    EXPECT_EQ(Utils::IndexOf(values, 7), 1);
    EXPECT_EQ(Utils::IndexOf(values, 11), 2);
    EXPECT_EQ(Utils::IndexOf(Json::Parse("[1,2]"), 5), -1);
    EXPECT_TRUE(Utils::Contains(values, std::int64_t{9000000000}));
    EXPECT_TRUE(Utils::Contains(values, "7"));
    EXPECT_FALSE(Utils::Contains(values, "8"));
    EXPECT_TRUE(Utils::Contains(Json::Parse("[1,2]"), 2));

    // First means first in the order of the text, not by alphabet, so "b" comes before "a".
    EXPECT_EQ(Utils::GetFirstKey(Json::Parse(R"({"b":1,"a":2})")), "b");
    EXPECT_EQ(Utils::GetFirstKey(Json::Object()), std::nullopt);
}

TEST(UtilsTest, SortListByKeepsTheOrderOfEqualKeys) {
    // Joins the "t" tags of the sorted records, so that a whole order can be compared as one short
    // string.
    auto sorted = [](const char* text, bool ascending) {
        Json records = Json::Parse(text);
        Utils::SortListBy(records, "k", ascending);
        std::string tags;
        for (const auto& record : records.Elements())
            tags += record["t"].AsString();
        return tags;
    };
    const char* records = R"([{"k":3,"t":"a"},{"k":1,"t":"b"},{"k":3,"t":"c"},{"k":2,"t":"d"}])";
    EXPECT_EQ(sorted(records, true), "bdac");
    // Descending is not the ascending result reversed: that would be "cadb", with the two records
    // of key 3 swapped. Here a still precedes c, as in the input.
    EXPECT_EQ(sorted(records, false), "acdb");
    EXPECT_EQ(sorted("[]", true), "");
    EXPECT_EQ(sorted(R"([{"k":1,"t":"x"}])", true), "x");
}

TEST(UtilsTest, DictionaryKeyMoves) {
    std::map<int, std::string> times{{1, "one"}, {2, "two"}};
    // The target key is already taken: its value "two" is overwritten and key 1 disappears,
    // leaving a single entry.
    Utils::ChangeKey(times, 1, 2);
    EXPECT_EQ(times, (std::map<int, std::string>{{2, "one"}}));
    EXPECT_THROW(Utils::ChangeKey(times, 7, 8), std::out_of_range);
    EXPECT_EQ(Utils::GetFirstValue(times), "one");
    // An empty map yields a default-constructed value instead of throwing.
    EXPECT_EQ(Utils::GetFirstValue(std::map<int, std::string>{}), "");

    OrderedDictionary<int, std::string> hand;
    hand.Set(10, "a");
    hand.Set(11, "b");
    hand.Set(12, "c");
    OrderedDictionaryExtensions::ChangeKey(hand, 10, 20);  // new key: to the end
    OrderedDictionaryExtensions::ChangeKey(hand, 12, 11);  // existing key keeps its place
    OrderedDictionaryExtensions::ChangeKey(hand, 99, 30);  // missing: a default value
    // Step by step: 10 to 20 gives 11:b, 12:c, 20:a; then 12 to 11 overwrites b in place and gives
    // 11:c, 20:a; then the missing 99 appends 30 with an empty text. Unlike Utils::ChangeKey
    // above, a missing key does not throw here.
    std::vector<std::pair<int, std::string>> entries(hand.begin(), hand.end());
    EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{11, "c"}, {20, "a"}, {30, ""}}));
}

TEST(UtilsTest, Files) {
    TempFolder folder("utils");
    const std::string path = folder.Path();

    EXPECT_FALSE(Utils::ExistsFile("a.dat", path));
    // A missing file gives nullopt, while the empty file saved further down gives an empty vector,
    // so a caller can tell the two apart.
    EXPECT_EQ(Utils::LoadFile("a.dat", path), std::nullopt);
    Utils::SaveFile({1, 2, 3, 4, 5}, "a.dat", path);
    Utils::SaveFile({9, 8}, "a.dat", path);  // replaces, no tail of the longer file is left
    EXPECT_TRUE(Utils::ExistsFile("a.dat", path));
    EXPECT_EQ(Utils::LoadFile("a.dat", path), (std::vector<std::uint8_t>{9, 8}));
    Utils::SaveFile({}, "empty.dat", path);
    EXPECT_EQ(Utils::LoadFile("empty.dat", path), std::vector<std::uint8_t>{});
    Utils::DeleteFile("a.dat", path);
    Utils::DeleteFile("a.dat", path);  // already gone: nothing
    EXPECT_FALSE(Utils::ExistsFile("a.dat", path));
    // The parent folder does not exist, and SaveFile reports that by throwing rather than creating
    // it.
    EXPECT_THROW(Utils::SaveFile({1}, "a.dat", folder / "no/such"), std::runtime_error);
}

TEST(UtilsTest, StoreLink) {
    EXPECT_EQ(Utils::MakeStoreLink("com.a.b"),
              "https://play.google.com/store/apps/details?id=com.a.b");
}

}  // namespace

namespace {

// An engine on a temporary folder with a manual clock, for the operations that read the device,
// the preferences, the package resources or the string table.
class UtilsEngineTest : public foundationtest::EngineTest {
protected:
    // The base SetUp has to run first, because the configuration is reached through the Client
    // service.
    void SetUp() override {
        EngineTest::SetUp();
        config = &engine::Services::Get<Client>()->Config();
    }
    void TearDown() override { EngineTest::TearDown(); }
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the next call reads it. A second write to the same name replaces the first, and binary mode
    // keeps line ends as given.
    void WriteResource(const std::string& name, const std::string& text) {
        std::ofstream(resourcesDir + "/" + name, std::ios::binary) << text;
    }

    // Borrowed from the Client service and not owned; null until SetUp has run.
    Config* config = nullptr;
};

// Runs with the TZ variable set, restoring it afterwards.
class ScopedTimeZone {
public:
    // TZ belongs to the whole process. The old value is copied because the pointer from getenv may
    // not outlive the setenv call, and tzset makes the C library take up the new zone.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Removes the variable if it was not set before, since an empty TZ is not the same as none,
    // then has the C library read it again.
    ~ScopedTimeZone() {
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from holding an empty text.
    std::optional<std::string> _old;
};

TEST_F(UtilsEngineTest, AddressesFromTheConfiguration) {
    config->SetStaticUrl("https://static.test");
    EXPECT_EQ(Utils::GetUserInfoUrl(42, false), "https://static.test/info/42.json");
    // The flag switches the folder from info to iex. The id is past 32 bits: narrowed, 9000000000
    // would appear as 410065408.
    EXPECT_EQ(Utils::GetUserInfoUrl(9000000000LL, true), "https://static.test/iex/9000000000.json");
}

TEST_F(UtilsEngineTest, LocalNowIsTheEngineClockOnTheLocalCalendar) {
    auto start = sys_days{2025y / June / 1} + 10h + 15min;
    eng().time().SetWallClockStart(start);
    // The same calendar digits as start, but typed as local time, so they can be compared with
    // LocalNow.
    const Utils::DateTime utcCalendar = local_days{2025y / June / 1} + 10h + 15min;
    {
        ScopedTimeZone utc("UTC0");
        // Flooring to seconds keeps any fraction of a second on the clock out of the comparison.
        EXPECT_EQ(floor<seconds>(Utils::LocalNow()), utcCalendar);
    }
    {
        // In a POSIX TZ text the sign counts westward, so -3 lies east of UTC and 10:15 becomes
        // 13:15.
        ScopedTimeZone east("XYZ-3");  // three hours ahead of UTC
        EXPECT_EQ(floor<seconds>(Utils::LocalNow()), utcCalendar + 3h);
        // A stored unix time of the local now turns back into the same calendar values.
        auto stored = Utils::DateTimeToUnixTime(Utils::LocalNow());
        EXPECT_EQ(Utils::UnixTimeToDateTime(stored), utcCalendar + 3h);
    }
}

// The id is 13 characters from A-Z and 0-9 and is stored in the preferences under "device", where
// later calls find it.
TEST_F(UtilsEngineTest, DeviceIdIsMadeOnceAndKept) {
    std::string id = Utils::GetDeviceId();
    EXPECT_EQ(id.size(), 13u);
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
    EXPECT_EQ(Utils::GetDeviceId(), id);
    EXPECT_EQ(eng().preferences().GetString("device"), id);
    // With the stored value gone a different id must come out, so it cannot be derived from fixed
    // device data alone.
    eng().preferences().DeleteKey("device");
    std::string next = Utils::GetDeviceId();
    EXPECT_EQ(next.size(), 13u);
    EXPECT_NE(next, id);
}

// Some codes are mapped to another spelling, such as he to iw and id to in. Unknown and empty
// codes fall back to en, and a code with a script part, zh-Hans, passes through whole.
TEST_F(UtilsEngineTest, DeviceLanguage) {
    struct Case {
        const char* system;
        const char* expected;
    } cases[] = {{"ru", "ru"}, {"en", "en"}, {"pt", "pt"}, {"he", "iw"}, {"id", "in"},
                 {"be", "by"}, {"nb", "no"}, {"xx", "en"}, {"", "en"},   {"zh-Hans", "zh-Hans"}};
    for (const auto& c : cases) {
        eng().device().systemLanguage = c.system;
        EXPECT_EQ(Utils::DeviceLanguage(), c.expected) << c.system;
    }
}

// A missing file and an empty one both give "0". The file changes between calls, so a result
// cached from the first call would fail the later checks.
TEST_F(UtilsEngineTest, BuildCode) {
    EXPECT_EQ(Utils::GetBuildCode(), "0");
    WriteResource("build.txt", "");
    EXPECT_EQ(Utils::GetBuildCode(), "0");
    WriteResource("build.txt", "20261227.3");
    EXPECT_EQ(Utils::GetBuildCode(), "20261227.3");
}

TEST_F(UtilsEngineTest, HandshakeFollowsTheConfigurationAndTheLanguage) {
    eng().device().appVersion = "1.2";
    eng().device().model = "Phone X";
    eng().device().operatingSystem = "TestOS 7";
    engine::Services::Get<Localization>()->SetLanguage("es");
    Json hello = Utils::GetHandshake();
    // Fatal on a wrong size, because the checks below index into the array.
    ASSERT_EQ(hello.Size(), 8u);
    // Comparing the whole text fixes the order of the elements: the language is at index 3,
    // followed by the device id, app version, model and operating system.
    EXPECT_EQ(hello.ToString(), "[\"ruveve\",6,2,\"es\",\"" + Utils::GetDeviceId() +
                                    "\",\"1.2\",\"Phone X\",\"TestOS 7\"]");
    // The type is checked separately, as the text alone need not tell an integer from a
    // floating-point 6 written without a fraction.
    EXPECT_TRUE(hello[1].IsInt());
    EXPECT_TRUE(hello[2].IsInt());
    engine::Services::Get<Localization>()->SetLanguage("de");
    EXPECT_EQ(Utils::GetHandshake()[3].AsString(), "de") << "built anew at each call";
}

TEST_F(UtilsEngineTest, CertificateFilesAreReadFromTheDataFolder) {
    EXPECT_EQ(Utils::GetCertData("lobby.test", "crt"), std::nullopt);
    // "lobby.test.crt" in Base64.
    std::filesystem::create_directories(eng().device().persistentDataPath);
    // The file name is "tmp_" plus the Base64 of host, dot and extension, so asking for "pfx"
    // looks for another name and finds nothing. The folder is created first because ofstream does
    // not create directories.
    std::ofstream(eng().device().persistentDataPath + "/tmp_bG9iYnkudGVzdC5jcnQ=", std::ios::binary)
        << "PEM";
    EXPECT_EQ(Utils::GetCertData("lobby.test", "crt"), (std::vector<std::uint8_t>{'P', 'E', 'M'}));
    EXPECT_EQ(Utils::GetCertData("lobby.test", "pfx"), std::nullopt);
}

TEST_F(UtilsEngineTest, CountDownTexts) {
    // The minutes mask takes four values, a count and its word twice, while the other masks take
    // bare numbers. The table is written before the language is set, so the texts are there when
    // they are looked up.
    WriteResource("Localization.csv",
                  "KEY,en\n"
                  "common.date-mask,{0} d {1} h {2} m\n"
                  "common.date-mask-hours,{0} h {1} m\n"
                  "common.date-mask-minutes,{0} {1} {2} {3}\n"
                  "common.minutes-plural-one,minute\n"
                  "common.minutes-plural-many,minutes\n"
                  "common.seconds-plural-one,second\n"
                  "common.seconds-plural-many,seconds\n");
    engine::Services::Get<Localization>()->SetLanguage("en");
    ScopedTimeZone utc("UTC0");
    eng().time().SetWallClockStart(sys_days{2025y / June / 1});
    const double now = Utils::DateTimeToUnixTime(Utils::LocalNow());
    // Units below the chosen mask are cut, not rounded: 3 h 59 m 59 s stays "3 h 59 m". A count of
    // 1 takes the singular word, and a moment already past is held at zero, with the plural.
    struct Case {
        double secondsAhead;
        const char* expected;
    } cases[] = {
        {2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2 d 3 h 4 m"},
        {3 * 3600 + 59 * 60 + 59, "3 h 59 m"},
        {61, "1 minute 1 second"},
        {5 * 60 + 30, "5 minutes 30 seconds"},
        {-100, "0 minutes 0 seconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::GetCountDown(now + c.secondsAhead), c.expected) << c.secondsAhead;
    // The server's clock runs 10 minutes ahead of the local one: 10 minutes less are left.
    const auto engineNow =
        duration_cast<milliseconds>(eng().time().Now().time_since_epoch()).count();
    engine::Services::Get<Connector>()
        ->Use(Connector::USER)
        ->SetTimeStamp(engineNow + milliseconds(10min).count());
    // 3600 s less the 600 s lead is 3000 s, which is under an hour and so uses the minutes mask.
    // The server time is set after the table because it would shift those rows as well.
    EXPECT_EQ(Utils::GetCountDown(now + 3600), "50 minutes 0 seconds");
}

TEST_F(UtilsEngineTest, ScreenRectAndAlphaOfUiObjects) {
    engine::GameObject* canvas = engine::CreateCanvas("Canvas");
    engine::GameObject* box = engine::CreateUIObject("Box", canvas);
    auto& rect = *box->TransformAs<engine::RectTransform>();
    // Anchor y grows upwards, so 1 is the top edge. With the pivot in the same corner, the
    // position (100, -50) puts the box's own top-left corner 100 right of and 50 below the
    // screen's.
    rect.SetAnchors({0, 1}, {0, 1});  // top-left corner of the screen
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({300, 200});
    rect.SetAnchoredPosition({100, -50});
    engine::Rect screen = Utils::GetScreenRectFromUiRect(rect);
    EXPECT_FLOAT_EQ(screen.x, 100);
    EXPECT_FLOAT_EQ(screen.y, 50);  // from the top of the screen
    EXPECT_FLOAT_EQ(screen.width, 300);
    EXPECT_FLOAT_EQ(screen.height, 200);

    auto* image = box->AddComponent<engine::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    // Only the alpha may change; the three colour parts have to come through as they were.
    Utils::SetAlpha(*image, 0.5f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    EXPECT_FLOAT_EQ(image->color.g, 0.4f);
    EXPECT_FLOAT_EQ(image->color.b, 0.6f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
}

}  // namespace
