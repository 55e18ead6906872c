#pragma once
// The texts of every key in every language, read from the comma-separated "Localization"
// resource:
//   KEY,ru,en,...            header: "KEY" and the language codes
//   buttons.ok,ОК,OK,...     one line per key, a text per language
// A cell may be quoted ("a, ""b""" is: a, "b"; a quoted cell may span lines); cells are trimmed
// of blanks outside the quotes; the two characters \n in a text stand for a line break. Lines
// with an empty key, and lines with another number of cells than the header, are skipped. A
// table without a "KEY" line is empty. An empty cell counts as no text.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringTable {
public:
    StringTable() = default;
    static StringTable Parse(std::string_view csv);
    // The cells of every line (the table's own splitting, exposed for tests and tools).
    static std::vector<std::vector<std::string>> SplitCsv(std::string_view csv);

    const std::vector<std::string>& Languages() const { return _languages; }
    bool HasLanguage(std::string_view language) const;
    std::size_t Size() const { return _texts.size(); }

    // The text of key in language; none when the key, the language or the text is missing.
    std::optional<std::string> Find(std::string_view key, std::string_view language) const;

    // The plural keys to try for count, most fitting first (see Localization::GetPlural).
    static std::vector<std::string> PluralKeys(long long count, const std::string& key);

private:
    std::vector<std::string> _languages;
    std::map<std::string, std::vector<std::string>, std::less<>> _texts;
};
