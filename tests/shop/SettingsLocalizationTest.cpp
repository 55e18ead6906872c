// The packaged string table in every language the client offers, and the keys the code names.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "foundation/StringTable.h"

namespace {

// Binary mode keeps the bytes as stored, with no line ending conversion. A file that cannot be
// opened gives an empty string and no error, so callers for whom that matters must check.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path Source(const std::string& path) {
    return std::filesystem::path(RUVEVE_SOURCE_DIR) / path;
}

// What a translation must keep of the English text: its placeholders in order of appearance,
// the number of button separators, line breaks and markup tags.
struct Shape {
    // A multiset ignores order but keeps repeats: "{0} {1}" equals "{1} {0}", as a translation may
    // reorder words, while "{0} {0}" differs from "{0}".
    std::multiset<std::string> places;
    int bars = 0, breaks = 0, tags = 0;
    bool operator==(const Shape&) const = default;
};

// Counts single characters, so an opening and a closing tag make two. For example "{0} of
// {1}|<b>OK</b>" gives the places {0} and {1}, one bar, two tags and no breaks.
Shape ShapeOf(const std::string& text) {
    Shape shape;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|')
            ++shape.bars;
        else if (c == '<')
            ++shape.tags;
        else if (c == '\n')
            ++shape.breaks;
        else if (c == '{') {
            std::size_t end = i + 1;
            // The cast is needed because isdigit is undefined for negative values, which bytes of
            // non-ASCII text can be where char is signed.
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            // Needs at least one digit and a closing brace, so "{12}" counts while "{}", "{name}"
            // and an unfinished "{1" do not. The size check comes before the read at end.
            if (end > i + 1 && end < text.size() && text[end] == '}')
                shape.places.insert(text.substr(i, end - i + 1));
        }
    }
    return shape;
}

std::string Describe(const Shape& s) {
    std::string out;
    for (const auto& p : s.places)
        out += p;
    return out + " bars " + std::to_string(s.bars) + " breaks " + std::to_string(s.breaks) +
           " tags " + std::to_string(s.tags);
}

// Loads the table anew for each test. The same text is read twice: parsed for lookups, and split
// into rows for a plain list of keys that keeps repeats, which the duplicate test relies on.
class ShippedTable : public ::testing::Test {
protected:
    void SetUp() override {
        csv = ReadFile(Source("resources/Localization.csv"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing table is
        // reported once here.
        ASSERT_FALSE(csv.empty());
        table = StringTable::Parse(csv);
        for (const auto& cells : StringTable::SplitCsv(csv))
            if (!cells.empty() && !cells[0].empty() && cells[0] != "KEY")
                keys.push_back(cells[0]);
    }
    std::string csv;
    StringTable table;
    std::vector<std::string> keys;
};

TEST_F(ShippedTable, EveryKeyHasEveryOfferedLanguageInTheShapeOfItsEnglish) {
    Config config;
    // A lower bound on the size, since a truncated table would leave the loop little to check and
    // let it pass.
    ASSERT_GT(keys.size(), 380u);
    for (const std::string& key : keys) {
        auto english = table.Find(key, "en");
        ASSERT_TRUE(english) << key;
        const Shape want = ShapeOf(*english);
        for (const std::string& language : config.Languages()) {
            auto text = table.Find(key, language);
            ASSERT_TRUE(text) << key << " has no " << language;
            EXPECT_EQ(ShapeOf(*text), want)
                << key << " in " << language << ": " << Describe(ShapeOf(*text)) << " for "
                << Describe(want);
        }
    }
}

TEST_F(ShippedTable, NoKeyIsListedTwice) {
    std::set<std::string> seen;
    for (const std::string& key : keys) {
        // insert reports false in second when the key is already in the set, so each repeat is
        // named.
        EXPECT_TRUE(seen.insert(key).second) << key;
    }
}

TEST_F(ShippedTable, ARussianTextIsNotTheEnglishOneLeftInPlace) {
    // Names of languages and of providers, and date masks, read the same in both.
    int same = 0;
    for (const std::string& key : keys) {
        auto ru = table.Find(key, "ru"), en = table.Find(key, "en");
        // A text missing in either language is not counted here; the test of every key reports it.
        if (ru && en && *ru == *en)
            ++same;
    }
    EXPECT_LT(same, 20);
}

// Text keys written as string literals in the code: "section.name" whose section is one of the
// table's. Read by one pass over each file.
std::set<std::string> KeysInCode(const std::set<std::string>& sections) {
    std::set<std::string> found;
    for (const char* folder : {"app", "account", "lobby", "shop", "ui", "platform", "table"}) {
        // The iterator throws if a folder does not exist, so a renamed folder fails the test
        // instead of being skipped quietly.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Source(folder))) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            const std::string text = ReadFile(entry.path());
            // Quotes are paired purely in order of appearance, so quoted text inside a comment is
            // considered too.
            for (std::size_t open = text.find('"'); open != std::string::npos;) {
                const std::size_t close = text.find('"', open + 1);
                if (close == std::string::npos)
                    break;
                const std::string literal = text.substr(open + 1, close - open - 1);
                // Moves on to the next literal before any of the checks below, because the loop
                // header has no step and a continue would otherwise repeat the same literal
                // forever.
                open = text.find('"', close + 1);
                const std::size_t dot = literal.find('.');
                if (dot == std::string::npos || !sections.count(literal.substr(0, dot)))
                    continue;
                // The part after the first dot must be non-empty and made of lower-case letters,
                // digits and hyphens. With a section "shop", "shop.buy-2" is taken, while "shop.",
                // "shop.Buy" and "shop.a.b" are not.
                bool plain = dot + 1 < literal.size();
                for (char c : literal.substr(dot + 1))
                    plain = plain && (std::islower(static_cast<unsigned char>(c)) ||
                                      std::isdigit(static_cast<unsigned char>(c)) || c == '-');
                if (plain)
                    found.insert(literal);
            }
        }
    }
    return found;
}

TEST_F(ShippedTable, EveryKeyTheCodeNamesHasATextInEveryLanguage) {
    std::set<std::string> sections;
    // A key without a dot becomes a section as a whole, because substr accepts npos as a length.
    for (const std::string& key : keys)
        sections.insert(key.substr(0, key.find('.')));
    const std::set<std::string> named = KeysInCode(sections);
    // Guards against a scan that finds next to nothing and so would check nothing.
    EXPECT_GT(named.size(), 100u);
    Config config;
    for (const std::string& key : named)
        for (const std::string& language : config.Languages()) {
            EXPECT_TRUE(table.Find(key, language)) << key << " in " << language;
        }
}

}  // namespace
