/*
 * Tests the string table reader, the Localization service on top of it, and the resource table
 * that ships with the package. The reader tests work on literal CSV text. The service tests write
 * a table into the fixture's resource directory, select a language and then look keys up, with
 * fallbacks for missing forms, keys and columns. The package tests scan the source headers for key
 * constants and require an English text for them, so adding a constant without a table row fails
 * here.
 */
#include "foundation/Localization.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "foundation/Config.h"
#include "foundation/StringTable.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(StringTableCsv, SplitsQuotedCellsAndLineEndings) {
    struct Case {
        const char* what;
        const char* csv;
        Rows rows;
    };
    // Quoting decides what is kept: blanks, commas and line breaks inside quotes belong to the
    // cell, and a doubled quote stands for one. A final line break adds no extra row, so "k,,\n"
    // is one row of three cells.
    const std::vector<Case> cases = {
        {"plain", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"comma in quotes", "k,\"x, y\"", {{"k", "x, y"}}},
        {"doubled quote", "k,\"say \"\"hi\"\"\"", {{"k", "say \"hi\""}}},
        {"newline in quotes", "k,\"two\nlines\",z\nn,m", {{"k", "two\nlines", "z"}, {"n", "m"}}},
        {"blanks trimmed outside quotes only", "  k ,  \" x \" ,\ty\t", {{"k", " x ", "y"}}},
        {"CRLF and a final line break", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"empty cells", "k,,\n", {{"k", "", ""}}},
        {"byte-order mark", "\xEF\xBB\xBFKEY,en", {{"KEY", "en"}}},
        {"empty quoted cell", "k,\"\"", {{"k", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringTable::SplitCsv(c.csv), c.rows) << c.what;
}

TEST(StringTableCsv, ParsesTheHeaderAndSkipsBadLines) {
    // The header starts at the line whose first cell is KEY, and its other cells name the
    // languages. A row then needs one cell for the key and one for each language, three here.
    StringTable table = StringTable::Parse(
        "# notes before the header\n"
        "KEY,ru,en\n"
        "buttons.ok,ОК,OK\n"
        ",orphan,line\n"    // empty key: skipped
        "short,only-one\n"  // wrong number of cells: skipped
        "too.long,a,b,c\n"  // wrong number of cells: skipped
        "multi,\"a\nb\",first\\nsecond\n"
        "quoted,\"x, \"\"y\"\"\",\n");
    EXPECT_EQ(table.Languages(), (std::vector<std::string>{"ru", "en"}));
    // Only buttons.ok, multi and quoted are counted. The quoted row counts even though its English
    // cell is empty.
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Find("buttons.ok", "ru"), "ОК");
    EXPECT_EQ(table.Find("multi", "ru"), "a\nb");
    EXPECT_EQ(table.Find("multi", "en"), "first\nsecond");  // the two characters \n
    EXPECT_EQ(table.Find("quoted", "ru"), "x, \"y\"");
    EXPECT_EQ(table.Find("quoted", "en"), std::nullopt);  // an empty cell is no text
    EXPECT_EQ(table.Find("short", "ru"), std::nullopt);
    EXPECT_EQ(table.Find("buttons.ok", "de"), std::nullopt);

    // Without a KEY line there is no way to tell which column is which language, so no row is
    // taken and no language is listed.
    EXPECT_EQ(StringTable::Parse("a,b\nc,d\n").Size(), 0u);  // no "KEY" line
    EXPECT_TRUE(StringTable::Parse("a,b\nc,d\n").Languages().empty());
}

class LocalizationTest : public foundationtest::EngineTest {
protected:
    void WriteTable(const std::string& csv) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(resourcesDir + "/Localization.csv") << csv;
    }
    // Writes the table before asking for the service, so the file is in place whether it is read
    // on creation or on the language change.
    Localization* Table(const std::string& csv, const std::string& language = "en") {
        WriteTable(csv);
        auto* l10n = engine::Services::Get<Localization>();
        l10n->SetLanguage(language);
        return l10n;
    }
};

TEST_F(LocalizationTest, PluralFormsFollowTheLastDigitsOfTheCount) {
    auto* l10n = Table(
        "KEY,en\n"
        "p,plain\n"
        "p-plural-one,one\n"
        "p-plural-two,two\n"
        "p-plural-many,many\n");
    struct Case {
        long long count;
        const char* form;
    };
    // The sign is ignored. Endings 11 to 19 give "many"; otherwise a last digit of 1 gives "one",
    // 2 to 4 give "two" and the rest "many". So 101 ends in 01 and gives "one", while 111 and 1011
    // end in 11 and give "many".
    const Case cases[] = {
        {1, "one"},    {21, "one"},      {101, "one"}, {-1, "one"},   {2, "two"},    {3, "two"},
        {4, "two"},    {22, "two"},      {24, "two"},  {-3, "two"},   {0, "many"},   {5, "many"},
        {9, "many"},   {10, "many"},     {11, "many"}, {12, "many"},  {14, "many"},  {19, "many"},
        {20, "many"},  {25, "many"},     {30, "many"}, {111, "many"}, {114, "many"}, {1011, "many"},
        {-12, "many"}, {1000001, "one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l10n->GetPlural(c.count, "p"), c.form) << c.count;
}

TEST_F(LocalizationTest, MissingPluralFormsFallBack) {
    auto* l10n = Table(
        "KEY,en\n"
        "only-one,plain\n"
        "only-one-plural-one,one\n"
        "bare,plain text\n");
    // 11..19 prefer "many"; without it the last digit decides.
    EXPECT_EQ(l10n->GetPlural(11, "only-one"), "one");
    // 12 asks for "many" first, then for "two" from its last digit. Neither exists, so the text of
    // the key without a suffix is used.
    EXPECT_EQ(l10n->GetPlural(12, "only-one"), "plain");  // "two" missing: the plain key
    EXPECT_EQ(l10n->GetPlural(5, "bare"), "plain text");
    // With neither a plural form nor a plain text, the key itself comes back, as it does from Get.
    EXPECT_EQ(l10n->GetPlural(5, "absent"), "absent");
}

TEST_F(LocalizationTest, LookupsFallBackToTheKey) {
    // The Russian cell of buttons.ok is left empty on purpose, to show that a row can exist and
    // still lack a text in one language.
    WriteTable("KEY,ru,en\nheaders.error,Ошибка,Error\nbuttons.ok,,OK\n");
    auto* l10n = engine::Services::Get<Localization>();

    // No language selected: the key itself, whatever the flag.
    EXPECT_EQ(l10n->Get("headers.error"), "headers.error");
    // Before a language is chosen TryGet returns the key and not nullopt, so a caller cannot use
    // it then to find out whether a text exists.
    EXPECT_EQ(l10n->TryGet("headers.error"), "headers.error");

    l10n->SetLanguage("en");
    EXPECT_EQ(l10n->Get("headers.error"), "Error");
    EXPECT_EQ(l10n->Get("errors.game-RT"), "errors.game-RT");
    // With a language selected the two lookups differ on a missing key: Get shows the key, TryGet
    // reports that there is no text.
    EXPECT_EQ(l10n->TryGet("errors.game-RT"), std::nullopt);

    l10n->SetLanguage("ru");
    EXPECT_EQ(l10n->Get("headers.error"), "Ошибка");
    EXPECT_EQ(l10n->Get("buttons.ok"), "buttons.ok");  // an empty cell is missing
    EXPECT_EQ(l10n->TryGet("buttons.ok"), std::nullopt);

    l10n->SetLanguage("xx");  // a column the table lacks
    EXPECT_EQ(l10n->Get("headers.error"), "headers.error");
}

// An error reply without a code, or with one the table does not know, must not show its key.
TEST_F(LocalizationTest, AnErrorKeyWithoutATextGivesTheGeneralErrorAndIsLogged) {
    auto* l10n = Table(
        "KEY,en\n"
        "errors.user-GN,The table was not found.\n"
        "errors.general,Something went wrong.\n");
    struct Case {
        const char* key;
        const char* text;
        bool logged;
    };
    // The second key ends right after the dash, which is what joining the prefix to an empty code
    // produces.
    const Case cases[] = {
        {"errors.user-GN", "The table was not found.", false},
        {"errors.user-", "Something went wrong.", true},
        {"errors.user-ERROR", "Something went wrong.", true},
        {"errors.game-ZZ", "Something went wrong.", true},
    };
    for (const Case& c : cases) {
        // The capture is started and ended inside the loop, so a message logged for one key cannot
        // satisfy the check of the next.
        testing::internal::CaptureStderr();
        EXPECT_EQ(l10n->GetError(c.key), c.text) << c.key;
        std::string log = testing::internal::GetCapturedStderr();
        // The log must end a line with the key. The line break in the search keeps "errors.user-"
        // from matching inside a longer key such as "errors.user-ERROR".
        EXPECT_EQ(log.find(std::string(c.key) + "\n") != std::string::npos, c.logged)
            << c.key << ": " << log;
    }
}

// Counts its notifications, so a test can tell one call from none or from a repeat.
class LocalizedLabel : public engine::Component, public ILocalizable {
public:
    void OnLocalize() override { ++localized; }
    int localized = 0;
};

TEST_F(LocalizationTest, ALanguageChangeIsStoredAndRelocalizesLiveComponents) {
    WriteTable("KEY,en,de\nk,yes,ja\n");
    auto* l10n = engine::Services::Get<Localization>();
    auto* root = engine::GameObject::Create("screen");
    auto* label = engine::GameObject::Create("label", root)->AddComponent<LocalizedLabel>();
    auto* kept = engine::GameObject::Create("kept");
    // Keeps the object across scene loads, so the language change has to reach live components
    // outside the ordinary scene objects too.
    engine::DontDestroyOnLoad(kept);
    auto* keptLabel = kept->AddComponent<LocalizedLabel>();
    auto* dead = engine::GameObject::Create("dead")->AddComponent<LocalizedLabel>();
    engine::Destroy(dead->gameObject());
    // Lets the engine finish the destruction first. The language change must then cope with a
    // component that is gone, and dead must not be used from here on.
    Step();

    l10n->SetLanguage("de");
    EXPECT_EQ(l10n->Get("k"), "ja");
    EXPECT_EQ(label->localized, 1);
    EXPECT_EQ(keptLabel->localized, 1);

    // Neither call may notify again: the counter stays at 1, and the empty name leaves "de"
    // selected.
    l10n->SetLanguage("de");  // no change
    l10n->SetLanguage("");    // ignored
    EXPECT_EQ(label->localized, 1);
    EXPECT_EQ(l10n->Language(), "de");

    // The service is fetched anew after the restart instead of reusing l10n. Finding "de" without
    // another SetLanguage call shows that the choice was stored outside the running engine.
    RestartEngine();
    EXPECT_EQ(engine::Services::Get<Localization>()->Language(), "de");
    EXPECT_EQ(engine::Services::Get<Localization>()->Get("k"), "ja");
}

// ---- the package's own "Localization" resource ----

std::string ReadSource(const std::string& path) {
    // A file that cannot be opened yields an empty string and no error, so callers have to check
    // that they got something.
    std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every key text of a catalogue header: static constexpr const char* NAME = "key";
std::vector<std::string> CatalogueValues(const std::string& path) {
    const std::string text = ReadSource(path);
    const std::string marker = "constexpr const char* ";
    std::vector<std::string> values;
    // One pass: after each marker, a name, " = \"", then the key up to its closing quote.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + 1)) {
        // For a constant named OK with the key "buttons.ok", name points at the O and end stops at
        // the blank after the K.
        std::size_t name = at + marker.size(), end = name;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // A declaration counts only when the name is followed by exactly blank, equals sign, blank
        // and quote. One whose key stands on the next line is passed over.
        if (end == name || text.compare(end, 4, " = \"") != 0)
            continue;
        // Those four characters are skipped, so open is the first character of the key and close
        // the quote after it.
        std::size_t open = end + 4, close = text.find('"', open);
        if (close != std::string::npos)
            values.push_back(text.substr(open, close - open));
    }
    return values;
}

// Loads the table from the source tree and not from a fixture directory, so these tests need no
// engine.
class PackageTable : public ::testing::Test {
protected:
    void SetUp() override {
        std::string csv = ReadSource("resources/Localization.csv");
        // A fatal failure in SetUp keeps the test body from running, so a missing file is reported
        // once and not as many missing keys.
        ASSERT_FALSE(csv.empty());
        table = StringTable::Parse(csv);
    }
    StringTable table;
};

TEST_F(PackageTable, HasAColumnForEveryLanguage) {
    Config config;
    // Compares order as well as content: the table's columns must follow the configured list of
    // languages.
    EXPECT_EQ(table.Languages(), config.Languages());
    for (const std::string& language : config.Languages())
        EXPECT_TRUE(table.Find("languages." + language, "en")) << language;
}

TEST_F(PackageTable, EveryCatalogueKeyHasAnEnglishText) {
    auto keys = CatalogueValues("foundation/BaseLocalizations.h");
    auto more = CatalogueValues("foundation/Localizations.h");
    keys.insert(keys.end(), more.begin(), more.end());
    // Fixes the number of constants found in both headers, so a scan that finds too few cannot
    // pass quietly. Adding or removing a key means changing this number.
    ASSERT_EQ(keys.size(), 146u);
    for (const std::string& key : keys) {
        if (key.find("{0}") != std::string::npos)
            continue;  // masks filled before the lookup
        EXPECT_TRUE(table.Find(key, "en")) << key;
    }
    // These keys are looked up by count, so all three suffixed forms are required, for example
    // "common.minutes-plural-two".
    for (const char* key :
         {"assets.pieces", "common.minutes", "common.seconds", "contacts.new-message"})
        for (const char* form : {"-plural-one", "-plural-two", "-plural-many"})
            EXPECT_TRUE(table.Find(std::string(key) + form, "en")) << key << form;
}

TEST_F(PackageTable, EveryErrorCodeHasATextOnBothConnections) {
    auto codes = CatalogueValues("net/BaseErrors.h");
    // As with the key catalogues, the fixed count guards the scan. "RT" is added by hand
    // afterwards and is not part of the 62.
    ASSERT_EQ(codes.size(), 62u);
    codes.push_back("RT");
    for (const char* connection : {"user", "game"})
        for (const std::string& code : codes) {
            // Builds keys of the form "errors.user-RT" and "errors.game-RT", so a new code needs
            // two rows in the table.
            std::string key = std::string("errors.") + connection + "-" + code;
            EXPECT_TRUE(table.Find(key, "en")) << key;
        }
}

}  // namespace
